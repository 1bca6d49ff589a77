/*
 * Routes the canvas view's mouse and key events to the handler registered for the active tool,
 * with a chain of guards in front of mouse events. handle_event() splits by event type,
 * route_mouse() runs the guards, and delegate() makes the final call; a true result means the
 * event is consumed. The active tool is set from outside through set_active_tool(), while mode
 * changes arrive by signal and reset the handlers when Select is entered. Handlers and
 * collaborators are held by weak pointers, so each use has to cope with one that has gone.
 */
#include "core/input/mouse_router.h"
#include "core/kinds/object_kind.h"

#include "core/annotations/annotation_manager.h"
#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/input/canvas_pan_controller.h"
#include "core/input/context_menu_service.h"
#include "core/input/tool_handler.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

Logger& logger = get_logger("core.input.mouse_router");

QString yes_no(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

CanvasObjectItem* as_object(QGraphicsItem* item)
{
    QGraphicsObject* object = item ? item->toGraphicsObject() : nullptr;
    return qobject_cast<CanvasObjectItem*>(object);
}

bool is_page_item(CanvasObjectItem* item)
{
    // Either sign is enough: the item's own page flag, or a container element name of the Pdf
    // kind.
    return item->is_pdf_page() || kinds::is_kind(item->container_element_name(), kinds::ObjectKind::Pdf);
}

} // namespace

const QList<ApplicationMode>& MouseRouter::TRANSCRIPT_REFUSED_TOOLS()
{
    using M = ApplicationMode;
    // Allocated once on first use and not freed, so the returned reference stays valid even while
    // other statics are being destroyed at exit.
    static const auto* modes = new QList<ApplicationMode>{M::Highlight,  M::Shape,   M::Pen,          M::Line, M::Text,
                                                          M::Paintbrush, M::Callout, M::FlagTimeline, M::Map};
    return *modes;
}

const QList<ApplicationMode>& MouseRouter::HOVER_PREVIEW_TOOLS()
{
    using M = ApplicationMode;
    static const auto* modes = new QList<ApplicationMode>{M::Highlight, M::Shape,      M::Pen,          M::Line,
                                                          M::Text,      M::Paintbrush, M::FlagTimeline, M::Map};
    return *modes;
}

MouseRouter::MouseRouter(ModeManager* mode_manager, QObject* parent) : CanvasEventRouter(parent)
{
    m_mode_manager = mode_manager ? mode_manager : context().mode_manager.data();
    if (m_mode_manager)
        connect(m_mode_manager, &ModeManager::mode_changed, this, &MouseRouter::on_mode_changed);
}

MouseRouter::~MouseRouter() = default;

void MouseRouter::set_selection_manager(SelectionManager* manager) { m_selection_manager = manager; }

SelectionManager* MouseRouter::selection_manager() const { return m_selection_manager.data(); }

void MouseRouter::set_context_menu_service(ContextMenuService* service) { m_context_menu = service; }

void MouseRouter::set_pan_controller(CanvasPanController* controller) { m_pan_controller = controller; }

CanvasPanController* MouseRouter::pan_controller() const { return m_pan_controller.data(); }

void MouseRouter::set_matrix(MatrixSlideObjects* matrix) { m_matrix = matrix; }

void MouseRouter::set_view(GlobalStageCanvas* view) { m_view = view; }

ModeManager* MouseRouter::modes() const { return m_mode_manager.data(); }

ModeManager* MouseRouter::mode_manager() const { return modes(); }

MatrixSlideObjects* MouseRouter::registry() const
{
    if (m_matrix)
        return m_matrix;
    return context().matrix;
}

void MouseRouter::register_tool_handler(ApplicationMode tool, ToolHandler* handler)
{
    // An existing entry is replaced in place, so a mode has at most one entry. One handler may
    // still be registered under several modes.
    for (auto& entry : m_handlers) {
        if (entry.first == tool) {
            entry.second = handler;
            return;
        }
    }
    m_handlers.append({tool, QPointer<ToolHandler>(handler)});
}

ToolHandler* MouseRouter::tool_handler(ApplicationMode tool) const
{
    for (const auto& entry : m_handlers)
        if (entry.first == tool)
            return entry.second.data();
    // Null therefore has two meanings for callers: the mode was not registered, or its handler has
    // been destroyed.
    return nullptr;
}

void MouseRouter::on_mode_changed(ApplicationMode mode)
{
    if (mode == ApplicationMode::Select)
        reset_tools();
}

bool MouseRouter::handle_event(GlobalStageCanvas* view, QEvent* event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys bypass the guards in route_mouse(), so the active tool still receives them during a
        // transition or while the busy flag is set.
        return delegate(view, event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return route_mouse(view, static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

bool MouseRouter::route_mouse(GlobalStageCanvas* view, QMouseEvent* event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress;

    ModeManager* mode_manager = modes();
    const bool transitioning = mode_manager && mode_manager->is_transitioning();
    if (transitioning || m_is_busy) {
        // Swallowed events are consumed without reaching a tool. Only presses are logged, which
        // keeps a stream of moves out of the log.
        if (press)
            logger.debug(QStringLiteral("click SWALLOWED by guard: is_transitioning=%1 _is_busy=%2 active_tool=%3")
                             .arg(yes_no(transitioning), yes_no(m_is_busy), AppMode::to_string(m_active_tool)));
        return true;
    }

    // button() names the button that caused the event and is NoButton for a move, so moves made
    // with the right button held pass on to the pan and the tool.
    if (event->button() == Qt::RightButton) {
        // The press asks for Select mode, and the release opens the menu only if Select is the
        // active tool by then. If another tool is still active, the release is consumed with no
        // menu.
        if (press)
            reset_all_drawing_tools();
        else if (type == QEvent::MouseButtonRelease && m_active_tool == ApplicationMode::Select)
            show_context_menu(view, event);
        return true;
    }

    if (m_pan_controller) {
        if (press) {
            // A press the pan declines continues to the tool. Once panning, moves and releases go
            // to the pan controller, so the tool does not see half a gesture.
            if (m_pan_controller->try_begin(view, event))
                return true;
        } else if (type == QEvent::MouseMove && m_pan_controller->is_panning()) {
            m_pan_controller->update(view, event);
            return true;
        } else if (type == QEvent::MouseButtonRelease && m_pan_controller->is_panning()) {
            m_pan_controller->end(view, event);
            return true;
        }
    }

    // Checked after the pan, so panning still works while the transcript editor owns the view and
    // the drawing tools are refused.
    if (refuse_for_transcript(view, event))
        return true;

    return delegate(view, event);
}

bool MouseRouter::refuse_for_transcript(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (!view || !TRANSCRIPT_REFUSED_TOOLS().contains(m_active_tool))
        return false;
    // A view that does not offer the query refuses nothing.
    const QVariant owned = view->property("_transcript_editor_active");
    if (!owned.isValid() || !owned.toBool())
        return false;
    // Moves and releases are refused too, but the forbidden cursor is set just for a press or
    // double click, when the user actually tries to draw.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && view->viewport())
        view->viewport()->setCursor(Qt::ForbiddenCursor);
    return true;
}

bool MouseRouter::delegate(GlobalStageCanvas* view, QEvent* event)
{
    ToolHandler* handler = tool_handler(m_active_tool);
    if (!handler) {
        if (event->type() == QEvent::MouseButtonPress)
            logger.debug(
                QStringLiteral("click UNROUTED: active_tool=%1 not registered").arg(AppMode::to_string(m_active_tool)));
        return false;
    }
    // The hover preview calls into the annotation manager and emits a redraw signal, either of
    // which may run code that deletes the handler. The weak pointer is checked again before the
    // move is passed on.
    QPointer<ToolHandler> guard(handler);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return handler->mouse_press_event(view, static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        hover_preview(view, static_cast<QMouseEvent*>(event));
        if (!guard)
            return false;
        return handler->mouse_move_event(view, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return handler->mouse_release_event(view, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return handler->mouse_double_click_event(view, static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
        return handler->key_press_event(view, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return handler->key_release_event(view, static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

void MouseRouter::set_annotation_manager(AnnotationManager* annotations) { m_annotations = annotations; }

void MouseRouter::hover_preview(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (!view || !view->scene() || !HOVER_PREVIEW_TOOLS().contains(m_active_tool))
        return;
    MatrixSlideObjects* matrix = registry();
    // Hovering leaves page annotations alone while a drawing is in progress.
    if (matrix && matrix->is_in_drawing_mode())
        return;
    AnnotationManager* annotations = m_annotations;
    if (!annotations)
        return;

    const QPointF scene_pos = view->mapToScene(event->position().toPoint());
    // Items come topmost first, and those that are not pages are passed over, so a page is found
    // even when other objects lie above it at this point.
    for (QGraphicsItem* item : view->scene()->items(scene_pos)) {
        CanvasObjectItem* object = as_object(item);
        if (object && is_page_item(object)) {
            annotations->ensure_annotations_visible_for_item(object, false);
            return;
        }
    }

    PDFPagesRegistry* pages = annotations->registry();
    if (!pages)
        return;
    // Reached when the pointer is over no page. The ids are copied before clearing starts, and the
    // copy also tells afterwards whether anything was held.
    const QStringList held = pages->temporary_override_ids();
    for (const QString& page_id : held)
        pages->clear_temporary_annotations_visible(page_id);
    // Moves over empty canvas usually end here; without this check each of them would trigger a
    // page refresh.
    if (held.isEmpty())
        return;
    if (matrix)
        emit matrix->pdf_page_redraw_requested(QString(), QString());
    view->refresh_page_items();
}

void MouseRouter::show_context_menu(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (!m_context_menu || !view)
        return;
    ClickContext click;
    click.view = view;
    click.scene_pos = view->mapToScene(event->position().toPoint());
    if (view->scene()) {
        // Searches from the top down for the first item with a non-empty id. A canvas object is
        // identified by its own id(), other graphics objects by their "object_id" property, and
        // items with neither are looked through.
        for (QGraphicsItem* item : view->scene()->items(click.scene_pos)) {
            QGraphicsObject* object = item->toGraphicsObject();
            const QString id = object ? object->property("object_id").toString() : QString();
            CanvasObjectItem* canvas_object = as_object(item);
            const QString own = canvas_object ? canvas_object->id() : id;
            if (!own.isEmpty()) {
                click.hit_object_id = own;
                break;
            }
        }
    }
    // The selection is read when the button is released, after the reset that the press caused.
    if (MatrixSlideObjects* matrix = registry())
        click.selection_ids = matrix->get_selection();
    QPointer<ContextMenuService> service(m_context_menu);
    // The menu runs modally, so this object may be gone when the call returns; nothing after it
    // touches a member.
    service->show(click);
}

bool MouseRouter::is_dragging(const std::optional<QString>& object_id) const
{
    ToolHandler* handler = tool_handler(m_active_tool);
    if (!handler)
        return false;
    // In Select without an id, a selection gesture counts as well as a drag. With an id, the
    // object must be among the selected items while a drag is running: if A and B are dragged,
    // asking for B gives true and for C false.
    if (m_active_tool == ApplicationMode::Select) {
        if (!object_id)
            return handler->is_dragging() || handler->is_selecting();
        if (!handler->is_dragging() || !m_selection_manager)
            return false;
        for (CanvasObjectItem* item : m_selection_manager->get_selected_items())
            if (item && item->object_id() == *object_id)
                return true;
        return false;
    }
    // Other tools ignore the id: the answer is true for whichever object is asked about while the
    // gesture lasts.
    return handler->is_dragging() || handler->is_selecting() || handler->drawing;
}

bool MouseRouter::is_interacting() const
{
    const ToolHandler* handler = tool_handler(m_active_tool);
    return handler && handler->is_interacting;
}

bool MouseRouter::is_drawing() const
{
    // The busy flag counts as drawing, so callers see work under a BusyGuard the same way as a
    // stroke in progress.
    if (m_is_busy)
        return true;
    MatrixSlideObjects* matrix = registry();
    return matrix && matrix->is_in_drawing_mode();
}

bool MouseRouter::has_persistent_tool() const
{
    // Looks through the handlers of every mode, not just the active one; destroyed handlers are
    // skipped.
    for (const auto& entry : m_handlers)
        if (entry.second && entry.second->is_persistent)
            return true;
    return false;
}

bool MouseRouter::set_tool_persistent(ApplicationMode tool)
{
    ToolHandler* handler = tool_handler(tool);
    if (!handler)
        return false;
    handler->is_persistent = true;
    return true;
}

void MouseRouter::reset_tools()
{
    // A handler under several names is visited once per name.
    const auto handlers = m_handlers;
    // Iterates over a copy, so a handler registered while cancel_drawing() runs cannot disturb the
    // loop.
    for (const auto& entry : handlers) {
        ToolHandler* handler = entry.second.data();
        // A handler in the middle of a gesture keeps both its gesture and its persistence.
        if (!handler || handler->is_interacting || handler->drawing)
            continue;
        handler->is_persistent = false;
        // Caught per handler, so one failing cancel does not keep the rest from being reset.
        try {
            handler->cancel_drawing();
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("reset of %1 failed: %2")
                             .arg(AppMode::to_string(entry.first), QString::fromUtf8(e.what())));
        }
    }
}

void MouseRouter::reset_all_drawing_tools()
{
    ModeManager* mode_manager = modes();
    if (mode_manager && mode_manager->current_mode() != ApplicationMode::Select)
        mode_manager->set_mode(ApplicationMode::Select);
    // Entering Select resets the tools through on_mode_changed(). This call covers the cases where
    // Select was already current or there is no mode manager.
    reset_tools();
}

void MouseRouter::apply_cursor_and_drag_mode(ApplicationMode mode)
{
    apply_cursor_and_drag_mode(m_view ? m_view.data() : context().canvas.data(), mode);
}

void MouseRouter::apply_cursor_and_drag_mode(GlobalStageCanvas* view, ApplicationMode mode)
{
    // Done before the view is checked, so the hand pan follows the mode even without a view, and a
    // change to another mode turns it off.
    if (m_pan_controller)
        m_pan_controller->set_tool_pan(mode == ApplicationMode::Hand);
    if (!view || !view->viewport())
        return;
    using M = ApplicationMode;
    static const auto* cross = new QList<ApplicationMode>{M::Highlight, M::Pen,     M::Paintbrush,   M::Line,
                                                          M::Shape,     M::Callout, M::FlagTimeline, M::Map};
    QWidget* viewport = view->viewport();
    QGraphicsView::DragMode drag = QGraphicsView::NoDrag;
    if (mode == ApplicationMode::Hand) {
        viewport->setCursor(Qt::OpenHandCursor);
    } else if (cross->contains(mode)) {
        viewport->setCursor(Qt::CrossCursor);
    } else if (mode == ApplicationMode::Text) {
        viewport->setCursor(Qt::IBeamCursor);
    } else if (mode == ApplicationMode::Select) {
        viewport->setCursor(Qt::ArrowCursor);
        ToolHandler* selection = tool_handler(ApplicationMode::Select);
        // The rubber band is for the default selection subtype, which is also assumed when no
        // Select handler is registered. Other subtypes get no built-in drag from the view.
        const bool plain = !selection || selection->subtype() == QLatin1String("default");
        drag = plain ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag;
    } else {
        viewport->unsetCursor();
    }
    // Applied for every mode, so leaving Select also switches the rubber band off: going from
    // Select to Pen ends with NoDrag and a cross cursor.
    view->setDragMode(drag);
}
