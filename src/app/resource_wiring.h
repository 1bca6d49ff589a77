#pragma once

class AppMainWindow;

// The Resource Manager in the main window. Until the dock system exists the
// panel is a plain dock built from its catalogue row, closed at start and
// opened from Window Tools.
namespace resource_wiring {

// The workspace controller, published before every other service reads it.
void install_workspace();
// The panel in its dock and its Window Tools entry.
void build_panel(AppMainWindow* window);
// The panel's requests to the import service, the PDF manager and the
// preloader, and the window's refresh hook.
void wire(AppMainWindow* window);

} // namespace resource_wiring
