/*
 * Builds paths point by point and edits the anchors of existing ones. With a point subtype the
 * first press adopts the path under the pointer or spawns a draft, later presses extend it, and
 * finish_path or cancel_drawing ends it; the other subtypes change a path on the spot. m_current
 * lasts across presses, while the drag target, index and handle type last for one press and
 * release. Handles turned for a Ctrl preview are real changes to the path, so
 * restore_temp_alignment has to run before the points are edited or stored.
 */
#include "core/image_tools/tools/pen_tool.h"

#include "core/diagnostics/logger.h"
#include "core/engines/drawing/path_geometry.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/stroke_commands.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

Logger& logger = get_logger("core.image_tools.tools.pen_tool");

// A new path is Static while it is being built and becomes Select when it is finished or
// cancelled.
const QString INTERACTION_STATIC = QStringLiteral("Static");
const QString INTERACTION_SELECT = QStringLiteral("Select");

// Sum of the two axis distances, so (0,0) to (3,2) is 5. It is compared with CLOSE_DISTANCE in
// path coordinates and with the click limit in scene coordinates.
double manhattan(const QPointF& a, const QPointF& b) { return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()); }

bool is_point_subtype(const QString& s) { return s == QLatin1String("default") || s == QLatin1String("pen_point"); }

// The vector turned to point along `direction`, keeping its length.
QPointF turned(const QPointF& vector, const QPointF& direction)
{
    const double length = std::hypot(vector.x(), vector.y());
    const double d = std::hypot(direction.x(), direction.y());
    // A zero direction has no angle to turn to, and dividing by its length would fail.
    if (d == 0)
        return vector;
    // The vector (3,4) has length 5; turned along (0,2) it becomes (0,2) * (5 / 2) = (0,5).
    return direction * (length / d);
}

} // namespace

PenTool::PenTool(GlobalStageCanvas* canvas_view, SelectionManager* selection, UndoManager* undo, ModeManager* modes,
                 QObject* parent)
    : BaseTool(canvas_view, selection, undo, modes, parent)
{
}

void PenTool::set_subtype(const QString& subtype)
{
    // Changing the subtype does not end the path being built; m_current stays until it is
    // finished, cancelled or let go.
    m_subtype = subtype.isEmpty() ? QStringLiteral("default") : subtype;
    logger.debug(QStringLiteral("PenTool: subtype %1").arg(m_subtype));
}

QGraphicsItem* PenTool::current_item() const { return m_current.data(); }

SelectablePathItem* PenTool::path_under(GlobalStageCanvas* view, const QPointF& scene_pos, bool skip_highlights) const
{
    if (!view || !view->scene())
        return nullptr;
    // The scene lists items from the top of the stack down, so the first path that passes the
    // tests is the uppermost one.
    for (QGraphicsItem* item : view->scene()->items(scene_pos)) {
        auto* path = qobject_cast<SelectablePathItem*>(item ? item->toGraphicsObject() : nullptr);
        // A callout's outline is its frame, not a path to extend; a click
        // in its window draws on the page it shows.
        if (!path || path->object_id().isEmpty() || !path->isVisible() || qobject_cast<CalloutItem*>(path))
            continue;
        // Drawing skips highlights, so a press on one can start a new path there. The anchor
        // subtypes pass false and may edit them.
        if (skip_highlights && path->is_highlight())
            continue;
        return path;
    }
    return nullptr;
}

void PenTool::select_alone(SelectablePathItem* path)
{
    if (!path)
        return;
    if (selection_manager)
        selection_manager->select_item(path, true);
    else
        registry().select(path->object_id(), true);
}

void PenTool::clear_drag()
{
    // Ends the drag but leaves m_current alone, so the next press goes on with the same path. The
    // index -1 fails the range test in the move.
    m_dragging_point = false;
    m_drag_point_idx = -1;
    m_drag_target = nullptr;
    m_drag_handle_type.clear();
}

bool PenTool::mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    // Runs even for other buttons, so no press works on handles that were turned just for the
    // preview.
    restore_temp_alignment();
    if (event->button() != Qt::LeftButton)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene())
        return false;
    const QPointF scene_pos = v->mapToScene(event->position().toPoint());

    // A shown handle, or an anchor of a selected path, belongs to that
    // object; the path being built is not asked, so a click on its first
    // point (often a frame corner) closes it.
    for (QGraphicsItem* item : v->scene()->items(scene_pos, Qt::IntersectsItemBoundingRect)) {
        // The search goes by bounding rect, not by shape, so a handle or anchor that lies off the
        // drawn outline can still be found.
        auto* object = qobject_cast<CanvasObjectItem*>(item ? item->toGraphicsObject() : nullptr);
        if (!object || object == m_current || !object->handles_visible())
            continue;
        const QPointF local = object->mapFromScene(scene_pos);
        if (object->get_handle_at(local))
            return false;
        auto* path = qobject_cast<SelectablePathItem*>(object);
        if (path && !path->is_highlight() && path->hit_test_path_ui(local))
            return false;
    }
    // A path begun inside a callout goes on being built on its page.
    const QPointF drawn_at = gesture_point(scene_pos);
    // The release measures from this point to tell a click from a drag, so it goes through
    // gesture_point just as the release position does.
    m_drag_start_pos = drawn_at;
    clear_drag();

    if (is_point_subtype(m_subtype)) {
        if (!m_current) {
            if (SelectablePathItem* adopted = path_under(v, scene_pos, true)) {
                ensure_visible_on_release(adopted->parentItem(), true);
                // Adopting changes no point. The outline is saved so that finishing can record a
                // change and cancelling can put it back. drawing is not set and no drag begins;
                // the next press adds the first new point through press_extend.
                m_current = adopted;
                m_adopted_points = adopted->points();
                m_adopted_closed = adopted->is_closed();
                adopted->set_is_draft(false);
                select_alone(adopted);
                const int nearest = path_geometry::find_closest_point(adopted->points(),
                                                                      adopted->mapFromScene(scene_pos));
                if (nearest >= 0)
                    adopted->set_active_point(nearest);
                return true;
            }
            QPointF snapped = scene_point(v, event, true);
            QGraphicsItem* parent = get_target_parent(snapped, v);
            redirect_through_callout(parent, snapped);
            ensure_visible_on_press(parent);
            // The downcast holds because the builder passed in makes nothing but a
            // SelectablePathItem.
            auto* path = static_cast<SelectablePathItem*>(spawn_controller(
                [](const QRectF&, CanvasItemOptions o, QGraphicsItem* p) -> CanvasObjectItem* {
                    return make_canvas_item<SelectablePathItem>(QList<PathPoint>(), std::move(o), false, p);
                },
                snapped, QStringLiteral("Path"), QRectF(0, 0, 0, 0), parent,
                SelectablePathItem::path_options(QStringLiteral("Path"))));
            if (!path)
                return false;
            // No saved outline marks the path as new: finish_path then records an added object,
            // and cancel_drawing discards the item instead of restoring it.
            m_adopted_points.reset();
            registry().set_interaction_mode(path->object_id(), INTERACTION_STATIC);
            path->set_is_draft(true);
            registry().set_in_drawing_mode(true);
            drawing = true;
            if (m_line_colour)
                if (const std::optional<QColor> colour = m_line_colour(); colour && colour->isValid()) {
                    path->set_custom_pen_color(*colour);
                    path->update_pen();
                }
            sync_pdf_metadata(path, parent);
            select_alone(path);
            m_current = path;
            // The item was spawned at the pressed point, so its first anchor is its own origin.
            // Index 0 then lets a drag of the same press pull a handle out of that anchor.
            path->add_point(PathPoint(QPointF(0, 0)));
            m_drag_point_idx = 0;
            path->update_path();
        } else if (!press_extend(v, event, drawn_at)) {
            return true; // closed and finished
        }
        // Both ways of getting here have set m_drag_point_idx to the point just added, so moving
        // before the release bends that point.
        m_dragging_point = true;
        m_drag_target = m_current;
        return true;
    }

    if (m_subtype == QLatin1String("add_anchor")) {
        SelectablePathItem* path = path_under(v, scene_pos, false);
        if (!path)
            return false;
        // The anchor goes in at the pressed spot, in path coordinates. No drag starts, so the
        // release that follows returns false.
        const QPointF local = path->mapFromScene(scene_pos);
        const int at = path_geometry::find_closest_segment(path->points(), local, path->is_closed());
        path->insert_point(at, PathPoint(local));
        select_alone(path);
        return true;
    }
    if (m_subtype == QLatin1String("remove_anchor")) {
        for (QGraphicsItem* item : v->scene()->items(scene_pos, Qt::IntersectsItemBoundingRect)) {
            auto* path = qobject_cast<SelectablePathItem*>(item ? item->toGraphicsObject() : nullptr);
            if (!path || path->object_id().isEmpty() || qobject_cast<CalloutItem*>(path))
                continue;
            // The walk goes on past paths with no anchor under the pointer, so an anchor of a
            // lower path can still be hit. A control handle does not count, and one press removes
            // one anchor.
            const auto hit = path->hit_test_path_ui(path->mapFromScene(scene_pos));
            if (!hit || hit->kind != QLatin1String("anchor"))
                continue;
            select_alone(path);
            path->remove_point(hit->index);
            return true;
        }
        return false;
    }
    if (m_subtype == QLatin1String("anchor_tool") || m_subtype == QLatin1String("anchor_move")) {
        const bool additive = event->modifiers() & Qt::ShiftModifier;
        SelectablePathItem* path = path_under(v, scene_pos, false);
        if (!path)
            return false;
        const QPointF local = path->mapFromScene(scene_pos);
        m_drag_target = path;
        m_dragging_point = true;
        if (!additive)
            select_alone(path);
        else
            registry().select(path->object_id(), false);
        // A direct hit picks an anchor or a control handle. An empty handle type means that the
        // anchor itself is dragged, and the move and the release both branch on that.
        if (const auto hit = path->hit_test_path_ui(local)) {
            m_drag_point_idx = hit->index;
            m_drag_handle_type = hit->kind == QLatin1String("control") ? hit->handle : QString();
            if (hit->kind == QLatin1String("anchor"))
                path->set_active_point(hit->index, additive);
            return true;
        }
        // A press elsewhere on the path takes hold of the nearest anchor, so the user need not hit
        // one exactly.
        m_drag_point_idx = path_geometry::find_closest_point(path->points(), local);
        path->set_active_point(m_drag_point_idx, additive);
        return true;
    }
    return false;
}

// Adds the pressed point to the current path; false when the press closed
// and finished it.
bool PenTool::press_extend(GlobalStageCanvas*, QMouseEvent* event, const QPointF& scene_pos)
{
    SelectablePathItem* path = m_current.data();
    // An adopted path becomes a draft only now, with its first extension. From here drawing is
    // true, so undo_point and cancel_drawing treat it as a path being built.
    path->set_is_draft(true);
    registry().set_in_drawing_mode(true);
    drawing = true;
    select_alone(path);
    QPointF local = path->mapFromScene(scene_pos);
    const QList<PathPoint>& points = path->points();
    if ((event->modifiers() & Qt::ShiftModifier) && !points.isEmpty())
        local = path_geometry::snap_to_straight(local, points.last().anchor);
    // This comes before the new point is added, because it turns the handles of the point that is
    // last now. It is not a preview, so the turn stays.
    apply_alignment(local, event->modifiers(), false, false);
    // Needs at least two points, so a second click on a lone first point does not close the path.
    // Closing adds no point: the last handle is turned to the first anchor itself, and finish_path
    // ends the path.
    if (points.size() > 1 && manhattan(local, points.first().anchor) < CLOSE_DISTANCE) {
        apply_alignment(points.first().anchor, event->modifiers(), true, false);
        path->set_closed(true);
        finish_path(true);
        return false;
    }
    // Read before the append: with three points the new one gets index 3.
    m_drag_point_idx = int(points.size());
    path->add_point(PathPoint(local));
    return true;
}

bool PenTool::mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    // The points read below would otherwise still hold the handles turned by the previous preview.
    restore_temp_alignment();
    GlobalStageCanvas* v = event_view(view);
    if (!v)
        return false;
    const QPointF scene_pos = gesture_point(v->mapToScene(event->position().toPoint()));
    refresh_redirect_view();
    SelectablePathItem* target = m_drag_target.data();
    // The index is checked on each move because the path can shrink during a drag, for instance
    // when Backspace runs undo_point.
    if (m_dragging_point && target && m_drag_point_idx >= 0 && m_drag_point_idx < target->points().size()) {
        const Qt::KeyboardModifiers mods = event->modifiers();
        // This is a copy, and p refers into it. A change to p reaches the path only through
        // set_points, which therefore comes before move_handle.
        QList<PathPoint> points = target->points();
        PathPoint& p = points[m_drag_point_idx];
        if (!m_drag_handle_type.isEmpty()) {
            target->move_handle(m_drag_point_idx, m_drag_handle_type, scene_pos, mods);
        } else if (is_point_subtype(m_subtype)) {
            // Dragging the newest point of a path being built pulls out its "out" handle. The
            // point turns smooth first, unless Alt or Ctrl is held.
            if (drawing && target == m_current && m_drag_point_idx == points.size() - 1) {
                if (!(mods & (Qt::AltModifier | Qt::ControlModifier)) && !p.is_smooth) {
                    p.is_smooth = true;
                    target->set_points(points);
                }
                target->move_handle(m_drag_point_idx, QStringLiteral("out"), scene_pos, mods);
            } else {
                target->move_point(m_drag_point_idx, scene_pos, true);
            }
        } else if (m_subtype == QLatin1String("anchor_tool")) {
            // Dragging an anchor with this subtype makes it smooth whatever keys are held; the
            // release makes it a corner again if the pointer hardly moved.
            if (!p.is_smooth) {
                p.is_smooth = true;
                target->set_points(points);
            }
            target->move_handle(m_drag_point_idx, QStringLiteral("out"), scene_pos, mods);
        } else {
            target->move_point(m_drag_point_idx, scene_pos, false);
        }
        return true;
    }
    SelectablePathItem* path = m_current.data();
    if (!path)
        return false;
    QPointF local = path->mapFromScene(scene_pos);
    const QList<PathPoint>& points = path->points();
    bool closing = false;
    // Near the first anchor the preview jumps onto it, and this is tested before Shift, so the
    // straight snap does not pull it away.
    if (points.size() > 1 && manhattan(local, points.first().anchor) < CLOSE_DISTANCE) {
        local = points.first().anchor;
        closing = true;
    } else if ((event->modifiers() & Qt::ShiftModifier) && !points.isEmpty()) {
        local = path_geometry::snap_to_straight(local, points.last().anchor);
    }
    // Passing true keeps the old handles in m_temp_alignment, so the next event can take this turn
    // back.
    apply_alignment(local, event->modifiers(), closing, true);
    // An adopted path that has not been extended is neither a draft nor being drawn, so it shows
    // no preview segment.
    if (path->is_draft() || drawing)
        path->set_preview_point(PathPoint(local));
    return true;
}

bool PenTool::mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (!m_dragging_point)
        return false;
    GlobalStageCanvas* v = event_view(view);
    SelectablePathItem* target = m_drag_target.data();
    if (target && m_subtype == QLatin1String("anchor_tool") && m_drag_handle_type.isEmpty() && v) {
        const QPointF released = gesture_point(v->mapToScene(event->position().toPoint()));
        // A release less than 5 from the press is a click: moving by (2,2) gives 4 and counts,
        // (3,2) gives 5 and does not. The click folds both handles onto the anchor, which makes it
        // a corner and undoes any smoothing by the moves.
        if (manhattan(released, m_drag_start_pos) < 5 && m_drag_point_idx >= 0 &&
            m_drag_point_idx < target->points().size()) {
            QList<PathPoint> points = target->points();
            PathPoint& p = points[m_drag_point_idx];
            p.handle_in = p.anchor;
            p.handle_out = p.anchor;
            p.is_smooth = false;
            target->set_points(points);
        }
    }
    // The editing subtypes change stored paths directly.
    if (target && !is_point_subtype(m_subtype) && !target->is_draft())
        target->persist_geometry();
    clear_drag();
    return true;
}

// With Ctrl held, turns the last point's handles onto the line to the target without changing
// their lengths, and the first point's too when closing. Does nothing without Ctrl, a current path
// or a point.
void PenTool::apply_alignment(const QPointF& target, Qt::KeyboardModifiers modifiers, bool closing, bool preview)
{
    SelectablePathItem* path = m_current.data();
    if (!(modifiers & Qt::ControlModifier) || !path || path->points().isEmpty())
        return;
    QList<PathPoint> points = path->points();
    const int last = int(points.size()) - 1;
    if (preview) {
        // Saved before anything is turned. The callers ask for closing only with two or more
        // points, so the two entries name different points.
        m_temp_alignment.append({last, points[last].handle_in, points[last].handle_out, points[last].is_smooth});
        if (closing)
            m_temp_alignment.append({0, points[0].handle_in, points[0].handle_out, points[0].is_smooth});
    }
    PathPoint& prev = points[last];
    const QPointF to_target = target - prev.anchor;
    if (!to_target.isNull() && prev.handle_out != prev.anchor) {
        // With the anchor at (10,10), the out handle at (10,30) and the target at (50,10), the
        // length 20 is laid along the x axis and the handle lands at (30,10). An in handle at
        // (10,0) lands opposite, at (0,10).
        prev.handle_out = prev.anchor + turned(prev.handle_out - prev.anchor, to_target);
        if (prev.is_smooth) {
            // Alt breaks the joint: the out handle turns alone, the in handle stays, and the point
            // is no longer smooth.
            if (modifiers & Qt::AltModifier)
                prev.is_smooth = false;
            else
                prev.handle_in = prev.anchor - turned(prev.handle_in - prev.anchor, to_target);
        }
    }
    if (closing) {
        PathPoint& first = points[0];
        // The closing segment arrives from the last point, so the first point's in handle is
        // turned towards that one.
        const QPointF along = prev.anchor - first.anchor;
        if (first.handle_in != first.anchor && !along.isNull()) {
            first.handle_in = first.anchor + turned(first.handle_in - first.anchor, along);
            if (first.is_smooth) {
                if (modifiers & Qt::AltModifier)
                    first.is_smooth = false;
                else
                    first.handle_out = first.anchor - turned(first.handle_out - first.anchor, along);
            }
        }
    }
    // A final turn drops the saved handles; otherwise the next restore would undo it.
    if (!preview)
        m_temp_alignment.clear();
    path->set_points(points);
}

void PenTool::restore_temp_alignment()
{
    SelectablePathItem* path = m_current.data();
    // Without a path the saved handles belong to nothing and are dropped, so they cannot land on
    // the next path.
    if (m_temp_alignment.isEmpty() || !path) {
        m_temp_alignment.clear();
        return;
    }
    QList<PathPoint> points = path->points();
    for (const SavedPoint& saved : std::as_const(m_temp_alignment)) {
        if (saved.index < 0 || saved.index >= points.size())
            continue;
        points[saved.index].handle_in = saved.handle_in;
        points[saved.index].handle_out = saved.handle_out;
        points[saved.index].is_smooth = saved.is_smooth;
    }
    m_temp_alignment.clear();
    path->set_points(points);
}

bool PenTool::key_press_event(GlobalStageCanvas* view, QKeyEvent* event)
{
    if (!m_current)
        return false;
    // Finishing (Return, Escape or whatever the user bound) is a canvas
    // command of the key map; the shortcut manager calls finish_path.
    const int key = event->key();
    // While a path is being built, Backspace and Ctrl+Z take back its last point. For an adopted
    // path not yet extended undo_point returns false, and the key is left unused here.
    if (key == Qt::Key_Backspace)
        return undo_point();
    if (key == Qt::Key_Z && (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::ShiftModifier))
        return undo_point();
    // Pressing a modifier has to refresh the preview just as releasing it does, so both share one
    // handler.
    return key_release_event(view, event);
}

bool PenTool::key_release_event(GlobalStageCanvas* view, QKeyEvent* event)
{
    if (!m_current)
        return false;
    const int key = event->key();
    if (key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Shift)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (v && v->viewport()) {
        // The preview follows the new modifiers without a mouse move.
        const QPointF at = v->viewport()->mapFromGlobal(QCursor::pos());
        // The made-up move carries the key event's modifiers. mouse_move_event does not look at
        // the buttons, so a drag in progress is updated in the same way.
        QMouseEvent move(QEvent::MouseMove, at, v->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         event->modifiers());
        mouse_move_event(v, &move);
    }
    return true;
}

bool PenTool::undo_point()
{
    SelectablePathItem* path = m_current.data();
    // Only a path being built (a stored broadcast may clear the draft flag).
    if (!path || !drawing)
        return false;
    restore_temp_alignment();
    // The preview was taken back first, so the point that becomes last has its own handles, not
    // turned ones.
    path->remove_point(int(path->points().size()) - 1);
    if (path->points().isEmpty()) {
        drawing = true; // so the cancel removes (or restores) the path
        cancel_drawing();
        return true;
    }
    path->update_path();
    return true;
}

void PenTool::finish_path(bool close)
{
    SelectablePathItem* path = m_current.data();
    if (!path)
        return;
    restore_temp_alignment();
    // One point makes no outline, so finishing such a path cancels it: a new one is discarded and
    // an adopted one gets its old outline back.
    if (path->points().size() < 2) {
        drawing = true;
        cancel_drawing();
        return;
    }
    if (close && path->points().size() > 1)
        path->set_closed(true);
    path->set_preview_point(std::nullopt);
    // Copied out because forget_path clears the saved outline, and the undo step below needs it.
    const std::optional<QList<PathPoint>> before = m_adopted_points;
    const bool before_closed = m_adopted_closed;
    forget_path();
    GlobalStageCanvas* view = nullptr;
    // Takes the first interactive stage that shows this scene, and falls back to the tool's own
    // canvas.
    if (path->scene())
        for (QGraphicsView* candidate : path->scene()->views())
            if (auto* stage = qobject_cast<GlobalStageCanvas*>(candidate); stage && stage->isInteractive()) {
                view = stage;
                break;
            }
    if (!view)
        view = canvas.data();
    commit_item(path, path->parentItem());
    registry().set_interaction_mode(path->object_id(), INTERACTION_SELECT);
    if (CanvasObjectItem* page = path->parent_canvas_item(); page && page->is_pdf_page())
        page->sync_to_registry();
    if (before) {
        // An adopted path was extended: the step swaps outlines, it adds
        // nothing. Asked of the case document as one write of the outline
        // and one step back to the outline it had when it was adopted.
        if (*before != path->points() || before_closed != path->is_closed()) {
            // The earlier state starts as a copy of the new one and differs in points and
            // is_closed alone, so the step leaves the rest of the geometry as it is.
            const QVariantMap after = path->own_geometry();
            QVariantMap was = after;
            was.insert(QStringLiteral("points"), SelectablePathItem::encode_points(*before));
            was.insert(QStringLiteral("is_closed"), before_closed);
            // One route records the step, not both: the command is pushed only if the request was
            // not taken.
            const bool asked = !path->object_id().isEmpty() &&
                registry().request_section(
                    {path->object_id(), MetadataSection::Geometry, was, after, qh::tr("Path edited")});
            if (!asked && undo_manager)
                undo_manager->push(new ChangeOutlineCommand(path->object_id(), {*before, before_closed, QString()},
                                                            {path->points(), path->is_closed(), QString()},
                                                            qh::tr("Path edited")));
        }
    } else {
        push_add_undo(path, view, qh::tr("Path added"));
    }
    finish_drawing(view);
}

void PenTool::forget_path()
{
    // Lets go of the path without changing it. Callers that still need the path or its saved
    // outline copy them first.
    m_current = nullptr;
    m_adopted_points.reset();
    m_temp_alignment.clear();
    clear_drag();
}

void PenTool::on_mode_changed(ApplicationMode mode)
{
    BaseTool::on_mode_changed(mode);
    // An adopted path that was never extended is let go with the mode.
    if (mode != get_tool_mode() && !drawing && m_current)
        forget_path();
}

bool PenTool::cancel_drawing()
{
    const bool cancelled = BaseTool::cancel_drawing();
    SelectablePathItem* path = m_current.data();
    if (!cancelled) {
        // An adopted path that was never extended is only let go.
        if (path && !drawing && m_adopted_points)
            forget_path();
        return false;
    }
    if (path) {
        // Must come before forget_path, which drops the saved handles without putting them back.
        restore_temp_alignment();
        path->set_preview_point(std::nullopt);
        if (m_adopted_points) {
            // The path existed before this gesture: its earlier outline comes back.
            path->set_closed(m_adopted_closed);
            path->set_points(*m_adopted_points);
            path->set_is_draft(false);
            path->persist_geometry();
            forget_path();
        } else {
            QGraphicsItem* target = path->parentItem();
            // Discarding the draft may also end its parent, so the raw pointer is used afterwards
            // only if the guard still holds.
            QPointer<QObject> target_guard(target ? target->toGraphicsObject() : nullptr);
            registry().set_interaction_mode(path->object_id(), INTERACTION_SELECT);
            // m_current is cleared before the item goes, so nothing reached from discard_draft
            // finds it as the current path.
            forget_path();
            discard_draft(path);
            if (target_guard)
                ensure_visible_on_release(target, false);
        }
    }
    drawing = false;
    registry().set_in_drawing_mode(false);
    logger.debug(QStringLiteral("PenTool: Path creation cancelled"));
    if (canvas) {
        canvas->adjust_scene_rect();
        if (canvas->viewport())
            canvas->viewport()->update();
    }
    return true;
}
