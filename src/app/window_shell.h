#pragma once

#include "app/window_ids.h"

#include <QColor>
#include <QString>

#include <optional>

// What the main window does itself, for the wiring steps that ask it: they
// reach the window through this and its parts, never through its class.
class WindowShell
{
public:
    virtual ~WindowShell() = default;

    // Closes the open case and opens the given one over turns of the event
    // loop; every path that switches cases comes here.
    virtual void switch_case(const QString& project_path) = 0;
    virtual void show_canvas_surface() = 0;
    virtual void show_surface_tab(const QString& surface_id) = 0;
    virtual void open_preferences() = 0;
    // Load Document: asks for a file and loads it.
    virtual void load_document() = 0;

    // Colour routing: the current colours new objects take, the armed
    // tool's own channel, a picked colour, and the picker showing the
    // colour in force again.
    virtual QColor current_fill_color() const = 0;
    virtual QColor current_line_color() const = 0;
    virtual std::optional<QString> armed_tool_color_key() const = 0;
    virtual void on_picker_color_changed(const QColor& color, ColourChannel channel) = 0;
    virtual void reflect_tool_color_into_picker() = 0;

    // The projector's captions follow the active source's transcript.
    virtual void sync_projector_captions() = 0;

protected:
    WindowShell() = default;
};
