#include "app/print_wiring.h"

#include "app/app_main_window.h"
#include "app/dock_wiring.h"
#include "core/diagnostics/logger.h"
#include "core/managers/print_manager/print_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/registries/surface_spec.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/printing/print_service.h"
#include "core/services/printing/print_targets.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/stage_registry.h"
#include "core/storage/database_manager.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/print_panel/print_panel.h"
#include "ui/panels/print_panel/print_surface.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/stage_manager.h"
#include "ui/stages/stage_window.h"

#include <QFileDialog>
#include <QPointer>

namespace print_wiring {

namespace {

Logger& logger = get_logger(QStringLiteral("app.print_wiring"));

PrintPanel* print_panel(AppMainWindow* window)
{
    MainStageWindow* stage = window ? window->main_stage.data() : nullptr;
    if (!stage)
        return nullptr;
    auto* surface = qobject_cast<PrintSurface*>(stage->surface_page(surface_ids::PRINT));
    return surface ? surface->panel() : nullptr;
}

void close_print_tab(AppMainWindow* window)
{
    if (surfaces::survives_case_switch(surface_ids::PRINT) || !window)
        return;
    // A torn-out Print tab goes from its stage window, which gives the page back.
    if (StageManager* stages = window->stage_manager)
        if (const auto owner = stages->registry()->owner_of(surface_ids::PRINT);
            owner && !StageRegistry::is_main(*owner)) {
            stages->close_tab_in_stage(*owner, surface_ids::PRINT);
            return;
        }
    if (MainStageWindow* stage = window->main_stage)
        stage->tab_bar->remove_tab(surface_ids::PRINT);
}

void announce(const QString& text, SnackbarEventType type)
{
    if (StatusSnackbar* snackbar = context().status_snackbar)
        snackbar->log_event(text, type);
}

} // namespace

void register_surface_class()
{
    surfaces::register_surface_class(QStringLiteral("PrintSurface"), [](const QString& id, QWidget* parent) {
        return static_cast<QWidget*>(new PrintSurface(id, parent));
    });
}

void wire(AppMainWindow* window)
{
    if (!window)
        return;
    QPointer<AppMainWindow> guard(window);
    PrintTabHost host;
    host.panel = [guard]() -> PrintJobPanel* { return print_panel(guard); };
    host.show_tab = [guard] {
        if (guard && guard->main_stage)
            guard->main_stage->show_utility_tab(surface_ids::PRINT);
    };
    host.close_tab = [guard] { close_print_tab(guard); };
    host.choose_folder = [](QWidget* parent, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start);
    };
    auto* manager = new PrintManager(std::move(host), window);
    context().print_manager = manager;
    PrintService* service = PrintService::get_instance();
    service->initialize();
    context().print_service = service;

    // Files selected in the Resource Manager print before the canvas; a panel
    // not built yet has no selection.
    print_targets::set_file_selection_provider([]() -> std::optional<QStringList> {
        auto* files = qobject_cast<UIResourceManager*>(dock_wiring::panel(QStringLiteral("Resource Manager")));
        if (!files)
            return std::nullopt;
        return files->selected_files();
    });

    // The top bar's Print button and File ▸ Print reach the manager through
    // the ribbon wiring, which asks the print_manager slot.
    QObject::connect(manager, &PrintManager::refused, window,
                     [](const QString& sentence) { announce(sentence, SnackbarEventType::INFORMATION); });
    if (PrintPanel* panel = print_panel(window)) {
        QObject::connect(panel, &PrintPanel::printRequested, manager, &PrintManager::print_now);
        QObject::connect(panel, &PrintPanel::destinationChangeRequested, manager,
                         &PrintManager::choose_destination_folder);
        QObject::connect(manager, &PrintManager::printed, window, [](int sheets, const QString&) {
            announce(qh::trn("Printed %n sheet(s)", nullptr, sheets), SnackbarEventType::SUCCESS);
        });
    }
    if (PresentationManager* deck = context().presentation_manager)
        QObject::connect(deck, &PresentationManager::deck_cleared, manager, &PrintManager::on_case_changed);
    else
        logger.warning(QStringLiteral("printing: no deck to watch for a case switch"));
    if (DatabaseManager* db = context().database_manager)
        QObject::connect(db, &DatabaseManager::project_opened, manager, &PrintManager::restore_destination);
    // The panel forwards every row's request, the rows it builds at each case
    // open and with each new deck included.
    if (UIPresentationTimeline* timeline = window->presentation_timeline)
        QObject::connect(timeline, &UIPresentationTimeline::print_slides_requested, manager,
                         &PrintManager::open_for_slides);
}

} // namespace print_wiring
