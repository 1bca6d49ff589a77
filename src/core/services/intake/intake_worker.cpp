/*
 * Runs either a preview or a copy on its own thread, as the constructor chosen has settled. Scan
 * and copy callbacks pass through the throttle before they become signals. A run then ends in one
 * of planned, completed or failed. The cancel flag is atomic because another thread sets it while
 * the copy polls it.
 */
#include "core/services/intake/intake_worker.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/intake/intake.h"

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.intake.intake_worker"));

} // namespace

IntakeWorker::IntakeWorker(QStringList paths, QString case_folder, intake::IntakeMode mode)
    : m_preview(true), m_paths(std::move(paths)), m_case_folder(std::move(case_folder)), m_mode(mode)
{
    m_clock.start();
}

IntakeWorker::IntakeWorker(intake::IntakePlan plan, std::shared_ptr<intake::IntakeQueue> queue)
    : m_plan(std::move(plan)), m_queue(std::move(queue))
{
    m_clock.start();
}

// Seconds since construction, the time base for the throttle: 1,500,000,000 ns gives 1.5.
double IntakeWorker::now_s() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }

void IntakeWorker::run()
{
    try {
        if (m_preview) {
            const intake::IntakePlan plan = intake::plan_intake(m_paths, m_case_folder, m_mode, true,
                                                                [this](qint64 files, qint64 bytes) {
                                                                    if (m_throttle.should_emit_scan(now_s()))
                                                                        emit scanning(static_cast<int>(files), bytes);
                                                                });
            emit planned(plan);
            return;
        }
        // The queue is passed as a bare pointer; the worker's shared_ptr keeps it alive throughout
        // the call.
        const intake::IntakeResult result = intake::run_intake(
            m_plan, [this] { return m_cancel.load(); },
            [this](qint64 done, qint64 total, const QString& name) {
                if (m_throttle.should_emit_copy(done, total, now_s()))
                    emit progressed(static_cast<int>(done), static_cast<int>(total), name);
            },
            m_queue.get());
        emit completed(result);
    } catch (const std::exception& e) {
        // The text is redacted once, then used for both the log and the signal.
        const QString message = redact_text(QString::fromUtf8(e.what()));
        logger.warning(QStringLiteral("Import failed: %1").arg(message));
        emit failed(message);
    } catch (...) {
        // An exception leaving run() would end the whole process, so unknown types are caught too.
        const QString message = QStringLiteral("unknown error");
        logger.warning(QStringLiteral("Import failed: %1").arg(message));
        emit failed(message);
    }
}
