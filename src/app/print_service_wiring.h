#pragma once

struct WindowParts;

// The print service in the window: built once under the window, initialised,
// published in the `print_service` slot and handed to the print manager; and
// the resource manager's file selection handed to the print targets (read
// only once the panel is built, so printing never builds it).
namespace print_service_wiring {

void wire(WindowParts* parts);

} // namespace print_service_wiring
