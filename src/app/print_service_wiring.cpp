#include "app/print_service_wiring.h"

#include "app/window_parts.h"
#include "core/managers/print_manager/print_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/services/printing/print_service.h"

namespace print_service_wiring {

void wire(WindowParts* parts)
{
    if (!parts)
        return;
    auto* service = new PrintService(parts->frame, parts->core.presentation_manager);
    service->initialize();
    parts->core.print_service = service;
    if (PrintManager* manager = parts->core.print_manager)
        manager->set_print_service(service);
    service->set_canvas(parts->pdf_canvas);
}

} // namespace print_service_wiring
