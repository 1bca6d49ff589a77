#pragma once

#include <QString>

struct WindowParts;

// The shell's side of the dock system: registers every panel class the
// catalogue names, builds the panel dock manager (or the legacy one under
// QH_PANEL_DOCK other than "1"), hands the panels their collaborators and
// lays out the default panels.
namespace dock_wiring {

// Before the first panel is built: the classes of every area.
void register_panel_classes(WindowParts* parts);
// Builds the dock system into the dock_manager part.
void build(WindowParts* parts);
// Once the window has published it: the brush's colour follow, and the
// window's own panels looked up.
void wire_built(WindowParts* parts);
// Hands the built panels the undo stack, the selection, the presentation
// manager and the canvas view; then the default show and hide list.
void arrange(WindowParts* parts);

} // namespace dock_wiring
