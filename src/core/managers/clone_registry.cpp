/*
 * Keeps a hash of clone lists beside a separate list of ids, since the hash has no order of its
 * own. Both change together in list, remove and clear. Each access that could alter a list drops
 * the flat cache, which the next live_items rebuilds.
 */
#include "core/managers/clone_registry.h"

#include "core/canvas/canvas_object_item.h"

#include <utility>

// Finish changing the returned list before the next live_items or list call: a later edit through
// a kept reference does not drop the cache, and a growing hash may move its values.
CloneList& CloneRegistry::list(const QString& id)
{
    m_flat_valid = false;
    auto it = m_clones.find(id);
    if (it == m_clones.end()) {
        m_order.append(id);
        it = m_clones.insert(id, {});
    }
    return *it;
}

const CloneList* CloneRegistry::find(const QString& id) const
{
    auto it = m_clones.constFind(id);
    return it == m_clones.constEnd() ? nullptr : &*it;
}

CloneList* CloneRegistry::find(const QString& id)
{
    m_flat_valid = false;
    auto it = m_clones.find(id);
    return it == m_clones.end() ? nullptr : &*it;
}

void CloneRegistry::remove(const QString& id)
{
    m_flat_valid = false;
    if (m_clones.remove(id))
        m_order.removeOne(id);
}

void CloneRegistry::reserve(qsizetype count)
{
    // A smaller reserve would shrink the table back.
    if (m_clones.capacity() < count)
        m_clones.reserve(count);
    m_order.reserve(count);
}

void CloneRegistry::clear()
{
    m_flat_valid = false;
    m_flat.clear();
    m_order.clear();
    m_clones.clear();
}

QList<CanvasObjectItem*> CloneRegistry::live_items() const
{
    if (!m_flat_valid) {
        m_flat.clear();
        m_flat.reserve(m_order.size());
        for (const QString& id : m_order)
            for (const QPointer<CanvasObjectItem>& clone : m_clones.value(id))
                if (!clone.isNull())
                    m_flat.append(clone);
        m_flat_valid = true;
    }
    // The cache holds weak pointers, so items destroyed since it was built drop out here without a
    // rebuild.
    QList<CanvasObjectItem*> out;
    out.reserve(m_flat.size());
    for (const QPointer<CanvasObjectItem>& clone : std::as_const(m_flat))
        if (!clone.isNull())
            out.append(clone.data());
    return out;
}
