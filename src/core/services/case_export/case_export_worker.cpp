/*
 * Runs one export and closes it with a single signal: completed with the result, or failed with a
 * message. The callbacks handed to run_export pass its progress through report, which thins it
 * out, and read the atomic flag that request_cancel sets.
 */
#include "core/services/case_export/case_export_worker.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.case_export.case_export_worker"));

} // namespace

CaseExportWorker::CaseExportWorker(case_export::ExportPlan plan, case_export::RenderFn render, QObject* parent)
    : QThread(parent), m_plan(std::move(plan)), m_render(std::move(render))
{
}

void CaseExportWorker::report(int done, int total, const QString& name)
{
    // Thousands of small files must not flood the GUI thread's queue.
    if (done < total && m_since_progress.isValid() && m_since_progress.elapsed() < PROGRESS_INTERVAL_MS)
        return;
    // Restarted only when a signal goes out: after one at 0 ms, calls at 40 and 90 ms are dropped
    // and one at 100 ms passes.
    m_since_progress.start();
    emit progressed(done, total, name);
}

void CaseExportWorker::run()
{
    QString message;
    try {
        const case_export::ExportResult result = case_export::run_export(
            m_plan, [this](int done, int total, const QString& name) { report(done, total, name); },
            [this] { return m_cancel.load(); }, m_render);
        emit completed(result);
        return;
    } catch (const std::exception& e) {
        message = redact_text(QString::fromUtf8(e.what()));
    } catch (...) {
        message = QStringLiteral("unknown error");
    }
    logger.warning(QStringLiteral("export failed: %1").arg(message));
    emit failed(message);
}
