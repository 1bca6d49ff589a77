#pragma once

#include "core/stage/canvas_event_router.h"
#include "core/modes/app_mode.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class AnnotationManager;
class CanvasPanController;
class ContextMenuService;
class GlobalStageCanvas;
class MatrixSlideObjects;
class ModeManager;
class QMouseEvent;
class SelectionManager;
class ToolHandler;

// Hands the canvas view's mouse and key events to the tool of the active
// mode. Guards run first, in order: key events go straight to the tool; a
// mode transition or the busy flag swallows mouse events; the right button
// resets the drawing tools and opens the context menu; a pan takes its
// gesture; drawing tools are refused while the transcript editor owns the
// view. Nothing here throws into the event loop.
class MouseRouter : public CanvasEventRouter
{
    Q_OBJECT

public:
    // The tools that may not draw while the transcript editor owns the view.
    static const QList<ApplicationMode>& TRANSCRIPT_REFUSED_TOOLS();
    // The tools whose hovering previews a page's hidden annotations.
    static const QList<ApplicationMode>& HOVER_PREVIEW_TOOLS();

    // Without a mode manager, the `mode_manager` slot of context, else the
    // process-wide one. Entering "select" resets the tools.
    explicit MouseRouter(ModeManager* mode_manager = nullptr, QObject* parent = nullptr);
    ~MouseRouter() override;

    // Registration; a later handler for the same mode replaces the earlier.
    void register_tool_handler(ApplicationMode tool, ToolHandler* handler);
    ToolHandler* tool_handler(ApplicationMode tool) const;

    ApplicationMode active_tool() const { return m_active_tool; }
    void set_active_tool(ApplicationMode tool) override { m_active_tool = tool; }

    void set_selection_manager(SelectionManager* manager);
    SelectionManager* selection_manager() const;
    void set_context_menu_service(ContextMenuService* service);
    void set_pan_controller(CanvasPanController* controller);
    CanvasPanController* pan_controller() const;
    // The registry read by is_drawing and the hover preview; context's
    // `matrix` slot, else the process-wide one, when not set.
    void set_matrix(MatrixSlideObjects* matrix);
    // The view the cursor and drag mode apply to when the view does not name
    // itself; context's `canvas` slot when not set.
    void set_view(GlobalStageCanvas* view);
    // The modes it routes by (given, else the context's at construction).
    ModeManager* mode_manager() const;
    // The hover preview shows a page's hidden annotations through it.
    void set_annotation_manager(AnnotationManager* annotations);

    bool handle_event(GlobalStageCanvas* view, QEvent* event) override;

    // Sets the busy flag for its lifetime and puts the previous value back,
    // so guards nest.
    class BusyGuard
    {
    public:
        explicit BusyGuard(MouseRouter& router) : m_router(&router), m_previous(router.m_is_busy)
        {
            router.m_is_busy = true;
        }
        ~BusyGuard()
        {
            if (m_router)
                m_router->m_is_busy = m_previous;
        }
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;

    private:
        QPointer<MouseRouter> m_router;
        bool m_previous;
    };
    [[nodiscard]] BusyGuard busy() { return BusyGuard(*this); }
    bool is_busy() const { return m_is_busy; }
    // For work that outlives one scope (white-pixel removal's background job).
    void set_busy(bool busy) { m_is_busy = busy; }

    bool is_dragging(const std::optional<QString>& object_id = std::nullopt) const;
    // Whether the tool in use is in the middle of moving or resizing objects
    // (the button still down).
    bool is_interacting() const;
    bool is_drawing() const override;
    bool has_persistent_tool() const override;
    bool set_tool_persistent(ApplicationMode tool) override;

    // Every idle handler becomes one-shot and has its gesture cancelled.
    void reset_tools();
    // The global reset: back to select mode (refused while a batch is
    // open), then reset_tools.
    void reset_all_drawing_tools();

    void apply_cursor_and_drag_mode(ApplicationMode mode) override;
    void apply_cursor_and_drag_mode(GlobalStageCanvas* view, ApplicationMode mode);

private:
    ModeManager* modes() const;
    MatrixSlideObjects* registry() const;
    bool route_mouse(GlobalStageCanvas* view, QMouseEvent* event);
    bool delegate(GlobalStageCanvas* view, QEvent* event);
    bool refuse_for_transcript(GlobalStageCanvas* view, QMouseEvent* event);
    void hover_preview(GlobalStageCanvas* view, QMouseEvent* event);
    void show_context_menu(GlobalStageCanvas* view, QMouseEvent* event);
    void on_mode_changed(ApplicationMode mode);

    QList<QPair<ApplicationMode, QPointer<ToolHandler>>> m_handlers;
    ApplicationMode m_active_tool = ApplicationMode::Select;
    QPointer<ModeManager> m_mode_manager;
    QPointer<SelectionManager> m_selection_manager;
    QPointer<ContextMenuService> m_context_menu;
    QPointer<CanvasPanController> m_pan_controller;
    QPointer<MatrixSlideObjects> m_matrix;
    QPointer<GlobalStageCanvas> m_view;
    QPointer<AnnotationManager> m_annotations;
    bool m_is_busy = false;
};
