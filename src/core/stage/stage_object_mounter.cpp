#include "core/stage/stage_object_mounter.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/canvas/object_registry.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>

void StageObjectMounter::mount(const QString& object_id, CanvasObjectItem* item)
{
    QGraphicsScene* scene = m_view.scene();
    if (!item || !scene)
        return;
    if (item->scene() == scene)
        return;
    // A slide being built places each item itself once it is registered;
    // mounting it here first set its place and stacking twice.
    ObjectRegistry* registry = m_registry ? m_registry : item->registry();
    if (registry && registry->is_hydrating())
        return;
    const NodePtr node = registry ? registry->ids().get_model(object_id) : nullptr;

    QGraphicsItem* parent = nullptr;
    if (node && node->parent_id && !node->parent_id->isEmpty()) {
        const QPointer<QObject> live = registry->ids().find_by_id(*node->parent_id);
        if (auto* object = qobject_cast<QGraphicsObject*>(live.data()); object && object->scene())
            parent = object;
    }

    if (parent) {
        // Keeps the item's place on screen while it changes parent.
        item->set_parent_stable(parent);
    } else {
        if (item->scene())
            item->scene()->removeItem(item);
        item->setParentItem(nullptr);
        scene->addItem(item);
    }
    if (node) {
        item->setPos(node->x, node->y);
        item->setZValue(item->stacked_z(node->z_index));
    }
}
