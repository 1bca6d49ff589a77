/*
 * Runs the start screen's case flows and reports back only through signals and return values.
 * Flows that file documents build a job, take the busy guard, store the job and hand its paths to
 * the intake service; the service's finished or failed signal then catalogues the result, releases
 * the guard and opens the case if the job asks for it. One service also serves plain imports, so
 * the stored job decides at each signal whether a report belongs to a filing or leaves as an
 * import signal. The job must therefore be set before the service starts and cleared before
 * results go out.
 */
#include "ui/panels/start_screen/start_flow_controller.h"

#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/project/project_manager.h"
#include "core/registries/task_registry.h"
#include "core/runtime/translation.h"
#include "core/services/intake/intake_records.h"
#include "core/services/intake/intake_service.h"
#include "ui/widgets/start_screen/case_busy_guard.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>
#include <typeinfo>

namespace start_screen {

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.start_screen.start_flow_controller"));

// Exception text passes through redact_text before it reaches the log.
QString what(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

QString skipped_note(qsizetype n)
{
    return qh::tr("{n} skipped: not regular files (pipes, devices, sockets)",
                  {{QStringLiteral("n"), static_cast<int>(n)}});
}

} // namespace

StartFlowController::StartFlowController(ProjectManager* project_manager, CaseBusyGuard* busy_guard, QObject* parent,
                                         TaskRegistry* tasks)
    : QObject(parent), projects(project_manager), guard(busy_guard), m_tasks(tasks)
{
}

StartFlowController::~StartFlowController()
{
    // The service waits for its worker (and never destroys a running one).
    if (service)
        service->stop_and_wait();
    // A filing cut short gives back its hold on a guard that outlives us.
    if (filing && guard)
        guard->release();
}

// Linking wins over sorting: copy_linked false with auto_sort true still gives LINK_ONLY. Sorting
// only decides between AUTO_SORT and SCRAP once files are copied.
intake::IntakeMode StartFlowController::intake_mode_for(bool copy_linked, bool auto_sort)
{
    if (!copy_linked)
        return intake::IntakeMode::LINK_ONLY;
    return auto_sort ? intake::IntakeMode::AUTO_SORT : intake::IntakeMode::SCRAP;
}

bool StartFlowController::refuse_while_busy()
{
    // Both tests are needed: the guard may be held by other work, and the service may be running
    // an import for which this class took no guard.
    const bool busy = (guard && guard->is_busy()) || (service && service->running());
    if (!busy)
        return false;
    emit notice(qh::tr("Please wait: files are still being filed into a case."), true);
    return true;
}

StartFlowController::CreateOutcome StartFlowController::create_case(const NewCaseRequest& request)
{
    // An outcome with both strings empty means nothing was created and the form has no error to
    // show; a busy refusal has already sent its own notice.
    if (!projects || refuse_while_busy())
        return {};
    const QString name = request.case_name.trimmed();
    if (name.isEmpty())
        return {};
    // Another case already lives under this safe name: never write into it.
    const QString folder = case_layout::case_dir(name, request.base_dir);
    // exists() follows links and is false for a dangling one, so the isSymLink() test is what
    // catches a broken link holding the name.
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) {
        const QString message = qh::tr(
            "A case folder named \"{name}\" already exists there. Choose another name or location.",
            {{QStringLiteral("name"), QFileInfo(folder).fileName()}});
        emit notice(message, true);
        return {{}, message};
    }
    try {
        return {projects->create_project(name, request.base_dir, request.metadata), {}};
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("StartFlowController: create_project failed — %1").arg(what(e)));
        return {{}, qh::tr("The case could not be created.")};
    }
}

void StartFlowController::open_after_filing(const CaseOpenRequest& open, const QStringList& held,
                                            intake::IntakeMode mode)
{
    if (held.isEmpty()) {
        emit case_selected(open);
        return;
    }
    // The case folder is the one holding the project file. An open limit of 0 leaves the report's
    // canvas list empty, and the last field makes finish_filing open the case afterwards, even if
    // the filing failed.
    file_into_case({held, QFileInfo(open.path).absolutePath(), open.path, mode, 0, open});
}

void StartFlowController::open_case(const QString& project_path)
{
    if (project_path.isEmpty() || refuse_while_busy())
        return;
    emit case_selected(CaseOpenRequest{project_path, {}});
}

void StartFlowController::merge_into(const QString& project_path, const QStringList& held, bool ocr,
                                     intake::IntakeMode mode)
{
    // OCR is written before the filing starts, and only when there are files to file. A failed
    // write is logged and the merge goes on.
    if (!held.isEmpty() && ocr && projects) {
        try {
            projects->set_project_metadata(project_path, {{QStringLiteral("ocr_enabled"), QStringLiteral("1")}});
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("StartFlowController: set_project_metadata failed — %1").arg(what(e)));
        }
    }
    open_after_filing(CaseOpenRequest{project_path, {}}, held, mode);
}

// Hands `fresh` on inverted and emits case_selected before returning, so a caller that files
// afterwards does so once the switch has begun. Returns nullopt when no canvas could be made.
std::optional<QString> StartFlowController::open_scratch_case(bool fresh)
{
    if (!projects)
        return std::nullopt;
    QString path;
    try {
        path = projects->create_quick_canvas(!fresh);
        emit case_selected(CaseOpenRequest{path, QString::fromLatin1(ProjectManager::QUICK_CANVAS_LABEL)});
    } catch (const std::exception& e) {
        logger.warning((fresh ? QStringLiteral("StartFlowController: create_quick_canvas failed — %1")
                              : QStringLiteral("StartFlowController: scrap case failed — %1"))
                           .arg(what(e)));
        return std::nullopt;
    }
    return path;
}

void StartFlowController::file_onto_scratch_canvas(const QStringList& paths)
{
    QStringList kept;
    for (const QString& p : paths)
        if (!p.isEmpty())
            kept.append(p);
    // Empty paths are dropped before this test, so a drop with nothing to file neither opens the
    // canvas nor raises a busy notice.
    if (kept.isEmpty() || refuse_while_busy())
        return;
    const std::optional<QString> project = open_scratch_case(false);
    if (!project)
        return;
    // With the limit at 5, a drop of 3 files is auto-sorted and up to 5 filed paths are listed for
    // the canvas; a drop of 8 goes in as SCRAP and only the first filed path is listed.
    const bool many = kept.size() > CANVAS_DROP_LAYOUT_LIMIT;
    file_into_case({kept, QFileInfo(*project).absolutePath(), *project,
                    many ? intake::IntakeMode::SCRAP : intake::IntakeMode::AUTO_SORT,
                    many ? 1 : CANVAS_DROP_LAYOUT_LIMIT, std::nullopt});
}

void StartFlowController::new_canvas()
{
    if (!projects || refuse_while_busy())
        return;
    open_scratch_case(true);
}

// Creates the service once, as a child of this object, and returns the same one later. The
// handlers read `filing` when a signal arrives, not when connected. Plan, scan and case-ready
// reports are dropped during a filing.
IntakeService* StartFlowController::intake_service()
{
    if (service)
        return service;
    auto* made = new IntakeService(this, m_tasks, projects ? projects->database() : nullptr);
    service = made;
    connect(made, &IntakeService::planned, this, [this](const intake::IntakePlan& plan) {
        if (!filing)
            emit import_planned(plan);
    });
    connect(made, &IntakeService::scanning, this, [this](int files, qint64 bytes) {
        if (!filing)
            emit import_scanning(files, bytes);
    });
    connect(made, &IntakeService::progressed, this, [this](int done, int total, const QString& name) {
        if (filing)
            emit filing_progressed(done, total, name);
        else
            emit import_progressed(done, total, name);
    });
    connect(made, &IntakeService::finished, this, [this](const intake::IntakeResult& result) {
        if (filing)
            finish_filing(&result, QString());
        else
            emit import_finished(result);
    });
    connect(made, &IntakeService::failed, this, [this](const QString& message) {
        if (filing)
            finish_filing(nullptr, message);
        else
            emit import_failed(message);
    });
    connect(made, &IntakeService::case_ready, this, [this](int pending) {
        if (!filing)
            emit import_case_ready(pending);
    });
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, made, &IntakeService::on_about_to_quit);
    return made;
}

bool StartFlowController::file_into_case(FilingJob job)
{
    try {
        // A failure here is only logged; the filing still starts and reports its own outcome.
        case_layout::ensure_case_tree(job.case_folder);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("StartFlowController: case folder unavailable — %1").arg(what(e)));
    }
    // Each acquire here is matched by one release, in finish_filing or, for a filing cut short, in
    // the destructor.
    if (guard)
        guard->acquire();
    // Stored before file_drop so that service signals are routed as filing reports from the start.
    filing = std::move(job);
    if (!intake_service()->file_drop(filing->paths, filing->case_folder, filing->mode, filing->project_path)) {
        // Only reachable when a preview slipped in between the busy test and here.
        finish_filing(nullptr, QStringLiteral("busy"));
        return false;
    }
    return true;
}

void StartFlowController::finish_filing(const intake::IntakeResult* result, const QString& failure)
{
    if (!filing)
        return;
    // The job is moved out and cleared before anything is emitted, so slots see no filing in
    // progress and a second call returns at once without releasing the guard twice.
    FilingJob job = std::move(*filing);
    filing.reset();

    QStringList paths;
    QStringList failed;
    if (result) {
        paths = result->paths();
        for (const auto& f : result->failed)
            failed.append(f.first);
        // Never read, so never filed: reported with the failures.
        for (const auto& f : result->skipped())
            failed.append(f.first);
        if (!result->skipped().isEmpty())
            emit notice(skipped_note(result->skipped().size()), true);
        // Cataloguing comes before case_selected, so the rows are written by the time the case is
        // opened.
        register_imported(*result, job.project_path);
    } else {
        logger.warning(QStringLiteral("StartFlowController: filing failed — %1").arg(redact_text(failure)));
        // Without a result there is no telling which files got through, so the whole job is
        // reported as failed.
        failed = job.paths;
    }
    // Released before case_selected, because the switch runs inside that emission and would
    // otherwise meet a guard still held by this filing.
    if (guard)
        guard->release();
    // mid() copes with a limit above the number of paths: 3 filed with a limit of 5 gives all 3.
    emit intake_completed(IntakeReport{job.mode, job.case_folder, paths, failed, paths.mid(0, job.open_limit)});
    if (job.then_open)
        emit case_selected(*job.then_open);
    emit filing_finished();
}

// Returns how many documents were recorded, or 0 if recording threw. Neither failure here escapes,
// so finish_filing always gets on to releasing the guard. A seeding error leaves the count
// unchanged, since the rows already exist.
int StartFlowController::register_imported(const intake::IntakeResult& result, const QString& project_path)
{
    DatabaseManager* database = projects ? projects->database() : nullptr;
    QStringList recorded;
    try {
        recorded = intake_records::record_imported_into(project_path, result, database);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("StartFlowController: could not catalogue the import — %1")
                           .arg(QString::fromLatin1(typeid(e).name())));
        return 0;
    }
    // After the rows: the preloader reads the catalogue, not the folder. A
    // case filed before it opens is read whole by its open instead.
    if (!recorded.isEmpty() && preload_seeder && intake_records::is_open_case(project_path, database)) {
        try {
            preload_seeder(recorded);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("StartFlowController: could not seed the preloader — %1")
                               .arg(QString::fromLatin1(typeid(e).name())));
        }
    }
    return static_cast<int>(recorded.size());
}

} // namespace start_screen
