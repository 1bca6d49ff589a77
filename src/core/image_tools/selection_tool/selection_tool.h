#pragma once

#include "core/image_tools/selection_tool/drag_handler.h"
#include "core/image_tools/selection_tool/flag_gesture.h"
#include "core/image_tools/selection_tool/hierarchy_handler.h"
#include "core/image_tools/selection_tool/selection_handler.h"
#include "core/image_tools/tools/base_tool.h"

#include <QLineF>
#include <QPointer>

#include <optional>

#include <functional>
#include <memory>

class CalloutItem;
#include "core/map_object/map_object_item.h"
class CanvasObjectItem;
class GlobalStageCanvas;
class ModeManager;
class MouseRouter;
class QGraphicsView;
class ResizeScaleManager;
class SceneSyncService;
class SelectionManager;

// The pointer tool of select, focus and paintbrush mode: decides what a left
// press is about (a handle, an object, a line, empty canvas), starts the
// matching gesture, drives it and, at the release, writes the registry,
// pushes one undo step and regroups objects into or out of pages. Presses
// on objects stay unconsumed so that Qt still delivers them to the objects.
class SelectionTool : public BaseTool
{
    Q_OBJECT

public:
    static constexpr double DRAG_Z = 1000000.0;

    SelectionTool(MouseRouter* router, SelectionManager* selection_manager, QObject* parent = nullptr);
    ~SelectionTool() override;

    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_double_click_event(GlobalStageCanvas* view, QMouseEvent* event) override;

    bool cancel_drawing() override;
    void on_mode_changed(ApplicationMode mode) override;
    std::optional<ApplicationMode> get_tool_mode() const override { return ApplicationMode::Select; }
    QString subtype() const override { return m_subtype; }
    void set_subtype(const QString& subtype) override;

    // The view-independent forms the router-less callers use (tests, other
    // views); each answers whether the event was consumed.
    bool press(QGraphicsView* view, QMouseEvent* event);
    bool move(QGraphicsView* view, QMouseEvent* event);
    bool release(QGraphicsView* view, QMouseEvent* event);
    bool double_click(QGraphicsView* view, QMouseEvent* event);

    // Whether a press at the scene point counts as a press on the line:
    // within max(10, pen / 2 + 6) of the stroke, or on a headed end.
    static bool click_near_line(const CanvasObjectItem* item, const QPointF& scene_pos);

    // Entering focus mode on a double-clicked object belongs to focus mode;
    // without this hook the double-click is left to the view. True: consumed.
    using FocusEntry = std::function<bool(CanvasObjectItem* target)>;
    void set_focus_entry(FocusEntry entry) { m_focus_entry = std::move(entry); }
    // Commits a page child's final transform once a drag ends; without it
    // the rows written by the drag stand as they are.
    void set_scene_sync(SceneSyncService* sync);

    // Follows a slide link while the courtroom projector shows: true when
    // the slide switched. The window installs it; without it, or with the
    // projector dark, a press on a linked object selects it as usual.
    using SlideLinkFollower = std::function<bool(const QString& slide_id)>;
    static void set_slide_link_follower(SlideLinkFollower follower);
    // The slide an object links to: its container's `link` property (a map
    // with `slide_id`), else its stored `link` section; empty for none.
    static QString read_link(const CanvasObjectItem* item);

    DragHandler& drag_handler() { return *m_drag; }
    HierarchyHandler& hierarchy_handler() { return *m_hierarchy; }
    SelectionHandler& selection_handler() { return *m_select; }
    ResizeScaleManager& resize_manager() { return *m_resize; }

    // The gesture flags the router and the view read, kept equal to the
    // handlers' own after every event.
    bool is_resizing() const;

private:
    bool do_press(QGraphicsView* view, QMouseEvent* event);
    bool do_move(QGraphicsView* view, QMouseEvent* event);
    bool do_release(QGraphicsView* view, QMouseEvent* event);
    bool do_double_click(QGraphicsView* view, QMouseEvent* event);
    bool leave_focus_by_double_click(ModeManager& modes, CanvasObjectItem* hit, const QPointF& point,
                                     QMouseEvent* event);
    bool handle_focus_press(QGraphicsView* view, QMouseEvent* event, const QList<QGraphicsItem*>& under);
    // A press on a map that the map takes as a gesture of its own (a pin
    // drop, its controls, a pan); a drag keeps the map until release.
    bool start_map_gesture(QGraphicsView* view, QMouseEvent* event, CanvasObjectItem* hit, const QPointF& point);
    QPointer<MapObjectItem> m_map_gesture;
    CanvasObjectItem* pick_clone(const QString& id, const QPointF& scene_pos) const;
    // One step for the gesture; true when the case document stored it (or
    // it moved nothing), so no save of the items' rows follows.
    bool push_drag_step(const DragHandler::Result& result);
    void stamp_interaction(const QList<CanvasObjectItem*>& selected) const;
    void raise_for_drag(CanvasObjectItem* item);
    void settle_after_drag(const QList<CanvasObjectItem*>& selected);
    void sync_flags();
    void schedule_scene_selection_sync(QGraphicsView* view);
    MatrixSlideObjects* reg() const;
    QList<CanvasObjectItem*> selected_items() const;

    // Editing a page's annotation through a callout window: presses and
    // drag frames are translated from the window onto the page.
    bool try_follow_slide_link(CanvasObjectItem* item);
    bool start_portal_edit(QGraphicsView* view, CalloutItem* callout, const QPointF& point, bool shift);
    QPointF translate_through_callout(const QPointF& scene_pos);
    std::optional<ItemHandle> find_handle_through_callout(CalloutItem* callout, const QPointF& local,
                                                          CanvasObjectItem* annotation) const;
    void extract_annotation_from_callout(const QPointF& raw);
    // A stage annotation dragged into a callout's window goes onto its page.
    void absorb_annotation_into_callout(const QPointF& point, QGraphicsView* view);
    void repaint_observing_callouts(QGraphicsView* view);
    void end_portal_edit();
    // A finished painted stroke becomes a stored object on its page (or the
    // stage), selected, and one undo step.
    CanvasObjectItem* place_painted_stroke(QGraphicsView* view, const SelectionHandler::PaintedStroke& stroke);

    QString m_subtype = QStringLiteral("default");
    QPointer<CalloutItem> m_callout;
    QPointer<CanvasObjectItem> m_callout_source;
    std::optional<QPointF> m_last_valid_virtual_pos;
    std::unique_ptr<DragHandler> m_drag;
    std::unique_ptr<ResizeScaleManager> m_resize;
    std::unique_ptr<SelectionHandler> m_select;
    std::unique_ptr<HierarchyHandler> m_hierarchy;
    // Each selected item's placement at the press, for the gesture's undo step.
    QList<QPair<QPointer<CanvasObjectItem>, DragHandler::Placement>> m_press_placements;
    FocusEntry m_focus_entry;
    QPointer<SceneSyncService> m_scene_sync;
    QPointer<CanvasObjectItem> m_last_stroke;
    FlagGesture m_flag_gesture;
};
