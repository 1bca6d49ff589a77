#include "app/print_service_wiring.h"

#include "app/window_parts.h"
#include "app/dock_panels.h"
#include "core/print_manager/print_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_registry.h"
#include "core/runtime/app_context.h"
#include "core/services/printing/print_service.h"
#include "core/services/printing/print_targets.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"

namespace print_service_wiring {

namespace {

const QString RESOURCE_MANAGER = QStringLiteral("Resource Manager");

// The panel only when it exists: asking the dock system for it builds it.
UIResourceManager* built_resource_manager()
{
    if (auto* docks = qobject_cast<PanelDockManager*>(context().dock_manager.data()))
        return qobject_cast<UIResourceManager*>(docks->built_panel(RESOURCE_MANAGER));
    return qobject_cast<UIResourceManager*>(dock_panels::panel(RESOURCE_MANAGER));
}

} // namespace

void wire(WindowParts* parts)
{
    if (!parts)
        return;
    auto* service = new PrintService(parts->frame, parts->core.presentation_manager);
    service->initialize();
    context().print_service = parts->core.print_service = service;
    if (PrintManager* manager = parts->core.print_manager)
        manager->set_print_service(service);
    print_targets::set_sources({parts->core.stage_registry, parts->core.presentation_service,
                                parts->core.presentation_manager, parts->pdf_canvas});
    print_targets::set_file_selection_provider([]() -> std::optional<QStringList> {
        UIResourceManager* panel = built_resource_manager();
        if (!panel)
            return std::nullopt;
        return panel->selected_files();
    });
}

} // namespace print_service_wiring
