#include "app/print_wiring.h"

#include "app/window_parts.h"
#include "app/dock_panels.h"
#include "app/shell_services.h"
#include "core/diagnostics/logger.h"
#include "core/print_manager/print_manager.h"
#include "core/print_manager/print_preview_scene.h"
#include "core/presentation_service/presentation_service.h"
#include "core/services/printing/print_targets.h"
#include "core/stage/global_stage_canvas.h"
#include "core/presentation/presentation_manager.h"
#include "core/registries/image_file_registry.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/registries/surface_spec.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/stage_registry.h"
#include "core/storage/database_manager.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/panels/print_panel/print_panel.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/print_panel/print_surface.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/stage_manager.h"
#include "ui/stages/stage_window.h"

#include <QFileDialog>
#include <QPointer>

#include <memory>

namespace print_wiring {

namespace {

Logger& logger = get_logger(QStringLiteral("app.print_wiring"));

const QString RESOURCE_MANAGER = QStringLiteral("Resource Manager");

// The panel only when it exists: asking the dock system for it builds it.
UIResourceManager* built_resource_manager(QObject* dock_manager)
{
    if (auto* docks = qobject_cast<PanelDockManager*>(dock_manager))
        return qobject_cast<UIResourceManager*>(docks->built_panel(RESOURCE_MANAGER));
    return qobject_cast<UIResourceManager*>(dock_panels::panel(RESOURCE_MANAGER));
}

PrintPanel* print_panel(WindowParts* parts)
{
    MainStageWindow* stage = parts ? parts->main_stage.data() : nullptr;
    if (!stage)
        return nullptr;
    auto* surface = qobject_cast<PrintSurface*>(stage->surface_page(surface_ids::PRINT));
    return surface ? surface->panel() : nullptr;
}

void close_print_tab(WindowParts* parts)
{
    if (surfaces::survives_case_switch(surface_ids::PRINT) || !parts)
        return;
    // A torn-out Print tab goes from its stage window, which gives the page back.
    if (StageManager* stages = parts->stage_manager)
        if (const auto owner = stages->registry()->owner_of(surface_ids::PRINT);
            owner && !StageRegistry::is_main(*owner)) {
            stages->close_tab_in_stage(*owner, surface_ids::PRINT);
            return;
        }
    if (MainStageWindow* stage = parts->main_stage)
        stage->tab_bar->remove_tab(surface_ids::PRINT);
}

struct Wiring
{
    QPointer<PrintManager> manager;
    QPointer<PrintPanel> panel; // the panel last wired
};

// The Print tab's panel, its buttons wired to the manager the first time it
// is seen.
PrintPanel* wired_panel(WindowParts* parts, Wiring& state)
{
    PrintPanel* panel = print_panel(parts);
    if (!panel || !state.manager || panel == state.panel)
        return panel;
    PrintManager* manager = state.manager;
    QObject::connect(panel, &PrintPanel::printRequested, manager, &PrintManager::print_now);
    QObject::connect(panel, &PrintPanel::destinationChangeRequested, manager, &PrintManager::choose_destination_folder);
    state.panel = panel;
    // A slide's preview shows the canvas page the user composes against.
    if (PrintPreviewScene* preview = panel->scene())
        preview->set_source_rect(
            [canvas = QPointer<GlobalStageCanvas>(parts->pdf_canvas)](const QGraphicsScene* scene) {
                return print_targets::source_rect(scene, canvas);
            });
    manager->restore_destination();
    return panel;
}

void announce(StatusSnackbar* snackbar, const QString& text, SnackbarEventType type)
{
    if (snackbar)
        snackbar->log_event(text, type);
}

} // namespace

void register_surface_class()
{
    surfaces::register_surface_class(QStringLiteral("PrintSurface"), [](const QString& id, QWidget* parent) {
        return static_cast<QWidget*>(new PrintSurface(id, parent));
    });
}

void wire(WindowParts* parts)
{
    if (!parts)
        return;
    WindowPartsRef guard(parts);
    // The Print tab's page is built when first asked for; its panel is wired
    // to the manager then, once.
    auto state = std::make_shared<Wiring>();
    PrintTabHost host;
    host.panel = [guard, state]() -> PrintJobPanel* { return wired_panel(guard, *state); };
    host.built_panel = [guard, state]() -> PrintJobPanel* {
        MainStageWindow* stage = guard ? guard->main_stage.data() : nullptr;
        return stage && stage->built_page(surface_ids::PRINT) ? wired_panel(guard, *state) : nullptr;
    };
    host.show_tab = [guard] {
        if (guard && guard->main_stage)
            guard->main_stage->show_utility_tab(surface_ids::PRINT);
    };
    host.close_tab = [guard] { close_print_tab(guard); };
    host.choose_folder = [](QWidget* parent, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start);
    };
    host.pdf_pages = parts->core.pdf_pages_registry;
    host.image_files = parts->services ? parts->services->image_files.get() : nullptr;
    // What a print gesture points at: the Case Files selection, else the
    // focused canvas's slide.
    host.targets = {parts->core.stage_registry, parts->core.presentation_service, parts->core.presentation_manager,
                    parts->pdf_canvas, [docks = parts->core.dock_manager]() -> std::optional<QStringList> {
                        UIResourceManager* panel = built_resource_manager(docks);
                        if (!panel)
                            return std::nullopt;
                        return panel->selected_files();
                    }};
    auto* manager = new PrintManager(std::move(host), parts->frame);
    state->manager = manager;
    parts->core.print_manager = manager;

    // The top bar's Print button and File ▸ Print reach the manager through
    // the ribbon wiring, which asks the print_manager slot.
    QPointer<StatusSnackbar> snackbar = parts->core.status_snackbar;
    QObject::connect(manager, &PrintManager::refused, parts->frame, [snackbar](const QString& sentence) {
        announce(snackbar, sentence, SnackbarEventType::INFORMATION);
    });
    QObject::connect(manager, &PrintManager::printed, parts->frame, [snackbar](int sheets, const QString&) {
        announce(snackbar, qh::trn("Printed %n sheet(s)", nullptr, sheets), SnackbarEventType::SUCCESS);
    });
    if (PresentationManager* deck = parts->core.presentation_manager)
        QObject::connect(deck, &PresentationManager::deck_cleared, manager, &PrintManager::on_case_changed);
    else
        logger.warning(QStringLiteral("printing: no deck to watch for a case switch"));
    // A panel not built yet takes the remembered folder when it is built.
    if (DatabaseManager* db = parts->core.database_manager)
        QObject::connect(db, &DatabaseManager::project_opened, manager, [manager, state] {
            if (state->panel)
                manager->restore_destination();
        });
    // The panel forwards every row's request, the rows it builds at each case
    // open and with each new deck included.
    if (UIPresentationTimeline* timeline = parts->presentation_timeline)
        QObject::connect(timeline, &UIPresentationTimeline::print_slides_requested, manager,
                         &PrintManager::open_for_slides);
}

} // namespace print_wiring
