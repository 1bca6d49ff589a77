/*
 * Takes a case from being chosen for export to a running export. Opening a case reads a snapshot,
 * hands it to the export page, wires the page to the export service and shows the tab. The page's
 * requests then come back as start and cancel calls, and the service's signals go both to the
 * manager, which re-emits them as its own, and to the page. Every failure the manager detects or
 * hears of leaves through one refusal signal with a reason code.
 */
#include "core/case_export_manager/case_export_manager.h"

#include "core/case/case_export/case_reader.h"
#include "core/services/export_slides/export_slides.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/case_export_manager/export_job_page.h"
#include "core/case_export_manager/export_refusals.h"
#include "core/registries/task_registry.h"
#include "core/runtime/translation.h"
#include "core/services/case_export/case_export_service.h"
#include "core/services/designation/export_designations.h"

#include <QFileInfo>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.managers.case_export_manager"));

} // namespace

CaseExportManager::CaseExportManager(ExportTabHost host, QObject* parent, TaskRegistry* tasks)
    : QObject(parent), m_host(std::move(host)), m_tasks(tasks)
{
}

CaseExportManager::~CaseExportManager() = default;

QString CaseExportManager::refusal_message(const QString& reason) { return export_refusals::message(reason); }

CaseExportService* CaseExportManager::service()
{
    // Returning early keeps the connections below from being made twice.
    if (m_service)
        return m_service;
    m_service = new CaseExportService(this, m_tasks);
    // Made before any page's connections, so these run first.
    connect(m_service, &CaseExportService::started, this, [this] { emit busyChanged(true); });
    // Busy ends before the outcome is announced, so a listener to either outcome signal already
    // sees the manager as idle.
    connect(m_service, &CaseExportService::finished, this, [this](const case_export::ExportResult& result) {
        emit busyChanged(false);
        // The runner refuses a root that something filled since the plan was
        // made; nothing was written, so it is no finished export.
        if (!result.refusal.isEmpty()) {
            // Leaves through refused(), and the return keeps completed() from being emitted for
            // the same run.
            refuse(QLatin1String(FAIL_DEST_CHANGED), result.refusal);
            return;
        }
        emit completed(result);
    });
    connect(m_service, &CaseExportService::failed, this, [this](const QString& message) {
        emit busyChanged(false);
        refuse(QLatin1String(FAIL_UNREADABLE), message);
    });
    return m_service;
}

bool CaseExportManager::open_for_case(const QString& project_file)
{
    if (project_file.isEmpty())
        return refuse(QLatin1String(FAIL_NO_CASE), QStringLiteral("no case was chosen"));
    case_export::CaseSnapshot snapshot;
    try {
        // The reader's own errors keep their reason code; any other exception becomes "unreadable"
        // with its text redacted.
        snapshot = case_reader::read_snapshot(project_file);
    } catch (const case_reader::CaseReadError& e) {
        return refuse(e.reason(), e.detail());
    } catch (const std::exception& e) {
        return refuse(QLatin1String(FAIL_UNREADABLE), redact_text(QString::fromUtf8(e.what())));
    }
    // Found before the tab shows: the export tab belongs to no case.
    ExportJobPage* page = m_host.page ? m_host.page() : nullptr;
    if (!page)
        return refuse(QLatin1String(FAIL_NO_SHELL), QStringLiteral("the export surface is not available"));
    // Set only after the case was read and a page was found, so a refused attempt leaves the
    // previously opened case in place.
    m_project = project_file;
    const export_slides::Deck deck = m_host.deck;
    // Given before the snapshot, because the page plans as soon as the snapshot arrives and may
    // ask this check then. The deck is captured by value, so the check doesn't depend on the
    // manager.
    page->set_slides_check([deck](const QString& case_dir) { return export_slides::available(deck, case_dir); });
    page->set_snapshot(snapshot);
    connect_page(page);
    show_tab();
    return true;
}

void CaseExportManager::connect_page(ExportJobPage* page)
{
    QObject* object = page->page_object();
    // Once per page, so that one click never starts two exports.
    if (!object || object == m_connected_page)
        return;
    // A QPointer, so it turns null when the page is destroyed and a page built later is connected
    // in its turn.
    m_connected_page = object;
    CaseExportService* runs = service();
    page->watch_requests(
        this, [this](const case_export::ExportPlan& plan) { start(plan); }, [this] { cancel(); });
    const QPointer<QObject> guard(object);
    // Crosses from the QObject back to the page interface. It gives null once the object is gone
    // or if it doesn't implement that interface, and the handlers below then do nothing.
    const auto live = [guard]() -> ExportJobPage* {
        return guard ? dynamic_cast<ExportJobPage*>(guard.data()) : nullptr;
    };
    // The page object is the context of these four connections, so Qt drops them when the page is
    // destroyed.
    connect(runs, &CaseExportService::started, object, [live] {
        if (ExportJobPage* p = live())
            p->begin_running();
    });
    connect(runs, &CaseExportService::progressed, object, [live](int done, int total, const QString& name) {
        if (ExportJobPage* p = live())
            p->report_progress(done, total, name);
    });
    connect(runs, &CaseExportService::finished, object, [live] {
        if (ExportJobPage* p = live())
            p->end_running();
    });
    connect(runs, &CaseExportService::failed, object, [live] {
        if (ExportJobPage* p = live())
            p->end_running();
    });
}

bool CaseExportManager::start(const case_export::ExportPlan& plan)
{
    CaseExportService* runs = service();
    // Tested before the plan is handed over, so a second request gets "busy" and the running
    // export goes on undisturbed.
    if (runs->running())
        return refuse(QLatin1String(FAIL_BUSY), QStringLiteral("an export is already running"));
    if (!runs->start(plan, render_callable(plan)))
        return refuse(QLatin1String(FAIL_UNREADABLE), QStringLiteral("the plan could not be started"));
    return true;
}

void CaseExportManager::cancel()
{
    // Doesn't go through service(), which would create one merely to cancel nothing.
    if (m_service)
        m_service->cancel();
}

void CaseExportManager::show_tab()
{
    if (!m_host.show_tab)
        return;
    try {
        // An exception from the shell stops here and is only logged; open_for_case() carries on.
        m_host.show_tab();
    } catch (const std::exception& e) {
        logger.warning(
            QStringLiteral("could not show the export surface: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

// Builds the function that writes the generated files of a run. It reads from the case last opened
// through open_for_case(), and is empty when there is no such case or the plan generates nothing.
case_export::RenderFn CaseExportManager::render_callable(const case_export::ExportPlan& plan) const
{
    if (m_project.isEmpty() || plan.rendered.isEmpty())
        return {};
    // Each artefact opens its own read-only copy of the case on the thread
    // that renders it: a connection belongs to the thread that opened it.
    const export_designations::RenderFn designations = export_designations::renderer_for_case(m_project);
    const QString case_dir = QFileInfo(m_project).absolutePath();
    const export_slides::Deck deck = m_host.deck;
    // Everything is captured by value and `this` is not, so the function stays usable on another
    // thread whatever happens to the manager.
    return [designations, deck, case_dir](const case_export::RenderedEntry& entry, const QString& path) -> bool {
        if (entry.cls == case_export::ExportClass::SLIDES)
            return export_slides::render_slides(deck, path, case_dir); // on the GUI thread; this one waits
        // Takes the part after the last slash: "Reports/Day 1.pdf" gives "Day 1.pdf".
        const QString name = entry.dest.section(QLatin1Char('/'), -1);
        return designations({case_export::to_string(entry.cls), name}, path);
    };
}

// The result is always false, so a caller can report and leave in one return statement.
bool CaseExportManager::refuse(const QString& reason, const QString& detail)
{
    // The detail may name the case; only the code is logged.
    logger.warning(QStringLiteral("export refused (%1)").arg(reason));
    emit refused(reason, detail);
    return false;
}
