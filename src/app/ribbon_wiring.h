#pragma once

class AppMainWindow;
class RibbonController;
class RibbonHost;

// The contextual ribbon and the top bar on the real window.
namespace ribbon_wiring {

struct Ribbon
{
    RibbonHost* host = nullptr;
    RibbonController* controller = nullptr;
};

// After the canvas, its tool menu and the keys exist. Until the palette
// docks exist the pages sit in a host above the canvas row.
Ribbon build_ribbon(AppMainWindow* window);

} // namespace ribbon_wiring
