#pragma once

#include <QString>
#include <QWidget>

class QPropertyAnimation;

namespace start_screen {

// One drop target of the intake drop zone. Transparent for the mouse: the
// drop zone alone tracks the pointer and lights the target under it.
class ChoiceZone : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double pulse READ pulse WRITE set_pulse)
public:
    static constexpr int MIN_H = 108;
    static constexpr int PULSE_MS = 420;
    static constexpr int HINT_STRIP = 20;

    // Title and subtitle are shown as given (translated by the caller).
    ChoiceZone(const QString& key, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString key() const { return m_key; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

    bool is_lit() const { return m_lit; }
    void set_lit(bool lit);
    double pulse() const { return m_pulse; }
    void set_pulse(double value);
    // The release flare: the pulse from 1 to 0.
    void flare();

    // Blend of a rest colour towards its lit colour by max(lit, pulse).
    static QColor blend(const QColor& rest, const QColor& on, double amount);
    double blend_amount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
    QString m_title;
    QString m_subtitle;
    bool m_lit = false;
    double m_pulse = 0.0;
    QPropertyAnimation* m_flare = nullptr;
};

} // namespace start_screen
