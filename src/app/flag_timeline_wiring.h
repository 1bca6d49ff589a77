#pragma once

struct WindowParts;

// Flag timelines in the main window: stored timelines are rebuilt when a
// slide is shown, and a timeline made the focus item opens in the canvas's
// full-canvas timeline editor with its back arrow (the drawing tool itself is
// registered with the canvas's other tools).
namespace flag_timeline_wiring {

void wire(WindowParts* parts);

} // namespace flag_timeline_wiring
