#include "core/services/intake/intake_worker.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/intake/intake.h"

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.intake.intake_worker"));

} // namespace

IntakeWorker::IntakeWorker(QStringList paths, QString case_folder, intake::IntakeMode mode)
    : _preview(true), _paths(std::move(paths)), _case_folder(std::move(case_folder)), _mode(mode)
{
    _clock.start();
}

IntakeWorker::IntakeWorker(intake::IntakePlan plan, std::shared_ptr<intake::IntakeQueue> queue)
    : _plan(std::move(plan)), _queue(std::move(queue))
{
    _clock.start();
}

double IntakeWorker::_now_s() const { return static_cast<double>(_clock.nsecsElapsed()) / 1e9; }

void IntakeWorker::run()
{
    try {
        if (_preview) {
            const intake::IntakePlan plan = intake::plan_intake(_paths, _case_folder, _mode, true,
                                                                [this](qint64 files, qint64 bytes) {
                                                                    if (_throttle.should_emit_scan(_now_s()))
                                                                        emit scanning(static_cast<int>(files), bytes);
                                                                });
            emit planned(plan);
            return;
        }
        const intake::IntakeResult result = intake::run_intake(
            _plan, [this] { return _cancel.load(); },
            [this](qint64 done, qint64 total, const QString& name) {
                if (_throttle.should_emit_copy(done, total, _now_s()))
                    emit progressed(static_cast<int>(done), static_cast<int>(total), name);
            },
            _queue.get());
        emit completed(result);
    } catch (const std::exception& e) {
        const QString message = redact_text(QString::fromUtf8(e.what()));
        logger.warning(QStringLiteral("Import failed: %1").arg(message));
        emit failed(message);
    } catch (...) {
        const QString message = QStringLiteral("unknown error");
        logger.warning(QStringLiteral("Import failed: %1").arg(message));
        emit failed(message);
    }
}
