#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class CanvasObjectItem;
class MatrixSlideObjects;
class QGraphicsItem;
class QGraphicsScene;

// The scene queries of the selection tool: which registered object lies
// under a point or inside a marquee. Overlays, handles' decorations and the
// stage background are never hit.
namespace selection_hit_test {

// The canvas object a scene item belongs to (itself or its nearest canvas
// ancestor with an id); none for overlays and the stage background.
CanvasObjectItem* owner_of(QGraphicsItem* item);

// The id of the top-most visible object at the point; objects whose entity
// type is in `priority_types` win over others when any lies there.
std::optional<QString> get_id_at(const QGraphicsScene* scene, const QPointF& scene_pos,
                                 const QStringList& priority_types = {}, const MatrixSlideObjects* registry = nullptr);

// Ids of the visible objects (opacity at least 0.1) whose content
// rectangle's centre lies inside the scene rectangle, each once, top first.
QStringList select_in_rect(const QGraphicsScene* scene, const QRectF& rect,
                           const MatrixSlideObjects* registry = nullptr);

// The content rectangle of an object in scene coordinates (never the
// bounding rectangle, which grows by the handles while selected).
QRectF content_scene_rect(const CanvasObjectItem* item);

} // namespace selection_hit_test
