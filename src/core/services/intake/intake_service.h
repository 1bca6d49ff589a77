#pragma once

#include "core/engines/intake/intake_plan.h"
#include "core/engines/intake/intake_queue.h"
#include "core/engines/intake/intake_result.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class DatabaseManager;
class IntakeWorker;
class TaskRegistry;

// One import into a case at a time, scanned and copied on a worker thread.
// Pending exhibit rows are written on the GUI thread before the first byte
// moves; progress goes to the task registry as "import:<case folder>".
// GUI thread only. Owned by the start screen, not published on the context.
class IntakeService : public QObject
{
    Q_OBJECT
public:
    static constexpr int DEFAULT_STOP_TIMEOUT_MS = 30000;

    // `tasks` hears the import's progress (nobody without one); `database`:
    // where the filed documents are recorded (nothing without one).
    explicit IntakeService(QObject* parent = nullptr, TaskRegistry* tasks = nullptr,
                           DatabaseManager* database = nullptr);
    ~IntakeService() override;

    bool running() const;
    bool preview(const QStringList& paths, const QString& case_folder,
                 intake::IntakeMode mode = intake::IntakeMode::AUTO_SORT);
    // `project_path`: the case file the pending rows go to; empty means the
    // case open in the database manager.
    bool start(const intake::IntakePlan& plan, const QString& project_path = {});
    // A drop filed in one go: planned on the worker, then started with the
    // plan as it came (planned, case_ready and finished follow). False while
    // a worker runs.
    bool file_drop(const QStringList& paths, const QString& case_folder,
                   intake::IntakeMode mode = intake::IntakeMode::AUTO_SORT, const QString& project_path = {});
    // Moves the file bound for `dest` to the front of the current copy: true
    // when the order changed, false without a queue.
    bool prioritise(const QString& dest);
    std::optional<qsizetype> files_ahead_of(const QString& dest) const;
    void cancel();
    // True when no worker thread is left running. A thread that does not stop
    // in time stays referenced and alive: destroying it mid-copy would crash.
    bool stop_and_wait(int timeout_ms = DEFAULT_STOP_TIMEOUT_MS);

    QString task_id() const { return m_task_id; }

public slots:
    // For QCoreApplication::aboutToQuit.
    void on_about_to_quit();

signals:
    void started();
    void planned(const intake::IntakePlan& plan);
    void scanning(int files, qint64 bytes);
    void progressed(int done, int total, const QString& name);
    void finished(const intake::IntakeResult& result);
    void failed(const QString& message);
    void case_ready(int pending_rows);

private:
    bool spawn(IntakeWorker* worker, const QString& task_id);
    void on_progress(int done, int total, const QString& name);
    void on_planned(IntakeWorker* worker, const intake::IntakePlan& plan);
    void on_completed(IntakeWorker* worker, const intake::IntakeResult& result);
    void on_failed(IntakeWorker* worker, const QString& message);
    void finish();
    void report(double percent);
    TaskRegistry* tasks() const;

    QPointer<IntakeWorker> m_worker;
    IntakeWorker* m_auto_start = nullptr; // compared only, never dereferenced
    QString auto_start_project;
    QString m_task_id;
    std::shared_ptr<intake::IntakeQueue> m_queue;
    QPointer<TaskRegistry> m_task_registry;
    QPointer<DatabaseManager> m_database;
};
