/*
 * Keeps the set of selected ids and gathers its changes into one delayed notice.
 */
#include "core/managers/registry_selection.h"

RegistrySelection::RegistrySelection(QObject* parent) : QObject(parent)
{
    notice.setParent(this);
    // Each change restarts this zero timer, and the list is read when it fires: adding A and B and
    // removing A in one turn announces only B.
    notice.setSingleShot(true);
    notice.setInterval(0);
    connect(&notice, &QTimer::timeout, this, [this]() { emit changed(list()); });
}

void RegistrySelection::add(const QString& object_id)
{
    ids.insert(object_id);
    mark_dirty();
}

bool RegistrySelection::remove(const QString& object_id)
{
    if (!ids.remove(object_id))
        return false;
    mark_dirty();
    return true;
}

void RegistrySelection::clear()
{
    if (ids.isEmpty())
        return;
    ids.clear();
    mark_dirty();
}

void RegistrySelection::assign(const QSet<QString>& wanted)
{
    if (wanted == ids)
        return;
    ids = wanted;
    mark_dirty();
}

void RegistrySelection::reset()
{
    ids.clear();
    mark_dirty();
}
