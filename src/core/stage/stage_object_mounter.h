#pragma once

#include <QString>

class CanvasObjectItem;
class ObjectRegistry;
class QGraphicsView;

// Puts a freshly registered live item into the scene graph: under its stored
// parent when that parent is alive in a scene, else at the top of the view's
// scene, with the stored position and stacking.
class StageObjectMounter
{
public:
    // `registry` holds the stored rows and live parents (none: the item's own).
    explicit StageObjectMounter(QGraphicsView& view, ObjectRegistry* registry = nullptr)
        : m_view(view), m_registry(registry)
    {
    }

    void mount(const QString& object_id, CanvasObjectItem* item);

private:
    QGraphicsView& m_view;
    ObjectRegistry* m_registry;
};
