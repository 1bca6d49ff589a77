#include "ui/widgets/start_screen/icon_label.h"

#include "ui/widgets/start_screen/start_screen_icons.h"

#include <QPainter>

namespace start_screen {

IconLabel::IconLabel(const QString& key, int size, const QString& color, QWidget* parent)
    : QLabel(parent), _key(key), _color(color)
{
    setFixedSize(size, size);
}

void IconLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw_icon(painter, _key, QRectF(rect()), _color);
}

} // namespace start_screen
