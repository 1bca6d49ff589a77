#include "core/services/intake/intake_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/intake/intake_task_id.h"
#include "core/registries/task_registry.h"
#include "core/services/intake/intake_records.h"
#include "core/services/intake/intake_worker.h"
#include "core/storage/database_manager.h"

#include <exception>
#include <utility>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.intake.intake_service"));

QString error_kind(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

void register_types()
{
    static const bool done = [] {
        qRegisterMetaType<intake::IntakePlan>();
        qRegisterMetaType<intake::IntakeResult>();
        return true;
    }();
    (void)done;
}

} // namespace

IntakeService::IntakeService(QObject* parent, TaskRegistry* tasks, DatabaseManager* database)
    : QObject(parent), _task_registry(tasks), _database(database)
{
    register_types();
}

IntakeService::~IntakeService()
{
    // Never destroy a running thread: wait, and leave it alive if it will not stop.
    stop_and_wait();
}

TaskRegistry* IntakeService::_tasks() const
{
    return _task_registry ? _task_registry.data() : TaskRegistry::instance();
}

bool IntakeService::running() const { return _worker && _worker->isRunning(); }

bool IntakeService::_spawn(IntakeWorker* worker, const QString& task_id)
{
    if (running()) {
        worker->deleteLater();
        return false;
    }
    _worker = worker;
    connect(worker, &IntakeWorker::progressed, this, &IntakeService::_on_progress);
    connect(worker, &IntakeWorker::scanning, this, &IntakeService::scanning);
    connect(worker, &IntakeWorker::planned, this,
            [this, worker](const intake::IntakePlan& plan) { _on_planned(worker, plan); });
    connect(worker, &IntakeWorker::completed, this,
            [this, worker](const intake::IntakeResult& result) { _on_completed(worker, result); });
    connect(worker, &IntakeWorker::failed, this,
            [this, worker](const QString& message) { _on_failed(worker, message); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    _task_id = task_id;
    if (!_task_id.isEmpty()) {
        try {
            _tasks()->mark_queued(_task_id);
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("Import: could not register task (%1)").arg(error_kind(e)));
        }
    }
    worker->start();
    emit started();
    return true;
}

bool IntakeService::preview(const QStringList& paths, const QString& case_folder, intake::IntakeMode mode)
{
    if (running())
        return false;
    return _spawn(new IntakeWorker(paths, case_folder, mode), QString());
}

bool IntakeService::start(const intake::IntakePlan& plan, const QString& project_path)
{
    if (running())
        return false;
    // Durable before the first byte moves: the case can tell what is still coming.
    const int pending = project_path.isEmpty()
        ? intake_records::record_planned_documents(plan, _database.data())
        : intake_records::record_planned_into(project_path, plan, _database.data());
    auto queue = std::make_shared<intake::IntakeQueue>(plan.files);
    if (!_spawn(new IntakeWorker(plan, queue), intake::task_id_for(plan)))
        return false;
    _queue = queue;
    emit case_ready(pending);
    return true;
}

bool IntakeService::file_drop(const QStringList& paths, const QString& case_folder, intake::IntakeMode mode,
                              const QString& project_path)
{
    if (running())
        return false;
    auto* worker = new IntakeWorker(paths, case_folder, mode);
    if (!_spawn(worker, QString()))
        return false;
    _auto_start = worker;
    auto_start_project = project_path;
    return true;
}

bool IntakeService::prioritise(const QString& dest) { return _queue ? _queue->promote(dest) : false; }

std::optional<qsizetype> IntakeService::files_ahead_of(const QString& dest) const
{
    return _queue ? _queue->files_ahead_of(dest) : std::nullopt;
}

void IntakeService::cancel()
{
    if (_worker)
        _worker->request_cancel();
}

bool IntakeService::stop_and_wait(int timeout_ms)
{
    if (!_worker)
        return true;
    _worker->request_cancel();
    if (!_worker->isRunning())
        return true;
    if (_worker->wait(QDeadlineTimer(timeout_ms)))
        return true;
    logger.warning(
        QStringLiteral("Import: worker did not stop within %1 ms; leaving it owned rather than destroying it "
                       "mid-copy")
            .arg(timeout_ms));
    return false;
}

void IntakeService::on_about_to_quit()
{
    try {
        stop_and_wait();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Import: stop failed (%1)").arg(error_kind(e)));
    }
}

void IntakeService::_on_progress(int done, int total, const QString& name)
{
    emit progressed(done, total, name);
    _report(total > 0 ? 100.0 * done / total : 0.0);
}

void IntakeService::_on_planned(IntakeWorker* worker, const intake::IntakePlan& plan)
{
    if (worker != _worker.data())
        return;
    _worker = nullptr;
    const bool chain = worker == _auto_start;
    const QString project = std::exchange(auto_start_project, QString());
    _auto_start = nullptr;
    emit planned(plan);
    if (chain && !start(plan, project))
        emit failed(QStringLiteral("busy"));
}

void IntakeService::_on_completed(IntakeWorker* worker, const intake::IntakeResult& result)
{
    if (worker != _worker.data())
        return;
    _finish();
    emit finished(result);
}

void IntakeService::_on_failed(IntakeWorker* worker, const QString& message)
{
    if (worker != _worker.data())
        return;
    _auto_start = nullptr;
    auto_start_project.clear();
    _finish();
    emit failed(message);
}

void IntakeService::_finish()
{
    _report(100.0);
    if (!_task_id.isEmpty()) {
        try {
            _tasks()->clear_queued(_task_id);
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("Import: could not clear task (%1)").arg(error_kind(e)));
        }
    }
    _worker = nullptr;
}

void IntakeService::_report(double percent)
{
    if (_task_id.isEmpty())
        return;
    try {
        _tasks()->update_progress(_task_id, percent);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("Import: progress update failed (%1)").arg(error_kind(e)));
    }
}
