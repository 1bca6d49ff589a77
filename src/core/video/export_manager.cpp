/*
 * Runs clip and audio exports on a small thread pool and reports their progress and outcome as
 * snackbar notices. Each job takes a copy of the current generation and cancel flag; the worker
 * touches the manager only through calls queued to the application object, which check that the
 * manager still exists and the generation still matches. Cancelling therefore both stops ffmpeg
 * and silences whatever the old jobs still have queued.
 */
#include "core/video/export_manager.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/snackbar_event_type.h"
#include "core/snackbar_events/status_snackbar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>

namespace {

Logger& logger = get_logger("core.video.export_manager");

} // namespace

ExportManager::ExportManager(StatusSnackbar* bar, QObject* parent)
    : QObject(parent), pool(new QThreadPool(this)), snackbar(bar)
{
    // At most two exports run at once; further ones wait in the pool's queue.
    pool->setMaxThreadCount(2);
}

// Waits for the workers before the members and the child pool are destroyed.
ExportManager::~ExportManager() { shutdown(); }

// Prefers the bar given at construction and falls back to the context's. With neither, the notice
// is dropped.
void ExportManager::notice(const QString& text, SnackbarEventType type, int progress) const
{
    StatusSnackbar* bar = snackbar ? snackbar.data() : context().status_snackbar.data();
    if (bar)
        bar->log_event(text, type, progress);
}

void ExportManager::export_async(const QString& kind, const QList<clip_export::Segment>& segments, qint64 in_ms,
                                 qint64 out_ms, const QString& output, const QString& preset_key, const QString& name)
{
    const QString shown = name.isEmpty() ? QFileInfo(output).fileName() : name;
    notice(qh::tr("Exporting {name}", {{QStringLiteral("name"), shown}}), SnackbarEventType::PROGRESS, 1);
    const quint64 job_generation = generation;
    const std::shared_ptr<std::atomic_bool> cancel = cancel_flag;
    QPointer<ExportManager> self(this);
    // Counts queued jobs as well as running ones.
    ++jobs;
    // Results come back on the GUI thread and are dropped when the case
    // they belong to is gone.
    const auto on_gui = [self, job_generation](std::function<void(ExportManager&)> step) {
        QMetaObject::invokeMethod(
            qApp,
            [self, job_generation, step]() {
                if (self && job_generation == self->generation)
                    step(*self);
            },
            Qt::QueuedConnection);
    };
    pool->start([=]() {
        bool ok = false;
        const auto progress = [on_gui, shown](int percent) {
            on_gui([shown, percent](ExportManager& m) {
                m.notice(qh::tr("Exporting {name}", {{QStringLiteral("name"), shown}}), SnackbarEventType::PROGRESS,
                         std::max(1, percent));
            });
        };
        const auto cancelled = [cancel]() { return cancel->load(); };
        try {
            // Any kind other than "video" is exported as audio. An unknown preset key throws, is
            // caught below and ends as a failed export.
            ok = kind == QLatin1String("video")
                ? clip_export::export_clip(segments, in_ms, out_ms, output, preset_key, progress, cancelled)
                : clip_export::export_audio(segments, in_ms, out_ms, output, preset_key, progress, cancelled);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("export job failed for %1: %2")
                               .arg(redact_path(output), redact_text(QString::fromUtf8(e.what()))));
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, job_generation, shown, output, ok]() {
                if (!self)
                    return;
                // Lowered before the generation test, so cancelled jobs leave the count too,
                // though they give no notice and no exported signal.
                --self->jobs;
                if (job_generation != self->generation)
                    return;
                // A plain notice: as progress it read "…: 100%" and faded
                // with the bar.
                if (ok)
                    self->notice(qh::tr("Exported {name}", {{QStringLiteral("name"), shown}}),
                                 SnackbarEventType::INFORMATION);
                else
                    self->notice(qh::tr("{name} (export failed)", {{QStringLiteral("name"), shown}}),
                                 SnackbarEventType::FAILURE);
                emit self->exported(output, ok);
            },
            Qt::QueuedConnection);
    });
}

// Old jobs keep the flag they copied, now true. The fresh flag lets exports started afterwards
// run.
void ExportManager::cancel_all()
{
    cancel_flag->store(true);
    cancel_flag = std::make_shared<std::atomic_bool>(false);
    ++generation;
}

// Blocks until the workers end; cancelling first keeps that wait from lasting a whole export.
void ExportManager::shutdown()
{
    cancel_all();
    pool->waitForDone();
}
