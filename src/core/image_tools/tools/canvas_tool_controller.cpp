/*
 * Creates the drawing tools for one canvas view and connects them to the mouse router that picks a
 * handler by application mode. attach() links view and router first and then runs
 * initialize_tools(), which builds each tool, registers it and keeps a guarded pointer for lookup
 * by mode. Two process-wide settings, the selection tool factory and the colour source, are read
 * while the tools are built, so a colour source has to be installed before attach() to take
 * effect.
 */
#include "core/image_tools/tools/canvas_tool_controller.h"

#include "core/diagnostics/logger.h"
#include "core/image_tools/tools/callout_tool.h"
#include "core/image_tools/tools/flag_timeline_tool.h"
#include "core/image_tools/tools/highlight_tool.h"
#include "core/image_tools/tools/line_tool.h"
#include "core/image_tools/tools/map_tool.h"
#include "core/image_tools/tools/pen_tool.h"
#include "core/image_tools/tools/shape_tool.h"
#include "core/image_tools/tools/text_tool.h"
#include "core/input/mouse_router.h"
#include "core/modes/app_mode.h"
#include "core/stage/global_stage_canvas.h"

#ifdef QH_HAVE_SELECTION_TOOL
#include "core/image_tools/selection_tool/selection_tool.h"
#endif

#include <cstdio>

namespace {

Logger& logger = get_logger("core.image_tools.tools.canvas_tool_controller");

// Created on first use and never deleted, so it stays usable while other static objects are
// destroyed at exit. Without QH_HAVE_SELECTION_TOOL the function is empty, which
// initialize_tools() tests before calling it.
CanvasToolController::SelectionToolFactory& selection_factory()
{
    static auto* factory = new CanvasToolController::SelectionToolFactory(
#ifdef QH_HAVE_SELECTION_TOOL
        [](MouseRouter* router, SelectionManager* selection, GlobalStageCanvas* view) -> ToolHandler* {
            return new SelectionTool(router, selection, view);
        }
#endif
    );
    return *factory;
}

// Starts empty, also on first use and never deleted; the tools are given a colour source only if
// one has been set by then.
LineTool::ColourSource& colour_source()
{
    static auto* source = new LineTool::ColourSource;
    return *source;
}

} // namespace

void CanvasToolController::set_drawing_colour_source(LineTool::ColourSource source)
{
    colour_source() = std::move(source);
}

// Returns null and changes nothing if either argument is null. The view becomes the controller's
// QObject parent and deletes it, so the caller must not.
CanvasToolController* CanvasToolController::attach(GlobalStageCanvas* view, MouseRouter* router)
{
    if (!view || !router)
        return nullptr;
    router->set_view(view);
    router->set_selection_manager(view->selection_manager());
    view->set_mouse_router(router);
    auto* controller = new CanvasToolController(view, router, view);
    controller->initialize_tools();
    return controller;
}

CanvasToolController::CanvasToolController(GlobalStageCanvas* view, MouseRouter* router, QObject* parent)
    : QObject(parent), m_view(view), m_router(router)
{
}

GlobalStageCanvas* CanvasToolController::view() const { return m_view.data(); }

MouseRouter* CanvasToolController::router() const { return m_router.data(); }

// Entries are appended without a check for duplicates. The guarded pointer turns null when a tool
// is destroyed, but its key stays in the list.
void CanvasToolController::keep(ApplicationMode key, ToolHandler* tool)
{
    m_tools.append({key, QPointer<ToolHandler>(tool)});
}

void CanvasToolController::add_tool(ApplicationMode mode, ToolHandler* tool)
{
    // Needs a live router; initialize_tools() checks this before it adds the first tool.
    m_router->register_tool_handler(mode, tool);
    keep(mode, tool);
}

void CanvasToolController::add_relayed_tool(ApplicationMode mode, BaseTool* tool)
{
    QPointer<GlobalStageCanvas> target(m_view.data());
    // The view is the connection's context object, so the relay ends when either the view or the
    // tool is destroyed.
    connect(tool, &BaseTool::item_position_changed, m_view.data(),
            [target](CanvasObjectItem* item, double x, double y) {
                if (target)
                    emit target->item_position_changed(item, x, y);
            });
    add_tool(mode, tool);
}

// Null means either that no tool is kept under the key or that the tool has since been destroyed.
// With a repeated key the first entry wins.
ToolHandler* CanvasToolController::tool(ApplicationMode key) const
{
    for (const auto& entry : m_tools)
        if (entry.first == key)
            return entry.second.data();
    return nullptr;
}

QList<ApplicationMode> CanvasToolController::tool_keys() const
{
    QList<ApplicationMode> keys;
    for (const auto& entry : m_tools)
        keys.append(entry.first);
    return keys;
}

void CanvasToolController::initialize_tools()
{
    GlobalStageCanvas* view = m_view.data();
    MouseRouter* router = m_router.data();
    if (!view || !router)
        return;
    SelectionManager* selection = view->selection_manager();
    UndoManager* undo = view->undo_manager();
    ModeManager* modes = view->mode_manager();

    if (const SelectionToolFactory& make = selection_factory()) {
        if (ToolHandler* select = make(router, selection, view)) {
            // One selection tool handles three router modes, but only Select and Paintbrush are
            // kept as keys below, so tool(ApplicationMode::Focus) returns null although the router
            // has a handler for it.
            for (ApplicationMode mode : {ApplicationMode::Select, ApplicationMode::Focus, ApplicationMode::Paintbrush})
                router->register_tool_handler(mode, select);
            keep(ApplicationMode::Select, select);
            // Paintbrush mode paints strokes through the same tool.
            keep(ApplicationMode::Paintbrush, select);
        }
    }

    add_relayed_tool(ApplicationMode::Highlight, new HighlightTool(view, selection, undo, modes, view));
    add_relayed_tool(ApplicationMode::Callout, new CalloutTool(view, selection, undo, modes, view));

    auto* line_tool = new LineTool(view, selection, undo, modes, view);
    if (const LineTool::ColourSource& colours = colour_source())
        line_tool->set_colour_source(colours);
    add_relayed_tool(ApplicationMode::Line, line_tool);

    auto* shape_tool = new ShapeTool(view, selection, undo, modes, view);
    if (const LineTool::ColourSource& colours = colour_source())
        shape_tool->set_colour_source(colours);
    add_relayed_tool(ApplicationMode::Shape, shape_tool);

    add_relayed_tool(ApplicationMode::FlagTimeline, new FlagTimelineTool(view, selection, undo, modes, view));
    add_relayed_tool(ApplicationMode::Map, new MapTool(view, selection, undo, modes, view));

    auto* pen_tool = new PenTool(view, selection, undo, modes, view);
    // The pen needs just the line colour, so the source is wrapped. The lambda holds its own copy,
    // and a source installed later does not reach this pen.
    if (const LineTool::ColourSource& colours = colour_source())
        pen_tool->set_line_colour_source([colours]() { return colours().line; });
    // Pen and text go through add_tool(), so the view does not relay position changes from these
    // two.
    add_tool(ApplicationMode::Pen, pen_tool);

    add_tool(ApplicationMode::Text, new TextTool(view, selection, undo, modes, view));

    QStringList keys;
    for (ApplicationMode key : tool_keys())
        keys.append(AppMode::to_string(key));
    // The number counts kept keys: eight without a selection tool and ten with one, where Select
    // and Paintbrush share a handler.
    const QString line = QStringLiteral("CanvasToolController: registered %1 tools (%2)")
                             .arg(keys.size())
                             .arg(keys.join(QStringLiteral(", ")));
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // Flushed so that the line appears at once even when stdout is buffered.
    std::fflush(stdout);
    logger.debug(line);
}
