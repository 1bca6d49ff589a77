#include "core/stage/stage_background_item.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QPen>

StageBackgroundItem::StageBackgroundItem(const QRectF& rect, bool is_stage_object)
    : QGraphicsRectItem(rect), m_is_stage_object(is_stage_object)
{
    setPen(Qt::NoPen);
    setBrush(Qt::white);
}

bool StageBackgroundItem::is_background_item(const QGraphicsItem* item)
{
    if (!item)
        return false;
    if (dynamic_cast<const StageBackgroundItem*>(item))
        return true;
    const QGraphicsObject* object = const_cast<QGraphicsItem*>(item)->toGraphicsObject();
    return object && object->property("is_background").toBool();
}

QGraphicsItem* StageBackgroundItem::find_in(const QGraphicsScene* scene)
{
    if (!scene)
        return nullptr;
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder)) {
        if (is_background_item(item))
            return item;
    }
    return nullptr;
}
