/*
 * Keeps the live canvas items listed by object id and passes each broadcast to the items it
 * concerns. Items are held as guarded pointers, so one destroyed without remove() is skipped and
 * pruned later. Dispatching walks copies, which lets an item add or remove listeners while it is
 * being called.
 */
#include "core/canvas/node_update_hub.h"

#include "core/canvas/canvas_object_item.h"

#include <algorithm>

NodeUpdateHub::NodeUpdateHub(QObject* parent) : QObject(parent) {}

NodeUpdateHub::Listeners NodeUpdateHub::items_of(const QString& object_id) const { return m_items.value(object_id); }

void NodeUpdateHub::dispatch_removed(const QString& object_id)
{
    for (const QPointer<CanvasObjectItem>& item : items_of(object_id))
        if (item)
            item->on_matrix_object_removed(object_id);
}

void NodeUpdateHub::dispatch_selection(const QStringList& ids)
{
    // Only the items that were or now are selected change how they look.
    QStringList concerned = m_selected;
    // Going from A, B to B, C concerns A, B and C, and each of them receives the full new list B,
    // C.
    concerned += ids;
    concerned.removeDuplicates();
    // Stored before the calls, so a selection change made by an item compares against this one.
    m_selected = ids;
    for (const QString& id : std::as_const(concerned))
        for (const QPointer<CanvasObjectItem>& item : items_of(id))
            if (item)
                item->on_matrix_selection_changed(ids);
}

void NodeUpdateHub::dispatch_interaction_state()
{
    // Gathered first, because a handler that changes m_items would upset a walk over the hash
    // itself.
    QList<QPointer<CanvasObjectItem>> all;
    all.reserve(m_items.size());
    for (const Listeners& list : std::as_const(m_items))
        for (const QPointer<CanvasObjectItem>& item : list)
            all.append(item);
    for (const QPointer<CanvasObjectItem>& item : std::as_const(all))
        if (item)
            item->update_handles_visibility();
}

void NodeUpdateHub::add(const QString& object_id, CanvasObjectItem* item)
{
    if (!item || object_id.isEmpty())
        return;
    Listeners& list = m_items[object_id];
    // Null entries go first, then the check below keeps an item from being listed, and so called,
    // twice.
    list.removeIf([](const QPointer<CanvasObjectItem>& p) { return p.isNull(); });
    if (std::none_of(list.cbegin(), list.cend(), [item](const QPointer<CanvasObjectItem>& p) { return p == item; }))
        list.append(item);
}

void NodeUpdateHub::remove(const QString& object_id, CanvasObjectItem* item)
{
    const auto it = m_items.find(object_id);
    if (it == m_items.end())
        return;
    it->removeIf([item](const QPointer<CanvasObjectItem>& p) { return p.isNull() || p.data() == item; });
    // An id without listeners is dropped, so the size reserve_more() builds on counts only ids
    // still listed.
    if (it->isEmpty())
        m_items.erase(it);
}

void NodeUpdateHub::reserve_more(qsizetype count)
{
    if (const qsizetype wanted = m_items.size() + count; m_items.capacity() < wanted)
        m_items.reserve(wanted);
}

void NodeUpdateHub::clear()
{
    m_items.clear();
    m_selected.clear();
}

int NodeUpdateHub::listener_count(const QString& object_id) const
{
    const auto it = m_items.constFind(object_id);
    if (it == m_items.cend())
        return 0;
    // Destroyed items can linger in the list until the next add() or remove() for this id, so they
    // are left out of the count.
    return int(
        std::count_if(it->cbegin(), it->cend(), [](const QPointer<CanvasObjectItem>& p) { return !p.isNull(); }));
}

void NodeUpdateHub::dispatch(const NodePtr& node)
{
    if (!node)
        return;
    for (const QPointer<CanvasObjectItem>& item : items_of(node->object_id))
        if (item)
            item->on_node_updated(node);
}
