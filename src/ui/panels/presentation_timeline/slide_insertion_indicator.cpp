/*
 * Draws the drop marker and starts hidden, so its owner has to move and show it while a drag is
 * over the list.
 */
#include "ui/panels/presentation_timeline/slide_insertion_indicator.h"

#include <QPainter>
#include <QPolygonF>

SlideInsertionIndicator::SlideInsertionIndicator(QWidget* parent) : QWidget(parent)
{
    setFixedSize(INDICATOR_WIDTH, 120);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void SlideInsertionIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The arrow's tip at (5, 15) is where the line below starts.
    p.drawPolygon(QPolygonF({QPointF(0, 5), QPointF(10, 5), QPointF(5, 15)}));
    p.setPen(QPen(color, 2));
    p.drawLine(QPointF(5, 15), QPointF(5, height() - 5));
}
