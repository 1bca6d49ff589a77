#pragma once

#include <QPointF>

class CanvasObjectItem;
class QGraphicsItem;
class QGraphicsView;

// Every decision to parent a canvas item under another goes through here, so
// the on-screen result, the stored parent and the item's PDF context change
// together.
namespace hierarchy {

// Cumulative scale in the scene (1 for none), unaffected by rotation.
double scene_scale(const QGraphicsItem* item);
// Sum of the rotations of the item and its ancestors (0 for none).
double scene_rotation(const QGraphicsItem* item);
// Moves the item so that the grab point (item coordinates) lands on the target.
void move_item_grab_to(QGraphicsItem* item, const QPointF& grab, const QPointF& scene_target);
// True when the child was re-parented; refusals (no child, same parent, no
// scene, a cycle, a page reloading its children) change nothing. With
// `write_matrix` the new parent and place are stored at once (no undo
// step); without, a gesture's request at its end stores them.
bool reparent_item(QGraphicsItem* child, QGraphicsItem* target, QGraphicsView* view = nullptr,
                   bool write_matrix = true);
// Moves an item off its PDF page onto the stage and makes it a stage object;
// `write_matrix` false leaves its row to the gesture's request at its end.
void eject_from_pdf(QGraphicsItem* item, bool write_matrix = true);
// Only annotations and shapes may be dropped onto a PDF page.
bool is_safe_to_drag_into_pdf(const CanvasObjectItem* item);

} // namespace hierarchy
