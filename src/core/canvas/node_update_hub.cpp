#include "core/canvas/node_update_hub.h"

#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"

NodeUpdateHub& NodeUpdateHub::of(MatrixSlideObjects& matrix)
{
    static auto* hubs = new QHash<const MatrixSlideObjects*, QPointer<NodeUpdateHub>>();
    QPointer<NodeUpdateHub>& hub = (*hubs)[&matrix];
    if (!hub)
        hub = new NodeUpdateHub(matrix);
    return *hub;
}

NodeUpdateHub::NodeUpdateHub(MatrixSlideObjects& matrix) : QObject(&matrix)
{
    connect(&matrix, &MatrixSlideObjects::node_updated, this, &NodeUpdateHub::dispatch);
}

void NodeUpdateHub::add(const QString& object_id, CanvasObjectItem* item)
{
    if (!item || object_id.isEmpty())
        return;
    QList<QPointer<CanvasObjectItem>>& list = m_items[object_id];
    list.removeIf([](const QPointer<CanvasObjectItem>& p) { return p.isNull(); });
    if (!list.contains(item))
        list.append(item);
}

void NodeUpdateHub::remove(const QString& object_id, CanvasObjectItem* item)
{
    const auto it = m_items.find(object_id);
    if (it == m_items.end())
        return;
    it->removeIf([item](const QPointer<CanvasObjectItem>& p) { return p.isNull() || p.data() == item; });
    if (it->isEmpty())
        m_items.erase(it);
}

int NodeUpdateHub::listener_count(const QString& object_id) const
{
    int count = 0;
    for (const QPointer<CanvasObjectItem>& p : m_items.value(object_id))
        count += p ? 1 : 0;
    return count;
}

void NodeUpdateHub::dispatch(const NodePtr& node)
{
    if (!node)
        return;
    const auto it = m_items.constFind(node->object_id);
    if (it == m_items.constEnd())
        return;
    // A copy: an item may leave the list while it follows the update.
    const QList<QPointer<CanvasObjectItem>> targets = *it;
    for (const QPointer<CanvasObjectItem>& item : targets)
        if (item)
            item->on_node_updated(node);
}
