/*
 * Runs one IntakeWorker at a time and passes its signals on to the service's own listeners. A
 * preview ends in on_planned; a copy ends in on_completed or on_failed, which tidy up through
 * finish. file_drop joins the two: it marks its preview worker in m_auto_start, and on_planned
 * then calls start with the plan. m_worker decides both whether a new run may begin and whether an
 * arriving signal still counts, so the handlers clear it before they tell listeners.
 */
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

// Signals that cross threads are queued, and Qt can copy their arguments only if the types are
// registered. The static initialiser does this once, however many services are created.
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
    : QObject(parent), m_task_registry(tasks), m_database(database)
{
    register_types();
}

IntakeService::~IntakeService()
{
    // Never destroy a running thread: wait, and leave it alive if it will not stop.
    stop_and_wait();
}

TaskRegistry* IntakeService::tasks() const { return m_task_registry; }

bool IntakeService::running() const { return m_worker && m_worker->isRunning(); }

// Takes over the worker in either case: it is started, or scheduled for deletion when another one
// runs. A caller must not use the pointer after false.
bool IntakeService::spawn(IntakeWorker* worker, const QString& task_id)
{
    if (running()) {
        worker->deleteLater();
        return false;
    }
    m_worker = worker;
    // With `this` as the context object, the slots and lambdas run on the service's thread. The
    // lambdas carry the worker pointer so that the handlers can recognise a signal from a worker
    // already replaced.
    connect(worker, &IntakeWorker::progressed, this, &IntakeService::on_progress);
    connect(worker, &IntakeWorker::scanning, this, &IntakeService::scanning);
    connect(worker, &IntakeWorker::planned, this,
            [this, worker](const intake::IntakePlan& plan) { on_planned(worker, plan); });
    connect(worker, &IntakeWorker::completed, this,
            [this, worker](const intake::IntakeResult& result) { on_completed(worker, result); });
    connect(worker, &IntakeWorker::failed, this,
            [this, worker](const QString& message) { on_failed(worker, message); });
    // The worker deletes itself once its thread has ended; m_worker is a QPointer and becomes null
    // then.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // A preview passes an empty id, which makes report and finish leave the task registry alone.
    m_task_id = task_id;
    if (!m_task_id.isEmpty()) {
        try {
            if (TaskRegistry* registry = tasks())
                registry->mark_queued(m_task_id);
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
    return spawn(new IntakeWorker(paths, case_folder, mode), QString());
}

bool IntakeService::start(const intake::IntakePlan& plan, const QString& project_path)
{
    if (running())
        return false;
    // Durable before the first byte moves: the case can tell what is still coming.
    const int pending = project_path.isEmpty()
        ? intake_records::record_planned_documents(plan, m_database.data())
        : intake_records::record_planned_into(project_path, plan, m_database.data());
    // Shared by the service, which reorders it through prioritise, and the worker, which copies
    // from it.
    auto queue = std::make_shared<intake::IntakeQueue>(plan.files);
    if (!spawn(new IntakeWorker(plan, queue), intake::task_id_for(plan)))
        return false;
    // Set after spawn has succeeded, so a refused start does not replace the queue in use.
    m_queue = queue;
    emit case_ready(pending);
    return true;
}

bool IntakeService::file_drop(const QStringList& paths, const QString& case_folder, intake::IntakeMode mode,
                              const QString& project_path)
{
    if (running())
        return false;
    auto* worker = new IntakeWorker(paths, case_folder, mode);
    if (!spawn(worker, QString()))
        return false;
    // Setting this after the thread has started is in time: the planned signal is queued and waits
    // for the event loop.
    m_auto_start = worker;
    auto_start_project = project_path;
    return true;
}

bool IntakeService::prioritise(const QString& dest) { return m_queue && m_queue->promote(dest); }

std::optional<qsizetype> IntakeService::files_ahead_of(const QString& dest) const
{
    return m_queue ? m_queue->files_ahead_of(dest) : std::nullopt;
}

void IntakeService::cancel()
{
    if (m_worker)
        m_worker->request_cancel();
}

// Asks for a stop and then blocks the calling thread for at most timeout_ms. Signals the worker
// sends meanwhile are delivered later, if the service still exists.
bool IntakeService::stop_and_wait(int timeout_ms)
{
    if (!m_worker)
        return true;
    m_worker->request_cancel();
    if (!m_worker->isRunning())
        return true;
    if (m_worker->wait(QDeadlineTimer(timeout_ms)))
        return true;
    logger.warning(
        QStringLiteral("Import: worker did not stop within %1 ms; leaving it owned rather than destroying it "
                       "mid-copy")
            .arg(timeout_ms));
    return false;
}

void IntakeService::on_about_to_quit()
{
    // Called as a slot, and Qt does not support exceptions leaving one, so they end here.
    try {
        stop_and_wait();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Import: stop failed (%1)").arg(error_kind(e)));
    }
}

void IntakeService::on_progress(int done, int total, const QString& name)
{
    emit progressed(done, total, name);
    // 3 of 12 files report 25.0; a total of 0 reports 0.0 instead of dividing by zero.
    report(total > 0 ? 100.0 * done / total : 0.0);
}

void IntakeService::on_planned(IntakeWorker* worker, const intake::IntakePlan& plan)
{
    if (worker != m_worker.data())
        return;
    // The preview thread may still be winding down when its signal arrives. Without this line
    // running() could be true and the chained start would be refused.
    m_worker = nullptr;
    const bool chain = worker == m_auto_start;
    // The chain's state is taken and cleared before the signal goes out. If a listener starts a
    // run of its own from planned, the chained start is refused and "busy" is emitted.
    const QString project = std::exchange(auto_start_project, QString());
    m_auto_start = nullptr;
    emit planned(plan);
    if (chain && !start(plan, project))
        emit failed(QStringLiteral("busy"));
}

void IntakeService::on_completed(IntakeWorker* worker, const intake::IntakeResult& result)
{
    if (worker != m_worker.data())
        return;
    // Comes before the signal, so a listener may start the next import straight away.
    finish();
    emit finished(result);
}

void IntakeService::on_failed(IntakeWorker* worker, const QString& message)
{
    if (worker != m_worker.data())
        return;
    // A failed preview must drop its chain: a later worker allocated at the same address would
    // otherwise compare equal and start a copy.
    m_auto_start = nullptr;
    auto_start_project.clear();
    finish();
    emit failed(message);
}

void IntakeService::finish()
{
    // Sent while the task is still queued in the registry, and after a failure as well as a
    // success.
    report(100.0);
    if (!m_task_id.isEmpty()) {
        try {
            if (TaskRegistry* registry = tasks())
                registry->clear_queued(m_task_id);
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("Import: could not clear task (%1)").arg(error_kind(e)));
        }
    }
    m_worker = nullptr;
}

void IntakeService::report(double percent)
{
    TaskRegistry* registry = tasks();
    if (m_task_id.isEmpty() || !registry)
        return;
    try {
        registry->update_progress(m_task_id, percent);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("Import: progress update failed (%1)").arg(error_kind(e)));
    }
}
