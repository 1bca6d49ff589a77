#pragma once

#include "core/snackbar_events/snackbar_event_type.h"
#include "core/video/clip_export.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class QThreadPool;
class StatusSnackbar;

// Clip and audio exports in the background (a pool of two threads), with
// progress and the outcome on the status bar and as `exported`. A running
// job goes on to its end when the user switches case (its file lies in the
// case folder it was started for). `cancel_all` kills the ffmpeg runs at the
// next poll and drops their results; `shutdown` (the application closing)
// also waits for the threads.
class ExportManager : public QObject
{
    Q_OBJECT

public:
    explicit ExportManager(StatusSnackbar* snackbar = nullptr, QObject* parent = nullptr);
    ~ExportManager() override;

    // `kind` "video" for a clip, anything else for audio.
    void export_async(const QString& kind, const QList<clip_export::Segment>& segments, qint64 in_ms, qint64 out_ms,
                      const QString& output, const QString& preset_key, const QString& name = {});
    int running() const { return jobs; }
    void cancel_all();
    void shutdown();

signals:
    void exported(const QString& output, bool success);

private:
    void notice(const QString& text, SnackbarEventType type, int progress = 0) const;

    QThreadPool* pool = nullptr;
    QPointer<StatusSnackbar> snackbar;
    std::shared_ptr<std::atomic_bool> cancel_flag = std::make_shared<std::atomic_bool>(false);
    quint64 generation = 0;
    int jobs = 0;
};
