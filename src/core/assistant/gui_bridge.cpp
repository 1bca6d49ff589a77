/*
 * Posts a job to a dispatcher object on the application's thread and blocks the calling thread
 * until the job is done or time runs out. Both sides meet in a Holder, whose mutex guards state,
 * result and error.
 */
#include "core/assistant/gui_bridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include <QString>

namespace {

// Moves from Pending to Running to Done, or from Pending to Cancelled; the last two are final.
enum class JobState { Pending, Running, Done, Cancelled };

// The one-shot result holder shared by the caller and the GUI job.
struct Holder
{
    std::mutex lock;
    std::condition_variable changed;
    JobState state = JobState::Pending;
    QJsonValue result;
    std::optional<std::string> error;
};

void run_job(const std::shared_ptr<Holder>& holder, const GuiBridge::Job& job)
{
    {
        std::lock_guard guard(holder->lock);
        if (holder->state == JobState::Cancelled)
            return;
        holder->state = JobState::Running;
    }
    // The job runs with the lock released, so a caller whose time is up can wake and leave
    // meanwhile.
    QJsonValue result;
    std::optional<std::string> error;
    try {
        result = job();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    std::lock_guard guard(holder->lock);
    holder->result = result;
    holder->error = std::move(error);
    holder->state = JobState::Done;
    holder->changed.notify_all();
}

} // namespace

GuiBridge::GuiBridge()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        throw GuiBridgeError("GuiBridge requires a running QCoreApplication");
    auto* dispatcher = new QObject;
    dispatcher->setObjectName(QStringLiteral("GuiBridgeDispatcher"));
    dispatcher->moveToThread(app->thread());
    m_dispatcher = dispatcher;
}

GuiBridge::~GuiBridge()
{
    // The dispatcher belongs to another thread, so its deletion is left to that thread's event
    // loop.
    if (m_dispatcher)
        m_dispatcher->deleteLater();
}

QJsonValue GuiBridge::call(Job job, int timeout_ms) const
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !m_dispatcher)
        throw GuiBridgeError("GuiBridge requires a running QCoreApplication");
    // Waiting here would block the very loop that has to deliver the job.
    if (QThread::currentThread() == app->thread())
        throw GuiBridgeError("GuiBridge.call must not be called from the GUI thread");
    auto holder = std::make_shared<Holder>();
    // The lambda shares ownership of the holder, so a job that ends after the caller has left
    // still writes to live memory.
    QMetaObject::invokeMethod(
        m_dispatcher.data(), [holder, job = std::move(job)] { run_job(holder, job); }, Qt::QueuedConnection);
    std::unique_lock guard(holder->lock);
    const bool done = holder->changed.wait_for(guard, std::chrono::milliseconds(timeout_ms),
                                               [&] { return holder->state == JobState::Done; });
    if (!done) {
        if (holder->state == JobState::Pending)
            holder->state = JobState::Cancelled;
        throw GuiBridgeError(QStringLiteral("GUI call timed out after %1s").arg(timeout_ms / 1000.0).toStdString());
    }
    if (holder->error)
        throw GuiBridgeError(*holder->error);
    return holder->result;
}
