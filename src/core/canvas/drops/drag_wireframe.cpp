/*
 * A passive outline for the drop preview: it stands at Z 1000 above items with lower values, takes
 * no mouse or hover input, and leaves its own painting out while ghost_paint reports its scene as
 * active.
 */
#include "core/canvas/drops/drag_wireframe.h"

#include "core/canvas/ghost_paint.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPen>

DragWireframe::DragWireframe(const QRectF& rect) : QGraphicsRectItem(rect)
{
    setZValue(1000);
    setBrush(Qt::NoBrush);
    setPen(QPen(QColor(0, 120, 215), 3, Qt::SolidLine));
    setAcceptedMouseButtons(Qt::NoButton);
    setEnabled(false);
    setAcceptHoverEvents(false);
}

void DragWireframe::set_replacement_mode(bool on)
{
    m_replacement = on;
    setPen(on ? QPen(QColor(0, 200, 255), 4, Qt::SolidLine) : QPen(QColor(0, 120, 215), 3, Qt::SolidLine));
}

void DragWireframe::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (ghost_paint::active(scene()))
        return;
    QGraphicsRectItem::paint(painter, option, widget);
}
