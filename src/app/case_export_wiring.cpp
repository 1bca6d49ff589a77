#include "app/case_export_wiring.h"

#include "app/shell_services.h"
#include "app/window_parts.h"
#include "core/case_export_manager/case_export_manager.h"
#include "core/registries/surface_spec.h"
#include "core/registries/task_registry.h"
#include "core/runtime/translation.h"
#include "core/services/case_export/case_export_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "ui/panels/case_pages/export_case_page.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/stages/main_stage_window.h"

#include <QCoreApplication>
#include <QPointer>

namespace case_export_wiring {

namespace {

void announce(StatusSnackbar* snackbar, const QString& text, SnackbarEventType type)
{
    if (snackbar)
        snackbar->log_event(text, type);
}

void announce_result(StatusSnackbar* snackbar, const case_export::ExportResult& result)
{
    // Files the case named that are not the case's to hand over are told
    // with the rest of the result, never dropped silently.
    const QString skipped = result.skipped.isEmpty() ? QString()
                                                     : QStringLiteral(" ") +
            qh::trn("%n file(s) were not copied: they are links or not regular files. MANIFEST.csv lists them.",
                    nullptr, static_cast<int>(result.skipped.size()));
    if (result.cancelled)
        announce(snackbar, qh::tr("Export cancelled.") + skipped, SnackbarEventType::INFORMATION);
    else if (result.ok())
        announce(snackbar, qh::trn("Exported %n file(s)", nullptr, static_cast<int>(result.written.size())),
                 SnackbarEventType::SUCCESS);
    else if (result.missing.isEmpty() && result.failed.isEmpty())
        announce(snackbar, qh::trn("Exported %n file(s).", nullptr, static_cast<int>(result.written.size())) + skipped,
                 SnackbarEventType::FAILURE);
    else
        announce(snackbar,
                 qh::trn("Export finished with %n file(s) missing", nullptr,
                         static_cast<int>(result.missing.size() + result.failed.size())) +
                     skipped,
                 SnackbarEventType::FAILURE);
}

} // namespace

void register_surface_class()
{
    surfaces::register_surface_class(QStringLiteral("ExportCasePage"), [](const QString& id, QWidget* parent) {
        return static_cast<QWidget*>(new ExportCasePage(id, parent));
    });
}

void wire(WindowParts* parts, StatusSnackbar* snackbar)
{
    if (!parts)
        return;
    WindowPartsRef guard(parts);
    ExportTabHost host;
    // The page is built when first asked for: start-up never builds it.
    host.page = [guard]() -> ExportJobPage* {
        MainStageWindow* stage = guard ? guard->main_stage.data() : nullptr;
        return stage ? dynamic_cast<ExportJobPage*>(stage->utility_page(surface_ids::EXPORT)) : nullptr;
    };
    host.show_tab = [guard] {
        if (guard && guard->main_stage)
            guard->main_stage->show_utility_tab(surface_ids::EXPORT);
    };
    auto* manager = new CaseExportManager(std::move(host), parts->frame,
                                          parts->services ? parts->services->tasks.data() : nullptr);

    if (start_screen::DashboardScreen* dashboard = parts->dashboard) {
        QObject::connect(dashboard, &start_screen::DashboardScreen::export_case_requested, manager,
                         &CaseExportManager::open_for_case);
        QObject::connect(manager, &CaseExportManager::busyChanged, dashboard,
                         &start_screen::DashboardScreen::set_case_busy);
    }
    const QPointer<StatusSnackbar> bar(snackbar);
    QObject::connect(manager, &CaseExportManager::refused, parts->frame, [bar](const QString& reason, const QString&) {
        announce(bar, CaseExportManager::refusal_message(reason), SnackbarEventType::INFORMATION);
    });
    QObject::connect(manager, &CaseExportManager::completed, parts->frame,
                     [bar](const case_export::ExportResult& result) { announce_result(bar, result); });
    // A half-written export that says so on disk beats a quit that hangs.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, manager, [manager] {
        if (CaseExportService* service = manager->service(); service->running())
            service->stop_and_wait();
    });
}

} // namespace case_export_wiring
