/*
 * Runs video transcodes on a pool of two threads and reports them on the application's thread. A
 * job works on copies of its inputs and never touches the manager directly: progress and result
 * are queued to `qApp`, where the manager's existence and generation are checked first.
 * `cancel_all` ends a generation of jobs, and `shutdown` also waits for the threads.
 */
#include "core/video/transcode_manager.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/registries/task_registry.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/video/media_probe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>

namespace {

Logger& logger = get_logger("core.video.transcode");

} // namespace

TranscodeManager::TranscodeManager(StatusSnackbar* bar, TaskRegistry* registry, QObject* parent)
    : QObject(parent), m_pool(new QThreadPool(this)), m_snackbar(bar), m_tasks(registry)
{
    m_pool->setMaxThreadCount(2);
}

TranscodeManager::~TranscodeManager() { shutdown(); }

void TranscodeManager::notice(const QString& text, SnackbarEventType type, int percent) const
{
    if (m_snackbar)
        m_snackbar->log_event(text, type, percent);
}

void TranscodeManager::normalize_async(const QString& input, const QString& output, const QString& name,
                                       qint64 duration_ms)
{
    const QString shown = name.isEmpty() ? QFileInfo(input).fileName() : name;
    const QString transcoding = qh::tr("Transcoding {name}", {{QStringLiteral("name"), shown}});
    // Never shown as 0 per cent: a queued job already counts as begun.
    notice(transcoding, SnackbarEventType::PROGRESS, 1);
    // Taken now, on the caller's side: `cancel_all` replaces both members, and the job must keep
    // the values it began with.
    const quint64 job_generation = m_generation;
    const std::shared_ptr<std::atomic_bool> cancel = m_cancel_flag;
    QPointer<TranscodeManager> self(this);
    ++m_jobs;
    m_pool->start([=]() {
        // Shared, so that copies of the callback see one value. Starting at -1 lets the first
        // report through even at 0 per cent.
        auto last = std::make_shared<int>(-1);
        const auto report = [self, job_generation, shown, transcoding, input, duration_ms, last](qint64 out_ms) {
            // 30000 of 120000 ms gives 25. The cap of 99 leaves 100 to the success notice, and an
            // unknown duration stays at 0, shown as 1.
            const int percent = duration_ms > 0 ? int(std::clamp<qint64>(out_ms * 100 / duration_ms, 0, 99)) : 0;
            if (percent == *last)
                return;
            *last = percent;
            // Queued to the application object because the manager may be gone by then; the
            // guarded pointer is tested when the call runs.
            QMetaObject::invokeMethod(
                qApp,
                [self, job_generation, shown, transcoding, input, percent]() {
                    if (!self || job_generation != self->m_generation)
                        return;
                    const int at_least_one = std::max(1, percent);
                    self->notice(transcoding, SnackbarEventType::PROGRESS, at_least_one);
                    if (self->m_tasks)
                        self->m_tasks->update_progress(task_id(input), at_least_one);
                    emit self->progress(shown, at_least_one);
                },
                Qt::QueuedConnection);
        };
        QString why;
        bool ok = false;
        // An exception must not leave the pool's thread, so it becomes an ordinary failure with a
        // reason.
        try {
            ok = media_probe::normalize(
                input, output, [cancel]() { return cancel->load(); }, report, &why);
        } catch (const std::exception& e) {
            why = QString::fromUtf8(e.what());
        }
        if (!ok)
            logger.warning(QStringLiteral("transcode job failed for %1: %2").arg(redact_path(input), redact_text(why)));
        QMetaObject::invokeMethod(
            qApp,
            [self, job_generation, shown, transcoding, input, output, ok]() {
                if (!self)
                    return;
                // Comes before the generation test, so cancelled jobs leave the count as well.
                --self->m_jobs;
                // A working copy for a case that is no longer open is dropped.
                if (job_generation != self->m_generation) {
                    // Only a successful job owns the file at `output`; a failed one may have
                    // stopped because another file was already there.
                    if (ok)
                        QFile::remove(output);
                    return;
                }
                if (ok) {
                    self->notice(transcoding, SnackbarEventType::PROGRESS, 100);
                    if (self->m_tasks)
                        self->m_tasks->update_progress(task_id(input), 100);
                } else {
                    self->notice(qh::tr("{name} (transcode failed)", {{QStringLiteral("name"), shown}}),
                                 SnackbarEventType::FAILURE);
                }
                emit self->normalized(input, output, ok);
            },
            Qt::QueuedConnection);
    });
}

void TranscodeManager::cancel_all()
{
    // The old flag is raised for the jobs that hold it, then replaced so that new jobs start
    // uncancelled. The new generation makes results already queued count as stale.
    m_cancel_flag->store(true);
    m_cancel_flag = std::make_shared<std::atomic_bool>(false);
    ++m_generation;
}

void TranscodeManager::shutdown()
{
    // Cancelling first keeps the wait short, as running transcodes stop at their next poll.
    cancel_all();
    m_pool->waitForDone();
}
