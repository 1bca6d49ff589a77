#pragma once

#include <QFont>

#include <QAbstractButton>
#include <QColor>

// The kit's painted on/off switch: a rounded track with a round handle at
// the left (off) or the right (on). With its enabled look switched off it
// shows a grey "(None)" track and takes no input.
class ToggleSliderSwitch : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(qreal handle_x READ handle_x WRITE set_handle_x)
public:
    explicit ToggleSliderSwitch(QWidget* parent = nullptr, const QColor& active_color = QColor("#96DE72"),
                                const QColor& inactive_color = QColor("#FF0000"),
                                const QColor& handle_color = QColor("#E0E8EC"),
                                const QColor& border_color = QColor("#707070"),
                                const QColor& handle_active_color = QColor(), int width = 40, int height = 20);

    qreal handle_x() const { return m_handle_x; }
    void set_handle_x(qreal x);
    // The handle's left edge when off or on.
    qreal rest_position(bool checked) const;

    void set_ui_enabled(bool enabled);
    bool is_ui_enabled() const { return m_is_enabled_ui; }
    // What the track reads while the switch has nothing to act on, and the
    // font it is drawn in; the switch widens to hold it.
    static QString none_text();
    QFont none_font() const;

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    // Called for every setChecked, also with signals blocked or an unchanged
    // state, so the handle always matches the state.
    void checkStateSet() override;
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_active_color;
    QColor m_inactive_color;
    QColor m_handle_color;
    QColor m_border_color;
    QColor m_handle_active_color;
    qreal m_handle_x = 2.0;
    bool m_is_enabled_ui = true;
    int m_base_width = 0;
};
