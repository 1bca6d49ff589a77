#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class CanvasObjectItem;

using CloneList = QList<QPointer<CanvasObjectItem>>;

// Object id to its live items on one slide, in insertion order of the ids
// (saves walk "in the map's order"). Items are referenced, never owned.
class CloneRegistry
{
public:
    bool contains(const QString& id) const { return m_clones.contains(id); }
    // The id's list, created when missing. The mutable accessors drop the
    // flat list below: what they hand out may be changed.
    CloneList& list(const QString& id);
    const CloneList* find(const QString& id) const;
    CloneList* find(const QString& id);
    void remove(const QString& id);
    void clear();
    // Every item of every id in the ids' order, destroyed ones left out.
    // Kept from one walk to the next while nothing changes: a slide switched
    // back to after a while is cold in the processor's caches, and a lookup
    // per id read its id, its bucket and its list from memory (a third of a
    // switch's own time at 500 objects), where this reads one list.
    QList<CanvasObjectItem*> live_items() const;
    // Room for this many ids in all, so a slide's build does not regrow it.
    void reserve(qsizetype count);
    const QStringList& ids() const { return m_order; }
    qsizetype size() const { return m_order.size(); }
    bool isEmpty() const { return m_order.isEmpty(); }

private:
    QStringList m_order;
    QHash<QString, CloneList> m_clones;
    mutable CloneList m_flat;
    mutable bool m_flat_valid = false;
};
