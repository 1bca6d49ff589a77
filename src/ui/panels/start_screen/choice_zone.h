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

    QString key() const { return _key; }
    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }

    bool is_lit() const { return _lit; }
    void set_lit(bool lit);
    double pulse() const { return _pulse; }
    void set_pulse(double value);
    // The release flare: the pulse from 1 to 0.
    void flare();
    QPropertyAnimation* flare_animation() const { return _flare; }

    // Blend of a rest colour towards its lit colour by max(lit, pulse).
    static QColor blend(const QColor& rest, const QColor& on, double amount);
    double blend_amount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _key;
    QString _title;
    QString _subtitle;
    bool _lit = false;
    double _pulse = 0.0;
    QPropertyAnimation* _flare = nullptr;
};

} // namespace start_screen
