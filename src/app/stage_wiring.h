#pragma once

struct WindowParts;
class MainStageWindow;
class QWidget;

// The window's side of the palettes, the canvas tabs and the stages.
namespace stage_wiring {

// The main stage, empty: its start screen and canvas page are built under
// its stack() and set with set_surfaces.
MainStageWindow* build_main_stage(WindowParts& parts, QWidget* parent);
// Wraps the canvas in the palette region and docks the palettes, restoring
// the saved layout.
void mount_tool_palettes(WindowParts& parts);
// The canvas tabs and the stage manager; only with QH_CANVAS_TABS on.
void wire_canvas_tabs(WindowParts& parts);
// Compare windows beside the canvas; only with QH_CANVAS_COMPARE=1.
void wire_canvas_compare(WindowParts& parts);
// The Window Tools entries of the palettes: reset and show/hide.
void wire_palette_menu(WindowParts& parts);
// The canvas's way out of a full-canvas editor (the transcript editor).
void wire_back_buttons(WindowParts& parts);
// At the window's close: stage windows first (their palettes go home), then
// the palette layout is saved.
void close_and_save(WindowParts& parts);

} // namespace stage_wiring
