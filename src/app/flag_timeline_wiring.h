#pragma once

class AppMainWindow;

// Flag timelines in the main window: stored timelines are rebuilt when a
// slide is shown (the drawing tool itself is registered with the canvas's
// other tools).
namespace flag_timeline_wiring {

void wire(AppMainWindow* window);

} // namespace flag_timeline_wiring
