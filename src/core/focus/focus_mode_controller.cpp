/*
 * Puts the frame and the dimming around the mode manager's focus item and takes them away again.
 * Each change of focus item first runs the exit for the former one, then the entry for the new one
 * if it takes a frame. m_initial holds the frame as it was placed at entry; the exit compares the
 * final frame with it to decide whether there is a crop to apply. The two tool items are kept
 * between focuses and belong to a scene just while one is running.
 */
#include "core/focus/focus_mode_controller.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/canvas/viewport/live_view.h"
#include "core/diagnostics/logger.h"
#include "core/focus/crop_geometry.h"
#include "core/focus/focus_items.h"
#include "core/kinds/object_kind.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QTimer>

namespace {

Logger& logger = get_logger("core.focus.focus_mode_controller");

CanvasObjectItem* as_canvas(QObject* item) { return qobject_cast<CanvasObjectItem*>(item); }

// Null when the scene has no live view or when that view is of another class, so callers test the
// result.
GlobalStageCanvas* live_stage(const QGraphicsScene* scene)
{
    return qobject_cast<GlobalStageCanvas*>(live_view_rules::live_view(scene));
}

// QObject and QGraphicsItem are separate bases, so the way from one to the other leads through
// QGraphicsObject. Null or a plain QObject gives null.
QGraphicsItem* graphics(QObject* item)
{
    auto* object = qobject_cast<QGraphicsObject*>(item);
    return object;
}

QRectF full_scene_rect(QObject* item)
{
    // In focus an item shows its whole extent: that is what the frame may cover.
    if (CanvasObjectItem* c = as_canvas(item))
        return c->is_focused ? c->mapRectToScene(c->bounding_rect()) : c->get_full_scene_rect();
    if (QGraphicsItem* g = graphics(item))
        return g->mapRectToScene(g->boundingRect());
    return {};
}

} // namespace

// Without a mode manager the controller still works through direct calls of
// on_focus_item_changed(), though a double-click on the dimming then does nothing.
FocusModeController::FocusModeController(QGraphicsScene* scene, ModeManager* modes) : m_scene(scene), m_modes(modes)
{
    if (modes)
        connect(modes, &ModeManager::focus_item_changed, this, &FocusModeController::on_focus_item_changed);
    ensure_items();
}

FocusModeController::~FocusModeController()
{
    // Idle, the two items belong to no scene; in one, they are taken out
    // first so the scene does not delete them a second time.
    for (QGraphicsObject* item :
         {static_cast<QGraphicsObject*>(m_crop.data()), static_cast<QGraphicsObject*>(m_overlay.data())}) {
        // The pointers are QPointers: an item that was deleted along with its scene reads as null
        // here.
        if (!item)
            continue;
        if (item->scene())
            item->scene()->removeItem(item);
        delete item;
    }
}

void FocusModeController::ensure_items()
{
    if (m_crop && m_overlay)
        return;
    if (!m_crop) {
        m_crop = new FocusCropRectItem;
        connect(m_crop, &FocusCropRectItem::crop_changed, this, &FocusModeController::crop_changed);
    }
    if (!m_overlay) {
        m_overlay = new FocusOverlayItem;
        connect(m_overlay, &FocusOverlayItem::double_clicked, this, &FocusModeController::on_overlay_double_clicked);
    }
    // Keeps the window in the dimming on the frame during a drag. Deleting either item drops this
    // connection, so it is made again whenever one of them is replaced.
    connect(m_crop, &FocusCropRectItem::crop_changed, m_overlay, &FocusOverlayItem::set_focus_rect,
            Qt::UniqueConnection);
}

CanvasObjectItem* FocusModeController::focused_item() const { return as_canvas(m_item.data()); }

// The properties are tested on any QObject, before the canvas cast, so items that are not canvas
// objects can be recognised too. Canvas objects without such a property are then judged by their
// element name.
bool FocusModeController::has_own_editor(QObject* item)
{
    if (!item)
        return false;
    if (item->property("is_transcript").toBool() || item->property("is_map").toBool() ||
        item->property("is_flag_timeline").toBool() || item->property("is_flag_timeline_object").toBool() ||
        item->inherits("TranscriptControllerItem"))
        return true;
    if (CanvasObjectItem* c = as_canvas(item)) {
        return kinds::has_own_editor(c->container_element_name());
    }
    return false;
}

bool FocusModeController::takes_frame(QObject* item)
{
    if (!item || has_own_editor(item))
        return false;
    if (CanvasObjectItem* c = as_canvas(item); c && c->is_highlight())
        return false;
    return graphics(item) != nullptr;
}

void FocusModeController::set_scene(QGraphicsScene* scene)
{
    if (scene == m_scene.data())
        return;
    if (!m_item.isNull()) {
        // Has to run before m_scene is replaced, because the exit restores the item, view and
        // scene that the focus began on.
        on_focus_item_changed(nullptr);
        if (m_modes)
            m_modes->set_mode(ApplicationMode::Select);
    }
    m_scene = scene;
}

void FocusModeController::on_focus_item_changed(QObject* item)
{
    try {
        // Comes first because the lines below and the exit use m_crop and m_overlay without a null
        // test.
        ensure_items();
        // The focused item may have been deleted, which empties m_item while the frame is still in
        // the scene. The second test makes the exit run then too and remove the tools.
        if (!m_item.isNull() || m_crop->scene())
            exit_focus_mode();
        m_item = nullptr;
        if (!takes_frame(item))
            return;
        QGraphicsItem* g = graphics(item);
        if (!g->scene())
            return;
        // The controller follows the item into its scene if that is not the one it was given.
        if (m_scene.isNull() || g->scene() != m_scene.data())
            m_scene = g->scene();
        if (live_view_rules::has_live_view(m_scene)) {
            if (SelectionManager* selection = context().selection_manager)
                selection->clear_selection();
            else
                m_scene->clearSelection();
        }
        // Out of focus the item is measured as it normally shows, with its crop; in focus it would
        // show its whole extent. The frame therefore starts on the cropped part.
        if (CanvasObjectItem* c = as_canvas(item))
            c->set_focus_mode(false);
        // The content rectangle: boundingRect also covers the selection handles.
        CanvasObjectItem* canvas = as_canvas(item);
        m_initial = g->mapRectToScene(canvas ? canvas->bounding_rect() : g->boundingRect());
        // An extent under one unit in either direction is too small to frame, so the item's
        // bounding rectangle is used.
        if (m_initial.width() < 1 || m_initial.height() < 1)
            m_initial = g->sceneBoundingRect();
        // Set before the entry, so that if the entry throws midway the next focus change still
        // runs the exit.
        m_item = item;
        enter_focus_mode(item);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("focus change failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

void FocusModeController::enter_focus_mode(QObject* item)
{
    GlobalStageCanvas* view = live_stage(m_scene);
    if (view) {
        view->set_focus_entry_in_progress(true);
        QPointer<GlobalStageCanvas> guard(view);
        // The view is the timer's context, so the call is dropped if the view goes first. Leaving
        // focus sooner than ENTRY_FLAG_MS clears the flag in exit_focus_mode().
        QTimer::singleShot(ENTRY_FLAG_MS, view, [guard] {
            if (guard)
                guard->set_focus_entry_in_progress(false);
        });
    }
    // Must precede the measuring below: full_scene_rect() gives the whole extent because the item
    // is already in focus.
    if (CanvasObjectItem* c = as_canvas(item)) {
        c->set_focus_mode(true);
        if (!c->is_annotation()) {
            c->set_selection_frozen(true);
            // Held like an item being dragged: the batch that every press in
            // focus mode closes must not re-apply its stored placement to it.
            c->set_interacting(true);
        }
    }
    if (view)
        view->adjust_scene_rect();
    // For a scene of 1000 x 800 at the origin this gives an area of 11000 x 10800 starting at
    // (-5000, -5000).
    m_overlay->set_overlay_rect(
        m_scene->sceneRect().adjusted(-OVERLAY_MARGIN, -OVERLAY_MARGIN, OVERLAY_MARGIN, OVERLAY_MARGIN));
    const QRectF full = full_scene_rect(item);
    if (!m_overlay->scene())
        m_scene->addItem(m_overlay);
    if (!m_crop->scene())
        m_scene->addItem(m_crop);
    m_overlay->show();
    m_crop->show();
    // Publishes the frame on the scene for the length of the focus; the exit puts an invalid value
    // in its place.
    m_scene->setProperty("focus_crop_rect", QVariant::fromValue<QObject*>(m_crop));
    // The previous item's constraint or the grid would shift the frame from m_initial, and the
    // exit would then take the shift for a crop by the user.
    m_crop->set_constraint_rect(std::nullopt);
    m_crop->set_snap_bypass(true);
    try {
        m_crop->set_rect(QRectF(0, 0, m_initial.width(), m_initial.height()));
        m_crop->setPos(m_initial.topLeft());
    } catch (...) {
        m_crop->set_snap_bypass(false);
        throw;
    }
    m_crop->set_snap_bypass(false);
    // Set after the placing. An item with an empty extent leaves the frame free.
    m_crop->set_constraint_rect(full.isEmpty() ? std::optional<QRectF>() : std::optional<QRectF>(full));
    // Needed although the frame is connected to the dimming: set_rect() reported the new size at
    // the old position, or nothing if the size was the same, and setPos() from code emits nothing.
    m_overlay->set_focus_rect(m_initial);
    refresh_all_handles();
}

// The crop is worked out first, while the frame is still in the scene and the item still in focus,
// since both rectangles depend on that. A null item, deleted during its focus, skips the item
// steps, and the tools are still removed.
void FocusModeController::exit_focus_mode()
{
    QObject* item = m_item.data();
    QGraphicsItem* g = graphics(item);
    bool cropped = false;
    // A crop the case document stored leaves nothing for the exit to save.
    bool stored = false;
    if (g) {
        for (QGraphicsItem* child : g->childItems()) {
            QGraphicsObject* object = child->toGraphicsObject();
            if (auto* search = qobject_cast<SearchHighlightItem*>(object))
                search->clear();
        }
    }
    if (CanvasObjectItem* c = as_canvas(item); c && !c->is_annotation())
        c->set_interacting(false);
    if (g && m_crop->scene()) {
        const QRectF final_rect = m_crop->scene_rect();
        // Half a unit of tolerance keeps rounding in the coordinates from counting as a crop.
        bool unchanged = focus_crop::same_rect(final_rect, m_initial, 0.5);
        if (!unchanged && as_canvas(item) && focus_crop::same_rect(final_rect, full_scene_rect(item), 1.0))
            unchanged = true;
        if (!unchanged) {
            // Pages and pictures have a crop; other items ignore it.
            if (auto* croppable = dynamic_cast<CroppableItem*>(item)) {
                stored = croppable->crop(final_rect);
                cropped = true;
            }
        }
    }
    if (CanvasObjectItem* c = as_canvas(item)) {
        c->set_focus_mode(false, cropped);
        c->set_selection_frozen(false);
        c->update_handles_visibility();
    }
    if (CanvasObjectItem* c = as_canvas(item); c && cropped && !stored && !c->object_id().isEmpty()) {
        // The new size and place go to the case file with the crop; held as
        // interacting so the registry's echo does not move it back.
        if (MatrixSlideObjects* objects = context().matrix) {
            c->set_interacting(true);
            objects->begin_batch_update();
            objects->end_batch_update(c->object_id());
            c->set_interacting(false);
        }
    }
    // Read before the tools are removed below, since the frame then has no scene to ask.
    QGraphicsScene* scene = m_crop->scene() ? m_crop->scene() : m_scene.data();
    if (GlobalStageCanvas* view = live_stage(scene)) {
        view->set_focus_entry_in_progress(false);
        view->adjust_scene_rect();
    }
    for (QGraphicsItem* tool :
         {static_cast<QGraphicsItem*>(m_overlay.data()), static_cast<QGraphicsItem*>(m_crop.data())}) {
        tool->hide();
        // Removing an item hands its ownership back to this controller, which uses it again at the
        // next focus.
        if (tool->scene())
            tool->scene()->removeItem(tool);
    }
    if (scene)
        scene->setProperty("focus_crop_rect", QVariant());
    m_item = nullptr;
    refresh_all_handles();
}

// Leaves through the mode manager; the frame and dimming are taken down in
// on_focus_item_changed(), not here.
void FocusModeController::on_overlay_double_clicked()
{
    if (!m_modes)
        return;
    m_modes->set_mode(ApplicationMode::Select);
    m_modes->set_focus_item(nullptr);
}

void FocusModeController::update_crop_for_page_change()
{
    if (m_item.isNull() || !m_crop || !m_crop->scene())
        return;
    QObject* item = m_item.data();
    if (auto* croppable = dynamic_cast<CroppableItem*>(item))
        croppable->reset_crop_to_full_page();
    // Measured after the crop is reset, so it is the extent of the new page. If that is empty, the
    // frame stays as it was.
    const QRectF full = full_scene_rect(item);
    if (full.isEmpty())
        return;
    // The old page's extent would otherwise limit the new frame.
    m_crop->set_constraint_rect(std::nullopt);
    m_crop->set_snap_bypass(true);
    m_crop->set_rect(QRectF(0, 0, full.width(), full.height()));
    m_crop->setPos(full.topLeft());
    m_crop->set_snap_bypass(false);
    m_crop->set_constraint_rect(full);
    // The whole page becomes the new starting point, so leaving without touching the frame applies
    // no crop.
    m_initial = full;
    m_overlay->set_focus_rect(full);
}

void FocusModeController::refresh_all_handles()
{
    if (m_scene.isNull())
        return;
    for (QGraphicsItem* g : m_scene->items())
        if (auto* c = dynamic_cast<CanvasObjectItem*>(g))
            c->update_handles_visibility();
}
