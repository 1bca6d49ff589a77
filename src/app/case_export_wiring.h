#pragma once

#include "core/services/export_slides/export_slides.h"

class MainStageWindow;
class QObject;
class StatusSnackbar;
class TaskRegistry;
namespace start_screen {
class DashboardScreen;
}

// Case export: the export tab's page, the case export manager, and the
// start screen's EXPORT page that chooses the case.
namespace case_export_wiring {

// The export surface's page class; before the main stage is built.
void register_surface_class();
// What the step uses; any but the owner may be missing.
struct Uses
{
    QObject* owner = nullptr;
    // Hosts the export tab.
    MainStageWindow* stage = nullptr;
    // Chooses the case to export.
    start_screen::DashboardScreen* dashboard = nullptr;
    TaskRegistry* tasks = nullptr;
    StatusSnackbar* snackbar = nullptr;
    // The open case's deck, for the Slides PDF.
    export_slides::Deck deck;
};
// Builds the manager under the owner and connects the start screen and the
// status snackbar to it.
void wire(const Uses& uses);

} // namespace case_export_wiring
