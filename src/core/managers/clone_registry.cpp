#include "core/managers/clone_registry.h"

CloneList& CloneRegistry::list(const QString& id)
{
    auto it = _clones.find(id);
    if (it == _clones.end()) {
        _order.append(id);
        it = _clones.insert(id, {});
    }
    return *it;
}

const CloneList* CloneRegistry::find(const QString& id) const
{
    auto it = _clones.constFind(id);
    return it == _clones.constEnd() ? nullptr : &*it;
}

CloneList* CloneRegistry::find(const QString& id)
{
    auto it = _clones.find(id);
    return it == _clones.end() ? nullptr : &*it;
}

void CloneRegistry::remove(const QString& id)
{
    if (_clones.remove(id))
        _order.removeOne(id);
}

void CloneRegistry::clear()
{
    _order.clear();
    _clones.clear();
}
