#pragma once

class StatusSnackbar;
struct WindowParts;

// Case export: the export tab's page, the case export manager, and the
// start screen's EXPORT page that chooses the case.
namespace case_export_wiring {

// The export surface's page class; before the main stage is built.
void register_surface_class();
// Builds and publishes the manager and connects the start screen and the
// status snackbar to it.
void wire(WindowParts* parts, StatusSnackbar* snackbar);

} // namespace case_export_wiring
