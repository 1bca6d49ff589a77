#pragma once

class GlobalStageCanvas;
class PresentationManager;
class PrintManager;
class PrintService;
class QObject;

// The print service in the window: built once under `owner`, initialised,
// given the canvas whose page a slide prints and handed to the print manager.
namespace print_service_wiring {

// What the step uses; any but the owner may be missing.
struct Uses
{
    QObject* owner = nullptr;
    PresentationManager* presentations = nullptr;
    PrintManager* print_manager = nullptr;
    GlobalStageCanvas* canvas = nullptr;
};

// The service built; the window keeps it.
PrintService* wire(const Uses& uses);

} // namespace print_service_wiring
