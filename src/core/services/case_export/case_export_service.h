#pragma once

#include "core/case/case_export/export_run.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CaseExportWorker;
class TaskRegistry;

// Runs one export plan at a time on a worker thread and reports its
// progress to the export page (through its signals) and to the task
// registry, in per cent. It decides nothing about the export: the plan it
// is handed is the plan that runs. GUI thread only.
class CaseExportService : public QObject
{
    Q_OBJECT
public:
    static constexpr int STOP_TIMEOUT_MS = 30000;
    static constexpr const char* TASK_KIND = "export";

    // `tasks` hears the run's progress; null tells nobody.
    explicit CaseExportService(QObject* parent = nullptr, TaskRegistry* tasks = nullptr);
    // A run still going is cancelled and waited for.
    ~CaseExportService() override;

    bool running() const;
    // False when a run is going, or the plan is refused.
    bool start(const case_export::ExportPlan& plan, case_export::RenderFn render = {});
    void cancel();
    // Cancels a running export and waits for its thread; whether it ended in time.
    bool stop_and_wait(int timeout_ms = STOP_TIMEOUT_MS);
    // "export:" and a number; empty while idle.
    QString task_id() const { return m_task_id; }

signals:
    void started();
    void progressed(int done, int total, const QString& name);
    void finished(const case_export::ExportResult& result);
    void failed(const QString& message);

private:
    void on_progress(CaseExportWorker* worker, int done, int total, const QString& name);
    void on_completed(CaseExportWorker* worker, const case_export::ExportResult& result);
    void on_failed(CaseExportWorker* worker, const QString& message);
    void finish();
    void report(double percent);

    QPointer<TaskRegistry> m_tasks;
    QPointer<CaseExportWorker> m_worker;
    QString m_task_id;
    quint64 m_runs = 0;
};
