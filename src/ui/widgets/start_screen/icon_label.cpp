/*
 * Draws the icon for its key into the widget's fixed square; QLabel's own painting is replaced, so
 * a label text would not appear.
 */
#include "ui/widgets/start_screen/icon_label.h"

#include "ui/widgets/start_screen/start_screen_icons.h"

#include <QPainter>

namespace start_screen {

IconLabel::IconLabel(const QString& key, int size, const QString& color, QWidget* parent)
    : QLabel(parent), m_key(key), m_color(color)
{
    setFixedSize(size, size);
}

void IconLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw_icon(painter, m_key, QRectF(rect()), m_color);
}

} // namespace start_screen
