/*
 * Turns mouse input on the canvas into selecting, dragging, resizing, painting, link following and
 * entering or leaving an object's focus. A press settles which gesture runs and hands it to a
 * handler; moves and the release then go to whichever handler is active. The press also records
 * where the selected items stand, and the release compares against that record to store a drag as
 * one step. A gesture inside a callout's window runs in the scene coordinates of the page the
 * window shows. The public entry points catch exceptions and copy the handlers' state into the
 * tool's own flags afterwards.
 */
#include "core/image_tools/selection_tool/selection_tool.h"

#include "core/flag_timeline/flag_timeline_object_item.h"
#include "core/map_object/map_object_item.h"
#include "core/canvas/geo_anchors.h"
#include "core/canvas/item_abilities.h"
#include "core/canvas/stored_metadata.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/selectable_line_base_item.h"
#include "core/canvas/slide_link.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/canvas/hierarchy.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/paintbrush_controls.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/image_tools/vector_selection_manager.h"
#include "core/runtime/translation.h"
#include "core/image_tools/selection_tool/selection_hit_test.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/runtime/app_context.h"
#include "core/selection/resize_scale_manager.h"
#include "core/selection/selection_manager.h"
#include "core/services/canvas/scene_sync_service.h"
#include "core/undo/delete_item_command.h"
#include "core/undo/editable_item.h"
#include "core/undo/item_command_steps.h"
#include "core/undo/move_item_command.h"
#include "core/undo/undo_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace {

Logger& logger = get_logger("core.image_tools.selection_tool.selection_tool");

constexpr double LINE_TOLERANCE = 10.0;
constexpr double DEFAULT_HEAD_SIZE = 14.0;
constexpr int FORBIDDEN_CURSOR_MS = 200;

QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// The position is rounded to a whole viewport pixel first, so at a zoom of 0.5 the result moves in
// steps of two scene units.
QPointF scene_pos_of(QGraphicsView* view, QMouseEvent* event) { return view->mapToScene(event->position().toPoint()); }

// Grows with the object's diagonal but does not fall below 600: a 300 by 400 object has a diagonal
// of 500 and gets 950, while a 30 by 40 one would get 275 and is lifted to 600.
double feedback_radius(const QRectF& r) { return std::max(600.0, 1.5 * std::hypot(r.width(), r.height()) + 200); }

// The tool's own manager wins over the application's. Both can be missing, so callers must check
// the result for null.
ModeManager* modes_of(const QPointer<ModeManager>& own) { return own ? own.data() : context().mode_manager.data(); }

bool focus_active(const QPointer<ModeManager>& own)
{
    const ModeManager* modes = modes_of(own);
    return modes && modes->is_focus_active();
}

// An item counts as a map by the flag of `EditableItem` or by a dynamic property; the property
// also covers objects that are not an `EditableItem`.
bool is_map(const QGraphicsItem* raw)
{
    const QGraphicsObject* object = raw ? raw->toGraphicsObject() : nullptr;
    if (!object)
        return false;
    if (const auto* editable = dynamic_cast<const EditableItem*>(object); editable && editable->is_map)
        return true;
    return object->property("is_map").toBool();
}

double distance_to_segment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    if (len2 <= 0)
        return QLineF(p, a).length();
    // The clamp keeps the nearest point on the segment. For a = (0, 0), b = (10, 0) and p = (13,
    // 4) the raw value is 1.3, clamped to 1, so the distance is 5 to the end point and not 4 to
    // the endless line. A segment of no length was handled above, which avoids a division by zero.
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

} // namespace

SelectionTool::SelectionTool(MouseRouter* router, SelectionManager* selection, QObject* parent)
    : BaseTool(router, selection, parent)
{
    set_marks_drafts(false);
    if (!matrix)
        matrix = context().matrix.data();
    // The canvas's own history: the tool's steps undo where its edits show.
    if (canvas)
        undo_manager = canvas->undo_manager();
    // The handlers receive the matrix and the undo manager as they are now, so both must be
    // settled before this point.
    m_drag = std::make_unique<DragHandler>(matrix.data(), selection);
    m_resize = std::make_unique<ResizeScaleManager>(matrix.data(), selection, undo_manager.data());
    m_select = std::make_unique<SelectionHandler>(matrix.data(), selection);
    m_hierarchy = std::make_unique<HierarchyHandler>(matrix.data(), selection, context().status_snackbar.data());
}

SelectionTool::~SelectionTool() = default;

void SelectionTool::set_scene_sync(SceneSyncService* sync) { m_scene_sync = sync; }

MatrixSlideObjects* SelectionTool::reg() const { return matrix.data(); }

QList<CanvasObjectItem*> SelectionTool::selected_items() const
{
    return selection_manager ? selection_manager->get_selected_items() : QList<CanvasObjectItem*>{};
}

bool SelectionTool::is_resizing() const { return m_resize && m_resize->is_resizing(); }

void SelectionTool::schedule_scene_selection_sync(QGraphicsView* view)
{
    // Qt's own press and release handling of an item (run after the tool,
    // since presses on objects stay unconsumed) clears or toggles the scene's
    // selection by its own rules; the registry's selection is the one that
    // counts, so the scene is brought back to it once the event is done.
    QPointer<QGraphicsView> guard(view);
    // Weak pointers, because the view or the registry can be destroyed before the timer fires.
    QPointer<MatrixSlideObjects> registry(reg());
    QTimer::singleShot(0, this, [guard, registry]() {
        if (!guard || !guard->scene() || !registry)
            return;
        for (QGraphicsItem* raw : guard->scene()->items()) {
            auto* item = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject());
            // Qt does not select an item without the selectable flag, so there is nothing to bring
            // in line on such items.
            if (!item || item->object_id().isEmpty() || !(item->flags() & QGraphicsItem::ItemIsSelectable))
                continue;
            const bool wanted = registry->is_selected(item->object_id());
            if (item->isSelected() != wanted)
                item->setSelected(wanted);
        }
    });
}

// Copies the handlers' state into the tool's flags. Call it after anything that starts or ends a
// gesture, or the flags keep describing the previous state. A running marquee or lasso does not
// count as interacting; only a drag or a resize does.
void SelectionTool::sync_flags()
{
    m_is_dragging = m_drag->is_dragging();
    m_is_selecting = m_select->is_selecting();
    drawing = m_select->drawing;
    is_interacting = m_is_dragging || is_resizing();
}

// ---- protocol ---------------------------------------------------------------

bool SelectionTool::mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) { return press(view, event); }
bool SelectionTool::mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) { return move(view, event); }
bool SelectionTool::mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) { return release(view, event); }
bool SelectionTool::mouse_double_click_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    return double_click(view, event);
}

// An exception must not pass through Qt's event delivery, so it ends here as a log entry and the
// press counts as not consumed, unless `do_press` had already returned. The flags are synced on
// both paths, because a failed press may have started a gesture before it threw.
bool SelectionTool::press(QGraphicsView* view, QMouseEvent* event)
{
    bool consumed = false;
    try {
        consumed = do_press(view, event);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("press failed: %1").arg(what_of(e)));
    }
    sync_flags();
    return consumed;
}

bool SelectionTool::move(QGraphicsView* view, QMouseEvent* event)
{
    bool consumed = false;
    try {
        consumed = do_move(view, event);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("move failed: %1").arg(what_of(e)));
    }
    sync_flags();
    return consumed;
}

bool SelectionTool::release(QGraphicsView* view, QMouseEvent* event)
{
    bool consumed = false;
    try {
        consumed = do_release(view, event);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("release failed: %1").arg(what_of(e)));
        // Whatever failed, no item stays marked as in interaction.
        for (CanvasObjectItem* item : selected_items())
            item->set_interacting(false);
        // The button is already up, so the drag and the selection gesture are dropped rather than
        // left waiting for another release.
        m_drag->cancel();
        m_select->cleanup();
    }
    sync_flags();
    return consumed;
}

bool SelectionTool::double_click(QGraphicsView* view, QMouseEvent* event)
{
    bool consumed = false;
    try {
        consumed = do_double_click(view, event);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("double-click failed: %1").arg(what_of(e)));
    }
    sync_flags();
    return consumed;
}

// A gesture is updated and finished with the current subtype, so a running one is cleaned up
// before the subtype changes under it. Setting the same subtype again returns early and leaves a
// running gesture alone.
void SelectionTool::set_subtype(const QString& subtype)
{
    if (subtype == m_subtype)
        return;
    m_select->cleanup();
    m_subtype = subtype;
    sync_flags();
}

bool SelectionTool::cancel_drawing()
{
    // Must be read before the handlers are cancelled below. The caller learns from it whether
    // there was anything to cancel.
    const bool was_busy = drawing || m_drag->is_dragging() || is_resizing() || m_select->is_selecting();
    BaseTool::cancel_drawing();
    m_subtype = QStringLiteral("default");
    // With no placements left, the release that still follows an aborted drag skips grouping and
    // pushes no move step.
    m_press_placements.clear();
    end_portal_edit();
    m_drag->cancel();
    m_resize->cancel();
    m_select->cancel();
    sync_flags();
    return was_busy;
}

void SelectionTool::on_mode_changed(ApplicationMode mode)
{
    BaseTool::on_mode_changed(mode);
    // Other modes leave the subtype as it is; switching to them does not bring back the one used
    // before painting.
    if (mode == ApplicationMode::Paintbrush)
        set_subtype(QStringLiteral("paintbrush"));
}

// ---- press --------------------------------------------------------------------

CanvasObjectItem* SelectionTool::pick_clone(const QString& id, const QPointF& scene_pos) const
{
    // One id can stand for several clones. The clone whose bounding rectangle holds the point is
    // preferred, then the first one still alive; the result is null when the id is unknown or its
    // clones are all gone. Callers must therefore expect a known id without an item.
    const CloneList* clones = reg()->get_controller(id);
    if (!clones)
        return nullptr;
    CanvasObjectItem* first = nullptr;
    for (const QPointer<CanvasObjectItem>& clone : *clones) {
        if (!clone)
            continue;
        if (!first)
            first = clone.data();
        if (clone->sceneBoundingRect().contains(scene_pos))
            return clone.data();
    }
    return first;
}

// Tells whether a point is close enough to a line to count as a press on it, since the box of a
// diagonal line is mostly empty. An item that has no line is accepted as it is; only a null item
// is refused.
bool SelectionTool::click_near_line(const CanvasObjectItem* item, const QPointF& scene_pos)
{
    if (!item)
        return false;
    const auto line = item->item_line();
    if (!line)
        return true;
    const QPointF a = item->mapToScene(line->p1());
    const QPointF b = item->mapToScene(line->p2());
    const QPen pen = item->pen();
    const double width = pen.style() == Qt::NoPen ? 2.0 : pen.widthF();
    // The tolerance is in scene units and widens with thick strokes: a width of 2 gives 7 and is
    // raised to 10, a width of 30 gives 21.
    if (distance_to_segment(scene_pos, a, b) <= std::max(LINE_TOLERANCE, width / 2 + 6.0))
        return true;
    ArrowHead start_head = ArrowHead::None;
    ArrowHead end_head = ArrowHead::None;
    if (const auto* line_item = qobject_cast<const SelectableLineBaseItem*>(item)) {
        start_head = line_item->start_head();
        end_head = line_item->end_head();
    }
    double head = DEFAULT_HEAD_SIZE;
    if (const QVariant size = item->property("_head_size"); size.isValid())
        head = size.toDouble();
    const auto headed = [](ArrowHead style) { return style != ArrowHead::None; };
    // An arrow head is treated as a circle around its end point. With the default size of 14, a
    // point 12 units away from the end of a thin line counts when that end has a head and does not
    // when it has none.
    return (headed(start_head) && QLineF(scene_pos, a).length() <= head) ||
        (headed(end_head) && QLineF(scene_pos, b).length() <= head);
}

// Tries the possible meanings of a press in a fixed order, and the first that applies wins:
// painting, the focus crop frame, a slide link, a flag, a map, an annotation inside a callout,
// then plain selection with a resize or a drag. What is left over is a press on empty canvas.
// Returning true consumes the event; false lets Qt go on with its own handling of the item.
bool SelectionTool::do_press(QGraphicsView* view, QMouseEvent* event)
{
    if (!view || !event || !view->scene())
        return false;
    QGraphicsScene* scene = view->scene();
    const QList<QGraphicsItem*> under = view->items(event->position().toPoint());
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    ModeManager* modes = modes_of(mode_manager);
    MatrixSlideObjects* registry = reg();

    if (event->button() == Qt::LeftButton) {
        if (modes && modes->current_mode() == ApplicationMode::Paintbrush) {
            // Even while painting, a press on a handle belongs to the handle. Any other press is
            // consumed, whether or not a stroke could be started, so that it does not select
            // something.
            if (auto* canvas_view = qobject_cast<GlobalStageCanvas*>(view);
                canvas_view && is_handle_hit(canvas_view, event))
                return false;
            m_subtype = QStringLiteral("paintbrush");
            if (m_select->start_paintbrush(event, view))
                ensure_visible_on_press(m_select->paintbrush_parent());
            return true;
        }
        const QPointF point = scene_pos_of(view, event);
        // In focus mode the crop frame's outline and handles come first: they
        // lie over the focused object's edges.
        if (focus_active(mode_manager))
            for (QGraphicsItem* raw : under)
                if (const QGraphicsObject* tool = raw->toGraphicsObject();
                    tool && tool->property("is_focus_crop_rect").toBool())
                    return false;
        QStringList priority;
        // In highlight and focus mode, annotations and shapes are picked even when another kind of
        // object lies above them at the point.
        if ((modes && modes->current_mode() == ApplicationMode::Highlight) || focus_active(mode_manager))
            priority = {QStringLiteral("ANNOTATION"), QStringLiteral("SHAPE")};
        std::optional<QString> id = selection_hit_test::get_id_at(scene, point, priority, registry);
        CanvasObjectItem* hit = id ? pick_clone(*id, point) : nullptr;
        // A selected object's corner handles can stand outside its shape (a
        // diagonal stroke's box): a press on one grabs that object.
        for (CanvasObjectItem* selected : selected_items())
            if (selected != hit && selected->handles_visible() &&
                selected->get_handle_at(selected->mapFromScene(point))) {
                // Replaces whatever was found under the cursor, so the handle of a selected object
                // wins over another object lying there.
                hit = selected;
                id = selected->object_id();
                break;
            }
        // A press in the empty part of a line's box is not a press on the line.
        if (hit && hit->item_line() && !click_near_line(hit, point)) {
            id.reset();
            hit = nullptr;
        }
        // The id is registered but no clone of it is alive. Nothing can be grabbed, and the press
        // must not fall through to start a marquee either.
        if (id && !hit)
            return false;
        // The focused object itself is frozen in focus mode: a press on it
        // selects nothing and drags nothing.
        if (hit && focus_active(mode_manager) && hit->is_selection_frozen() && modes && modes->focused_item() == hit) {
            id.reset();
            hit = nullptr;
        }
        if (hit && try_follow_slide_link(hit))
            return true;
        // Flags are dragged on a slide and in their timeline's editor, not
        // under another object's focus.
        const bool flags_editable = !focus_active(mode_manager) ||
            (modes && is_flag_timeline(dynamic_cast<QGraphicsItem*>(modes->focused_item())));
        if (hit && flags_editable &&
            m_flag_gesture.begin(hit, point, event->modifiers(), registry, selection_manager)) {
            // Switches off the view's own rubber band and hand scrolling, which would otherwise
            // run alongside the gesture.
            view->setDragMode(QGraphicsView::NoDrag);
            return true;
        }
        if (hit && start_map_gesture(view, event, hit, point))
            return true;
        // When an annotation under the cursor takes the press, its drag or resize is already set
        // up. When none does, the press goes on to select and drag the callout itself.
        if (auto* callout = qobject_cast<CalloutItem*>(hit); callout && start_portal_edit(view, callout, point, shift))
            return false;
        if (hit) {
            // An object that is already selected keeps the whole selection, so that a group can be
            // dragged by any of its members. A new object replaces the selection, or joins it with
            // Shift.
            if (!registry->is_selected(*id)) {
                hit->set_interacting(true);
                if (!shift) {
                    for (CanvasObjectItem* other : selected_items()) {
                        other->set_interacting(false);
                        other->setSelected(false);
                    }
                }
                registry->select(*id, !shift);
            }
            if (selection_manager)
                selection_manager->sync_from_matrix(registry->get_selection(), hit);
            registry->promote_controller(*id, hit);
            hit->set_interacting(true);
            const QPointF local = hit->mapFromScene(point);
            hit->update_handles(); // handle areas follow the current zoom
            const std::optional<ItemHandle> handle = hit->get_handle_at(local);
            // The grabbed spot in the item's own coordinates. If the drag carries the item into or
            // out of a callout, this spot is put back under the cursor after the change of parent.
            hit->setProperty("_grab_local", local);

            const QList<CanvasObjectItem*> selected = selected_items();
            // Taken before the drag or resize moves anything: `push_drag_step` compares these
            // placements with the final ones to find what changed. A resize fills the list too,
            // but the release does not use it then.
            m_press_placements.clear();
            for (CanvasObjectItem* item : selected)
                m_press_placements.append({item, DragHandler::placement_of(item)});
            if (handle) {
                if (!m_resize->start_resizing(hit, *handle, point, selected))
                    logger.debug(QStringLiteral("resize of %1 refused").arg(*id));
            } else {
                // Focus mode's position lock keeps what may not move in place.
                m_drag->start_drag(selected, point);
                for (CanvasObjectItem* item : selected)
                    raise_for_drag(item);
            }
            // Stays open for the length of the gesture; `do_release` closes it.
            registry->begin_batch_update();
            // A running resize gets no grid feedback. The release stops the feedback without
            // asking whether it was started.
            if (!is_resizing()) {
                const QRectF r = hit->sceneBoundingRect();
                grid_system::start_drag_feedback(hit->scene(), r.center(), feedback_radius(r));
            }
            view->setDragMode(QGraphicsView::NoDrag);
            schedule_scene_selection_sync(view);
            return false;
        }
    }

    // Focus mode ends here in every case, so a press that hit no object does not start a marquee
    // while an object is focused.
    if (focus_active(mode_manager))
        return handle_focus_press(view, event, under);

    if (!shift) {
        // Done while `selected_items` can still list them; after the selection is cleared these
        // items could no longer be reached to reset the mark.
        for (CanvasObjectItem* item : selected_items())
            item->set_interacting(false);
        registry->clear_selection();
        if (selection_manager)
            selection_manager->sync_from_matrix({});
    }
    m_select->start_selection(event, view, m_subtype);
    return true;
}

// Offers the press to a map object and returns true when the map takes it. A tap is consumed but
// not remembered, so later moves and the release are not sent to the map; any other gesture sets
// `m_map_gesture` and receives them.
bool SelectionTool::start_map_gesture(QGraphicsView* view, QMouseEvent* event, CanvasObjectItem* hit,
                                      const QPointF& point)
{
    auto* map = qobject_cast<MapObjectItem*>(hit);
    if (!map)
        return false;
    const std::optional<MapObjectItem::Gesture> gesture = map->begin_pointer_gesture(
        map->mapFromScene(point), event->button(), event->modifiers());
    if (!gesture)
        return false;
    view->setDragMode(QGraphicsView::NoDrag);
    if (*gesture != MapObjectItem::Gesture::Tap)
        m_map_gesture = map;
    return true;
}

// Decides a focus mode press that hit no object, by the marks of the items under the cursor. On
// the bare overlay it clears the selection, unless Shift is held or the mode is in transition, and
// consumes the press. On a handle, the crop rectangle or another focus tool it returns false, so
// that item gets the press. Anywhere else the press is consumed without effect.
bool SelectionTool::handle_focus_press(QGraphicsView*, QMouseEvent* event, const QList<QGraphicsItem*>& under)
{
    bool overlay = false, handle = false, crop = false, focus_tool = false;
    for (QGraphicsItem* raw : under) {
        const QGraphicsObject* object = raw->toGraphicsObject();
        if (!object)
            continue;
        const bool is_tool = object->property("is_focus_tool").toBool();
        // A handle counts only when the same item also carries the focus tool mark; an ordinary
        // object's handle property is not enough.
        handle = handle || (is_tool && object->property("is_handle").toBool());
        crop = crop || object->property("is_focus_crop_rect").toBool();
        overlay = overlay || object->property("is_focus_overlay").toBool();
        focus_tool = focus_tool || is_tool;
    }
    if (overlay && !handle && !crop) {
        const ModeManager* modes = modes_of(mode_manager);
        if (!event->modifiers().testFlag(Qt::ShiftModifier) && !(modes && modes->is_transitioning())) {
            reg()->clear_selection();
            if (selection_manager)
                selection_manager->sync_from_matrix({});
        }
        return true;
    }
    if (handle || crop || focus_tool)
        return false;
    return true;
}

// ---- slide links ------------------------------------------------------------------

namespace {

SelectionTool::SlideLinkFollower& slide_link_follower()
{
    // Created on first use and never deleted, so it outlives the tools that share it and does not
    // depend on the order of destruction at exit.
    static auto* follower = new SelectionTool::SlideLinkFollower;
    return *follower;
}

} // namespace

void SelectionTool::set_slide_link_follower(SlideLinkFollower follower) { slide_link_follower() = std::move(follower); }

QString SelectionTool::read_link(const CanvasObjectItem* item) { return slide_link::read_link(item); }

// Returns true only when the follower accepts the link; the press is then consumed and nothing is
// selected or dragged. Without a follower or a link, when the follower declines, or when it
// throws, the press goes on as an ordinary one.
bool SelectionTool::try_follow_slide_link(CanvasObjectItem* item)
{
    const SlideLinkFollower& follow = slide_link_follower();
    if (!follow)
        return false;
    const QString target = read_link(item);
    if (target.isEmpty())
        return false;
    try {
        return follow(target);
    } catch (const std::exception& e) {
        logger.warning(
            QStringLiteral("following a slide link failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
}

// ---- callout portal edit ----------------------------------------------------------

bool SelectionTool::start_portal_edit(QGraphicsView* view, CalloutItem* callout, const QPointF& point, bool shift)
{
    // The lookup works in the callout's coordinates. When it finds nothing with an id, nothing has
    // been changed yet and the caller may treat the press as one on the callout.
    CanvasObjectItem* annotation = callout->find_annotation_at(callout->mapFromScene(point));
    if (!annotation || annotation->object_id().isEmpty())
        return false;
    MatrixSlideObjects* registry = reg();
    const QString id = annotation->object_id();
    if (!shift)
        for (CanvasObjectItem* other : selected_items()) {
            other->set_interacting(false);
            other->setSelected(false);
        }
    annotation->set_interacting(true);
    registry->select(id, !shift);
    if (selection_manager)
        selection_manager->sync_from_matrix(registry->get_selection(), annotation);
    registry->promote_controller(id, annotation);
    // Callout and source must both be set before the translation below, which returns the point
    // unchanged while neither is. The last valid point is reset so that one from an earlier
    // gesture cannot leak into this one.
    m_callout = callout;
    m_callout_source = callout->find_source_parent();
    m_last_valid_virtual_pos.reset();
    const QPointF virtual_point = translate_through_callout(point);

    const QList<CanvasObjectItem*> selected = selected_items();
    m_press_placements.clear();
    for (CanvasObjectItem* item : selected)
        m_press_placements.append({item, DragHandler::placement_of(item)});
    // The handle is looked for where the window shows it, while the resize itself runs with the
    // translated point on the page.
    if (const auto handle = find_handle_through_callout(callout, callout->mapFromScene(point), annotation)) {
        if (!m_resize->start_resizing(annotation, *handle, virtual_point, selected))
            logger.debug(QStringLiteral("resize of %1 refused").arg(id));
    } else {
        // The route travels with the drag to the release, where it keeps the annotation from being
        // treated as dropped onto the callout it was moved through.
        m_drag->start_drag(selected, virtual_point, DragHandler::Route::ThroughCallout);
        for (CanvasObjectItem* item : selected)
            raise_for_drag(item);
        annotation->setProperty("_grab_local", annotation->mapFromScene(virtual_point));
    }
    registry->begin_batch_update();
    if (!is_resizing()) {
        const QRectF r = annotation->sceneBoundingRect();
        grid_system::start_drag_feedback(annotation->scene(), r.center(), feedback_radius(r));
    }
    view->setDragMode(QGraphicsView::NoDrag);
    schedule_scene_selection_sync(view);
    callout->update();
    return true;
}

// Maps a scene point over the callout's window to the point of the source page shown there.
// Without a portal edit the point comes back unchanged. Where the window shows no page, the last
// valid point is repeated, so the annotation halts at the edge instead of jumping; before there is
// a valid one, the raw point is returned.
QPointF SelectionTool::translate_through_callout(const QPointF& scene_pos)
{
    if (!m_callout && !m_callout_source)
        return scene_pos;
    // One of the two was destroyed during the gesture. The portal edit is dropped and this event
    // still answers with the last point on the page; later events get plain scene points.
    if (!m_callout || !m_callout_source) {
        m_callout = nullptr;
        m_callout_source = nullptr;
        return m_last_valid_virtual_pos.value_or(scene_pos);
    }
    const std::optional<QPointF> mapped = m_callout->source_scene_point(scene_pos, *m_callout_source);
    if (!mapped)
        return m_last_valid_virtual_pos.value_or(scene_pos);
    m_last_valid_virtual_pos = *mapped;
    return *m_last_valid_virtual_pos;
}

// Takes the annotation's rectangle relative to its page, maps it to where the callout shows it,
// and looks for a handle near the cursor there. The result is empty when there is no source page,
// when the annotation has no rectangle, or when the rectangle cannot be mapped into the window.
std::optional<ItemHandle> SelectionTool::find_handle_through_callout(CalloutItem* callout, const QPointF& local,
                                                                     CanvasObjectItem* annotation) const
{
    CanvasObjectItem* source = callout ? callout->find_source_parent() : nullptr;
    if (!source || !annotation || !annotation->item_rect())
        return std::nullopt;
    const std::optional<QRectF> rel = CalloutItem::relative_rect(*annotation, source->norm_reference_rect().size());
    const std::optional<QRectF> mapped = rel ? callout->page_to_callout(*rel) : std::nullopt;
    if (!mapped)
        return std::nullopt;
    return CalloutItem::handle_near(*mapped, local);
}

// Runs during a drag once the cursor has left the callout's bounding rectangle. The annotation
// leaves its page and the same drag goes on with it in plain scene coordinates.
void SelectionTool::extract_annotation_from_callout(const QPointF& raw)
{
    CanvasObjectItem* annotation = selection_manager ? selection_manager->get_last_selected() : nullptr;
    if (!annotation) {
        end_portal_edit();
        return;
    }
    // Stored with the gesture's request at its end (at once without one).
    const bool at_once = !reg()->takes_edit_requests();
    hierarchy::eject_from_pdf(annotation, at_once);
    const QVariant grab = annotation->property("_grab_local");
    // The item has changed its parent, so its old position means nothing any more; it is placed
    // again from the grabbed spot and the cursor. Without a remembered spot its origin goes to the
    // cursor.
    if (grab.isValid())
        hierarchy::move_item_grab_to(annotation, grab.toPointF(), raw);
    else
        annotation->setPos(annotation->parentItem() ? annotation->parentItem()->mapFromScene(raw) : raw);
    // Restarts the drag from the new place. Without this the next move would still be measured
    // from the start point on the page, and the release would see the callout route.
    m_drag->rebase(annotation, raw, DragHandler::Route::Direct);
    end_portal_edit();
}

// The counterpart of the extraction: a single object dragged over a callout's window moves onto
// the page the window shows, and the drag goes on through the window. It is tried at each drag
// move while no portal edit is active, so it returns early whenever something does not fit.
void SelectionTool::absorb_annotation_into_callout(const QPointF& point, QGraphicsView* view)
{
    CanvasObjectItem* item = selection_manager ? selection_manager->get_last_selected() : nullptr;
    if (!item || !view || !view->scene() || selected_items().size() != 1)
        return;
    // Callouts, PDF pages and pictures or media are not taken in.
    if (item->property("is_callout").toBool() || item->is_pdf_page() ||
        (item->container() && (item->container()->entity_type() == QLatin1String("MEDIA") || item->is_image())))
        return;
    // Only a stage object: one already on a page or picture stays there.
    if (CanvasObjectItem* parent = item->parent_canvas_item();
        parent && parent->object_id() != QLatin1String("stage_canvas"))
        return;
    CalloutItem* callout = nullptr;
    // The first match in the scene's order is the top-most visible callout; the dragged item
    // itself must be left out, as it lies under the cursor too.
    for (QGraphicsItem* raw : view->scene()->items(point))
        if (auto* candidate = qobject_cast<CalloutItem*>(raw ? raw->toGraphicsObject() : nullptr);
            candidate && candidate != item && candidate->isVisible()) {
            callout = candidate;
            break;
        }
    CanvasObjectItem* source = callout ? callout->find_source_parent() : nullptr;
    // The point must fall on a part of the callout that shows the page; its border, for example,
    // may belong to the callout without mapping to anything.
    if (!source || source->scene() != view->scene() || !callout->callout_to_page(callout->mapFromScene(point)))
        return;
    // Set ahead of the translation, which needs both. If the change of parent is refused,
    // `end_portal_edit` takes them back and the drag goes on as before.
    m_callout = callout;
    m_callout_source = source;
    const QPointF virtual_point = translate_through_callout(point);
    if (!hierarchy::reparent_item(item, source, view, !reg()->takes_edit_requests())) {
        end_portal_edit();
        return;
    }
    const QVariant grab = item->property("_grab_local");
    if (grab.isValid())
        hierarchy::move_item_grab_to(item, grab.toPointF(), virtual_point);
    else
        item->setPos(source->mapFromScene(virtual_point));
    m_drag->rebase(item, virtual_point, DragHandler::Route::ThroughCallout);
    callout->update();
}

// Windows onto the page a dragged annotation sits on show it moving at
// every frame, not only once the drag is stored.
void SelectionTool::repaint_observing_callouts(QGraphicsView* view)
{
    if (!view || !view->scene())
        return;
    QSet<QString> pages;
    for (CanvasObjectItem* item : selected_items())
        if (CanvasObjectItem* parent = item ? item->parent_canvas_item() : nullptr;
            parent && !parent->object_id().isEmpty())
            pages.insert(parent->object_id());
    // Saves the walk over the whole scene at every frame when no selected item sits on another
    // object.
    if (pages.isEmpty())
        return;
    for (QGraphicsItem* raw : view->scene()->items())
        if (auto* callout = qobject_cast<CalloutItem*>(raw ? raw->toGraphicsObject() : nullptr);
            callout && pages.contains(callout->source_id()))
            callout->update();
}

// Repaints the callout a last time and returns `translate_through_callout` to plain scene points.
// Without a portal edit it changes nothing.
void SelectionTool::end_portal_edit()
{
    if (m_callout)
        m_callout->update();
    m_callout = nullptr;
    m_callout_source = nullptr;
    m_last_valid_virtual_pos.reset();
}

// ---- move ---------------------------------------------------------------------

bool SelectionTool::do_move(QGraphicsView* view, QMouseEvent* event)
{
    if (!view || !event)
        return false;
    // Flag and map gestures come first because they run on their own, without the drag, resize or
    // selection handlers.
    if (m_flag_gesture.active()) {
        m_flag_gesture.move(scene_pos_of(view, event), event->modifiers());
        return true;
    }
    if (m_map_gesture) {
        m_map_gesture->drag_pointer_gesture(m_map_gesture->mapFromScene(scene_pos_of(view, event)));
        return true;
    }
    if (m_select->is_selecting()) {
        m_select->update_selection(view, event, m_subtype);
        return true;
    }
    if (is_resizing() && m_resize->active_handle()) {
        CanvasObjectItem* primary = selection_manager ? selection_manager->get_last_selected() : nullptr;
        if (!primary)
            return false;
        m_resize->do_resize(primary, translate_through_callout(scene_pos_of(view, event)));
        if (m_callout)
            m_callout->update();
        return true;
    }
    if (m_drag->is_dragging()) {
        QPointF point = scene_pos_of(view, event);
        // Has to come before the translation, as it decides which coordinates apply. The `else`
        // matters as well: an annotation that has just been taken out of a callout is not offered
        // to one again in the same move.
        if (m_callout && !m_callout->sceneBoundingRect().contains(point))
            extract_annotation_from_callout(point);
        else if (!m_callout)
            absorb_annotation_into_callout(point, view);
        point = translate_through_callout(point);
        const bool moved = m_drag->do_drag(point);
        if (m_callout)
            m_callout->update();
        else
            repaint_observing_callouts(view);
        const QList<CanvasObjectItem*> selected = selected_items();
        if (selected.size() == 1)
            m_hierarchy->update_drag_hint(selected.first(), view);
        return moved;
    }
    return false;
}

// ---- release ------------------------------------------------------------------

void SelectionTool::stamp_interaction(const QList<CanvasObjectItem*>& selected) const
{
    // One time for the whole call, so that all items of a gesture carry the same stamp. An item on
    // a PDF page also stamps every canvas item directly on that page, and the set keeps each from
    // being stamped twice when several selected items share the page.
    const double now = item_command_steps::now_seconds();
    QSet<CanvasObjectItem*> stamped;
    const auto stamp = [&](CanvasObjectItem* item) {
        if (item && !stamped.contains(item)) {
            item->set_last_interaction_time(now);
            stamped.insert(item);
        }
    };
    for (CanvasObjectItem* item : selected) {
        stamp(item);
        if (CanvasObjectItem* parent = item->parent_canvas_item(); parent && parent->is_pdf_page())
            for (QGraphicsItem* child : parent->childItems())
                stamp(qobject_cast<CanvasObjectItem*>(child->toGraphicsObject()));
    }
}

// Stores a finished drag as one step and returns true when the caller has no rows left to write.
// With edit requests the step is one request, and an unchanged gesture counts as stored. Otherwise
// a move command goes to the undo manager and the result is false, which sends the caller on to
// save the rows itself.
bool SelectionTool::push_drag_step(const DragHandler::Result& result)
{
    MatrixSlideObjects* registry = reg();
    const bool requests = registry && registry->takes_edit_requests();
    // What the gesture moved or put under another parent, as it stands now.
    QList<CanvasObjectItem*> changed;
    QSet<CanvasObjectItem*> reparented;
    for (const auto& [item, before] : std::as_const(m_press_placements)) {
        if (!item)
            continue;
        const DragHandler::Placement after = DragHandler::placement_of(item);
        const bool parent_changed = after.parent.data() != before.parent.data();
        // A new parent counts as a change even at an equal position, since the same numbers mean
        // another place under another parent.
        if (!parent_changed && after.pos == before.pos)
            continue;
        changed.append(item);
        if (parent_changed)
            reparented.insert(item);
    }
    // A click that moved nothing stores nothing.
    if (changed.isEmpty())
        return requests;
    // The gesture is one request of the case document: one write of each
    // record (its place, and its parent when that changed) and one step.
    if (requests) {
        QList<ObjectEdit> edits;
        for (CanvasObjectItem* item : std::as_const(changed)) {
            const std::optional<ObjectEdit> edit = reparented.contains(item) ? Matrix::parent_edit_of(*item)
                                                                             : Matrix::edit_of(*item);
            // One item without an edit gives up the whole request, so that the gesture is not
            // stored in part. With three changed items and none for the second, one edit stands
            // against three and the code falls through to the move command.
            if (!edit)
                break;
            edits.append(*edit);
        }
        if (edits.size() == changed.size()) {
            registry->request_edits(edits, qh::tr("Move object"));
            for (CanvasObjectItem* item : std::as_const(changed)) {
                if (reparented.contains(item) && item->parent_object_id().isEmpty())
                    registry->keep_only_copy(item->object_id(), item);
                item->sync_parent_pdf();
            }
            return true;
        }
    }
    if (result.items.isEmpty())
        return false;
    // Where the release left them: a highlight snapped into a callout's
    // region is not where the cursor let go of it.
    QList<QGraphicsObject*> items;
    QList<QPointF> now;
    for (CanvasObjectItem* item : result.items) {
        items.append(item);
        now.append(item->pos());
    }
    if (undo_manager)
        undo_manager->push(new MoveItemCommand(items, result.old_positions, now));
    return false;
}

bool SelectionTool::do_release(QGraphicsView* view, QMouseEvent* event)
{
    if (!view || !event)
        return false;
    // Flag and map gestures return from the press before a batch or placements exist, so the rest
    // of the release has nothing to close for them.
    if (m_flag_gesture.active()) {
        m_flag_gesture.end();
        return true;
    }
    if (m_map_gesture) {
        m_map_gesture->end_pointer_gesture();
        m_map_gesture = nullptr;
        return true;
    }
    MatrixSlideObjects* registry = reg();
    // Read before `stop_resizing` ends the resize, because the steps below still need to tell a
    // resize from a drag.
    const bool was_resizing = is_resizing();
    if (was_resizing)
        m_resize->stop_resizing(selection_manager ? selection_manager->get_last_selected() : nullptr);

    QList<CanvasObjectItem*> selected = selected_items();
    stamp_interaction(selected);
    if (registry->is_batch_updating()) {
        // With a case document a gesture's end is its one request (a drag's
        // below, a resize's its own): the batch ends writing nothing.
        if (registry->takes_edit_requests()) {
            registry->close_batch();
        } else {
            CanvasObjectItem* last = selection_manager ? selection_manager->get_last_selected() : nullptr;
            registry->end_batch_update(last ? last->object_id() : QString());
        }
    }

    // Clears the interaction marks in its destructor, so it happens on every way out of the
    // function, including an exception. It also happens after the saving below, so the items stay
    // marked until their records have been written.
    struct ClearInteraction
    {
        SelectionTool* tool;
        // The dragged items too: an Escape during the drag clears the
        // selection, and an item left interacting ignores its record (its
        // undo moved the row back and left the item where it was dropped).
        QList<QPointer<CanvasObjectItem>> dragged;
        ~ClearInteraction()
        {
            for (CanvasObjectItem* item : tool->selected_items())
                item->set_interacting(false);
            for (const QPointer<CanvasObjectItem>& item : std::as_const(dragged))
                if (item)
                    item->set_interacting(false);
        }
    } clear_interaction{this, {}};

    const bool selecting = m_select->is_selecting();
    end_portal_edit();
    DragHandler::Result dragged;
    if (!was_resizing && m_drag->is_dragging()) {
        // The items are handed to the guard at once, so they are unmarked even if a later step
        // throws.
        dragged = m_drag->finish_drag();
        for (CanvasObjectItem* item : std::as_const(dragged.items))
            clear_interaction.dragged.append(item);
    }

    // Whether the case document stored the gesture (or it changed nothing).
    bool stored = false;
    if (!was_resizing && !m_press_placements.isEmpty()) {
        // An annotation moved through a callout's window stays where that
        // move put it on its page: it was not dropped onto the callout.
        const bool through_callout = dragged.route == DragHandler::Route::ThroughCallout;
        // Grouping is tried only for a single item, and only when a callout drop did not already
        // take it.
        if (!selecting && !focus_active(mode_manager) && selected.size() == 1 &&
            (through_callout || !m_hierarchy->check_callout_drop(selected.first(), view)))
            m_hierarchy->check_auto_grouping(selected.first(), view);
        if (!selecting) {
            for (CanvasObjectItem* item : selected) {
                // Concerns items lying directly on a map; markers are left out.
                if (!item || item->property("is_marker").toBool() || !is_map(item->parentItem()))
                    continue;
                auto* map = qobject_cast<CanvasObjectItem*>(item->parentItem()->toGraphicsObject());
                if (!map)
                    continue;
                // No overlap between the two content rectangles means the item was dragged off the
                // map, so it loses the map as its parent. An item that still touches it stays.
                if (!selection_hit_test::content_scene_rect(map).intersects(
                        selection_hit_test::content_scene_rect(item)))
                    m_hierarchy->update_canvas_hierarchy(item, nullptr, view);
                else if (auto* anchoring = dynamic_cast<GeoAnchoringItem*>(map);
                         anchoring && geo_anchors::read_anchor(item)) {
                    // Still on the map: pinned where it was let go.
                    try {
                        anchoring->anchor_child(item);
                    } catch (const std::exception& e) {
                        logger.debug(QStringLiteral("map anchor of %1 not renewed: %2")
                                         .arg(item->object_id(), QString::fromUtf8(e.what())));
                    }
                }
            }
        }
        // Comes after the callout, grouping and map steps, because it reads the final parent and
        // position that those steps may have changed.
        stored = push_drag_step(dragged);
    }
    m_press_placements.clear();
    m_hierarchy->clear_drag_hint();

    // Without a request of the case document the gesture's rows go to the
    // case file in one commit, not one a row.
    selected = selected_items();
    QList<QPointer<CanvasObjectItem>> saved;
    if (!stored)
        registry->save_in_one_commit([&] {
            // Starts the list afresh on each run of this function, so a repeated run would not
            // leave an item in it twice.
            saved.clear();
            for (CanvasObjectItem* item : selected) {
                // Items without an id, items still being loaded and items no longer registered
                // have no row to write.
                if (item->object_id().isEmpty() || item->is_loading_registry() ||
                    !registry->has_object(item->object_id()))
                    continue;
                CoordinateEngine::commit_pdf_child(*item);
                registry->end_batch_update(item->object_id(), {}, {}, item);
                saved.append(item);
            }
        });
    // Runs after the commit, over weak pointers, so an item destroyed in the meantime is skipped.
    for (const QPointer<CanvasObjectItem>& item : std::as_const(saved))
        if (item)
            item->sync_parent_pdf();
    if (m_scene_sync)
        for (CanvasObjectItem* item : selected)
            m_scene_sync->request_final_sync(item);
    // Stamped a second time so that the interaction time counts from after the saving, not from
    // its beginning.
    stamp_interaction(selected);
    if (!was_resizing)
        settle_after_drag(selected);
    grid_system::stop_drag_feedback(view ? view->scene() : nullptr);
    // The new selection is applied last, once the batch, the rows and the feedback of the gesture
    // are done with.
    if (selecting) {
        m_select->finish_selection(event, view, m_subtype);
        // Taking the stroke also removes it from the handler, so a later release cannot place it
        // again.
        if (const std::optional<SelectionHandler::PaintedStroke> stroke = m_select->take_painted_stroke()) {
            sync_flags(); // the gesture has ended before its object is stored
            m_last_stroke = place_painted_stroke(view, *stroke);
        }
    }
    schedule_scene_selection_sync(view);
    return false;
}

// Turns a finished stroke into a canvas object on the page under its start, or directly on the
// scene without one. Returns null for an empty outline or when no object of the right type could
// be created.
CanvasObjectItem* SelectionTool::place_painted_stroke(QGraphicsView* view,
                                                      const SelectionHandler::PaintedStroke& stroke)
{
    if (!view || !view->scene() || stroke.outline.isEmpty())
        return nullptr;
    // Black unless the paintbrush controls offer a valid colour.
    QColor fill(0, 0, 0);
    if (const PaintbrushControls* controls = context().paintbrush_controls.data();
        controls && controls->color().isValid())
        fill = controls->color();
    CanvasObjectItem* page = stroke.page.data();
    // The outline in the parent's coordinates, moved so that the object's
    // position is its top-left corner.
    const QPainterPath local = page ? page->mapFromScene(stroke.outline) : stroke.outline;
    // With the outline's top-left corner at (40, 25) in the parent, the object is placed at (40,
    // 25) and its path is shifted by (-40, -25), so that it begins at (0, 0).
    const QPointF origin = local.boundingRect().topLeft();
    const QPointF scene_origin = page ? page->mapToScene(origin) : origin;
    auto* canvas_view = qobject_cast<GlobalStageCanvas*>(view);
    CanvasObjectItem* item = spawn_controller(
        [](const QRectF&, CanvasItemOptions options, QGraphicsItem* parent) -> CanvasObjectItem* {
            return make_canvas_item<VectorSelectionManager>(QPainterPath(), std::move(options), parent);
        },
        scene_origin, QStringLiteral("Vector Selection"), QRectF(), page ? static_cast<QGraphicsItem*>(page) : nullptr);
    auto* painted = qobject_cast<VectorSelectionManager*>(item);
    // The drawing mode must be ended on this path too, or the registry would stay in it after the
    // failed stroke.
    if (!painted) {
        reg()->set_in_drawing_mode(false);
        return nullptr;
    }
    // A child of a page is in the page's scene already. An object without a parent has to be added
    // unless it was given a scene when it was created.
    if (!page && canvas_view && !painted->scene())
        view->scene()->addItem(painted);
    // The position is in the parent's coordinates, unlike `scene_origin`, which was passed to the
    // creation above.
    painted->setPos(origin);
    painted->set_path(local.translated(-origin));
    painted->set_use_black_default(true);
    sync_pdf_metadata(painted, page);
    painted->set_custom_brush_color(fill);
    commit_item(painted, page);
    reg()->set_interaction_mode(painted->object_id(), QStringLiteral("Select"));
    painted->persist_brush();
    // A stroke ends with nothing selected, so the next one can follow without an object's handles
    // in the way.
    if (selection_manager)
        selection_manager->clear_selection();
    push_placed_item(painted, canvas_view, qh::tr("Paint Stroke"));
    reg()->set_in_drawing_mode(false);
    if (view->viewport())
        view->viewport()->update();
    return painted;
}

// ---- double-click ---------------------------------------------------------------

bool SelectionTool::leave_focus_by_double_click(ModeManager& modes, CanvasObjectItem* hit, const QPointF& point,
                                                QMouseEvent* event)
{
    QObject* focused = modes.focused_item();
    auto* focused_item = dynamic_cast<QGraphicsItem*>(focused);
    // The focused text box edits its words; a focused timeline or transcript
    // takes the double-clicks that land on it.
    if (qobject_cast<TextBoxItem*>(focused) && hit) {
        // The hit may be a child of the text box, so the climb looks for the box among the hit's
        // ancestors as well.
        for (QGraphicsItem* up = hit; up; up = up->parentItem())
            if (up == focused_item)
                return false;
    }
    const bool own_editor = is_flag_timeline(focused_item) || focused->property("is_transcript").toBool();
    if (own_editor && focused_item && focused_item->sceneBoundingRect().contains(point))
        return false;
    // Anywhere else the double-click ends focus mode.
    event->accept();
    // Keeps the release that follows the double-click from finishing a selection gesture.
    m_select->set_selecting(false);
    m_select->drawing = false;
    ApplicationMode target = modes.previous_mode();
    // A text box entered from text mode goes back to select mode, and select mode is entered
    // without a subtype. Another target gets its previous subtype back.
    if (target == ApplicationMode::Text && qobject_cast<TextBoxItem*>(focused))
        target = ApplicationMode::Select;
    modes.set_mode(target, target == ApplicationMode::Select ? std::nullopt : modes.previous_subtype());
    modes.set_focus_item(nullptr);
    return true;
}

bool SelectionTool::do_double_click(QGraphicsView* view, QMouseEvent* event)
{
    if (!view || !event || !view->scene())
        return false;
    ModeManager* modes = modes_of(mode_manager);
    // Shortly after focus mode was left, double-clicks are swallowed and the forbidden cursor
    // shows for 200 ms, so a quick extra click does not enter it again.
    if (modes && modes->is_exit_cooldown_active()) {
        view->setCursor(Qt::ForbiddenCursor);
        QPointer<QGraphicsView> guard(view);
        // The view is the timer's context object, so the call is dropped if the view is destroyed
        // first.
        QTimer::singleShot(FORBIDDEN_CURSOR_MS, view, [guard]() {
            if (guard)
                guard->unsetCursor();
        });
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    const QPointF point = scene_pos_of(view, event);
    const std::optional<QString> id = selection_hit_test::get_id_at(view->scene(), point, {}, reg());
    CanvasObjectItem* hit = id ? pick_clone(*id, point) : nullptr;
    if (hit)
        reg()->promote_controller(*id, hit);

    // Checked before the test for a hit, because a double-click on empty canvas must also be able
    // to end focus mode.
    if (modes && modes->is_focus_active())
        return leave_focus_by_double_click(*modes, hit, point, event);
    if (!hit)
        return false;
    const std::optional<QVariantMap> metadata = reg()->get_metadata(*id);
    // A locked object consumes the double-click, so neither its text nor its focus view opens.
    if (metadata && stored_metadata::read_interaction(*metadata).is_locked)
        return true;
    if (auto* box = qobject_cast<TextBoxItem*>(hit)) {
        box->start_editing();
        return true;
    }
    // A timeline's flags and legends open the timeline's editor.
    const FlagDoubleClick flag = flag_double_click(hit, point);
    if (flag.taken)
        return true;
    hit = flag.open;
    // A double-click on a highlight deletes it through an undoable command instead of opening it.
    // Without a scene or an undo manager the highlight stays; the double-click is consumed either
    // way.
    if (hit->is_highlight()) {
        if (QGraphicsScene* scene = hit->scene()) {
            SelectionManager* selection = context().selection_manager ? context().selection_manager.data()
                                                                      : selection_manager.data();
            if (undo_manager)
                undo_manager->push(
                    new DeleteItemCommand({hit}, scene, selection, QStringLiteral("Delete Highlight Box")));
        }
        return true;
    }
    // What opens an object is supplied from outside; as long as nothing is set, the double-click
    // stays unconsumed.
    return m_focus_entry ? m_focus_entry(hit) : false;
}

// ---- raise and settle -------------------------------------------------------------

void SelectionTool::raise_for_drag(CanvasObjectItem* item)
{
    if (!item)
        return;
    // Must be read before the z value changes below. Raising an item twice without settling it
    // would remember the drag height as its original one.
    item->setProperty("_pre_drag_z", item->zValue());
    item->setProperty("_drag_z_boost", DRAG_Z);
    // A highlight replaces the z value it is given with its own, so it has to know the boost
    // before `setZValue` is called.
    if (auto* highlight = dynamic_cast<SelectableHighlightItem*>(item))
        highlight->set_drag_boost(DRAG_Z);
    item->setZValue(DRAG_Z);
}

void SelectionTool::settle_after_drag(const QList<CanvasObjectItem*>& selected)
{
    for (CanvasObjectItem* item : selected) {
        // The property marks the items that were raised, so others in the selection keep their z
        // value. Setting it to an invalid variant removes it, and a second call then passes the
        // item by.
        if (!item || !item->property("_drag_z_boost").isValid())
            continue;
        item->setProperty("_drag_z_boost", QVariant());
        if (auto* highlight = dynamic_cast<SelectableHighlightItem*>(item)) {
            // The boost must be off before the next line, or the highlight would settle at the
            // drag height again.
            highlight->set_drag_boost(std::nullopt);
            highlight->setZValue(0); // its z lock turns this into its own z
            continue;
        }
        const QVariant before = item->property("_pre_drag_z");
        // An item that stood at z = 3 before the drag returns to 3; without a remembered value it
        // keeps the height it has.
        item->setZValue(before.isValid() ? before.toDouble() : item->zValue());
    }
}
