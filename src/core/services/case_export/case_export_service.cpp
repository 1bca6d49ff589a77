#include "core/services/case_export/case_export_service.h"

#include "core/services/export_slides/export_slides.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/registries/task_registry.h"
#include "core/services/case_export/case_export_worker.h"

#include <algorithm>
#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.case_export.case_export_service"));

} // namespace

CaseExportService::CaseExportService(QObject* parent, TaskRegistry* tasks) : QObject(parent), m_tasks(tasks) {}

CaseExportService::~CaseExportService()
{
    // A QThread destroyed while it runs ends the process.
    if (m_worker) {
        stop_and_wait();
        if (m_worker && m_worker->isRunning())
            m_worker->setParent(nullptr); // leaked rather than destroyed while running
    }
}

bool CaseExportService::running() const { return m_worker && m_worker->isRunning(); }

bool CaseExportService::start(const case_export::ExportPlan& plan, case_export::RenderFn render)
{
    if (m_worker || !plan.ok())
        return false;
    auto* worker = new CaseExportWorker(plan, std::move(render), this);
    connect(worker, &CaseExportWorker::progressed, this,
            [this, worker](int done, int total, const QString& name) { on_progress(worker, done, total, name); });
    connect(worker, &CaseExportWorker::completed, this,
            [this, worker](const case_export::ExportResult& result) { on_completed(worker, result); });
    connect(worker, &CaseExportWorker::failed, this,
            [this, worker](const QString& message) { on_failed(worker, message); });
    m_worker = worker;
    m_task_id = QLatin1String(TASK_KIND) + QLatin1Char(':') + QString::number(++m_runs);
    report(0.0);
    emit started();
    worker->start();
    return true;
}

void CaseExportService::cancel()
{
    if (m_worker)
        m_worker->request_cancel();
}

bool CaseExportService::stop_and_wait(int timeout_ms)
{
    if (!running())
        return true;
    m_worker->request_cancel();
    // A worker waiting for the slides PDF would wait on this thread, which
    // now waits for it.
    export_slides::cancel_pending();
    if (m_worker->wait(QDeadlineTimer(timeout_ms)))
        return true;
    logger.warning(QStringLiteral("export worker did not stop within %1 ms").arg(timeout_ms));
    return false;
}

void CaseExportService::on_progress(CaseExportWorker* worker, int done, int total, const QString& name)
{
    if (worker != m_worker)
        return;
    // `done` counts the file about to be copied; the ones before it are done.
    // 100 comes only at the end: the registry takes it as finished.
    report(total > 0 ? 100.0 * std::clamp(done - 1, 0, total) / total : 0.0);
    emit progressed(done, total, name);
}

void CaseExportService::on_completed(CaseExportWorker* worker, const case_export::ExportResult& result)
{
    if (worker != m_worker)
        return;
    finish();
    emit finished(result);
}

void CaseExportService::on_failed(CaseExportWorker* worker, const QString& message)
{
    if (worker != m_worker)
        return;
    finish();
    emit failed(message);
}

void CaseExportService::finish()
{
    report(100.0);
    if (TaskRegistry* tasks = m_tasks) {
        try {
            // Shown now, not after the announcement of the result, which
            // the throttled line would otherwise replace on the status bar.
            tasks->flush_now();
            tasks->clear_queued(m_task_id);
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("task registry: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    }
    m_task_id.clear();
    CaseExportWorker* worker = m_worker;
    m_worker = nullptr;
    // Its last signal is sent; the thread only has to return.
    worker->wait();
    worker->deleteLater();
}

void CaseExportService::report(double percent)
{
    TaskRegistry* tasks = m_tasks;
    if (!tasks || m_task_id.isEmpty())
        return;
    try {
        tasks->update_progress(m_task_id, percent);
    } catch (const std::exception& e) {
        // Progress never stops an export.
        logger.debug(QStringLiteral("task registry: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}
