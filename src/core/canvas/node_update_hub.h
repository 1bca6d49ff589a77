#pragma once

#include "core/models/object_node.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVarLengthArray>

class CanvasObjectItem;

// Hands a registry's node broadcasts to the live items of that one object,
// and its removals and selection changes to the items they concern.
// Connecting every item to the broadcasts made each update visit every item
// of the case (opening a large slide was quadratic, and so was deleting many
// objects), and cost each item its connections.
class NodeUpdateHub : public QObject
{
    Q_OBJECT

public:
    // Made by the registry, which hands it its broadcasts.
    explicit NodeUpdateHub(QObject* parent = nullptr);

    void add(const QString& object_id, CanvasObjectItem* item);
    void remove(const QString& object_id, CanvasObjectItem* item);
    int listener_count(const QString& object_id) const;
    // Forgets every item at once (a case closing: all its objects go).
    void clear();
    // Room for this many more objects, so a slide's build does not regrow it.
    void reserve_more(qsizetype count);

    // The registry's broadcasts.
    void dispatch(const NodePtr& node);
    void dispatch_removed(const QString& object_id);
    void dispatch_selection(const QStringList& ids);
    void dispatch_interaction_state();

private:
    // Almost every id has one live item: kept inline, not in a list of its own.
    using Listeners = QVarLengthArray<QPointer<CanvasObjectItem>, 1>;
    // The live items under one id, a copy: an item may leave while it follows.
    Listeners items_of(const QString& object_id) const;

    QHash<QString, Listeners> m_items;
    // The selection last handed out: a change concerns these and the new one.
    QStringList m_selected;
};
