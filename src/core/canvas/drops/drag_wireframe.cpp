#include "core/canvas/drops/drag_wireframe.h"

#include "core/canvas/ghost_paint.h"
#include "core/runtime/translation.h"

#include <QFontMetrics>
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

QString DragWireframe::caption() const { return m_replacement ? qh::tr("Drop to replace this object") : QString(); }

void DragWireframe::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (ghost_paint::active(scene()))
        return;
    QGraphicsRectItem::paint(painter, option, widget);
    if (!m_replacement)
        return;
    // Drawn at screen size over the outline's centre, whatever its scale.
    const QString words = caption();
    const QPointF centre = painter->worldTransform().map(rect().center());
    painter->save();
    painter->resetTransform();
    QFont font = painter->font();
    font.setPixelSize(15);
    font.setBold(true);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    QRectF label(QPointF(0, 0), QSizeF(metrics.horizontalAdvance(words) + 20, metrics.height() + 10));
    label.moveCenter(centre);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 90, 160, 220));
    painter->drawRoundedRect(label, 5, 5);
    painter->setPen(Qt::white);
    painter->drawText(label, Qt::AlignCenter, words);
    painter->restore();
}
