#pragma once

class AppMainWindow;

// The drawing tools' hooks into the window: the current line and fill
// colours new lines, arrows and arcs take.
namespace annotation_wiring {

// Before the canvas tools are built.
void install(AppMainWindow* window);

} // namespace annotation_wiring
