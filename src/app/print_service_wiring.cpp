/*
 * Builds and initialises a new print service on each call, then hands it to the print manager if
 * there is one; the canvas goes in last, null or not.
 */
#include "app/print_service_wiring.h"

#include "core/print_manager/print_manager.h"
#include "app/window_parts.h"
#include "app/dock_panels.h"
#include "core/presentation/presentation_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/services/printing/print_service.h"

namespace print_service_wiring {

PrintService* wire(const Uses& uses)
{
    auto* service = new PrintService(uses.owner, uses.presentations);
    service->initialize();
    if (uses.print_manager)
        uses.print_manager->set_print_service(service);
    service->set_canvas(uses.canvas);
    return service;
}

} // namespace print_service_wiring
