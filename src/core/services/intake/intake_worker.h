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

    bool is_preview() const { return _preview; }
    void request_cancel() { _cancel.store(true); }
    bool cancel_requested() const { return _cancel.load(); }

signals:
    void progressed(int done, int total, const QString& name);
    void planned(const intake::IntakePlan& plan);
    void scanning(int files, qint64 bytes);
    void completed(const intake::IntakeResult& result);
    void failed(const QString& message);

protected:
    void run() override;

private:
    double _now_s() const;

    bool _preview = false;
    QStringList _paths;
    QString _case_folder;
    intake::IntakeMode _mode = intake::IntakeMode::AUTO_SORT;
    intake::IntakePlan _plan;
    std::shared_ptr<intake::IntakeQueue> _queue;
    std::atomic_bool _cancel{false};
    intake::ProgressThrottle _throttle;
    QElapsedTimer _clock;
};
