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
    // The id's list, created when missing.
    CloneList& list(const QString& id);
    const CloneList* find(const QString& id) const;
    CloneList* find(const QString& id);
    void remove(const QString& id);
    void clear();
    // Room for this many ids in all, so a slide's build does not regrow it.
    void reserve(qsizetype count);
    const QStringList& ids() const { return m_order; }
    qsizetype size() const { return m_order.size(); }
    bool isEmpty() const { return m_order.isEmpty(); }

private:
    QStringList m_order;
    QHash<QString, CloneList> m_clones;
};
