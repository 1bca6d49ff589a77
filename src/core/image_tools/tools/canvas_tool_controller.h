#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/image_tools/tools/line_tool.h"

#include <functional>

class GlobalStageCanvas;
class MouseRouter;
class SelectionManager;
class BaseTool;
class ToolHandler;

// Builds every canvas tool for the one editable view and registers each
// with the mouse router under its mode names. The view knows no tool class;
// adding a tool changes only this controller.
class CanvasToolController : public QObject
{
    Q_OBJECT

public:
    // Builds the selection tool (registered under "select", "focus" and
    // "paintbrush"). Installed by the selection tool's area; without one
    // those names have no handler.
    using SelectionToolFactory =
        std::function<ToolHandler*(MouseRouter* router, SelectionManager* selection, GlobalStageCanvas* view)>;
    // The window's current line and fill colours for the drawing tools
    // built afterwards.
    static void set_drawing_colour_source(LineTool::ColourSource source);

    // The view's router wiring in one call: the view hands its events to the
    // router, the router gets the view's selection manager, and the tools are
    // built and registered. The controller is a child of the view.
    static CanvasToolController* attach(GlobalStageCanvas* view, MouseRouter* router);

    CanvasToolController(GlobalStageCanvas* view, MouseRouter* router, QObject* parent = nullptr);

    void initialize_tools();

    // The tools by key (their first router name), in registration order.
    ToolHandler* tool(ApplicationMode key) const;
    QList<ApplicationMode> tool_keys() const;
    GlobalStageCanvas* view() const;
    MouseRouter* router() const;

private:
    void keep(ApplicationMode key, ToolHandler* tool);
    // Registers `tool` for `mode` with the router and keeps it under that key.
    void add_tool(ApplicationMode mode, ToolHandler* tool);
    // As add_tool, for a drawing tool whose drafts' moves the view reports as
    // its own items' moves.
    void add_relayed_tool(ApplicationMode mode, BaseTool* tool);

    QPointer<GlobalStageCanvas> m_view;
    QPointer<MouseRouter> m_router;
    QList<QPair<ApplicationMode, QPointer<ToolHandler>>> m_tools;
};
