/*
 * Shows one slide scene at a time and turns mouse, key, wheel, gesture and drop events into edits,
 * pans and zooms. Mouse and key events are offered to a router before Qt's own handling, though
 * mouse events bypass it while a text edit in the scene has focus. A mouse press opens a batch on
 * the object registry and the release closes it, so the changes of one gesture belong together.
 * New objects are put in the scene, registered under their id and wired to the relay signals,
 * while zoom and fit arithmetic is left to the viewport controller. On-screen painting may be
 * split into bands, with the unpainted remainder tracked between event loop turns.
 */
#include "core/stage/global_stage_canvas.h"

#include "core/stage/kept_hint_scroll_bar.h"
#include "core/stage/slide_back_navigator.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/drops/drag_drop_manager.h"
#include "core/canvas/drops/drop_payload.h"
#include "core/canvas/identity/id_registry.h"
#include "core/canvas/viewport/live_view.h"
#include "core/canvas/viewport/viewport_controller.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/ui/zoom_math.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/overlay_mark.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/canvas_event_router.h"
#include "core/stage/scene_activation_hold.h"
#include "core/stage/stage_background_item.h"
#include "core/stage/stage_object_mounter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QTextEdit>
#include <QToolButton>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <exception>
#include <utility>

namespace {

// Tells whether a scene still needs mouse moves with no button held: one item with hover events or
// a cursor of its own is enough, and the scan stops there. A null scene needs none.
bool scene_takes_hover(const QGraphicsScene* scene)
{
    if (!scene)
        return false;
    const QList<QGraphicsItem*> items = scene->items();
    return std::any_of(items.cbegin(), items.cend(),
                       [](const QGraphicsItem* item) { return item->acceptHoverEvents() || item->hasCursor(); });
}

Logger& logger = get_logger(QStringLiteral("ui.panels.canvas_stage.global_stage_canvas"));

// Exception text goes through redact_text before it is written to the log, so a new catch block
// should log through this helper as well.
QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

} // namespace

// The modes in which on_mode_changed turns on mouse tracking for the view and drops the current
// selection.
const QList<ApplicationMode>& GlobalStageCanvas::drawing_modes()
{
    using M = ApplicationMode;
    // Allocated once and kept until the process ends, so the returned reference stays valid even
    // while other statics are being destroyed.
    static const auto* modes = new QList<ApplicationMode>{M::Highlight, M::Pen,  M::Paintbrush,  M::Line,
                                                          M::Shape,     M::Text, M::FlagTimeline};
    return *modes;
}

// Builds a view that works before any slide is set. The managers taken from the context are merely
// stored here; their signals are connected by set_selection_manager and set_mode_manager, and the
// registry's selection signal is connected directly below.
GlobalStageCanvas::GlobalStageCanvas(QWidget* parent) : QGraphicsView(parent)
{
    // Every scene swap sizes the content, asking both bars for their hints.
    setHorizontalScrollBar(new KeptHintScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new KeptHintScrollBar(Qt::Vertical, this));
    m_startup_scene = new QGraphicsScene(this);
    // Without an index, adding or moving an item costs no tree upkeep and lookups walk the item
    // list, which suits a scene that starts with a single background.
    m_startup_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    // The dark surround of the stage, as a background brush: a style sheet on
    // the view costs a style pass over the whole viewport on every repaint.
    setBackgroundBrush(QColor(0x2B, 0x2B, 0x2B));

    // The second argument is the one create_background calls is_stage_object: false for this
    // placeholder, true for the backgrounds that initialize_scene adds to slides.
    auto* background = new StageBackgroundItem(m_canvas_rect, false);
    m_startup_scene->addItem(background);
    m_canvas_item = background;
    // Qt's setScene is called directly, because set_scene uses the drag manager, the activation
    // hold and the viewport controller, which do not exist yet at this point.
    setScene(m_startup_scene);

    setRenderHints(QPainter::Antialiasing | QPainter::VerticalSubpixelPositioning);
    setSceneRect(m_canvas_rect);
    centerOn(m_canvas_rect.center());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragMode(QGraphicsView::NoDrag);
    // On a resize Qt keeps the scene point at the middle of the view in place, rather than the top
    // left corner.
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setAcceptDrops(true);
    // The background brush is opaque and covers every exposed pixel, so Qt's
    // own fill under it is wasted; and a slide painted in bands keeps the
    // pixels of the bands not painted yet.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    AppContext& ctx = context();
    m_selection_manager = ctx.selection_manager;
    m_undo_manager = ctx.undo_manager;
    m_mode_manager = ctx.mode_manager;
    // The registry the items write through, so a gesture's batch is the one
    // its items see.
    m_matrix = ctx.matrix.data();
    // The background is indexed under the fixed stage id, as create_background does for the ones
    // it makes later.
    if (m_matrix && m_canvas_item)
        m_matrix->index_live(QString::fromLatin1(StageBackgroundItem::STAGE_ID), m_canvas_item);

    m_viewport_controller = std::make_unique<ViewportController>(*this);
    m_object_mounter = std::make_unique<StageObjectMounter>(*this, m_matrix);
    m_activation_hold = new SceneActivationHold(this);
    // Objects that enter the registry by another way than add_to_canvas reach the mounter through
    // this callback.
    m_matrix->on_each_registration(this, [this](const QString& id, CanvasObjectItem* item) {
        m_object_mounter->mount(id, item);
    });
    connect(m_matrix, &MatrixSlideObjects::selection_changed, this, &GlobalStageCanvas::on_selection_changed);

    // Drops work from the start: the import service listens to the relays.
    m_drag_drop_manager = new DragDropManager(this);
    m_drag_drop_manager->set_object_registry(m_matrix);
    connect(m_drag_drop_manager, &DragDropManager::path_dropped, this, &GlobalStageCanvas::path_dropped);
    connect(m_drag_drop_manager, &DragDropManager::replacement_dropped, this, &GlobalStageCanvas::replacement_dropped);

    QPointer<GlobalStageCanvas> self(this);
    // The grid is bound 100 ms later, and either order works: a grid set before the timer fires is
    // bound here, while one set afterwards is bound at once by set_grid, since m_grid_due is true
    // by then.
    QTimer::singleShot(100, this, [self]() {
        if (self.isNull())
            return;
        try {
            self->m_grid_due = true;
            if (GridSystem* grid = self->m_grid) {
                grid->set_target_view(self);
                grid->set_follow_scene_rect(true);
            }
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("grid registration failed: %1").arg(what_of(e)));
        }
    });
}

GlobalStageCanvas::~GlobalStageCanvas()
{
    // Before the start-up scene (an earlier child) goes with the preview in it.
    if (m_drag_drop_manager)
        m_drag_drop_manager->cleanup();
    // The grid may already serve another view, so it is released only while it still targets this
    // one.
    if (m_grid && m_grid->target_view() == this)
        m_grid->set_target_view(nullptr);
}

GridSystem* GlobalStageCanvas::grid() const { return m_grid.data(); }

// Before the start-up timer has fired, the grid is just stored and handed on; binding it to the
// view is left to that timer. A null grid is stored and handed on too, with nothing to bind.
void GlobalStageCanvas::set_grid(GridSystem* grid)
{
    m_grid = grid;
    grid_system::hand_to(this, grid);
    if (grid && m_grid_due) {
        grid->set_target_view(this);
        grid->set_follow_scene_rect(true);
    }
}

QGraphicsItem* GlobalStageCanvas::canvas_item() const
{
    // The background is stored as a QObject and cast back to its concrete type here, so a null
    // pointer gives a null result.
    return dynamic_cast<StageBackgroundItem*>(m_canvas_item.data());
}

// The manager reports items while the registry reports ids. Converting to ids here lets both
// sources end in on_selection_changed, where a repeat of the same list is dropped. Null entries
// are skipped.
void GlobalStageCanvas::set_selection_manager(SelectionManager* manager)
{
    m_selection_manager = manager;
    if (manager) {
        connect(manager, &SelectionManager::selection_changed, this, [this](const QList<CanvasObjectItem*>& items) {
            QStringList ids;
            for (CanvasObjectItem* item : items) {
                if (item)
                    ids.append(item->object_id());
            }
            on_selection_changed(ids);
        });
    }
}

// A change of focus item reruns on_mode_changed with the current mode, so tracking, cursor and
// page items are set up again although the mode itself stayed the same.
void GlobalStageCanvas::set_mode_manager(ModeManager* manager)
{
    m_mode_manager = manager;
    if (!manager)
        return;
    connect(manager, &ModeManager::mode_changed, this, &GlobalStageCanvas::on_mode_changed);
    connect(manager, &ModeManager::focus_item_changed, this, [this](QObject*) {
        if (m_mode_manager)
            on_mode_changed(m_mode_manager->current_mode());
    });
}

// Setting the same manager again returns early, which keeps the mode signal from being connected
// twice. A different one first loses its connections to this view. The drag manager is told of the
// new value even when it is null.
void GlobalStageCanvas::set_stage_manager(ModeStageManager* manager)
{
    if (m_stage_manager == manager)
        return;
    if (m_stage_manager)
        disconnect(m_stage_manager, nullptr, this, nullptr);
    m_stage_manager = manager;
    m_drag_drop_manager->set_stage_manager(manager);
    if (!manager)
        return;
    connect(manager, &ModeStageManager::mode_changed, this, &GlobalStageCanvas::on_stage_mode_changed);
    // The signal reports later changes only, so the mode the manager is already in has to be
    // applied by hand.
    on_stage_mode_changed(manager->current_mode());
}

void GlobalStageCanvas::set_undo_manager(UndoManager* manager) { m_undo_manager = manager; }

void GlobalStageCanvas::set_mouse_router(CanvasEventRouter* router) { m_mouse_router = router; }

void GlobalStageCanvas::set_keyboard_router(CanvasEventRouter* router) { m_keyboard_router = router; }

// refresh_page_items runs the pass on the current scene and emits its answer as
// annotations_presence_changed. An empty function switches that step off.
void GlobalStageCanvas::set_annotation_visibility_pass(std::function<bool(QGraphicsScene*)> pass)
{
    m_annotation_pass = std::move(pass);
}

// The back button is made on the first non-null navigator and reused for later ones. Its click
// handler looks up m_slide_navigator when clicked, so it follows a replaced navigator without
// being connected again.
void GlobalStageCanvas::attach_slide_link_navigator(QObject* navigator)
{
    m_slide_navigator = navigator;
    if (!navigator)
        return;
    if (!m_slide_back_btn) {
        m_slide_back_btn = new QToolButton(this);
        m_slide_back_btn->setText(QStringLiteral("\u2039 ") + qh::tr("Back"));
        m_slide_back_btn->setToolTip(qh::tr("Back to the previous slide  (Esc)"));
        m_slide_back_btn->setCursor(Qt::PointingHandCursor);
        m_slide_back_btn->setStyleSheet(QStringLiteral(
            "QToolButton { border: none; border-radius: 16px; padding: 5px 13px; background: rgba(0,0,0,120); "
            "color: rgba(255,255,255,235); font-size: 14px; }QToolButton:hover { background: rgba(0,0,0,175); }"));
        m_slide_back_btn->adjustSize();
        m_slide_back_btn->hide();
        connect(m_slide_back_btn, &QToolButton::clicked, this, [this]() {
            if (auto* back = qobject_cast<SlideBackNavigator*>(m_slide_navigator.data()))
                back->back();
        });
    }
    // The navigator arrives as a plain QObject, so its signal is found by signature at run time.
    // indexOfSignal gives -1 when there is no such signal; then nothing is connected and a newly
    // made button stays hidden.
    const int changed = navigator->metaObject()->indexOfSignal("can_go_back_changed(bool)");
    const int follow = metaObject()->indexOfSlot("on_can_go_back_changed(bool)");
    if (changed >= 0 && follow >= 0)
        connect(navigator, navigator->metaObject()->method(changed), this, metaObject()->method(follow));
}

void GlobalStageCanvas::on_can_go_back_changed(bool can_go_back)
{
    if (!m_slide_back_btn)
        return;
    // The button is a child of the view and not of the viewport, so it stays 12 pixels from the
    // corner while the slide scrolls. Raising it keeps it above the viewport.
    if (can_go_back) {
        m_slide_back_btn->adjustSize();
        m_slide_back_btn->move(12, 12);
        m_slide_back_btn->raise();
        m_slide_back_btn->show();
    } else {
        m_slide_back_btn->hide();
    }
}

// Makes a background the size of the stage and gives it to the scene, which owns it from then on.
QGraphicsItem* GlobalStageCanvas::create_background(QGraphicsScene* scene, bool is_stage_object)
{
    auto* background = new StageBackgroundItem(m_canvas_rect, is_stage_object);
    // Items have a z value of 0 unless told otherwise, so -10 keeps the page beneath them.
    background->setZValue(-10);
    // The colour is set before the item joins the scene, so the page does not appear with another
    // brush first.
    if (m_stage_manager)
        m_stage_manager->sync_background(background);
    scene->addItem(background);
    if (m_matrix)
        m_matrix->index_live(QString::fromLatin1(StageBackgroundItem::STAGE_ID), background);
    return background;
}

// Can be called again for the same scene: a background that is already there is returned, so going
// back to a slide does not stack a second page on it. A null scene gives null.
QGraphicsItem* GlobalStageCanvas::initialize_scene(QGraphicsScene* scene)
{
    if (!scene)
        return nullptr;
    if (QGraphicsItem* existing = StageBackgroundItem::find_in(scene))
        return existing;
    return create_background(scene, true);
}

// The stage manager decides the page's look; without one the page is plain white. Nothing happens
// while there is no background.
void GlobalStageCanvas::sync_background_brush()
{
    auto* background = dynamic_cast<StageBackgroundItem*>(m_canvas_item.data());
    if (!background)
        return;
    if (m_stage_manager)
        m_stage_manager->sync_background(background);
    else
        background->setBrush(Qt::white);
}

// Swaps the visible slide. The drag preview is cleaned up while the outgoing scene is still
// current, and listeners of scene_changed find the new background, brush and scene rect already in
// place. Null or the scene already shown is ignored.
void GlobalStageCanvas::set_scene(QGraphicsScene* scene)
{
    if (!scene || scene == this->scene())
        return;
    m_drag_drop_manager->cleanup();
    m_activation_hold->swap(this, scene);
    QGraphicsItem* background = initialize_scene(scene);
    // A cast across the two bases of the background item, from its graphics item side to its
    // QObject side. It must come before sync_background_brush, which reads m_canvas_item to find
    // the page to colour.
    m_canvas_item = dynamic_cast<QObject*>(background);
    sync_background_brush();
    adjust_scene_rect();
    viewport()->update();
    emit scene_changed(scene);
    // While painting is held back the refresh waits with it, so several swaps within one turn cost
    // a single refresh.
    if (m_paint_deferred)
        m_page_refresh_deferred = true;
    else
        refresh_page_items();
}

// Holds the viewport still until the event loop comes round again, so the intermediate states of a
// longer change are not drawn. Further calls before the release are absorbed by the flag.
void GlobalStageCanvas::defer_paint_to_next_turn()
{
    if (m_paint_deferred)
        return;
    m_paint_deferred = true;
    viewport()->setUpdatesEnabled(false);
    QTimer::singleShot(0, this, &GlobalStageCanvas::release_deferred_paint);
}

void GlobalStageCanvas::release_deferred_paint()
{
    // The flag is cleared before the work starts, so a second call does nothing, and a scene swap
    // set off by the refresh below is refreshed directly and not deferred again.
    if (!std::exchange(m_paint_deferred, false))
        return;
    // The refresh comes before updates are enabled, so what it changes is part of the one repaint
    // that follows.
    if (std::exchange(m_page_refresh_deferred, false))
        refresh_page_items();
    // Enabled again, the viewport repaints whole, in the turn after this.
    viewport()->setUpdatesEnabled(true);
}

bool GlobalStageCanvas::holds_activation(const QGraphicsScene* scene) const
{
    return m_activation_hold->is_held(scene);
}

void GlobalStageCanvas::forget_parked_scene(const QGraphicsScene* scene) { m_activation_hold->forget(scene); }

void GlobalStageCanvas::relay_item_signals(CanvasObjectItem* item)
{
    // Unique connections: adding the same item twice connects nothing twice.
    connect(item, &CanvasObjectItem::position_changed, this, &GlobalStageCanvas::relay_position, Qt::UniqueConnection);
    connect(item, &CanvasObjectItem::geometry_changed, this, &GlobalStageCanvas::relay_geometry, Qt::UniqueConnection);
}

// A member slot and not a lambda, because Qt::UniqueConnection can recognise duplicates only for
// pointers to member functions.
void GlobalStageCanvas::relay_position(CanvasObjectItem* item, double x, double y)
{
    emit item_position_changed(item, x, y);
}

void GlobalStageCanvas::relay_geometry(CanvasObjectItem* item) { emit item_geometry_changed(item); }

// Places an item and registers it within one registry batch, which is closed on each way out,
// after an exception as well. Failures are logged and not thrown, and the item is returned in any
// case, so a non-null result does not prove that it was placed. An item that already has a scene
// stays in it.
CanvasObjectItem* GlobalStageCanvas::add_to_canvas(CanvasObjectItem* item, bool register_selection)
{
    if (!item)
        return item;
    m_matrix->begin_batch_update();
    try {
        if (!item->scene()) {
            if (!scene()) {
                // This early return skips the close at the end of the function, so the batch has
                // to be closed here.
                close_batch();
                return item;
            }
            scene()->addItem(item);
        }
        // An item without an id is shown but stays unknown to the registry, and so is missing from
        // host_live_items.
        if (!item->object_id().isEmpty())
            m_matrix->register_clone(item->object_id(), item);
        if (register_selection) {
            if (m_selection_manager) {
                m_selection_manager->select_item(item, true);
                // The inspector and the colour routing hear of a placed object.
                m_selection_manager->notify_selection();
            } else if (!item->object_id().isEmpty())
                m_matrix->select(item->object_id(), true);
        }
        item->update_handles();
        item->update_handles_visibility();
        relay_item_signals(item);
        // The callback is asked at the moment of placing, so the item gets whatever document it
        // returns then, not one remembered from earlier.
        if (m_birth_document)
            item->apply_birth_pdf_context(m_birth_document());
        adjust_scene_rect();
        refresh_page_items();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("add_to_canvas failed: %1").arg(what_of(e)));
    }
    close_batch();
    return item;
}

// The quieter counterpart of add_to_canvas: it opens no batch, leaves the selection alone and
// applies no birth context. It does not catch exceptions either, so they reach the caller.
void GlobalStageCanvas::mount_built(CanvasObjectItem* item)
{
    if (!item || !scene())
        return;
    if (!item->scene())
        scene()->addItem(item);
    if (!item->object_id().isEmpty())
        m_matrix->register_clone(item->object_id(), item);
    item->update_handles();
    item->update_handles_visibility();
    relay_item_signals(item);
    adjust_scene_rect();
    refresh_page_items();
}

// Takes the item out of the registry first and then out of its scene. It is not deleted here:
// after removeItem the scene no longer owns it, and the caller has to.
void GlobalStageCanvas::remove_shape(CanvasObjectItem* item)
{
    if (!item)
        return;
    if (!item->object_id().isEmpty())
        m_matrix->unregister_object(item->object_id(), item);
    if (item->scene())
        item->scene()->removeItem(item);
    adjust_scene_rect();
}

void GlobalStageCanvas::center_item_on_canvas(QGraphicsItem* item)
{
    if (!item || m_canvas_rect.isNull())
        return;
    QRectF rect = item->sceneBoundingRect();
    if (rect.isEmpty())
        rect = item->boundingRect();
    // The item is moved by the distance between the two centres. With the stage centre at (960,
    // 540) and the item centred on (100, 40), the offset is (860, 500).
    const QPointF offset = m_canvas_rect.center() - rect.center();
    item->setPos(item->scenePos() + offset);
    adjust_scene_rect();
}

// Takes the scene position at which the visible top left corner should land, which need not be the
// item's origin. Infinite or NaN input is refused before it can reach an item's position.
void GlobalStageCanvas::update_selected_item_position(double x, double y)
{
    if (!scene() || !std::isfinite(x) || !std::isfinite(y))
        return;
    for (QGraphicsItem* item : scene()->selectedItems()) {
        // The corner is taken from the item's own rectangle where there is one. Qt's bounding
        // rectangle of a rect item also covers half the pen width, which would shift the result by
        // that much.
        QPointF anchor = item->boundingRect().topLeft();
        if (auto* canvas_item = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject())) {
            if (const auto rect = canvas_item->item_rect())
                anchor = rect->topLeft();
        } else if (auto* rect_item = dynamic_cast<QGraphicsRectItem*>(item)) {
            anchor = rect_item->rect().topLeft();
        }
        QPointF target(x, y);
        // An item's position is measured in its parent's coordinates, so the scene target is
        // converted first when there is a parent.
        if (item->parentItem())
            target = item->parentItem()->mapFromScene(target);
        // With an anchor at (10, 5) and a target of (100, 50) the origin goes to (90, 45), which
        // puts the visible corner exactly on the target.
        const QPointF position = target - anchor;
        if (position != item->pos())
            item->setPos(position);
    }
}

// Fractions are cut off before clamping, so 1920.9 counts as 1920. NaN and infinity are refused
// first because they have no integer value. The signal carries the clamped size, which may differ
// from the one asked for.
void GlobalStageCanvas::resize_canvas(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    m_canvas_width = zoom_math::clamp_canvas_size(static_cast<long long>(width));
    m_canvas_height = zoom_math::clamp_canvas_size(static_cast<long long>(height));
    m_canvas_rect = QRectF(0, 0, m_canvas_width, m_canvas_height);
    if (auto* background = dynamic_cast<StageBackgroundItem*>(m_canvas_item.data()))
        background->setRect(m_canvas_rect);
    adjust_scene_rect();
    centerOn(m_canvas_rect.center());
    emit canvas_resized(m_canvas_width, m_canvas_height);
}

void GlobalStageCanvas::refresh_page_items()
{
    if (!scene())
        return;
    // While a selected item is being moved the whole refresh is put off, so the annotation pass
    // does not run in the middle of a drag.
    for (QGraphicsItem* item : scene()->selectedItems()) {
        auto* canvas_item = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
        if (canvas_item && canvas_item->is_moving())
            return;
    }
    if (m_annotation_pass) {
        // An exception in the pass or in a directly connected listener is logged, and the repaint
        // below is still requested.
        try {
            emit annotations_presence_changed(m_annotation_pass(scene()));
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("annotation visibility pass failed: %1").arg(what_of(e)));
        }
    }
    viewport()->update();
}

void GlobalStageCanvas::on_selection_changed(const QStringList& ids)
{
    // A case closing clears a selection that was already empty: repainting
    // then drew all of its objects once more on the way out.
    if (ids == m_selected_ids)
        return;
    m_selected_ids = ids;
    viewport()->update();
}

// Fits the view to the focused item again after a resize. The work waits for the next turn, and
// m_refit_pending folds a burst of resizes into one fit. Nothing is scheduled while an editor does
// the fitting itself.
void GlobalStageCanvas::refit_focused_item()
{
    if (m_refit_pending || m_focus_fit_by_editor || !m_mode_manager || !m_mode_manager->is_focus_active())
        return;
    auto* focused = qobject_cast<QGraphicsObject*>(m_mode_manager->focused_item());
    if (!focused || !focused->scene())
        return;
    m_refit_pending = true;
    QPointer<GlobalStageCanvas> self(this);
    QPointer<QGraphicsObject> item(focused);
    QTimer::singleShot(0, this, [self, item]() {
        if (self.isNull())
            return;
        // Cleared before the checks, so that a later resize can schedule a new fit even when this
        // one turns out to be stale.
        self->m_refit_pending = false;
        // Focus may have ended (or moved on) since the resize: the slide's
        // own view, put back on leaving, is not refitted to the old item.
        ModeManager* modes = self->m_mode_manager;
        if (!item.isNull() && item->scene() && modes && modes->is_focus_active() && modes->focused_item() == item)
            self->zoom_to_items({item.data()});
    });
}

// Qt's handler runs first so that the fitting works with the new viewport size. In focus mode the
// focused item is fitted again, unless focus is just being entered; otherwise the slide is kept in
// view. The null test covers a resize that comes before the constructor has made the controller.
void GlobalStageCanvas::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (m_mode_manager && m_mode_manager->is_focus_active()) {
        if (!focus_entry_in_progress)
            refit_focused_item();
    } else if (m_viewport_controller) {
        m_viewport_controller->keep_slide_in_view();
    }
}

// The router learns the new tool first, then tracking and selection are brought in line, and only
// then does it set the cursor and drag mode.
void GlobalStageCanvas::on_mode_changed(ApplicationMode mode)
{
    m_drag_drop_manager->cancel_drag();
    if (m_mouse_router)
        m_mouse_router->set_active_tool(mode);
    // Without tracking, Qt sends moves only while a button is held, so a drawing tool would hear
    // nothing of the pointer before the press.
    const bool drawing = drawing_modes().contains(mode);
    setMouseTracking(drawing);
    // The viewport's tracking also carries the scene's hover (handle
    // cursors), which Qt turned on for hover items: keep it for them.
    viewport()->setMouseTracking(drawing || scene_takes_hover(scene()));
    if (drawing && m_matrix && !m_matrix->get_selection().isEmpty())
        m_matrix->clear_selection();
    if (m_mouse_router)
        m_mouse_router->apply_cursor_and_drag_mode(mode);
    refresh_page_items();
}

void GlobalStageCanvas::on_stage_mode_changed(StageMode mode)
{
    // During a drawing, or with a locked tool, the whole change is skipped, so that neither the
    // scene rect nor the zoom shifts under the stroke.
    if (m_mouse_router && (m_mouse_router->is_drawing() || m_mouse_router->has_persistent_tool()))
        return;
    sync_background_brush();
    adjust_scene_rect();
    if (mode == StageMode::PageViewer) {
        // The united rectangle merely answers whether there is visible content apart from focus
        // tools. The fit itself does not use its size, and an empty page keeps its present zoom.
        QRectF united;
        for (QGraphicsItem* item : host_live_items()) {
            QGraphicsObject* object = item->toGraphicsObject();
            if (item->isVisible() && !(object && object->property("is_focus_tool").toBool()))
                united = united.united(item->sceneBoundingRect());
        }
        if (!united.isEmpty())
            fit_height_in_view();
    }
}

// Paints the given items, or with an empty list the whole slide without its background, onto a
// transparent image. An empty render_rect means the bounds of what is painted. The result is a
// null image without a scene, and a single transparent pixel when there is nothing to paint.
QImage GlobalStageCanvas::render_to_image(const QList<QGraphicsItem*>& items, QList<QGraphicsItem*>* exclude_items,
                                          const QRectF& render_rect)
{
    QGraphicsScene* current = scene();
    if (!current)
        return {};
    QList<QGraphicsItem*> local_excludes;
    // A list passed by the caller is also written to: with an empty item list, the backgrounds
    // found in the scene are appended to it.
    QList<QGraphicsItem*>& excludes = exclude_items ? *exclude_items : local_excludes;
    QList<QGraphicsItem*> painted = items;
    if (items.isEmpty()) {
        for (QGraphicsItem* item : current->items(Qt::AscendingOrder)) {
            if (StageBackgroundItem::is_background_item(item)) {
                if (!excludes.contains(item))
                    excludes.append(item);
            }
        }
        for (QGraphicsItem* item : current->items(Qt::AscendingOrder)) {
            if (!item->isVisible() || excludes.contains(item) || ui_overlay::is_ui_overlay(item) ||
                dynamic_cast<QGraphicsProxyWidget*>(item))
                continue;
            if (item->parentItem())
                continue; // drawn with its parent
            painted.append(item);
        }
    }
    QRectF area = render_rect;
    if (area.isEmpty()) {
        for (QGraphicsItem* item : painted)
            area = area.united(item->sceneBoundingRect());
        // Rounded outwards so that no edge is cut: bounds from (10.4, 5.2) to (99.1, 40.7) become
        // (10, 5) to (100, 41).
        area = QRectF(QPointF(std::floor(area.left()), std::floor(area.top())),
                      QPointF(std::ceil(area.right()), std::ceil(area.bottom())));
    }
    if (painted.isEmpty() || area.isEmpty()) {
        QImage empty(1, 1, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }
    // Keep renders bounded: a huge stage is drawn scaled down.
    constexpr double MAX_SIDE = 16384.0;
    // Limits the longer side and never enlarges. An area of 32768 by 8192 gets a factor of 0.5 and
    // an image of 16384 by 4096, while a smaller area keeps a factor of 1.
    const double factor = std::min(1.0, MAX_SIDE / std::max(area.width(), area.height()));
    QImage image(std::max(1, int(std::ceil(area.width() * factor))),
                 std::max(1, int(std::ceil(area.height() * factor))), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(factor, factor);
    // Painter operations apply to the coordinates in reverse order of the calls, so a scene point
    // is shifted first and scaled second, which puts the area's top left corner on pixel (0, 0).
    painter.translate(-area.topLeft());
    const QTransform base = painter.transform();
    // Draws an item and then its children from low to high z; the stable sort leaves children of
    // equal z in the order childItems gives. A hidden or excluded item takes its whole subtree
    // with it, in an explicit list too.
    std::function<void(QGraphicsItem*)> paint_tree = [&](QGraphicsItem* item) {
        if (!item->isVisible() || excludes.contains(item) || ui_overlay::is_ui_overlay(item))
            return;
        painter.save();
        // The full scene transform is combined with the base each time. Since it already includes
        // the parents, nothing may be carried over from the parent's painter state.
        painter.setTransform(item->sceneTransform() * base);
        QStyleOptionGraphicsItem option;
        // The exposed rectangle is empty by default, and an item that limits its drawing to it
        // would paint nothing.
        option.exposedRect = item->boundingRect();
        item->paint(&painter, &option, nullptr);
        painter.restore();
        QList<QGraphicsItem*> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](QGraphicsItem* a, QGraphicsItem* b) { return a->zValue() < b->zValue(); });
        for (QGraphicsItem* child : children)
            paint_tree(child);
    };
    for (QGraphicsItem* item : painted)
        paint_tree(item);
    // Painting is ended before the image is handed out, so that no active painter is still
    // attached to it.
    painter.end();
    return image;
}

// Viewport operations: the controller holds the arithmetic.
void GlobalStageCanvas::adjust_scene_rect() { m_viewport_controller->adjust_scene_rect(); }
// The optional clamp is applied to the requested zoom before the controller sees it, as zoom_to
// does for the wheel and pinch.
void GlobalStageCanvas::set_zoom(double zoom, bool center_on_selection)
{
    m_viewport_controller->set_zoom(m_zoom_clamp ? m_zoom_clamp(zoom) : zoom, center_on_selection);
}
void GlobalStageCanvas::zoom_to_items(const QList<QGraphicsItem*>& items)
{
    m_viewport_controller->zoom_to_items(items);
}
void GlobalStageCanvas::fit_canvas_in_view() { m_viewport_controller->fit_canvas_in_view(); }
void GlobalStageCanvas::fit_height_in_view() { m_viewport_controller->fit_height_in_view(); }
void GlobalStageCanvas::fit_slide_in_view() { m_viewport_controller->fit_slide_in_view(); }
void GlobalStageCanvas::center_on_canvas() { m_viewport_controller->center_on_canvas(); }
CanvasStateNode GlobalStageCanvas::get_viewport_state() const { return m_viewport_controller->get_viewport_state(); }
void GlobalStageCanvas::set_viewport_state(const CanvasStateNode& state)
{
    m_viewport_controller->set_viewport_state(state);
}
void GlobalStageCanvas::set_viewport_state(const QVariantMap& state)
{
    m_viewport_controller->set_viewport_state(state);
}

// A canvas object chooses its own rectangle for fitting; other items are fitted by their bounds in
// the scene.
QRectF GlobalStageCanvas::host_fit_rect(QGraphicsItem* item) const
{
    if (auto* canvas_item = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject()))
        return canvas_item->get_focus_fit_rect();
    return item->sceneBoundingRect();
}

ModeStageManager* GlobalStageCanvas::host_stage_manager() const { return m_stage_manager; }

QAbstractGraphicsShapeItem* GlobalStageCanvas::host_background()
{
    return dynamic_cast<StageBackgroundItem*>(m_canvas_item.data());
}

bool GlobalStageCanvas::host_focus_active() const { return m_mode_manager && m_mode_manager->is_focus_active(); }

QList<QGraphicsItem*> GlobalStageCanvas::host_selected_items() const
{
    QList<QGraphicsItem*> items;
    if (m_selection_manager) {
        for (CanvasObjectItem* item : m_selection_manager->get_selected_items()) {
            if (item)
                items.append(item);
        }
    }
    return items;
}

// Returns the canvas objects in the current scene whose id the registry holds. Items without an id
// or no longer registered are left out, as are graphics items of other types.
QList<QGraphicsItem*> GlobalStageCanvas::host_live_items() const
{
    QList<QGraphicsItem*> items;
    if (!scene())
        return items;
    for (QGraphicsItem* item : scene()->items()) {
        auto* canvas_item = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
        if (canvas_item && !canvas_item->object_id().isEmpty() && m_matrix->has_object(canvas_item->object_id()))
            items.append(item);
    }
    return items;
}

// Zooms about the pointer for the wheel and the pinch gesture. When clamp_wheel_target gives no
// value, neither the view nor the stored zoom changes and no signal is sent.
void GlobalStageCanvas::zoom_to(double target)
{
    const double current = zoom_math::effective_scale(transform().m11());
    const auto next = zoom_math::clamp_wheel_target(current, m_zoom_clamp ? m_zoom_clamp(target) : target);
    if (!next)
        return;
    const ViewportAnchor anchor = transformationAnchor();
    // The anchor is switched just for this one scaling, so the scene point under the pointer stays
    // put, and is then put back for other zooms.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // scale multiplies the present transform, so the ratio is passed: from 1.2 to a target of 1.5
    // it is 1.25.
    scale(*next / current, *next / current);
    setTransformationAnchor(anchor);
    m_zoom_factor = *next;
    emit zoom_changed(*next);
}

void GlobalStageCanvas::pan_by(double dx, double dy)
{
    m_free_pan = true;
    // Room to pan beyond the stage: the visible area grown four times over.
    const QRectF visible = mapToScene(viewport()->rect()).boundingRect();
    // A visible area of 800 by 600 at the origin gives room from -3200 to 4000 across and from
    // -2400 to 3000 down.
    const QRectF room = visible.adjusted(-4 * visible.width(), -4 * visible.height(), 4 * visible.width(),
                                         4 * visible.height());
    // The scene rect can only grow here, and it must do so before the bars are set, because a
    // scroll bar cuts its value to its current range.
    setSceneRect(sceneRect().united(room));
    // Subtracted because the content follows the gesture: a positive dx moves the slide to the
    // right, which means a lower scroll value.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - static_cast<int>(std::lround(dx)));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(std::lround(dy)));
}

// Tolerates a batch that is already closed, because a failed press closes it at once and the
// release that follows asks again. A failure while closing is logged and goes no further.
void GlobalStageCanvas::close_batch()
{
    try {
        if (m_matrix->is_batch_updating())
            m_matrix->end_batch_update();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("closing the registry batch failed: %1").arg(what_of(e)));
    }
}

// Offers an event to a router and answers whether it is done with. A missing router leaves it to
// the caller. A router that throws counts as having consumed it, so Qt does not handle a
// half-processed event a second time, and no exception runs on into the event loop.
bool GlobalStageCanvas::route(CanvasEventRouter* router, QEvent* event, const char* what, bool close_batch_on_failure)
{
    if (!router)
        return false;
    try {
        return router->handle_event(this, event);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(what), what_of(e)));
    } catch (...) {
        logger.error(QStringLiteral("%1 failed").arg(QString::fromLatin1(what)));
    }
    if (close_batch_on_failure)
        close_batch();
    event->accept();
    return true;
}

void GlobalStageCanvas::mousePressEvent(QMouseEvent* event)
{
    // While text is being edited, the press goes to the editor alone: no router, and no batch that
    // would stay open through the typing.
    if (live_view_rules::text_edit_has_focus(scene())) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // Opened before the router sees the press, so that changes made by the press itself are
    // already inside the batch. mouseReleaseEvent closes it; if handling the press fails, it is
    // closed right away.
    m_matrix->begin_batch_update();
    // A press on the slide stays with the canvas, whoever takes it: passed up
    // to the window, it started a drag of the dock seam that a selection had
    // just moved under the pointer, and the canvas's release never ended it
    // (the window then kept every dock where it was).
    if (route(m_mouse_router, event, "mouse press", true)) {
        event->accept();
        return;
    }
    try {
        QGraphicsView::mousePressEvent(event);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("mouse press failed: %1").arg(what_of(e)));
        close_batch();
    }
    event->accept();
}

void GlobalStageCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!live_view_rules::text_edit_has_focus(scene()) && route(m_mouse_router, event, "mouse move", false))
        return;
    QGraphicsView::mouseMoveEvent(event);
}

// Qt sends the double click in place of a second press, so no batch is opened for it. The release
// that follows still calls close_batch, which copes with that.
void GlobalStageCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!live_view_rules::text_edit_has_focus(scene()) && route(m_mouse_router, event, "double click", false))
        return;
    QGraphicsView::mouseDoubleClickEvent(event);
}

void GlobalStageCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (live_view_rules::text_edit_has_focus(scene())) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    if (!route(m_mouse_router, event, "mouse release", false)) {
        try {
            QGraphicsView::mouseReleaseEvent(event);
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("mouse release failed: %1").arg(what_of(e)));
        }
    }
    // Reached whether the router took the release, Qt handled it or either of them failed, so an
    // error does not leave the gesture's batch open.
    close_batch();
    viewport()->update();
}

void GlobalStageCanvas::keyPressEvent(QKeyEvent* event)
{
    if (route(m_keyboard_router, event, "key press", false)) {
        event->accept();
        return;
    }
    // An Escape no one took (the canvas commands take it while it is bound
    // to Clear) goes back along a followed slide link, else ends a drag.
    if (event->key() == Qt::Key_Escape) {
        auto* navigator = qobject_cast<SlideBackNavigator*>(m_slide_navigator.data());
        if (navigator && navigator->can_go_back()) {
            navigator->back();
            event->accept();
            return;
        }
        // The key is not used up by this: after the drag is cancelled, the Escape still goes on to
        // Qt's own handling.
        m_drag_drop_manager->cancel_drag();
    }
    QGraphicsView::keyPressEvent(event);
}

void GlobalStageCanvas::keyReleaseEvent(QKeyEvent* event)
{
    if (route(m_keyboard_router, event, "key release", false)) {
        event->accept();
        return;
    }
    QGraphicsView::keyReleaseEvent(event);
}

// The canvas takes the keyboard as soon as the pointer enters, so keys work without a click first,
// unless the user is typing in a text or number field.
void GlobalStageCanvas::enterEvent(QEnterEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    const bool typing = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
    if (!typing)
        setFocus(Qt::MouseFocusReason);
    QGraphicsView::enterEvent(event);
}

// Pans without Ctrl and zooms with it.
void GlobalStageCanvas::wheelEvent(QWheelEvent* event)
{
    const QPoint pixel = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Pixel deltas are exact and are preferred on each axis, with the angle as fallback. A
        // usual wheel notch has an angle of 120 and no pixel delta, so it pans by 120 pixels.
        const double dx = pixel.x() != 0 ? pixel.x() : angle.x();
        const double dy = pixel.y() != 0 ? pixel.y() : angle.y();
        if (dx != 0 || dy != 0)
            pan_by(dx, dy);
        event->accept();
        return;
    }
    // For zooming the vertical angle comes first, then the horizontal one, then the vertical pixel
    // delta. If these are zero there is nothing to zoom by, and Qt gets the event.
    const double delta = angle.y() != 0 ? angle.y() : angle.x() != 0 ? angle.x() : pixel.y();
    if (delta == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    zoom_to(zoom_math::wheel_target(transform().m11(), delta));
    event->accept();
}

bool GlobalStageCanvas::is_painting_in_bands() const { return m_piecewise.owes() && viewport()->isVisible(); }

// Paints either the whole exposed region or the part that m_piecewise hands out for now. What is
// left over stays owed, and a timer brings the next paint until nothing is owed.
void GlobalStageCanvas::paintEvent(QPaintEvent* event)
{
    // A render or grab of the view (window snapshots, compare panes) is
    // painted whole, in this call, and leaves what the screen is owed.
    if (!scene() || !paints_to_screen()) {
        QGraphicsView::paintEvent(event);
        return;
    }
    const QRegion exposed = event->region();
    // The slide's objects (its stacking order, kept by the registry) lie
    // mostly on its page.
    const int objects = m_matrix ? int(m_matrix->get_z_stack().size()) : 0;
    const QRect page = mapFromScene(m_canvas_rect).boundingRect();
    const QRegion now = m_piecewise.take(exposed, objects, page);
    // The flag is used up by this paint, split or not. The fill comes before the band, since its
    // bounding rectangle may overlap the band, and its painter ends with the block, because Qt
    // opens another on the same viewport below.
    if (std::exchange(m_shown_lost, false) && now != exposed) {
        // Nothing of this slide is on screen to keep: the bands to come
        // start from the empty surround.
        QPainter painter(viewport());
        painter.fillRect((exposed - now).boundingRect(), backgroundBrush());
    }
    QElapsedTimer clock;
    clock.start();
    if (now == exposed) {
        QGraphicsView::paintEvent(event);
    } else if (!now.isEmpty()) {
        // Qt's view paints just the region of the event it is given, so a narrower event is enough
        // to draw one band.
        QPaintEvent band(now);
        QGraphicsView::paintEvent(&band);
    }
    // Reports the time spent in milliseconds: 8,000,000 nanoseconds are passed on as 8.
    m_piecewise.painted(double(clock.nsecsElapsed()) / 1e6);
    // The next band waits for a turn of its own, on a zero timer: posted, it
    // ran among the next pass's posted events, before that pass's timers, so
    // two bands and what came between them were one wait of the window.
    if (m_piecewise.owes()) {
        if (!m_band_timer) {
            m_band_timer = new QTimer(this);
            m_band_timer->setSingleShot(true);
            m_band_timer->setInterval(0);
            connect(m_band_timer, &QTimer::timeout, this, &GlobalStageCanvas::paint_owed_band);
        }
        if (!m_band_timer->isActive())
            m_band_timer->start();
    }
}

void GlobalStageCanvas::paint_owed_band()
{
    // Painted now rather than at the window's next frame: the bands of one
    // slide follow each other in consecutive turns.
    m_piecewise.keep_within(viewport()->rect());
    // repaint runs paintEvent within this call, and that starts the timer again while more is
    // owed.
    if (m_piecewise.owes() && viewport()->isVisible())
        viewport()->repaint(m_piecewise.owed());
}

// During a render or grab, Qt redirects painting on the viewport to another device. A short-lived
// painter shows where it really goes: to the window's backing store, or elsewhere. It must end
// before paintEvent starts painting.
bool GlobalStageCanvas::paints_to_screen()
{
    QBackingStore* store = viewport()->backingStore();
    if (!store)
        return false;
    const QPainter probe(viewport());
    return probe.paintEngine() && probe.paintEngine()->paintDevice() == store->paintDevice();
}

void GlobalStageCanvas::scrollContentsBy(int dx, int dy)
{
    // The viewport's pixels move with the scroll, those still owed a band
    // with them.
    m_piecewise.scrolled(isRightToLeft() ? -dx : dx, dy);
    m_piecewise.keep_within(viewport()->rect());
    QGraphicsView::scrollContentsBy(dx, dy);
}

bool GlobalStageCanvas::viewportEvent(QEvent* event)
{
    // Showing, resizing or hiding costs the viewport its earlier pixels, so the next split paint
    // has to clear the rest first. Hiding also drops what is owed, because showing again exposes
    // the viewport afresh.
    switch (event->type()) {
    case QEvent::Show:
        m_shown_lost = true;
        break;
    case QEvent::Resize:
        m_shown_lost = true;
        m_piecewise.keep_within(QRect(QPoint(0, 0), static_cast<QResizeEvent*>(event)->size()));
        break;
    case QEvent::Hide:
        m_piecewise.clear();
        m_shown_lost = true;
        break;
    default:
        break;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // A pinch reports its change as a fraction of the present scale: a value of 0.1 at
            // scale 2 asks for 2.2.
            zoom_to(zoom_math::effective_scale(transform().m11()) * (1.0 + gesture->value()));
            event->accept();
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

// A flag-type drag is accepted here without involving the drag manager, which gets the other
// drags. Its exceptions are logged and do not leave the handler.
void GlobalStageCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // A flag type has a name; an empty payload is no flag-type drag.
    if (event->mimeData() && !event->mimeData()->data(QString::fromLatin1(drop_payload::FLAG_TYPE_MIME)).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    try {
        m_drag_drop_manager->handle_drag_enter(event);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("drag enter failed: %1").arg(what_of(e)));
    }
}

void GlobalStageCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    // A flag type has a name; an empty payload is no flag-type drag.
    if (event->mimeData() && !event->mimeData()->data(QString::fromLatin1(drop_payload::FLAG_TYPE_MIME)).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    try {
        m_drag_drop_manager->handle_drag_move(event);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("drag move failed: %1").arg(what_of(e)));
    }
}

void GlobalStageCanvas::dragLeaveEvent(QDragLeaveEvent* event) { m_drag_drop_manager->handle_drag_leave(event); }

void GlobalStageCanvas::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // The flag handler needs a callback and a named flag type, and it may still decline by
    // returning false. In each of these cases the drop goes on to the drag manager. The drop point
    // is converted from viewport to scene coordinates for it.
    if (mime && m_flag_type_drop && !mime->data(QString::fromLatin1(drop_payload::FLAG_TYPE_MIME)).isEmpty() &&
        m_flag_type_drop(mime, mapToScene(event->position().toPoint()))) {
        event->acceptProposedAction();
        return;
    }
    try {
        m_drag_drop_manager->handle_drop(event);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("drop failed: %1").arg(what_of(e)));
        // A drop that fails halfway still has its drag state cleaned up, so no preview stays
        // behind in the scene.
        m_drag_drop_manager->cleanup();
    }
}
