#pragma once

struct WindowParts;

// Maps in the main window: the stored map and pin types, the full-canvas map
// editor on the canvas view with its back arrow, the editor's name box and
// navigation bar in the canvas toolbar, and the ribbon's map page.
namespace map_wiring {

void wire(WindowParts* parts);

} // namespace map_wiring
