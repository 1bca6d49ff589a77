#pragma once

#include "core/canvas/drops/drag_drop_manager.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/selection/selection_manager.h"
#include "core/undo/undo_manager.h"
#include "core/stage/canvas_event_router.h"
#include "core/stage/piecewise_paint.h"

#include "core/canvas/viewport/viewport_host.h"
#include "core/presentation/canvas_state_node.h"

#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QToolButton>

#include <functional>
#include <memory>

struct BirthDocument;
class CanvasEventRouter;
class CanvasObjectItem;
class DragDropManager;
class GridSystem;
class MatrixSlideObjects;
class ModeManager;
class QMimeData;
class ModeStageManager;
class SceneActivationHold;
class SelectionManager;
class StageObjectMounter;
class QTimer;
class UndoManager;
class ViewportController;

// The one editable view of the application. It shows the active slide's
// scene, keeps the white stage background in every scene, is the single
// entry of mouse, key, wheel and drop input on the canvas, and relays item
// signals to the panels. One mouse gesture is one registry batch.
class GlobalStageCanvas : public QGraphicsView, public ViewportHost
{
    Q_OBJECT
    Q_PROPERTY(int canvas_width READ canvas_width)
    Q_PROPERTY(int canvas_height READ canvas_height)

public:
    explicit GlobalStageCanvas(QWidget* parent = nullptr);
    ~GlobalStageCanvas() override;

    int canvas_width() const { return m_canvas_width; }
    int canvas_height() const { return m_canvas_height; }
    QRectF canvas_rect() const { return m_canvas_rect; }
    QGraphicsItem* canvas_item() const;
    double zoom_factor() const { return m_zoom_factor; }
    QStringList selected_ids() const { return m_selected_ids; }
    QGraphicsScene* startup_scene() const { return m_startup_scene; }

    // Wiring, once, in this order; each may be null.
    void set_selection_manager(SelectionManager* manager);
    void set_mode_manager(ModeManager* manager);
    void set_stage_manager(ModeStageManager* manager);
    void set_undo_manager(UndoManager* manager);
    // The window's grid: it shows over this view, and what the view shows
    // snaps to it (grid_system::of).
    void set_grid(GridSystem* grid);
    GridSystem* grid() const;
    void set_mouse_router(CanvasEventRouter* router);
    void set_keyboard_router(CanvasEventRouter* router);
    // The annotation visibility pass; answers whether the page carries
    // annotations. Without one the presence is not announced.
    void set_annotation_visibility_pass(std::function<bool(QGraphicsScene*)> pass);
    // The document open in the PDF viewer, stamped on every item added on
    // its own; without it items are added unstamped.
    void set_birth_document(std::function<BirthDocument()> current) { m_birth_document = std::move(current); }
    // A dropped flag type (payload, scene point): true when it was placed;
    // false hands the drop to the ordinary drop handling.
    void set_flag_type_drop(std::function<bool(const QMimeData*, const QPointF&)> place)
    {
        m_flag_type_drop = std::move(place);
    }
    // The followed-slide-links navigator: offers back() and can_go_back(),
    // announces can_go_back_changed(bool). Escape goes back along it first.
    void attach_slide_link_navigator(QObject* navigator);
    QToolButton* slide_link_back_button() const { return m_slide_back_btn; }

    SelectionManager* selection_manager() const { return m_selection_manager; }
    ModeManager* mode_manager() const { return m_mode_manager; }
    UndoManager* undo_manager() const { return m_undo_manager; }
    ModeStageManager* stage_manager() const { return m_stage_manager; }
    CanvasEventRouter* mouse_router() const { return m_mouse_router; }
    DragDropManager* drag_drop_manager() const { return m_drag_drop_manager; }
    ViewportController& viewport_controller() { return *m_viewport_controller; }

    void set_scene(QGraphicsScene* scene);
    // The view paints its scene in the next turn of the event loop, not in
    // this one: a switch to a slide of thousands of objects and its paint
    // in one turn held the window past a frame. The page items' visibility
    // pass of a scene set meanwhile runs in that turn too.
    void defer_paint_to_next_turn();
    // Whether a scene left by this view keeps its activation for its return.
    bool holds_activation(const QGraphicsScene* scene) const;
    // A scene this view parked that is retired for good (its case closed).
    void forget_parked_scene(const QGraphicsScene* scene);
    QGraphicsItem* initialize_scene(QGraphicsScene* scene);
    CanvasObjectItem* add_to_canvas(CanvasObjectItem* item, bool register_selection = true);
    // An item built from its stored row, mounted as add_to_canvas mounts one
    // but inside the caller's registry batch, if any: closing a batch saves
    // every item's position, and a stored row needs no save.
    void mount_built(CanvasObjectItem* item);
    void remove_shape(CanvasObjectItem* item);
    void center_item_on_canvas(QGraphicsItem* item);
    void update_selected_item_position(double x, double y);
    // Width and height are clamped to 1..100000.
    void resize_canvas(double width, double height);
    void refresh_page_items();
    void refresh_visibility() { refresh_page_items(); }
    void on_selection_changed(const QStringList& ids);
    // Fits the focused item on the next event-loop turn; requests while one
    // is pending (the fit's own resize included) are dropped.
    void refit_focused_item();
    // Set while focus mode is being entered, which places the item itself.
    void set_focus_entry_in_progress(bool on) { focus_entry_in_progress = on; }
    bool is_focus_entry_in_progress() const { return focus_entry_in_progress; }
    // Set while a full-canvas editor fits the focused item itself (a
    // timeline's width, not its whole box): a resize leaves the fit to it.
    void set_focus_fit_by_editor(bool on) { m_focus_fit_by_editor = on; }
    // A full-canvas editor bounding every zoom route while it is open; empty: none.
    void set_zoom_clamp(std::function<double(double)> clamp) { m_zoom_clamp = std::move(clamp); }
    void on_mode_changed(ApplicationMode mode);
    void on_stage_mode_changed(StageMode mode);
    QImage render_to_image(const QList<QGraphicsItem*>& items = {}, QList<QGraphicsItem*>* exclude_items = nullptr,
                           const QRectF& render_rect = {});

    // Viewport operations.
    void adjust_scene_rect();
    void set_zoom(double zoom, bool center_on_selection = false);
    void zoom_to_items(const QList<QGraphicsItem*>& items);
    void fit_canvas_in_view();
    void fit_height_in_view();
    void fit_slide_in_view();
    void center_on_canvas();
    CanvasStateNode get_viewport_state() const;
    void set_viewport_state(const CanvasStateNode& state);
    void set_viewport_state(const QVariantMap& state);
    void zoom_to(double target);
    void pan_by(double dx, double dy);

    // Drag pan state (the pan controller's flags, kept here).
    bool is_panning() const { return m_is_panning; }
    void set_panning(bool on) { m_is_panning = on; }
    bool free_pan() const { return m_free_pan; }

    // ViewportHost.
    QGraphicsView* host_view() override { return this; }
    QRectF host_canvas_rect() const override { return m_canvas_rect; }
    int host_canvas_width() const override { return m_canvas_width; }
    int host_canvas_height() const override { return m_canvas_height; }
    double host_zoom_factor() const override { return m_zoom_factor; }
    void host_store_zoom_factor(double zoom) override { m_zoom_factor = zoom; }
    void host_announce_zoom(double zoom) override { emit zoom_changed(zoom); }
    void host_resize_canvas(double width, double height) override { resize_canvas(width, height); }
    ModeStageManager* host_stage_manager() const override;
    QAbstractGraphicsShapeItem* host_background() override;
    bool host_focus_active() const override;
    bool host_has_selection_manager() const override { return !m_selection_manager.isNull(); }
    QList<QGraphicsItem*> host_selected_items() const override;
    QList<QGraphicsItem*> host_live_items() const override;
    bool host_is_panning() const override { return m_is_panning; }
    bool host_free_pan() const override { return m_free_pan; }
    void host_set_free_pan(bool on) override { m_free_pan = on; }
    QRectF host_fit_rect(QGraphicsItem* item) const override;

    static const QList<ApplicationMode>& drawing_modes();

    // True while a slide too large for one turn is still being painted in
    // bands (some of the viewport still shows what it showed before).
    bool is_painting_in_bands() const;

signals:
    void item_position_changed(QGraphicsItem* item, double x, double y);
    void item_geometry_changed(QGraphicsItem* item);
    void path_dropped(const QString& path, const QPointF& scene_point);
    void replacement_dropped(CanvasObjectItem* target, const QString& path, const QPointF& scene_point);
    void canvas_resized(double width, double height);
    void zoom_changed(double zoom);
    void scene_changed(QGraphicsScene* scene);
    void annotations_presence_changed(bool present);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private slots:
    void relay_position(CanvasObjectItem* item, double x, double y);
    void relay_geometry(CanvasObjectItem* item);
    void on_can_go_back_changed(bool can_go_back);

private:
    bool focus_entry_in_progress = false;
    bool m_focus_fit_by_editor = false;
    std::function<double(double)> m_zoom_clamp;
    QGraphicsItem* create_background(QGraphicsScene* scene, bool is_stage_object);
    void sync_background_brush();
    void relay_item_signals(CanvasObjectItem* item);
    // Runs a router step of an event handler; a failure is logged and the
    // open registry batch closed, never let out into the event loop.
    bool route(CanvasEventRouter* router, QEvent* event, const char* what, bool close_batch_on_failure);
    void close_batch();

    QPointer<QGraphicsScene> m_startup_scene;
    int m_canvas_width = 1920;
    int m_canvas_height = 1080;
    QRectF m_canvas_rect{0, 0, 1920, 1080};
    double m_zoom_factor = 1.0;
    QStringList m_selected_ids;
    QPointer<QObject> m_canvas_item; // the background (a StageBackgroundItem)
    MatrixSlideObjects* m_matrix = nullptr;
    QPointer<SelectionManager> m_selection_manager;
    QPointer<ModeManager> m_mode_manager;
    QPointer<ModeStageManager> m_stage_manager;
    QPointer<UndoManager> m_undo_manager;
    QPointer<CanvasEventRouter> m_mouse_router;
    QPointer<CanvasEventRouter> m_keyboard_router;
    QPointer<DragDropManager> m_drag_drop_manager;
    QPointer<GridSystem> m_grid;
    // The grid shows over this view from a moment after it is built.
    bool m_grid_due = false;
    std::function<bool(QGraphicsScene*)> m_annotation_pass;
    std::function<BirthDocument()> m_birth_document;
    std::function<bool(const QMimeData*, const QPointF&)> m_flag_type_drop;
    std::unique_ptr<ViewportController> m_viewport_controller;
    std::unique_ptr<StageObjectMounter> m_object_mounter;
    // Slide scenes are swapped in and out of the view without Qt's
    // activation walk over all their items.
    SceneActivationHold* m_activation_hold = nullptr;
    void release_deferred_paint();
    bool m_paint_deferred = false;
    void paint_owed_band();
    bool paints_to_screen();
    PiecewisePaint m_piecewise;
    QTimer* m_band_timer = nullptr;
    // The viewport's pixels are not what it last painted (shown afresh or
    // resized): the part of a band paint left owed is cleared, not kept.
    bool m_shown_lost = true;
    bool m_page_refresh_deferred = false;
    bool m_is_panning = false;
    bool m_free_pan = false;
    bool m_refit_pending = false;
    QPointer<QObject> m_slide_navigator;
    QPointer<QToolButton> m_slide_back_btn;
};
