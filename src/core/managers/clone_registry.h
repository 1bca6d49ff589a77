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
    bool contains(const QString& id) const { return _clones.contains(id); }
    // The id's list, created when missing.
    CloneList& list(const QString& id);
    const CloneList* find(const QString& id) const;
    CloneList* find(const QString& id);
    void remove(const QString& id);
    void clear();
    const QStringList& ids() const { return _order; }
    qsizetype size() const { return _order.size(); }
    bool isEmpty() const { return _order.isEmpty(); }

private:
    QStringList _order;
    QHash<QString, CloneList> _clones;
};
