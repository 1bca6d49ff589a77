#pragma once

#include "core/case/case_export/export_run.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <atomic>

// One case export on its own thread: run_export over the plan it was given
// and nothing else. Results cross to the GUI thread whole, through queued
// signals; it touches no object of the GUI thread.
class CaseExportWorker : public QThread
{
    Q_OBJECT
public:
    // At most one progress signal per interval, plus the one for the last file.
    static constexpr qint64 PROGRESS_INTERVAL_MS = 100;

    CaseExportWorker(case_export::ExportPlan plan, case_export::RenderFn render, QObject* parent = nullptr);

    void request_cancel() { m_cancel.store(true); }
    bool cancel_requested() const { return m_cancel.load(); }

signals:
    void progressed(int done, int total, const QString& name);
    void completed(const case_export::ExportResult& result);
    void failed(const QString& message);

protected:
    void run() override;

private:
    void report(int done, int total, const QString& name);

    case_export::ExportPlan m_plan;
    case_export::RenderFn m_render;
    std::atomic_bool m_cancel{false};
    QElapsedTimer m_since_progress; // invalid until the first signal
};
