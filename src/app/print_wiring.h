#pragma once

class AppMainWindow;

// Printing: the Print tab's page, the print manager and the print service,
// and every gesture that asks for a print.
namespace print_wiring {

// The Print surface's page class; before the main stage is built.
void register_surface_class();
// Builds and publishes the manager and the service and connects the gestures.
void wire(AppMainWindow* window);

} // namespace print_wiring
