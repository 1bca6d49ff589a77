/*
 * Copies media files into a folder on background threads, with progress, cancelling and user
 * notices. The copy itself goes to a part file, which is synced and only then given its final
 * name, so a half-written file does not appear under that name. The manager runs such copies on a
 * small pool and posts progress and results back to the application's thread. There, a generation
 * number decides whether a result still matters; cancelling raises it and sets the flag that the
 * running copies poll.
 */
#include "core/video/media_copy_manager.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/snackbar_event_type.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/part_file.h"
#include "core/storage/storage_error.h"
#include "core/storage/unique_dest_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

Logger& logger = get_logger("core.video.media_copy");

// Also the step at which cancelling is noticed and progress is reported.
constexpr qint64 BLOCK_BYTES = 4 * 1024 * 1024;

#ifdef Q_OS_LINUX
constexpr bool KERNEL_COPY = true;

// One block from the source's position to the part file's; -1 when the
// file system cannot (the caller falls back to read and write).
qint64 kernel_copy(QFile& in, QFile& out)
{
    // Null offsets make the kernel use and advance both files' own positions, so each call goes on
    // where the last one stopped. It may move less than a block, and 0 means the end of the
    // source.
    const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, size_t(BLOCK_BYTES), 0);
    if (n < 0) {
        // These errors mean that this pair of files or this kernel does not support the call.
        // Others, such as a full disk, end the copy, as plain writes would not help.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            return -1;
        throw StorageError(QStringLiteral("io"), QString::fromLocal8Bit(std::strerror(errno)));
    }
    return qint64(n);
}
#else
constexpr bool KERNEL_COPY = false;
qint64 kernel_copy(QFile&, QFile&) { return -1; }
#endif

} // namespace

namespace media_copy {

// Returns the path of the finished file, or an empty string with the reason in error. It blocks
// until done and calls progress and cancelled on the calling thread; either may be empty.
QString copy_with_progress(const QString& source_path, const QString& dest_folder,
                           const std::function<void(int)>& progress, const std::function<bool()>& cancelled,
                           QString* error)
{
    QString part;
    QFile out;
    try {
        QFile source(source_path);
        if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw StorageError(QStringLiteral("io"), source.errorString());
        // Used only for the per cent: the loop runs until nothing more can be read, whatever the
        // size was at the start.
        const qint64 size = source.size();
        if (!QDir().mkpath(dest_folder))
            throw StorageError(QStringLiteral("io"), QStringLiteral("the folder cannot be made"));
        const auto [first, needed] = unique_dest_path(dest_folder, source_path);
        // When no copy is needed, the path found is returned as the result and nothing is written.
        if (!needed) {
            if (progress)
                progress(100);
            return first;
        }
        part = part_file::create(first, out);
        // A video that cannot fit fails here, before its first byte.
        part_file::reserve_rest(source, out);
        QByteArray block;
        qint64 copied = 0;
        // The kernel copies block by block where it can (no trip through
        // this process's memory); the plain read and write otherwise.
        bool in_kernel = KERNEL_COPY;
        for (;;) {
            if (cancelled && cancelled())
                throw StorageError(QStringLiteral("cancelled"), QStringLiteral("copy cancelled"));
            qint64 moved = in_kernel ? kernel_copy(source, out) : -1;
            if (moved < 0) {
                // Once the kernel has refused, the remaining blocks all take the plain route.
                in_kernel = false;
                block = source.read(BLOCK_BYTES);
                if (block.isEmpty() && source.error() != QFileDevice::NoError)
                    throw StorageError(QStringLiteral("io"), source.errorString());
                if (!block.isEmpty() && out.write(block) != block.size())
                    throw StorageError(QStringLiteral("io"), out.errorString());
                moved = block.size();
            }
            // Nothing moved means the end of the source. Room was reserved beforehand, so the part
            // is cut where the writing stopped.
            if (moved == 0) {
                part_file::trim_at_position(out);
                break;
            }
            copied += moved;
            // For a 10 MiB source in full blocks, 4, 8 and 10 MiB give 40, 80 and 100. An empty
            // source skips the division, and the capped value covers a source that grew.
            if (progress && size > 0)
                progress(int(std::min<qint64>(100, copied * 100 / size)));
        }
        // Set after the last write, which would otherwise move the time again, and before the sync
        // and the rename.
        out.setFileTime(QFileInfo(source_path).lastModified(), QFileDevice::FileModificationTime);
        out.setPermissions(source.permissions());
        part_file::sync(out);
        // The open handle keeps the part's lock until it is named. Each lost race makes the taken name visible to the
        // next pick.
        for (int attempt = 0; attempt < 2000; ++attempt) {
            // The name is picked again because another copy may have taken the first one during
            // the transfer. If a file that serves has appeared meanwhile, the part is thrown away
            // and that file is returned.
            const auto [destination, free] = unique_dest_path(dest_folder, source_path);
            if (!free) {
                QFile::remove(part);
                if (progress)
                    progress(100);
                return destination;
            }
            if (part_file::rename_no_replace(part, destination)) {
                // The part's old name no longer belongs to this copy, so clearing it keeps the
                // outer handler from removing anything there.
                part.clear();
                out.close();
                try {
                    part_file::sync_folder(dest_folder);
                } catch (const StorageError&) {
                    // Its name may not outlive a power cut: not handed on.
                    QFile::remove(destination);
                    throw;
                }
                if (progress)
                    progress(100);
                return destination;
            }
        }
        throw StorageError(QStringLiteral("io"), QStringLiteral("no free name"));
    } catch (const StorageError& e) {
        // Closed before removal, since Windows does not normally delete an open file. Cancelling
        // arrives here too and so also returns an empty path.
        out.close();
        if (!part.isEmpty())
            QFile::remove(part);
        logger.warning(QStringLiteral("copy failed %1 -> %2: %3")
                           .arg(redact_path(source_path), redact_path(dest_folder), redact_text(e.message())));
        if (error)
            *error = e.message();
        return {};
    }
}

} // namespace media_copy

// At most two copies run at once; further ones wait in the pool's queue.
MediaCopyManager::MediaCopyManager(StatusSnackbar* bar, QObject* parent)
    : QObject(parent), pool(new QThreadPool(this)), snackbar(bar)
{
    pool->setMaxThreadCount(2);
}

MediaCopyManager::~MediaCopyManager() { shutdown(); }

void MediaCopyManager::notice(const QString& text, SnackbarEventType type, int percent) const
{
    if (snackbar)
        snackbar->log_event(text, type, percent);
}

// Returns at once; the outcome comes later through copied and the notices. The pool job touches no
// member directly: it works on captured values, and whatever needs the manager is posted to the
// application's thread.
void MediaCopyManager::copy_async(const QString& source, const QString& dest_folder, const QString& name,
                                  const QString& done_notice)
{
    const QString shown = name.isEmpty() ? QFileInfo(source).fileName() : name;
    const QString copying = qh::tr("Copying {name}", {{QStringLiteral("name"), shown}});
    notice(copying, SnackbarEventType::PROGRESS, 0);
    const quint64 job_generation = generation;
    // Each job shares the flag that was current when it started, so a later cancel_all() reaches
    // it even though the manager has moved on to a new flag.
    const std::shared_ptr<std::atomic_bool> cancel = cancel_flag;
    QPointer<MediaCopyManager> self(this);
    ++jobs;
    pool->start([=]() {
        // Progress is posted only when the per cent moves.
        auto last = std::make_shared<int>(-1);
        const auto report = [self, job_generation, shown, copying, last](int percent) {
            if (percent == *last)
                return;
            *last = percent;
            // Posted to qApp rather than to the manager, which may be gone by then; the QPointer
            // is tested when the call runs.
            QMetaObject::invokeMethod(
                qApp,
                [self, job_generation, shown, copying, percent]() {
                    if (!self || job_generation != self->generation)
                        return;
                    self->notice(copying, SnackbarEventType::PROGRESS, percent);
                    emit self->progress(shown, percent);
                },
                Qt::QueuedConnection);
        };
        QString why;
        const QString destination = media_copy::copy_with_progress(
            source, dest_folder, report, [cancel]() { return cancel->load(); }, &why);
        QMetaObject::invokeMethod(
            qApp,
            [self, job_generation, shown, copying, source, destination, done_notice, why]() {
                if (!self)
                    return;
                // Counted down before the generation check, so that dropped jobs leave the count
                // as well.
                --self->jobs;
                // A copy for a case that is no longer open is dropped.
                if (job_generation != self->generation)
                    return;
                const bool ok = !destination.isEmpty();
                if (ok) {
                    self->notice(copying, SnackbarEventType::PROGRESS, 100);
                    self->notice(done_notice.isEmpty()
                                     ? qh::tr("{name} merged to project", {{QStringLiteral("name"), shown}})
                                     : done_notice,
                                 SnackbarEventType::INFORMATION);
                } else {
                    // The reason is the system's own words ("No space left on device").
                    self->notice(why.isEmpty()
                                     ? qh::tr("Copy failed: {name}", {{QStringLiteral("name"), shown}})
                                     : qh::tr("Copy failed: {name} ({reason})",
                                              {{QStringLiteral("name"), shown}, {QStringLiteral("reason"), why}}),
                                 SnackbarEventType::FAILURE);
                }
                emit self->copied(source, destination, ok);
            },
            Qt::QueuedConnection);
    });
}

// Running and queued jobs see their shared flag turn true, while later jobs get a fresh one that
// is false. The raised generation also silences their progress and results, so a cancelled copy
// shows no failure notice.
void MediaCopyManager::cancel_all()
{
    cancel_flag->store(true);
    cancel_flag = std::make_shared<std::atomic_bool>(false);
    ++generation;
}

// Cancels first, so the wait lasts about as long as the blocks in progress rather than whole
// files. Calling it again is harmless, which matters because the destructor also calls it.
void MediaCopyManager::shutdown()
{
    cancel_all();
    pool->waitForDone();
}
