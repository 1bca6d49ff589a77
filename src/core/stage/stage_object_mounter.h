#pragma once

#include <QString>

class CanvasObjectItem;
class QGraphicsView;

// Puts a freshly registered live item into the scene graph: under its stored
// parent when that parent is alive in a scene, else at the top of the view's
// scene, with the stored position and stacking.
class StageObjectMounter
{
public:
    explicit StageObjectMounter(QGraphicsView& view) : m_view(view) {}

    void mount(const QString& object_id, CanvasObjectItem* item);

    // Annotations stack this far above the page items that carry them.
    static constexpr double ANNOTATION_Z_LIFT = 10.0;

private:
    QGraphicsView& m_view;
};
