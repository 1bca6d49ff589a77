/*
 * Connects case export to the rest of the application: it registers the page's class, builds the
 * manager with callbacks that reach the export tab, and turns the manager's signals into snackbar
 * notes. A request from the dashboard goes to the manager, its busy state goes back to the
 * dashboard, and a refusal or a result ends in the snackbar. Stage, dashboard and snackbar may
 * each be missing: the callbacks then do nothing, or the connection is not made.
 */
#include "app/case_export_wiring.h"

#include "core/case_export_manager/case_export_manager.h"
#include "app/shell_services.h"
#include "app/window_parts.h"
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
    // The order of the tests decides the message. A cancelled run is told as cancelled even if
    // files were also missing, and the last branch adds both lists: 2 missing and 1 failed read as
    // 3 files missing.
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

void wire(const Uses& uses)
{
    // The owner is the manager's parent and the context of the snackbar connections, so nothing
    // can be built without it.
    if (!uses.owner)
        return;
    // The callbacks are moved into the manager and may be called after the stage is gone, so they
    // hold a guarded pointer.
    QPointer<MainStageWindow> stage_guard(uses.stage);
    ExportTabHost host;
    // The page is built when first asked for: start-up never builds it.
    host.page = [stage_guard]() -> ExportJobPage* {
        MainStageWindow* stage = stage_guard.data();
        // Null has two causes here: the stage is gone, or the page it returned is not an
        // ExportJobPage.
        return stage ? dynamic_cast<ExportJobPage*>(stage->utility_page(surface_ids::EXPORT)) : nullptr;
    };
    host.show_tab = [stage_guard] {
        if (stage_guard)
            stage_guard->show_utility_tab(surface_ids::EXPORT);
    };
    host.deck = uses.deck;
    auto* manager = new CaseExportManager(std::move(host), uses.owner, uses.tasks);

    if (start_screen::DashboardScreen* dashboard = uses.dashboard) {
        QObject::connect(dashboard, &start_screen::DashboardScreen::export_case_requested, manager,
                         &CaseExportManager::open_for_case);
        QObject::connect(manager, &CaseExportManager::busyChanged, dashboard,
                         &start_screen::DashboardScreen::set_case_busy);
    }
    const QPointer<StatusSnackbar> bar(uses.snackbar);
    QObject::connect(manager, &CaseExportManager::refused, uses.owner, [bar](const QString& reason, const QString&) {
        announce(bar, CaseExportManager::refusal_message(reason), SnackbarEventType::INFORMATION);
    });
    QObject::connect(manager, &CaseExportManager::completed, uses.owner,
                     [bar](const case_export::ExportResult& result) { announce_result(bar, result); });
    // A half-written export that says so on disk beats a quit that hangs.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, manager, [manager] {
        // Only a running export is stopped, and the quit then blocks until it has ended. With the
        // manager as context, the connection goes when the manager does, which keeps the captured
        // pointer valid.
        if (CaseExportService* service = manager->service(); service->running())
            service->stop_and_wait();
    });
}

} // namespace case_export_wiring
