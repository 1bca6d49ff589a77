/*
 * Paints an on/off switch on top of QAbstractButton, which supplies the clicks, the checked state
 * and the signals. The handle's position is kept apart from that state, and checkStateSet brings
 * it back to the matching end whenever the state is set. Both ends are worked out from the current
 * size, so whatever resizes the switch must place the handle again afterwards.
 */
#include "ui/widgets/switches/toggle_slider_switch.h"

#include "core/runtime/translation.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

ToggleSliderSwitch::ToggleSliderSwitch(QWidget* parent, const QColor& active_color, const QColor& inactive_color,
                                       const QColor& handle_color, const QColor& border_color,
                                       const QColor& handle_active_color, int width, int height)
    : QAbstractButton(parent),
      m_active_color(active_color),
      m_inactive_color(inactive_color),
      m_handle_color(handle_color),
      m_border_color(border_color),
      m_handle_active_color(handle_active_color)
{
    setCheckable(true);
    setChecked(false);
    // The size must be fixed before the handle is placed, since rest_position reads it. The width
    // is remembered so that set_ui_enabled can return to it.
    setFixedSize(width, height);
    m_base_width = width;
    m_handle_x = rest_position(false);
}

// The value is taken as given, without limiting it to the track, and each write asks for a
// repaint.
void ToggleSliderSwitch::set_handle_x(qreal x)
{
    m_handle_x = x;
    update();
}

qreal ToggleSliderSwitch::rest_position(bool checked) const
{
    // In a 40 by 20 switch the handle is 16 wide and rests at 2 or at 22, leaving 2 px free at
    // either end.
    return checked ? static_cast<qreal>(width() - height() + 2) : 2.0;
}

void ToggleSliderSwitch::set_ui_enabled(bool enabled)
{
    m_is_enabled_ui = enabled;
    setEnabled(enabled);
    // Centred, the words keep clear of the handle at either end.
    const int needed = QFontMetrics(none_font()).horizontalAdvance(none_text()) + 2 * height();
    setFixedWidth(enabled ? m_base_width : std::max(m_base_width, needed));
    m_handle_x = rest_position(isChecked());
    update();
}

QString ToggleSliderSwitch::none_text() { return qh::tr("(None)"); }

QFont ToggleSliderSwitch::none_font() const
{
    QFont f = font();
    f.setBold(true);
    // Follows the height only, so widening the switch does not change the font: a height of 20
    // gives 8 points. The lower limit is there because Qt rejects a point size of zero.
    f.setPointSize(std::max(1, static_cast<int>(std::floor(height() * 0.4))));
    return f;
}

QSize ToggleSliderSwitch::sizeHint() const { return size(); }

bool ToggleSliderSwitch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void ToggleSliderSwitch::checkStateSet()
{
    const qreal target = rest_position(isChecked());
    if (m_handle_x != target)
        set_handle_x(target);
}

void ToggleSliderSwitch::nextCheckState()
{
    // During a click Qt holds back its own call to checkStateSet, so the handle is moved
    // explicitly once the state has flipped.
    QAbstractButton::nextCheckState();
    checkStateSet();
}

void ToggleSliderSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int h = height();

    QColor track = QColor(QStringLiteral("#888888"));
    // The grey look depends on set_ui_enabled alone; a plain setEnabled(false) keeps the coloured
    // track.
    if (m_is_enabled_ui)
        track = isChecked() ? m_active_color : m_inactive_color;

    // Drawn 1 px inside the widget so that the 1.5 px border is not cut off at the edge.
    const QRectF track_rect = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(m_border_color, 1.5));
    painter.setBrush(track);
    painter.drawRoundedRect(track_rect, h / 2.0, h / 2.0);

    // The words are drawn before the handle, so the handle would lie on top if the two met.
    if (!m_is_enabled_ui) {
        painter.setFont(none_font());
        painter.setPen(Qt::white);
        painter.drawText(track_rect, Qt::AlignCenter, none_text());
    }

    const int diameter = h - 4;
    const QRectF handle(std::floor(m_handle_x), 2, diameter, diameter);
    QLinearGradient gradient(handle.topLeft(), handle.bottomRight());
    if (!m_is_enabled_ui) {
        gradient.setColorAt(0.0, QColor(200, 200, 200));
        gradient.setColorAt(1.0, QColor(150, 150, 150));
    } else if (isChecked() && m_handle_active_color.isValid()) {
        gradient.setColorAt(0.0, m_handle_active_color.lighter(140));
        gradient.setColorAt(1.0, m_handle_active_color);
    } else {
        gradient.setColorAt(0.0, QColor(255, 255, 255));
        gradient.setColorAt(1.0, m_handle_color);
    }
    painter.setBrush(gradient);
    painter.setPen(QPen(QColor(160, 160, 160), 0.5));
    painter.drawEllipse(handle);
}
