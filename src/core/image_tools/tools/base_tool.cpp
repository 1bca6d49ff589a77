/*
 * Carries a drawing gesture from the press to its undo step for the canvas tools built on it. A
 * press picks a parent through `press_target` or `begin_stage_press`, `spawn_controller` builds a
 * draft there, and `hold_draft` keeps it with its position relay while the drag runs.
 * `release_draft` then commits the draft, records its addition and calls `finish_drawing`, while
 * `cancel_drawing` or a change of mode throws the draft away. The `drawing` flag, the held draft
 * and the callout redirection are shared by these steps, so both endings reset them before the
 * next gesture.
 */
#include "core/image_tools/tools/base_tool.h"
#include "core/kinds/object_kind.h"

#include "core/annotations/annotation_manager.h"
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/item_abilities.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/image_tools/callout_item.h"
#include "core/input/mouse_router.h"
#include "core/managers/matrix.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/add_item_command.h"
#include "core/undo/item_command_steps.h"
#include "core/undo/undo_manager.h"

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

Logger& logger = get_logger("core.image_tools.tools.base_tool");

// Null and plain graphics items both come out as null, because `toGraphicsObject` gives null for
// an item that is no QGraphicsObject and `qobject_cast` passes null on.
CanvasObjectItem* as_object(QGraphicsItem* item)
{
    QGraphicsObject* object = item ? item->toGraphicsObject() : nullptr;
    return qobject_cast<CanvasObjectItem*>(object);
}

// The literal "no_id" counts as having no id, so `get_target_parent` passes over such an item just
// as it does over one whose id is empty.
QString id_of(QGraphicsItem* item)
{
    if (CanvasObjectItem* object = as_object(item)) {
        QString id = object->id();
        if (id.isEmpty())
            id = object->object_id();
        return id == QLatin1String("no_id") ? QString() : id;
    }
    return {};
}

bool usable(QGraphicsItem* item) { return item->isVisible() && item->isEnabled(); }

// A property that was not set reads as false, since an invalid QVariant converts to false.
bool flag(QGraphicsItem* item, const char* name)
{
    QGraphicsObject* object = item ? item->toGraphicsObject() : nullptr;
    return object && object->property(name).toBool();
}

// An item counts as internal through its own property or through its container's. It is
// dereferenced unchecked, so it must not be null.
bool is_internal(CanvasObjectItem* item)
{
    return flag(item, "is_internal") || (item->container() && item->container()->is_internal());
}

bool is_callout(CanvasObjectItem* item)
{
    return flag(item, "is_callout") || kinds::is_kind(item->element_name(), kinds::ObjectKind::Callout);
}

bool is_page(QGraphicsItem* item)
{
    CanvasObjectItem* object = as_object(item);
    return object && object->is_pdf_page();
}

// Exception text goes through redaction here before it reaches the log.
QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

} // namespace

BaseTool::BaseTool(GlobalStageCanvas* canvas_view, SelectionManager* selection, UndoManager* undo, ModeManager* modes,
                   QObject* parent)
    : ToolHandler(parent), canvas(canvas_view), selection_manager(selection), undo_manager(undo), mode_manager(modes)
{
    matrix = context().matrix.data();
    connect_mode_manager();
}

BaseTool::BaseTool(MouseRouter* router, SelectionManager* selection, QObject* parent)
    : ToolHandler(parent), selection_manager(selection), mouse_router(router)
{
    GlobalStageCanvas* view = qobject_cast<GlobalStageCanvas*>(parent);
    canvas = view ? view : context().canvas.data();
    matrix = context().matrix.data();
    // The router's modes: the ones its events are routed by.
    mode_manager = router ? router->mode_manager() : nullptr;
    connect_mode_manager();
}

BaseTool::~BaseTool() = default;

// A null manager is allowed: the tool then gets no mode changes, and `finish_drawing` leaves the
// mode alone.
void BaseTool::connect_mode_manager()
{
    if (mode_manager)
        connect(mode_manager, &ModeManager::mode_changed, this, &BaseTool::on_mode_changed);
}

MatrixSlideObjects& BaseTool::registry() const { return *matrix; }

bool BaseTool::mouse_press_event(GlobalStageCanvas*, QMouseEvent*) { return false; }

bool BaseTool::mouse_move_event(GlobalStageCanvas*, QMouseEvent*) { return false; }

bool BaseTool::mouse_release_event(GlobalStageCanvas*, QMouseEvent*) { return false; }

// The redirection ends even when no drawing is under way, since a press may have set one without
// starting a draft. The return value reports the `drawing` flag, not whether a draft existed.
bool BaseTool::cancel_drawing()
{
    end_callout_redirect();
    if (!drawing)
        return false;
    drawing = false;
    // The draft is copied to a local and forgotten before it is abandoned. A nested cancel during
    // the removal then finds neither the flag nor the draft, and moves made while it is taken down
    // are not relayed.
    if (CanvasObjectItem* item = draft()) {
        forget_draft();
        abandon_draft(item);
    }
    return true;
}

// An earlier draft is released from the tool, not deleted; `cancel_drawing` is the way to remove
// it.
void BaseTool::hold_draft(CanvasObjectItem* item, QMetaObject::Connection position_relay)
{
    forget_draft();
    m_draft = item;
    m_draft_relay = std::move(position_relay);
}

// The checks that can refuse the press come before anything is changed, so a refused press leaves
// an open draft and the selection as they were.
std::optional<BaseTool::StagePress> BaseTool::begin_stage_press(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return std::nullopt;
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene() || is_handle_hit(v, event))
        return std::nullopt;
    QGraphicsItem* stage = v->canvas_item();
    if (!stage)
        return std::nullopt;
    if (drawing)
        cancel_drawing();
    // Read after the cancel, which ends any callout redirection; before it, the point could still
    // be mapped onto the page of the previous gesture.
    const QPointF scene_pos = scene_point(v, event, true);
    // The scene's own selection is cleared when there is no manager, and also when the manager
    // reports nothing selected but the scene still does.
    if (selection_manager && !selection_manager->get_selected_items().isEmpty())
        selection_manager->clear_selection();
    else if (!v->scene()->selectedItems().isEmpty())
        v->scene()->clearSelection();
    return StagePress{v, stage, scene_pos};
}

void BaseTool::start_stage_draft(CanvasObjectItem* item)
{
    if (selection_manager)
        selection_manager->select_item(item, true);
    else
        registry().select(item->object_id(), true);
    // The connection is kept so that `forget_draft` can cut exactly this relay; otherwise later
    // moves of the placed object would still be sent out as moves of this gesture.
    hold_draft(
        item,
        connect(item, &CanvasObjectItem::position_changed, this,
                [this](CanvasObjectItem* moved, double x, double y) { emit item_position_changed(moved, x, y); }));
    drawing = true;
}

void BaseTool::forget_draft()
{
    if (m_draft_relay)
        disconnect(m_draft_relay);
    m_draft_relay = {};
    m_draft = nullptr;
}

// The order matters: `fit` settles the size before the commit, and `entries` and `store` see the
// committed item before its add step is pushed. True means the release belonged to this drag, even
// if the draft was deleted meanwhile.
bool BaseTool::release_draft(GlobalStageCanvas* view, QMouseEvent* event, const DraftRelease& release)
{
    if (event->button() != Qt::LeftButton || !drawing)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (CanvasObjectItem* item = draft()) {
        if (release.fit)
            release.fit(*item);
        commit_item(item, item->parentItem());
        if (release.select_after)
            registry().set_interaction_mode(item->object_id(), QStringLiteral("Select"));
        const SectionEntries drawn = release.entries ? release.entries(*item) : SectionEntries();
        if (release.store)
            release.store(*item);
        push_placed_item(item, v, release.step_text, drawn);
    }
    // The relay is cut and the pointer dropped before `finish_drawing`, whose mode change can call
    // back into this tool.
    forget_draft();
    finish_drawing(v);
    return true;
}

void BaseTool::on_mode_changed(ApplicationMode mode)
{
    // `get_tool_mode` is optional, and an empty optional equals no mode, so a tool without a mode
    // of its own goes on to the cancel whatever the new mode is.
    if (mode == get_tool_mode())
        return;
    // A failed cancel is logged here so that the persistence below is still ended.
    try {
        if (drawing)
            cancel_drawing();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("cancelling the gesture failed: %1").arg(what_of(e)));
    }
    is_persistent = false;
}

void BaseTool::reset_persistence() { is_persistent = false; }

void BaseTool::ensure_visible_on_press(QGraphicsItem* target_parent)
{
    if (!is_page(target_parent))
        return;
    if (AnnotationManager* annotations = context().annotation_manager)
        annotations->cancel_ensure_annotations_visible(as_object(target_parent));
}

void BaseTool::ensure_visible_on_release(QGraphicsItem* target_parent, bool confirmed)
{
    if (!is_page(target_parent))
        return;
    AnnotationManager* annotations = context().annotation_manager;
    if (!annotations)
        return;
    if (confirmed)
        annotations->ensure_annotations_visible_for_item(as_object(target_parent), true);
    else
        annotations->cancel_ensure_annotations_visible(as_object(target_parent));
}

// The item is marked as interacting and reparenting for the length of the commit. Calls made in
// between may delete it or its parent, hence the guards; a standard exception is logged, and the
// two marks are then taken off if the item still lives.
void BaseTool::commit_item(CanvasObjectItem* item, QGraphicsItem* parent)
{
    if (!item)
        return;
    QPointer<CanvasObjectItem> guard(item);
    QPointer<QObject> parent_guard(parent ? parent->toGraphicsObject() : nullptr);
    // The guard is null both for a parent that is no QObject and for one that has been deleted.
    // This flag tells the two apart, so a deleted parent is not touched below.
    const bool parent_is_object = parent && parent->toGraphicsObject();
    item->set_interacting(true);
    item->set_reparenting(true);
    item->set_last_interaction_time(item_command_steps::now_seconds());
    try {
        // The parent is asked of the item itself rather than taken from the `parent` argument,
        // which serves only the annotation visibility step.
        CanvasObjectItem* live_parent = item->parent_canvas_item();
        const bool on_page = live_parent && live_parent->is_pdf_page();
        item->setProperty("is_stage_object", !on_page);
        // Its row takes where it stands with the add step; the page's other
        // annotations count as touched with it.
        if (on_page)
            for (QGraphicsItem* child : live_parent->childItems())
                if (CanvasObjectItem* sibling = as_object(child); sibling && sibling != item)
                    sibling->set_last_interaction_time(item_command_steps::now_seconds());
        if (!parent_is_object || parent_guard)
            ensure_visible_on_release(parent, true);
        if (live_parent && flag(live_parent, "is_map")) {
            // A map that cannot anchor the child does not stop the commit.
            if (auto* map = dynamic_cast<GeoAnchoringItem*>(live_parent))
                map->anchor_child(item);
            else
                logger.debug(QStringLiteral("the map did not anchor %1").arg(item->object_id()));
        }
        item->set_is_draft(false);
        item->set_last_interaction_time(item_command_steps::now_seconds());
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("committing a drawn object failed: %1").arg(what_of(e)));
    }
    if (guard) {
        guard->set_interacting(false);
        guard->set_reparenting(false);
    }
}

// Does nothing for tools that keep no unfinished marks, or for an item without an id, which has no
// row to name.
void BaseTool::mark_stored_draft(CanvasObjectItem& item, bool draft)
{
    const QString id = item.object_id();
    if (!m_marks_drafts || id.isEmpty())
        return;
    // Asked of the case document; the item is the gesture and draws nothing
    // of it.
    registry().request_unfinished_mark(id, draft);
}

void BaseTool::push_placed_item(CanvasObjectItem* item, GlobalStageCanvas* view, const QString& description,
                                const SectionEntries& drawn)
{
    // The page keeps a record of its children; it takes the new one now.
    if (CanvasObjectItem* page = item->parent_canvas_item(); page && page->is_pdf_page())
        page->sync_to_registry();
    item->update();
    push_add_undo(item, view, description, drawn);
}

// Tries one request to the registry first, holding the placement, outline and drawn values
// together. If there is no undo manager, no id, or the request is refused, it falls back to an
// AddItemCommand, or to plain selection when there is no undo manager.
void BaseTool::push_add_undo(CanvasObjectItem* item, GlobalStageCanvas* view, const QString& description,
                             const SectionEntries& drawn)
{
    const QString text = description.isEmpty() ? qh::tr("Add Item") : description;
    // The drawn object's step holds its record, with where it stands, its
    // outline and what it was given as drawn, written once: undone, its row
    // and its items leave through the case document wherever its slide is.
    QList<ObjectEdit> edits;
    if (item) {
        std::optional<ObjectEdit> placed = Matrix::edit_of(*item);
        ObjectEdit edit = placed ? std::move(*placed) : ObjectEdit();
        // Set here because the edit may be a fresh, empty one when `edit_of` gave nothing.
        edit.object_id = item->object_id();
        if (!placed && !item->placement_slide_id()) {
            // A size past what the row's columns take (a long flat callout
            // scaled up): its section still keeps where it stands and its
            // outline, so its record draws it as drawn.
            edit.section_entries[MetadataSection::Transform] = CoordinateEngine::transform_entries(*item);
            if (const QVariantMap geometry = item->own_geometry(); !geometry.isEmpty())
                edit.section_entries[MetadataSection::Geometry] = geometry;
            // This replaces a whole section, so an outline that has a Geometry section of its own
            // wins over the geometry set just above.
            for (const auto& [section, entries] : item->outline_sections())
                edit.section_entries[section] = entries;
        }
        // Drawn values are merged key by key, unlike the outline. With a section holding a=1 and
        // b=2, and drawn values b=3 and c=4, the result is a=1, b=3, c=4.
        for (const auto& [section, entries] : drawn)
            for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                edit.section_entries[section].insert(it.key(), it.value());
        // Written after the merge, so nothing in `drawn` can leave the object marked as a draft.
        if (m_marks_drafts)
            edit.section_entries[MetadataSection::Interaction].insert(metadata_sections::draft_key(), false);
        edits.append(std::move(edit));
    }
    if (undo_manager && item && !item->object_id().isEmpty() &&
        registry().request_added({item->object_id()}, edits, text)) {
        select_added(item);
        return;
    }
    // The refused or skipped request would have carried the cleared mark, so on this path it is
    // cleared by a request of its own.
    if (item)
        mark_stored_draft(*item, false);
    if (undo_manager) {
        // The event's view decides the scene; the tool's canvas stands in only when no view was
        // given.
        QGraphicsScene* scene = view ? view->scene() : (canvas ? canvas->scene() : nullptr);
        if (scene && item)
            undo_manager->push(new AddItemCommand({item}, scene, selection_manager, text));
    } else if (item && selection_manager) {
        selection_manager->select_item(item, true);
    } else if (item) {
        registry().select(item->object_id(), true);
    }
    if (item && selection_manager)
        selection_manager->notify_selection();
}

void BaseTool::select_added(CanvasObjectItem* item)
{
    MatrixSlideObjects& objects = registry();
    if (!selection_manager) {
        objects.select(item->object_id(), true);
        return;
    }
    // One batch, closed on the drawn object, as every placed object is selected.
    objects.begin_batch_update();
    // A failure in selecting is caught here so that the batch opened above is still closed;
    // `return_to_select` has to wait while a batch is open.
    try {
        selection_manager->select_item(item, true);
        selection_manager->notify_selection();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not select the drawn object: %1").arg(what_of(e)));
    }
    objects.end_batch_update(item->object_id());
}

// `drawing` is cleared before the mode can change, so `on_mode_changed` does not take the finished
// drawing for one to cancel. A persistent tool stays in its mode, ready for the next object.
void BaseTool::finish_drawing(GlobalStageCanvas* view)
{
    end_callout_redirect();
    drawing = false;
    registry().set_in_drawing_mode(false);
    if (view) {
        view->adjust_scene_rect();
        view->viewport()->update();
    }
    if (!is_persistent && mode_manager)
        return_to_select();
}

// Uses `mode_manager` unchecked, so the caller must have tested it, as `finish_drawing` does.
void BaseTool::return_to_select()
{
    // The mode manager refuses changes while a registry batch is open. The
    // add command's selection closes the view's batch; without it (no undo or
    // selection manager) the batch stays open until the view's release
    // handling ends, so the change waits for the next event-loop turn rather
    // than being lost and leaving a one-shot tool armed.
    if (!registry().is_batch_updating()) {
        mode_manager->set_mode(ApplicationMode::Select);
        return;
    }
    // The mode is remembered now so the delayed call can tell whether the user has moved to
    // another tool in the meantime.
    const std::optional<ApplicationMode> mode = get_tool_mode();
    QPointer<BaseTool> self(this);
    QTimer::singleShot(0, this, [self, mode] {
        // By the next turn the tool may be gone, made persistent or already drawing again;
        // switching then would break off the new gesture.
        if (!self || !self->mode_manager || self->is_persistent || self->drawing)
            return;
        if (mode && self->mode_manager->current_mode() != *mode)
            return;
        try {
            self->mode_manager->set_mode(ApplicationMode::Select);
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("returning to select mode failed: %1").arg(what_of(e)));
        }
    });
}

// Requires a page as parent and a container on the item, else it does nothing. The page supplies
// the source path, while the book id, page id and page number are read from the item, which got
// them as options in `spawn_controller`.
void BaseTool::sync_pdf_metadata(CanvasObjectItem* item, QGraphicsItem* target_parent)
{
    CanvasObjectItem* page = as_object(target_parent);
    if (!item || !page || !page->is_pdf_page() || !item->container())
        return;
    CanvasObjectContainer* container = item->container();
    if (!page->file_path().isEmpty())
        container->properties.insert(QStringLiteral("source_document"), page->file_path());
    container->properties.insert(QStringLiteral("pdf_book_id"), item->pdf_book_id());
    container->properties.insert(QStringLiteral("pdf_page_id"), item->pdf_page_id());
    container->set_page_number(item->pdf_page_num());
}

bool BaseTool::is_handle_hit(GlobalStageCanvas* view, QMouseEvent* event) const
{
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene() || !event)
        return false;
    // The raw pointer position is used, without grid snapping, because a snapped point could jump
    // off a small handle or onto one.
    const QPointF scene_pos = v->mapToScene(event->position().toPoint());
    // Handles stand outside the content shape, inside the bounding rectangle.
    const QList<QGraphicsItem*> items = v->scene()->items(scene_pos, Qt::IntersectsItemBoundingRect);
    for (QGraphicsItem* candidate : items) {
        CanvasObjectItem* object = as_object(candidate);
        if (!object || !object->handles_visible())
            continue;
        if (object->get_handle_at(object->mapFromScene(scene_pos)))
            return true;
    }
    return false;
}

GlobalStageCanvas* BaseTool::event_view(GlobalStageCanvas* view) const { return view ? view : canvas.data(); }

// Snapping happens on the stage grid first, and the result is then mapped through the callout, so
// a redirected drawing follows the grid seen around the callout rather than one on the page.
QPointF BaseTool::scene_point(GlobalStageCanvas* view, QMouseEvent* event, bool snap) const
{
    GlobalStageCanvas* v = event_view(view);
    QPointF point = v ? v->mapToScene(event->position().toPoint()) : event->position();
    if (snap && v && grid_system::is_snap_enabled(v->scene()))
        point = grid_system::snap_point(v->scene(), point);
    return gesture_point(point);
}

// The parent is looked up at the stage point, because the callout must be found there before the
// redirection replaces both the point and the parent.
BaseTool::PressTarget BaseTool::press_target(GlobalStageCanvas* view, QMouseEvent* event)
{
    PressTarget target{scene_point(view, event, true)};
    target.parent = get_target_parent(target.scene_pos, view);
    redirect_through_callout(target.parent, target.scene_pos);
    return target;
}

QPointF BaseTool::parent_point(GlobalStageCanvas* view, QMouseEvent* event, const QGraphicsItem* item) const
{
    const QPointF scene_pos = scene_point(view, event, true);
    const QGraphicsItem* reference = item->parentItem();
    return reference ? reference->mapFromScene(scene_pos) : scene_pos;
}

// A box of 120 by 80 becomes 80 by 80 with its top left corner kept. Shift has to be the sole
// modifier, so Ctrl+Shift leaves the box as it is. The box should be normalised, since a negative
// width would be taken as the shorter side.
QRectF BaseTool::squared_if_shift(const QRectF& box)
{
    if (QGuiApplication::queryKeyboardModifiers() != Qt::ShiftModifier)
        return box;
    const double side = std::min(box.width(), box.height());
    return QRectF(box.topLeft(), QSizeF(side, side));
}

// Both pointers clear themselves when their object is deleted, so losing the callout or the page
// in mid-gesture brings the points back to the stage. The same happens when the callout has no
// page point for the position.
QPointF BaseTool::gesture_point(const QPointF& scene_pos) const
{
    if (!m_redirect_callout || !m_redirect_page)
        return scene_pos;
    return m_redirect_callout->source_scene_point(scene_pos, *m_redirect_page).value_or(scene_pos);
}

// When it returns false, `target` and `scene_pos` are unchanged, though a redirection left from
// before has been ended.
bool BaseTool::redirect_through_callout(QGraphicsItem*& target, QPointF& scene_pos)
{
    end_callout_redirect();
    auto* callout = qobject_cast<CalloutItem*>(as_object(target));
    CanvasObjectItem* page = callout ? callout->drawing_target(scene_pos) : nullptr;
    if (!page)
        return false;
    // Both members must be set before `gesture_point` is called, as it maps through them.
    m_redirect_callout = callout;
    m_redirect_page = page;
    scene_pos = gesture_point(scene_pos);
    target = page;
    return true;
}

void BaseTool::refresh_redirect_view() const
{
    if (m_redirect_callout)
        m_redirect_callout->update();
}

void BaseTool::end_callout_redirect()
{
    // The mirror shows the finished (or withdrawn) object.
    refresh_redirect_view();
    m_redirect_callout = nullptr;
    m_redirect_page = nullptr;
}

// Each pass searches the whole stack, so kind outranks depth: callout, focused item, PDF page,
// video, map, other object, then the background. A page lying under a picture is therefore chosen
// over the picture. Within one pass the topmost match wins, because the scene lists its items from
// the top down.
QGraphicsItem* BaseTool::get_target_parent(const QPointF& scene_pos, GlobalStageCanvas* view) const
{
    GlobalStageCanvas* v = event_view(view);
    if (!v)
        return nullptr;
    QList<QGraphicsItem*> items;
    if (v->scene())
        items = v->scene()->items(scene_pos);
    QList<CanvasObjectItem*> objects;
    for (QGraphicsItem* item : std::as_const(items))
        if (CanvasObjectItem* object = as_object(item); object && usable(item) && !id_of(item).isEmpty())
            objects.append(object);

    for (CanvasObjectItem* object : std::as_const(objects))
        if (is_callout(object))
            return object;
    // In focus mode the focused item is returned without testing whether it lies under the point.
    if (mode_manager && mode_manager->is_focus_active())
        if (auto* focused = qobject_cast<QGraphicsObject*>(mode_manager->focused_item()))
            return focused;
    for (CanvasObjectItem* object : std::as_const(objects))
        if (object->is_pdf_page())
            return object;
    for (CanvasObjectItem* object : std::as_const(objects))
        if (object->is_video() && !is_internal(object))
            return object;
    for (CanvasObjectItem* object : std::as_const(objects))
        if (flag(object, "is_map"))
            return object;
    QGraphicsItem* background = v->canvas_item();
    // Annotations are left out, so a new object drawn over one does not become its child.
    for (CanvasObjectItem* object : std::as_const(objects))
        if (object != background && !is_internal(object) && !object->is_annotation())
            return object;
    return background;
}

// Resolves the parent, fills in the options, builds the item through `make` and leaves it as a
// marked draft with drawing mode on. Returns null, with drawing mode untouched, when the factory
// gives nothing; holding the draft and setting `drawing` are left to the caller.
CanvasObjectItem* BaseTool::spawn_controller(const ItemFactory& make, const QPointF& scene_pos,
                                             const QString& element_name, const QRectF& geometry,
                                             QGraphicsItem* target_parent, CanvasItemOptions options, bool)
{
    QGraphicsItem* target = target_parent ? target_parent : get_target_parent(scene_pos, canvas);
    // Objects on the stage are top-level scene items in stage coordinates,
    // as the hydrator rebuilds them and the undo steps put them back; the
    // stage background is never their Qt parent.
    QGraphicsScene* stage_scene = nullptr;
    // A target that is no canvas object stands for the stage: its scene is kept for adding the
    // item, and the parent becomes null.
    if (target && !as_object(target)) {
        stage_scene = target->scene();
        target = nullptr;
    }
    if (!stage_scene && !target && canvas)
        stage_scene = canvas->scene();
    // Tools that draw through a callout have redirected the target to its
    // page already; a callout still given here keeps the object itself.
    QPointF local = target ? target->mapFromScene(scene_pos) : scene_pos;
    // Positions are stored as whole units. Halves go to the even neighbour under the default
    // rounding mode, so 12.5 becomes 12 and 13.5 becomes 14.
    local = QPointF(std::nearbyint(local.x()), std::nearbyint(local.y()));

    options.element_name = element_name;
    // The page identity is copied from whatever canvas object is the parent, so an object drawn on
    // a page's child carries what that child holds.
    if (CanvasObjectItem* page = as_object(target)) {
        options.pdf_book_id = page->pdf_book_id();
        options.pdf_page_id = page->pdf_page_id();
        options.pdf_page_num = page->pdf_page_num();
    }
    if (!options.registry)
        options.registry = matrix;
    const QRectF rect = geometry.isNull() ? QRectF(0, 0, 0, 0) : geometry;
    CanvasObjectItem* item = make(rect, std::move(options), target);
    if (!item)
        return nullptr;
    item->attach(); // a factory that built the item in one phase leaves it to us
    // An item with a parent enters the scene through it; a top-level one is added here unless its
    // factory has already done so.
    if (!target && stage_scene && !item->scene())
        stage_scene->addItem(item);
    item->set_is_draft(true);
    mark_stored_draft(*item, true);
    item->setPos(local);
    registry().set_in_drawing_mode(true);
    return item;
}

// A null item still ends drawing mode and refreshes the canvas. The parent is read before the
// discard, which takes the item off the scene, and is guarded in case it goes as well.
void BaseTool::abandon_draft(CanvasObjectItem* item)
{
    if (item) {
        QGraphicsItem* target = item->parentItem();
        QPointer<QObject> target_guard(target ? target->toGraphicsObject() : nullptr);
        // Must come before the discard, while the object is still registered under its id.
        registry().set_interaction_mode(item->object_id(), QStringLiteral("Select"));
        discard_draft(item);
        if (target_guard)
            ensure_visible_on_release(target, false);
    }
    registry().set_in_drawing_mode(false);
    if (canvas) {
        canvas->adjust_scene_rect();
        if (canvas->viewport())
            canvas->viewport()->update();
    }
}

// With a canvas the removal is handed to `remove_shape`; without one the item is unregistered and
// taken off its scene here.
void BaseTool::discard_draft(CanvasObjectItem* item)
{
    if (!item)
        return;
    if (canvas) {
        canvas->remove_shape(item);
    } else {
        if (!item->object_id().isEmpty())
            registry().unregister_object(item->object_id(), item);
        if (item->scene())
            item->scene()->removeItem(item);
    }
    // Deletion waits for the event loop, so event handlers or callers still running on this item
    // can return first.
    item->deleteLater();
}
