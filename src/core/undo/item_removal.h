#pragma once

#include "core/undo/item_command_steps.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantMap>

class QGraphicsScene;

// Takes canvas items off the canvas and puts them back, keeping their stored
// rows: removal snapshots the rows of each object and of its descendants
// before the registry deletes them, and revival writes them back before the
// items register again, so names, domain sections and placements survive a
// delete and its undo. Items taken off the canvas are owned by the holder of
// this record until they are put back (see release).
class SelectionManager;

class ItemRemoval
{
public:
    struct Entry
    {
        item_command_steps::ItemRef item;
        item_command_steps::ItemRef parent;
        bool had_parent = false;
    };
    using Entries = QList<Entry>;

    static Entries entries_for(const QList<QGraphicsObject*>& items);
    static item_command_steps::ItemRefs refs(const Entries& entries);

    // Unregisters every entry (descendants first) and removes it from its scene.
    void remove(const Entries& entries);
    // The whole removal step of a delete (or an undone add): the entries'
    // pages are collected first, the entries removed, the selection forgets
    // them, then the pages save their annotations.
    void remove_from_canvas(const Entries& entries, SelectionManager* selection);
    // Puts one entry back under its recorded parent, else on `scene`.
    static void reattach(const Entry& entry, QGraphicsScene* scene, bool mark_reparenting);
    // Writes the remembered rows back and registers the item and its
    // descendants again.
    void revive(QGraphicsObject* item);
    // Whether the registry holds the item as a clone of its id.
    static bool is_registered(QGraphicsObject* item);
    // The holder has put the entries back: it no longer owns them.
    void mark_returned() { m_holds = false; }
    // Whether the last step was a removal, so the holder owns what it took off.
    bool holds() const { return m_holds; }
    // Frees what this removal took off and still owns: the entries and the
    // descendants that left their parents (registering items detach
    // themselves), each only when it is off every scene and has no parent.
    // An item put back and then taken off by another holder belongs to that
    // one, however this one's history reads.
    void release(const Entries& entries);
    // Deletes the descendants of the last removal that are off every scene
    // and have no parent, whoever holds them.
    void release_detached_descendants() { release_detached(m_descendants); }

private:
    static void release_detached(const Entries& entries);
    void snapshot(const QString& object_id);
    void restore_rows(const QString& object_id);

    // Canvas descendants with the parents they had, deepest first.
    Entries m_descendants;
    QHash<QString, QVariantMap> m_rows;
    QHash<QString, QList<QVariantMap>> m_placements;
    bool m_holds = false;
};
