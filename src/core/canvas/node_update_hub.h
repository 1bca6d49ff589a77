#pragma once

#include "core/models/object_node.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CanvasObjectItem;
class MatrixSlideObjects;

// Hands a registry's node broadcasts to the live items of that one object.
// Connecting every item to the broadcast made each update visit every item
// of the case, which turned opening a large slide quadratic.
class NodeUpdateHub : public QObject
{
    Q_OBJECT

public:
    // The hub of this registry, created on first use as its child.
    static NodeUpdateHub& of(MatrixSlideObjects& matrix);

    void add(const QString& object_id, CanvasObjectItem* item);
    void remove(const QString& object_id, CanvasObjectItem* item);
    int listener_count(const QString& object_id) const;

private:
    explicit NodeUpdateHub(MatrixSlideObjects& matrix);
    void dispatch(const NodePtr& node);

    QHash<QString, QList<QPointer<CanvasObjectItem>>> m_items;
};
