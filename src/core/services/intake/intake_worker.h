#pragma once

#include "core/engines/intake/intake_plan.h"
#include "core/engines/intake/intake_queue.h"
#include "core/engines/intake/intake_result.h"
#include "core/engines/intake/progress_throttle.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

// One preview or one copy run on its own thread. It touches only the file
// system; results cross to the GUI thread whole, through queued signals.
class IntakeWorker : public QThread
{
    Q_OBJECT
public:
    // A preview: scan and plan.
    IntakeWorker(QStringList paths, QString case_folder, intake::IntakeMode mode);
    // A copy run over `queue` (which holds the plan's entries).
    IntakeWorker(intake::IntakePlan plan, std::shared_ptr<intake::IntakeQueue> queue);

    void request_cancel() { m_cancel.store(true); }
    bool cancel_requested() const { return m_cancel.load(); }

signals:
    void progressed(int done, int total, const QString& name);
    void planned(const intake::IntakePlan& plan);
    void scanning(int files, qint64 bytes);
    void completed(const intake::IntakeResult& result);
    void failed(const QString& message);

protected:
    void run() override;

private:
    double now_s() const;

    bool m_preview = false;
    QStringList m_paths;
    QString m_case_folder;
    intake::IntakeMode m_mode = intake::IntakeMode::AUTO_SORT;
    intake::IntakePlan m_plan;
    std::shared_ptr<intake::IntakeQueue> m_queue;
    std::atomic_bool m_cancel{false};
    intake::ProgressThrottle m_throttle;
    QElapsedTimer m_clock;
};
