#pragma once

struct WindowParts;

// Keys and panning on the real window: the keyboard router and the canvas
// commands, the pan and arrow filters on the application, the window-wide
// Delete, and the tool menu's one-off actions.
namespace keys_wiring {

// After the canvas view has its mouse router and the timeline exists.
void build(WindowParts* parts);

} // namespace keys_wiring
