#pragma once

#include "core/modes/app_mode.h"

#include <QObject>

class GlobalStageCanvas;
class QEvent;

// The canvas view's input routers (mouse and keyboard) as the view sees
// them: each is offered an event first and answers whether it consumed it.
class CanvasEventRouter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool handle_event(GlobalStageCanvas* view, QEvent* event) = 0;
    // The application mode became the active tool.
    virtual void set_active_tool(ApplicationMode mode) { (void)mode; }
    virtual void apply_cursor_and_drag_mode(ApplicationMode mode) { (void)mode; }
    // A drawing in progress, or a tool the user locked (double click).
    virtual bool is_drawing() const { return false; }
    virtual bool has_persistent_tool() const { return false; }
    // Keeps a mode's tool armed after each drawing; false without that tool.
    virtual bool set_tool_persistent(ApplicationMode tool)
    {
        (void)tool;
        return false;
    }
};
