#pragma once

#include "core/engines/intake/intake_mode.h"
#include "core/engines/intake/intake_plan.h"
#include "core/engines/intake/intake_result.h"
#include "core/services/intake/intake_service.h"
#include "ui/panels/start_screen/start_requests.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ProjectManager;
class TaskRegistry;

namespace start_screen {

class CaseBusyGuard;

// The start screen's flows without its widgets: creating, opening and
// merging cases, the scratch canvas, and filing dropped files on the intake
// worker before a case opens. The screen turns pages' values into these
// calls and shows what comes back; the shell opens a case on case_selected
// (the switch runs inside the emission). While a filing, an import or an
// export holds the shared busy guard, every path that switches cases
// refuses with a notice.
class StartFlowController : public QObject
{
    Q_OBJECT
public:
    // Drops on the scratch canvas up to this many are laid out on it.
    static constexpr int CANVAS_DROP_LAYOUT_LIMIT = 5;

    // `projects` may be null: every flow needing it then does nothing.
    // `tasks` hears the progress of each import.
    StartFlowController(ProjectManager* projects, CaseBusyGuard* guard, QObject* parent = nullptr,
                        TaskRegistry* tasks = nullptr);
    ~StartFlowController() override;

    static intake::IntakeMode intake_mode_for(bool copy_linked, bool auto_sort);

    using PreloadSeeder = std::function<void(const QStringList& documents)>;
    void set_preload_seeder(PreloadSeeder seeder) { preload_seeder = std::move(seeder); }

    // Made on first use; reports of an IMPORT CASE run leave as import_*.
    IntakeService* intake_service();
    IntakeService* existing_intake_service() const { return service; }
    bool is_filing() const { return filing.has_value(); }
    // True, with a notice, while files are being filed or the guard holds.
    bool refuse_while_busy();

    struct CreateOutcome
    {
        QString project_path; // empty: nothing was created
        QString error; // for the new case page; empty when none
    };
    // Makes the case folder and file under the request's base folder. A
    // folder already there under the safe name is never written into.
    CreateOutcome create_case(const NewCaseRequest& request);
    // Opens the case at once, or once `held` is filed into it.
    void open_after_filing(const CaseOpenRequest& open, const QStringList& held, intake::IntakeMode mode);
    void open_case(const QString& project_path);
    // Files `held` into an existing case (OCR switched on first when asked),
    // then opens it; without files, only opens it.
    void merge_into(const QString& project_path, const QStringList& held, bool ocr, intake::IntakeMode mode);
    // The scratch canvas opened, then the files filed onto it.
    void file_onto_scratch_canvas(const QStringList& paths);
    void new_canvas();
    // Every filing catalogues through here, into the case it filed.
    int register_imported(const intake::IntakeResult& result, const QString& project_path);

signals:
    void case_selected(const start_screen::CaseOpenRequest& request);
    void intake_completed(const start_screen::IntakeReport& report);
    void filing_progressed(int done, int total, const QString& name);
    // After a filing's reports: the worker is free again.
    void filing_finished();
    void notice(const QString& text, bool error);

    // The intake service's reports while no drop is being filed.
    void import_planned(const intake::IntakePlan& plan);
    void import_scanning(int files, qint64 bytes);
    void import_progressed(int done, int total, const QString& name);
    void import_finished(const intake::IntakeResult& result);
    void import_failed(const QString& message);
    void import_case_ready(int pending);

private:
    struct FilingJob
    {
        QStringList paths;
        QString case_folder;
        QString project_path; // the case file its rows go to
        intake::IntakeMode mode = intake::IntakeMode::AUTO_SORT;
        int open_limit = 0;
        std::optional<CaseOpenRequest> then_open; // case_selected once filed
    };

    std::optional<QString> open_scratch_case(bool fresh);
    bool file_into_case(FilingJob job);
    void finish_filing(const intake::IntakeResult* result, const QString& failure);

    QPointer<ProjectManager> projects;
    QPointer<CaseBusyGuard> guard;
    QPointer<TaskRegistry> m_tasks;
    QPointer<IntakeService> service;
    std::optional<FilingJob> filing;
    PreloadSeeder preload_seeder;
};

} // namespace start_screen
