#pragma once

#include "ui/palettes/tool_palette_mount.h"

class GlobalStageCanvas;
class ModeManager;
class SelectionManager;

// The flag timeline editor's surroundings in the main window: the bottom
// dock panel "Flag Timeline" shown while a timeline is the focus item, the
// "Flag Timeline" tool palette in the canvas region, and flag types dropped
// on the canvas placed on the timeline under the pointer.
namespace flag_dock_wiring {

// Before the dock system builds its panels.
void register_panel_classes();
// The dock and palette following the editor's `modes`, and flag types
// dropped on `canvas`.
void wire(ModeManager* modes, ToolPaletteMount* mount, GlobalStageCanvas* canvas);
// Builds the "Flag Timeline" palette for the palette mount, bound to the
// editor's modes and the canvas's selection (either may be absent).
ToolPaletteMount::FlagTimelineFactory palette_factory(ModeManager* modes, SelectionManager* selection);

} // namespace flag_dock_wiring
