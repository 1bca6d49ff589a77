#pragma once

#include "core/snackbar_events/snackbar_event_type.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class QThreadPool;
class StatusSnackbar;
class TaskRegistry;

// Working copies made in the background (a m_pool of two threads, each an
// ffmpeg child), with "Transcoding {name}" progress on the status bar and in
// the task registry under "transcode:" and the input path, the error
// "{name} (transcode failed)" on failure, and the outcome as `normalized`.
// Every job belongs to the case open when it started: `cancel_all` kills
// its ffmpeg, its part file goes and its result is dropped.
class TranscodeManager : public QObject
{
    Q_OBJECT

public:
    explicit TranscodeManager(StatusSnackbar* m_snackbar = nullptr, TaskRegistry* registry = nullptr,
                              QObject* parent = nullptr);
    ~TranscodeManager() override;

    // `duration_ms` turns ffmpeg's output time into a per cent (0: unknown).
    void normalize_async(const QString& input, const QString& output, const QString& name = {}, qint64 duration_ms = 0);
    int running() const { return m_jobs; }
    void cancel_all();
    // cancel_all, then wait for the threads.
    void shutdown();

    static QString task_id(const QString& input) { return QStringLiteral("transcode:") + input; }

signals:
    void progress(const QString& name, int percent);
    void normalized(const QString& input, const QString& output, bool success);

private:
    void notice(const QString& text, SnackbarEventType type, int percent = 0) const;

    QThreadPool* m_pool = nullptr;
    QPointer<StatusSnackbar> m_snackbar;
    QPointer<TaskRegistry> m_tasks;
    std::shared_ptr<std::atomic_bool> m_cancel_flag = std::make_shared<std::atomic_bool>(false);
    quint64 m_generation = 0;
    int m_jobs = 0;
};
