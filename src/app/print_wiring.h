#pragma once

struct WindowParts;

// Printing: the Print tab's page, the print manager and the print service,
// and every gesture that asks for a print.
namespace print_wiring {

// The Print surface's page class; before the main stage is built.
void register_surface_class();
// Builds and publishes the manager and the service and connects the gestures.
void wire(WindowParts* parts);

} // namespace print_wiring
