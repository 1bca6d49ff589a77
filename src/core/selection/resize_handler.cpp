/*
 * Turns a drag on a handle into new geometry for the pressed item and scales the other selected
 * items along with it. start_resizing records the start state of the items taking part; for
 * rectangles, do_resize computes each frame from those records and the pointer, not from the
 * previous frame. stop_resizing compares start with end, passes a change to the document or the
 * undo stack, and saves. reset clears the shared gesture state, so it has to run before that state
 * is filled and after its last use. Line end points go through the same three calls but have no
 * rectangle to compute and no followers.
 */
#include "core/selection/resize_handler.h"
#include "core/runtime/translation.h"

#include "core/canvas/canvas_object_item.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/selection/selection_manager.h"
#include "core/diagnostics/logger.h"
#include "core/grid_system/grid_system.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/undo/editable_item.h"
#include "core/undo/undo_manager.h"

#include <QGuiApplication>

#include <QGraphicsScene>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

Logger& logger = get_logger(QStringLiteral("core.selection.resize_handler"));

// A list of derived pointers does not convert to a list of base pointers, so the undo command
// needs this element-by-element copy.
QList<QGraphicsObject*> as_objects(const QList<CanvasObjectItem*>& items)
{
    QList<QGraphicsObject*> out;
    for (CanvasObjectItem* item : items)
        out.append(item);
    return out;
}

} // namespace

ResizeHandler::ResizeHandler(MatrixSlideObjects* registry, SelectionManager* selection, UndoManager* undo)
    : m_registry(registry), m_selection(selection), m_undo(undo)
{
}

std::optional<QPointF> ResizeHandler::handle_point(const QRectF& r, ItemHandle handle)
{
    return handle_layout::handle_point(r, handle);
}

// The result is the axis-aligned bounding rectangle in the scene, or an empty one when the item
// has no rectangle. start_resizing checks item_rect first, so the empty case does not enter a
// gesture.
QRectF ResizeHandler::scene_rect_of(const CanvasObjectItem* item)
{
    const auto rect = item->item_rect();
    return rect ? item->mapRectToScene(*rect) : QRectF();
}

void ResizeHandler::place(CanvasObjectItem* item, const ResizeState& start, const QRectF& scene_rect)
{
    // The local rectangle keeps its origin; its size and the item's position
    // follow the scene rectangle (scale of the item and its parents divided out).
    const QTransform t = item->sceneTransform();
    // The length of each transformed unit vector is the scale along that axis, whatever the
    // rotation. At scale 2 a scene width of 300 becomes a local width of 150; a zero scale is
    // replaced by 1 below to avoid dividing by it.
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    const QRectF local0 = start.geometry.toRectF();
    const QRectF local(local0.topLeft(),
                       QSizeF(scene_rect.width() / (sx > 0 ? sx : 1), scene_rect.height() / (sy > 0 ? sy : 1)));
    item_command_steps::apply_geometry(item, local);
    // setPos works in the parent's coordinates, so the scene corner is converted first; without a
    // parent the two systems are the same.
    const QPointF wanted_parent = item->parentItem() ? item->parentItem()->mapFromScene(scene_rect.topLeft())
                                                     : scene_rect.topLeft();
    // The local rectangle need not begin at the item's origin. This is the distance from pos to
    // its corner in parent coordinates, and subtracting it puts the corner, not the origin, on the
    // wanted point.
    const QPointF origin_offset = item->mapToParent(local.topLeft()) - item->pos();
    item->setPos(wanted_parent - origin_offset);
    item->update_handles();
}

// Checks the whole chain of ancestors, not just the direct parent. A child is carried along by its
// parent in Qt, so do_resize does not place such an item a second time.
bool ResizeHandler::below_selected(const CanvasObjectItem* item, const QList<CanvasObjectItem*>& selected)
{
    for (QGraphicsItem* p = item->parentItem(); p; p = p->parentItem())
        for (const CanvasObjectItem* s : selected)
            if (s == p)
                return true;
    return false;
}

std::optional<QRectF> ResizeHandler::focus_crop_rect(const QGraphicsScene* scene)
{
    if (!scene)
        return std::nullopt;
    // Qt lists the items topmost first, so with several matches the topmost one counts. An object
    // without the property yields false and is passed over.
    for (QGraphicsItem* item : scene->items()) {
        QGraphicsObject* object = item->toGraphicsObject();
        if (object && object->property("is_focus_crop_rect").toBool())
            return object->sceneBoundingRect();
    }
    return std::nullopt;
}

QRectF ResizeHandler::resized_rect(Edges& start, ItemHandle& handle, const QPointF& p, bool keep_aspect)
{
    const bool corner = handle_layout::is_corner(handle);
    const bool h_top = handle_layout::moves_top(handle);
    const bool h_bottom = handle_layout::moves_bottom(handle);
    const bool h_left = handle_layout::moves_left(handle);
    const bool h_right = handle_layout::moves_right(handle);
    // Edges the handle does not move keep their start value and serve as the fixed side.
    double left = start.left, top = start.top, right = start.right, bottom = start.bottom;
    if (h_left)
        left = p.x();
    if (h_right)
        right = p.x();
    if (h_top)
        top = p.y();
    if (h_bottom)
        bottom = p.y();

    // After a flip the exchanged start edges have a negative extent: the
    // aspect lock rests until the cursor flips back.
    const double w0 = start.right - start.left;
    const double h0 = start.bottom - start.top;
    if (keep_aspect && w0 > 0 && h0 > 0) {
        const double a = w0 / h0;
        double w = std::abs(right - left);
        double h = std::abs(bottom - top);
        if (corner) {
            // Measures how far a factor is from 1 in either direction, so halving and doubling
            // both give 2. A factor of 0 counts as infinitely far, which also avoids dividing by
            // it.
            const auto deviation = [](double f) {
                return f == 0 ? std::numeric_limits<double>::infinity() : std::max(f, 1.0 / f);
            };
            // The side that changed more leads and the other follows. A start of 200 by 100
            // dragged to 300 by 110 compares 1.5 with 1.1, so the width leads and the height
            // becomes 150.
            if (deviation(w / w0) >= deviation(h / h0))
                h = w / a;
            else
                w = h * a;
            if (h_top)
                top = bottom - h;
            if (h_bottom)
                bottom = top + h;
            if (h_left)
                left = right - w;
            if (h_right)
                right = left + w;
        } else if (h_top || h_bottom) {
            // A top or bottom handle says nothing about the horizontal direction, so the width
            // grows evenly about the start centre. A start of 200 by 100 pulled to a height of 150
            // becomes 300 wide, 50 more on each side.
            w = h * a;
            const double cx = (start.left + start.right) / 2;
            left = cx - w / 2;
            right = cx + w / 2;
        } else {
            h = w / a;
            const double cy = (start.top + start.bottom) / 2;
            top = cy - h / 2;
            bottom = cy + h / 2;
        }
    }

    // Crossing the opposite edge hands the gesture to the opposite handle;
    // the item is never mirrored.
    if ((h_left && p.x() > start.right) || (h_right && p.x() < start.left)) {
        handle = handle_layout::flipped_horizontally(handle);
        // The exchange keeps the fixed edge right for the next call. With a start of 0 to 100 and
        // the right handle dragged to -20, the handle becomes the left one and the edges become
        // 100 and 0; the next move then sets left from the cursor while right stays at 0. Crossing
        // back exchanges them again.
        std::swap(start.left, start.right);
    }
    if ((h_top && p.y() > start.bottom) || (h_bottom && p.y() < start.top)) {
        handle = handle_layout::flipped_vertically(handle);
        std::swap(start.top, start.bottom);
    }

    QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    // The clamp grows away from the dragged side, so the fixed edge stays.
    if (r.width() < MIN_SIDE) {
        // The handle may have been flipped above, so this tests the side the cursor holds now.
        // With a left handle, a fixed right edge at 100 and the cursor at 99.8, the left edge is
        // set to 99.
        if (handle_layout::moves_left(handle))
            r.setLeft(r.right() - MIN_SIDE);
        else
            r.setRight(r.left() + MIN_SIDE);
    }
    if (r.height() < MIN_SIDE) {
        if (handle_layout::moves_top(handle))
            r.setTop(r.bottom() - MIN_SIDE);
        else
            r.setBottom(r.top() + MIN_SIDE);
    }
    return r;
}

bool ResizeHandler::start_resizing(CanvasObjectItem* item, ItemHandle handle, const QPointF& scene_pos,
                                   const QList<CanvasObjectItem*>& selected_items)
{
    // Line ends are handled before the rectangle check below, since they need item_line and not
    // item_rect.
    if (item && item->item_line() && (handle == ItemHandle::LineStart || handle == ItemHandle::LineEnd))
        return start_line_end_drag(item, handle, scene_pos);
    if (!item || !item->item_rect())
        return false;
    if (ModeManager* modes = context().mode_manager.data();
        modes && modes->is_focus_active() && item->entity_type() != QLatin1String("ANNOTATION")) {
        logger.debug(QStringLiteral("resize refused in focus mode for %1").arg(item->object_id()));
        return false;
    }
    const QRectF start_rect = scene_rect_of(item);
    const auto point = handle_point(start_rect, handle);
    if (!point)
        return false;
    // This has to come before the tracked state is filled, because begin_drag resets it.
    begin_drag(item, handle);
    m_target = Tracked{item, ResizeState::of(item), start_rect};
    m_start_edges = Edges{start_rect.left(), start_rect.top(), start_rect.right(), start_rect.bottom()};
    for (CanvasObjectItem* other : selected_items) {
        // The pressed item is usually part of the selection too; it is skipped here because
        // m_target already tracks it.
        if (!other || other == item || !other->item_rect())
            continue;
        other->set_interacting(true);
        m_others.append(Tracked{other, ResizeState::of(other), scene_rect_of(other)});
    }
    // Keeps the distance between the press and the exact handle point. A press at (103, 52) on a
    // handle at (100, 50) stores (3, 2), and do_resize subtracts it so that the edge does not jump
    // to the cursor.
    m_offset = scene_pos - *point;
    // An invalid timer makes the first move commit at once instead of waiting for the interval.
    m_since_commit.invalidate();
    return true;
}

void ResizeHandler::begin_drag(CanvasObjectItem* item, ItemHandle handle)
{
    reset();
    item->set_interacting(true);
    item->resizing = true;
    item->active_handle = handle;
    m_is_resizing = true;
    m_active_handle = handle;
    if (m_registry)
        m_registry->set_resizing(true);
}

bool ResizeHandler::start_line_end_drag(CanvasObjectItem* item, ItemHandle handle, const QPointF& scene_pos)
{
    const QLineF line = *item->item_line();
    begin_drag(item, handle);
    m_target = Tracked{item, ResizeState::of(item), item->sceneBoundingRect()};
    // The offset is taken from the line's end point, as handle_point has none to give for these
    // handles.
    m_offset = scene_pos - item->mapToScene(handle == ItemHandle::LineStart ? line.p1() : line.p2());
    m_since_commit.invalidate();
    return true;
}

void ResizeHandler::do_resize(CanvasObjectItem* item, const QPointF& scene_pos, std::optional<bool> keep_aspect)
{
    // The tracked pointer turns null when the item is destroyed, so a late move for another or a
    // vanished item is ignored.
    if (!m_is_resizing || !item || item != m_target.item.data() || !m_active_handle)
        return;
    // The offset is removed before snapping, so the handle point lands on the grid and not the
    // cursor.
    QPointF p = scene_pos - m_offset;
    if (grid_system::is_snap_enabled(item->scene()))
        p = grid_system::snap_point(item->scene(), p);
    if (*m_active_handle == ItemHandle::LineStart || *m_active_handle == ItemHandle::LineEnd) {
        // One end follows the pointer; the other stays where it was.
        const auto line = item->item_line();
        if (!line)
            return;
        const QPointF local = item->mapFromScene(p);
        const QLineF moved = *m_active_handle == ItemHandle::LineStart ? QLineF(local, line->p2())
                                                                       : QLineF(line->p1(), local);
        item_command_steps::apply_geometry(item, moved);
        if (!m_since_commit.isValid() || m_since_commit.elapsed() >= COMMIT_INTERVAL_MS) {
            commit({item});
            m_since_commit.start();
        }
        return;
    }
    if (ModeManager* modes = context().mode_manager.data(); modes && modes->is_focus_active() && item->is_highlight())
        if (const auto crop = focus_crop_rect(item->scene()))
            p = QPointF(std::clamp(p.x(), crop->left(), crop->right()), std::clamp(p.y(), crop->top(), crop->bottom()));

    const bool aspect = keep_aspect.value_or(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    ItemHandle handle = *m_active_handle;
    // This call may exchange the edges in m_start_edges and change the local handle. Both must be
    // kept for the next move, which is why the handle is copied back to the gesture and the item
    // below.
    const QRectF r = resized_rect(m_start_edges, handle, p, aspect);
    if (handle != *m_active_handle) {
        m_active_handle = handle;
        item->active_handle = handle;
    }
    place(item, m_target.start, r);
    const double diagonal = std::hypot(r.width(), r.height());
    // The last argument grows with the rectangle but is at least 600: a size of 300 by 400 has a
    // diagonal of 500 and gives 950.
    grid_system::update_drag_feedback(item->scene(), r.center(), std::max(600.0, 1.5 * diagonal + 200));

    // The others restart from their start state every frame, so factors never
    // compound; in a flipped direction their layout mirrors, they do not.
    const QRectF s = m_target.start_scene_rect;
    const double fx = s.width() > 0 ? r.width() / s.width() : 1.0;
    const double fy = s.height() > 0 ? r.height() / s.height() : 1.0;
    const bool flipped_x = m_start_edges.left > m_start_edges.right;
    const bool flipped_y = m_start_edges.top > m_start_edges.bottom;
    QList<CanvasObjectItem*> selected;
    for (const Tracked& other : std::as_const(m_others))
        if (other.item)
            selected.append(other.item.data());
    selected.append(item);
    QList<CanvasObjectItem*> moved{item};
    for (const Tracked& other : std::as_const(m_others)) {
        CanvasObjectItem* o_item = other.item.data();
        if (!o_item || !o_item->has_container() || o_item->in_global_scale() || below_selected(o_item, selected))
            continue;
        o_item->set_in_global_scale(true);
        const QRectF o = other.start_scene_rect;
        // Distances from the target's edge are scaled, and measured from the opposite edge after a
        // flip. With the target at 0 to 100 and another item at 150 to 170, a resize to 0 to 200
        // puts that item at 300 to 340. Flipped to -50 to 0, it lands at -85 to -75, so the gap of
        // 50 on the right becomes 25 on the left.
        const double left = flipped_x ? r.left() + (s.right() - o.right()) * fx : r.left() + (o.left() - s.left()) * fx;
        const double top = flipped_y ? r.top() + (s.bottom() - o.bottom()) * fy : r.top() + (o.top() - s.top()) * fy;
        place(o_item, other.start,
              QRectF(left, top, std::max(o.width() * fx, MIN_SIDE), std::max(o.height() * fy, MIN_SIDE)));
        o_item->set_in_global_scale(false);
        moved.append(o_item);
    }
    // Moves may arrive faster than the interval; the canvas follows each one, but commit is called
    // at most once per interval.
    if (!m_since_commit.isValid() || m_since_commit.elapsed() >= COMMIT_INTERVAL_MS) {
        commit(moved);
        m_since_commit.start();
    }
}

// stop_resizing also calls this while m_is_resizing is still set, so with a registry that takes
// edit requests its call returns early as well.
void ResizeHandler::commit(const QList<CanvasObjectItem*>& items)
{
    // With a case document the gesture's end is its one write; before that
    // the outline is only drawn.
    if (m_is_resizing && m_registry && m_registry->takes_edit_requests())
        return;
    item_command_steps::ItemRefs refs;
    for (CanvasObjectItem* item : items)
        refs.append(item);
    item_command_steps::ask_places(refs, m_registry);
}

bool ResizeHandler::ask_document(const QList<CanvasObjectItem*>& items)
{
    if (!m_registry || !m_registry->takes_edit_requests())
        return false;
    QList<ObjectEdit> edits;
    for (CanvasObjectItem* each : items) {
        // On the stage in stage units, on a PDF page in fractions of the
        // page; a child of another object is not asked for.
        const CanvasObjectItem* parent = each->parent_canvas_item();
        const std::optional<ObjectEdit> edit = !parent || parent->is_pdf_page() ? Matrix::edit_of(*each) : std::nullopt;
        // One item that cannot be expressed as an edit turns the whole request down before
        // anything is sent, so the caller can fall back to a single undo command for all items.
        if (!edit)
            return false;
        edits.append(*edit);
    }
    // Refused only when nothing changed: no step then either.
    m_registry->request_edits(edits, qh::tr("Resize object"));
    return true;
}

void ResizeHandler::stop_resizing(CanvasObjectItem* item)
{
    // The release ends the gesture of the item pressed, also when the
    // selection went meanwhile (an Escape clears it while the button is
    // still down): otherwise its new size stayed on the canvas and in its
    // row with no undo step, and the next step's undo took it back.
    if (m_is_resizing && !item)
        item = m_target.item.data();
    if (!m_is_resizing || !item || item != m_target.item.data()) {
        reset();
        return;
    }
    // The three lists run in parallel with the pressed item at index 0, so an item and its two
    // states have to be appended together. Others destroyed during the gesture are left out of all
    // three.
    QList<CanvasObjectItem*> items{item};
    QList<ResizeState> old_states{m_target.start};
    QList<ResizeState> new_states{ResizeState::of(item)};
    for (const Tracked& other : std::as_const(m_others)) {
        if (!other.item)
            continue;
        items.append(other.item.data());
        old_states.append(other.start);
        new_states.append(ResizeState::of(other.item.data()));
    }
    // The pressed item alone decides: a press and release without movement leaves its state equal
    // and creates no step.
    const bool changed = !(new_states.first() == old_states.first());
    for (CanvasObjectItem* each : std::as_const(items))
        each->set_interacting(false);
    if (changed) {
        // The document is asked first, and an undo command is pushed only when it does not take
        // the request. Doing both would record one gesture twice.
        if (!ask_document(items) && m_undo)
            m_undo->push(new ResizeItemCommand(as_objects(items), old_states, new_states));
        if (StatusSnackbar* snackbar = context().status_snackbar.data(); snackbar && item->has_container())
            snackbar->log_event(item->element_name(), SnackbarEventType::SCALE);
    }
    if (m_registry)
        m_registry->set_resizing(false);
    item->on_resize_finished();
    item->resizing = false;
    item->active_handle.reset();
    // The item keeps its parent in the scene and in the case file alike: a
    // resize that carries its origin past the parent's edge does not make it
    // a stage object in one place only (it would jump on reopen). All the
    // gesture's rows go to the case file in one commit.
    const auto save = [&] {
        commit(items);
        if (!m_registry)
            return;
        m_registry->end_batch_update(item->object_id(), {}, {}, item);
        item_command_steps::ItemRefs children;
        for (QGraphicsItem* child : item->childItems()) {
            auto* c = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject());
            // Children without an id or that cannot be selected are not saved as objects of their
            // own.
            if (c && !c->object_id().isEmpty() && (c->flags() & QGraphicsItem::ItemIsSelectable))
                children.append(c);
        }
        item_command_steps::ask_places(children, m_registry);
    };
    if (m_registry)
        m_registry->save_in_one_commit(save);
    else
        save();
    if (m_registry && changed)
        if (const auto rect = item->item_rect())
            emit m_registry->object_resized(item->object_id(), rect->width(), rect->height());
    grid_system::stop_drag_feedback(item->scene());
    item->update_handles();
    if (CanvasObjectContainer* container = item->container())
        container->update_from_item(*item);
    item->sync_parent_pdf();
    // Has to stay last, because commit above depends on m_is_resizing still being set.
    reset();
}

void ResizeHandler::cancel()
{
    // The pressed item keeps `resizing` until its own release clears it.
    for (const Tracked& other : std::as_const(m_others))
        if (other.item)
            other.item->set_interacting(false);
    if (m_target.item)
        m_target.item->set_interacting(false);
    if (m_is_resizing && m_registry)
        m_registry->set_resizing(false);
    // Comes after the loop and the registry call, since it clears the list and the flag they read.
    reset();
}

// Clears only the handler's own state. Flags on the items and in the registry are the caller's to
// clear, and the commit timer is invalidated when the next gesture starts.
void ResizeHandler::reset()
{
    m_is_resizing = false;
    m_active_handle.reset();
    m_target = Tracked{};
    m_others.clear();
    m_start_edges = {};
    m_offset = {};
}
