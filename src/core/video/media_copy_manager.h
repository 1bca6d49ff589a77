#pragma once

#include "core/snackbar_events/snackbar_event_type.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;
class StatusSnackbar;

namespace media_copy {

// Copies `source` into `dest_folder` under the first free name (a folder
// holding an identical file answers that file, copying nothing). The bytes go
// in 4 MiB blocks to an exclusive hidden part file beside the destination,
// whose room is reserved first (a copy that cannot fit fails before its first
// byte), then synced and renamed without replacing: a failed, cancelled or
// killed copy never leaves a partial file under a real name and never
// touches an existing one. Progress is whole per cent after each block.
// Empty (with a reason) on failure. Any thread.
QString copy_with_progress(const QString& source, const QString& dest_folder,
                           const std::function<void(int percent)>& progress = {},
                           const std::function<bool()>& cancelled = {}, QString* error = nullptr);

} // namespace media_copy

// Video copies into the case in the background (a pool of two threads), with
// "Copying {name}" progress on the status bar and the outcome as `copied`.
// Every job belongs to the case open when it started: `cancel_all` (a case
// opening or closing) stops its copy at the next block, removes its part
// file and drops its result, so nothing arrives late.
class MediaCopyManager : public QObject
{
    Q_OBJECT

public:
    explicit MediaCopyManager(StatusSnackbar* snackbar = nullptr, QObject* parent = nullptr);
    ~MediaCopyManager() override;

    // `done_notice`: the information notice after a success (none when empty).
    void copy_async(const QString& source, const QString& dest_folder, const QString& name = {},
                    const QString& done_notice = {});
    int running() const { return jobs; }
    void cancel_all();
    // cancel_all, then wait for the threads.
    void shutdown();

signals:
    void progress(const QString& name, int percent);
    void copied(const QString& source, const QString& destination, bool success);

private:
    void notice(const QString& text, SnackbarEventType type, int percent = 0) const;

    QThreadPool* pool = nullptr;
    QPointer<StatusSnackbar> snackbar;
    std::shared_ptr<std::atomic_bool> cancel_flag = std::make_shared<std::atomic_bool>(false);
    quint64 generation = 0;
    int jobs = 0;
};
