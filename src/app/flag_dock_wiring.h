#pragma once

struct WindowParts;

// The flag timeline editor's surroundings in the main window: the bottom
// dock panel "Flag Timeline" shown while a timeline is the focus item, the
// "Flag Timeline" tool palette in the canvas region, and flag types dropped
// on the canvas placed on the timeline under the pointer.
namespace flag_dock_wiring {

// Before the dock system builds its panels.
void register_panel_classes();
void wire(WindowParts* parts);

} // namespace flag_dock_wiring
