#include "core/stage/stage_background_item.h"

#include <QBrush>
#include <QHash>
#include <QPointer>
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
    // Each switch asks for the background of the scene it shows: sorting a
    // slide of 10k objects for it took several ms of the switch, so the one
    // found is kept per scene while it stays in it.
    static QHash<const QGraphicsScene*, QPointer<QObject>> found;
    if (const auto it = found.constFind(scene); it != found.cend() && !it->isNull()) {
        auto* item = dynamic_cast<QGraphicsItem*>(it->data());
        if (item && item->scene() == scene && is_background_item(item))
            return item;
    }
    if (found.size() > 64)
        found.removeIf([](const auto& entry) { return entry.value().isNull(); });
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder)) {
        if (is_background_item(item)) {
            if (auto* object = dynamic_cast<QObject*>(item))
                found.insert(scene, object);
            return item;
        }
    }
    found.remove(scene);
    return nullptr;
}
