#include "core/managers/clone_registry.h"

CloneList& CloneRegistry::list(const QString& id)
{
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
    auto it = m_clones.find(id);
    return it == m_clones.end() ? nullptr : &*it;
}

void CloneRegistry::remove(const QString& id)
{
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
    m_order.clear();
    m_clones.clear();
}
