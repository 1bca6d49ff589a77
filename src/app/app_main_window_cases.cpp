#include "app/app_main_window.h"

#include "app/case_switch_input_hold.h"
#include "app/window_commands.h"
#include "config/config.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/case/missing_files.h"
#include "core/lifecycle/project_loader.h"
#include "core/lifecycle/project_unloader.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/restore_planner.h"
#include "core/runtime/session_state.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/panels/title_bar/case_title_bar.h"
#include "ui/widgets/start_screen/case_busy_guard.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

// The window's case switches, the session marker and the crash restore.

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("app.app_main_window"));
    return l;
}

// What the user is told when a case file could not be opened, by the loader's reason.
QString open_failure_notice(const QString& reason, const QString& project_path)
{
    if (reason == QLatin1String("read_only"))
        return qh::tr("The case is read-only and could not be read");
    if (reason == QLatin1String("not_a_case"))
        return qh::tr("This file is not a QuillHarbor case");
    const QString name = QFileInfo(project_path).fileName();
    if (reason == QLatin1String("empty"))
        return qh::tr("'{name}' is empty: it holds no case and was left unchanged", {{QStringLiteral("name"), name}});
    if (reason == QLatin1String("unreadable"))
        return qh::tr("'{name}' is not a readable case file and was left unchanged", {{QStringLiteral("name"), name}});
    if (reason == QLatin1String("not_found") || reason.isEmpty())
        return QStringLiteral("Not Found");
    return qh::tr("'{name}' could not be opened", {{QStringLiteral("name"), name}});
}
} // namespace

void AppMainWindow::read_previous_session()
{
    if (const auto marker = session_state::recover(session_dir())) {
        m_previous_session_unclean = true;
        m_previous_session_project = marker->project_path.value_or(QString());
        log().warning(QStringLiteral("The previous session did not end cleanly"));
    }
}

QString AppMainWindow::session_dir() const
{
    if (DatabaseManager* db = m_parts.core.database_manager)
        return db->core().global_dir();
    return config::STATE_DIR();
}

void AppMainWindow::on_project_saved(const QString& path)
{
    if (StatusSnackbar* snackbar = m_parts.core.status_snackbar)
        snackbar->log_event(qh::tr("{name} saved", {{QStringLiteral("name"), QFileInfo(path).fileName()}}),
                            SnackbarEventType::SUCCESS);
}

void AppMainWindow::record_open_session(const QString& project_path)
{
    SessionState state;
    state.project_path = QFileInfo(project_path).absoluteFilePath();
    state.updated_at = session_state::now_seconds();
    // On the marker's writer: its sync held the switch on a loaded disk.
    session_state::write_session_later(session_dir(), state,
                                       marker_failure_note(QStringLiteral("could not write the session marker")));
}

void AppMainWindow::record_active_slide(const QString& slide_id)
{
    SessionUpdate update;
    update.active_slide_id = slide_id.isEmpty() ? std::optional<QString>() : std::optional<QString>(slide_id);
    session_state::update_session_later(
        session_dir(), update,
        marker_failure_note(QStringLiteral("could not record the active slide in the session marker")));
}

std::function<void(bool)> AppMainWindow::marker_failure_note(const QString& what)
{
    // Told on the writer's thread; logged on the window's.
    return [self = QPointer<AppMainWindow>(this), what](bool ok) {
        if (ok)
            return;
        QMetaObject::invokeMethod(qApp, [self, what] {
            if (self)
                log().warning(what);
        });
    };
}

void AppMainWindow::on_stage_lockdown_changed(bool canvas_hidden)
{
    // Queued: the lockdown flips while the mode change is still being announced.
    QTimer::singleShot(0, this, [this, canvas_hidden] {
        if (MatrixSlideObjects* matrix = m_parts.core.matrix)
            matrix->set_audit_frozen(canvas_hidden);
    });
}

// One switch: the close in its turns, the file opened, the slides rebuilt.
// The busy guard is held throughout (no other switch, filing or export
// starts in between), and the user's input too.
struct AppMainWindow::CaseSwitchRun
{
    QString path;
    quint64 ticket = 0;
    int next = 0;
    std::optional<start_screen::CaseBusyGuard::Hold> busy;
    // The whole-file read before the open, on a worker: `done` once its
    // answer is in `result`. Null until it is started.
    struct FileCheck
    {
        std::atomic_bool done{false};
        ProjectDatabase::FileCheck result;
    };
    std::shared_ptr<FileCheck> check;
    std::shared_ptr<std::atomic_bool> stop_check = std::make_shared<std::atomic_bool>(false);
    bool opened = false;
    bool cancelled = false;
    // Turns the close has waited for the closing slide's picture.
    int close_waits = 0;
};

void AppMainWindow::switch_case(const QString& project_path)
{
    auto run = std::make_shared<CaseSwitchRun>();
    run->path = project_path;
    run->ticket = ++m_switch_ticket;
    if (m_parts.case_busy_guard)
        run->busy.emplace(m_parts.case_busy_guard);
    m_switch_in_flight = true;
    if (!m_switch_input_hold)
        m_switch_input_hold = std::make_unique<CaseSwitchInputHold>();
    // The image format plugins are loaded by the first picture read from a
    // file: at the first open, the case files list's folder icons, 9 ms of
    // this thread's open. Loaded on a worker beside the file's read instead.
    static std::once_flag image_plugins;
    std::call_once(image_plugins,
                   [] { QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); }); });
    // Another case's file is read while this one closes; the open case's
    // own file only once it is closed (the close still stores into it).
    const DatabaseManager* db = m_parts.core.database_manager;
    if (!db || !db->has_project() ||
        QFileInfo(db->project_path()).absoluteFilePath() != QFileInfo(project_path).absoluteFilePath())
        start_file_check(*run);
    // Every step on a turn after the caller's, the close's first one too:
    // run in the caller's turn, it came on top of whatever that turn held
    // (the click that asked, a band of the closing slide's canvas), one
    // wait of 70 ms where each alone took under 40. A timer of 1 ms, not 0:
    // a zero single shot is a posted call, and the posted calls of all the
    // steps ran in one pass, input and paints after.
    schedule_case_switch_step(run);
}

void AppMainWindow::start_file_check(CaseSwitchRun& run)
{
    if (run.check)
        return;
    run.check = std::make_shared<CaseSwitchRun::FileCheck>();
    // The whole file is read for damage before anything is written to it,
    // on a worker: a large case keeps the window answering. The drawings a
    // run left unfinished are found in the same read, so the open drops
    // them without a pass over every row on the window's thread.
    QThreadPool::globalInstance()->start([path = run.path, stop = run.stop_check, check = run.check] {
        check->result = ProjectDatabase::check_file(path, stop.get());
        check->done.store(true, std::memory_order_release);
    });
}

void AppMainWindow::schedule_case_switch_step(const std::shared_ptr<CaseSwitchRun>& run)
{
    // Holds only the run: a window closed between steps cancels the timer
    // and the run goes with it. One step a turn: the panels a step fills lay
    // themselves out before the next (steps run on in one turn left the
    // Resource Manager's search row cut on a laptop screen).
    QTimer::singleShot(STEP_DELAY_MS, this, [this, run] {
        if (case_switch_step(run) != SwitchStep::Settled)
            schedule_case_switch_step(run);
    });
}

void AppMainWindow::after_case_switch(std::function<void(const QString& project_path, bool opened)> then)
{
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(this, &AppMainWindow::case_switch_settled, this,
                    [once, then = std::move(then)](const QString& project_path, bool opened) {
                        disconnect(*once);
                        then(project_path, opened);
                    });
}

AppMainWindow::SwitchStep AppMainWindow::case_switch_step(const std::shared_ptr<CaseSwitchRun>& run)
{
    if (run->ticket != m_switch_ticket || run->cancelled)
        return SwitchStep::Settled; // replaced by a later switch, or cancelled
    const int close_turns = m_unloader ? ProjectUnloader::TURNS : 0;
    const int step = run->next;
    if (step < close_turns) {
        // A few turns at most: after them the close waits in its own turn.
        if (!m_unloader->ready_for_turn(step) && run->close_waits < CLOSE_WAIT_TURNS) {
            ++run->close_waits;
            return SwitchStep::Wait;
        }
        ++run->next;
        // Always closed first: a case that cannot be opened leaves none open.
        if (step == 0)
            hold_closing_paint();
        m_unloader->run_turn(step);
        // The last close turn has put the blank scene on the canvas.
        if (step == close_turns - 1)
            release_closing_paint();
        return SwitchStep::Next;
    }
    if (step == close_turns) {
        ++run->next;
        show_open_progress(run);
        start_file_check(*run);
        return SwitchStep::Next;
    }
    if (step == close_turns + 1) {
        if (!run->check->done.load(std::memory_order_acquire))
            return SwitchStep::Wait; // still reading
        ++run->next;
        if (!m_loader || !m_loader->open(run->path, run->check->result)) {
            report_open_failure(run->path);
            settle_case_switch(*run, false);
            return SwitchStep::Settled;
        }
        run->opened = true;
        m_loader->begin_restore();
        return SwitchStep::Next;
    }
    const ProjectLoader::Step done = m_loader->restore_step();
    if (m_open_progress) {
        if (m_loader->slides_total() > 0 && m_open_progress->maximum() != m_loader->slides_total())
            m_open_progress->setRange(0, m_loader->slides_total());
        if (m_loader->slides_total() > 0)
            m_open_progress->setValue(m_loader->slides_built());
    }
    // A modal progress window turns the event loop as it moves: its Cancel
    // may have been taken meanwhile.
    if (run->cancelled)
        return SwitchStep::Settled;
    if (done == ProjectLoader::Step::Waiting)
        return SwitchStep::Wait;
    if (done != ProjectLoader::Step::Done)
        return SwitchStep::Next;
    show_opened_case(run->path);
    settle_case_switch(*run, true);
    report_missing_files(run->ticket);
    return SwitchStep::Settled;
}

void AppMainWindow::report_missing_files(quint64 ticket)
{
    DatabaseManager* db = m_parts.core.database_manager;
    if (!db || !db->has_project())
        return;
    const QString opened = db->project_path();
    QPointer<AppMainWindow> self(this);
    QThreadPool::globalInstance()->start([self, opened, ticket] {
        const QList<missing_files::MissingFile> missing = missing_files::find(opened);
        if (missing.isEmpty())
            return;
        QMetaObject::invokeMethod(
            qApp,
            [self, opened, ticket, missing] {
                // Told for the case that is still the one open, once.
                if (!self)
                    return;
                DatabaseManager* db = self->m_parts.core.database_manager;
                if (self->m_switch_ticket != ticket || !db || db->project_path() != opened)
                    return;
                log().warning(QStringLiteral("%1 file(s) named by the case are missing").arg(missing.size()));
                if (StatusSnackbar* snackbar = self->m_parts.core.status_snackbar)
                    snackbar->log_event(missing_files::notice(missing), SnackbarEventType::FAILURE);
            },
            Qt::QueuedConnection);
    });
}

void AppMainWindow::show_open_progress(const std::shared_ptr<CaseSwitchRun>& run)
{
    if (!m_open_progress) {
        // Made once and kept: a window that had the keyboard and is deleted
        // leaves it with no window at all, and the window system may hand the
        // keyboard to a window shown last only after it is hidden again (a busy
        // machine). Kept, it hands any such late keyboard back to this window.
        auto* progress = new QProgressDialog(this);
        progress->setWindowTitle(qh::tr("Opening a case"));
        progress->setCancelButtonText(qh::tr("Cancel"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setAutoReset(false);
        progress->setAutoClose(false);
        // A case that opens at once shows no window for it.
        progress->setMinimumDuration(400);
        connect(progress, &QProgressDialog::canceled, this, [this] {
            if (const std::shared_ptr<CaseSwitchRun> shown = m_progress_run.lock())
                cancel_case_switch(shown);
        });
        connect(qApp, &QGuiApplication::focusWindowChanged, progress, [this, progress](QWindow* focus) {
            if (focus && focus == progress->windowHandle() && !progress->isVisible())
                activateWindow();
        });
        m_open_progress = progress;
    }
    QProgressDialog* progress = m_open_progress;
    progress->setLabelText(
        qh::tr("Opening '{name}'…", {{QStringLiteral("name"), QFileInfo(run->path).completeBaseName()}}));
    // Its wait before showing starts anew with this open.
    progress->reset();
    progress->setRange(0, 0);
    progress->setValue(0);
    m_progress_run = run;
    if (auto* hold = static_cast<CaseSwitchInputHold*>(m_switch_input_hold.get()))
        hold->allow(progress);
}

void AppMainWindow::cancel_case_switch(const std::shared_ptr<CaseSwitchRun>& run)
{
    if (run->cancelled || run->ticket != m_switch_ticket || !m_switch_in_flight)
        return;
    run->cancelled = true;
    run->stop_check->store(true);
    if (run->opened) {
        // Nothing of the case was written while it was read; it is closed
        // again as a switch closes a case, and its file with it.
        if (m_loader)
            m_loader->cancel_restore();
        if (m_unloader)
            for (int turn = 0; turn < ProjectUnloader::TURNS; ++turn)
                m_unloader->run_turn(turn);
        if (DatabaseManager* db = m_parts.core.database_manager)
            db->close_project();
    }
    if (StatusSnackbar* snackbar = m_parts.core.status_snackbar)
        snackbar->log_event(qh::tr("Opening '{name}' was cancelled",
                                   {{QStringLiteral("name"), QFileInfo(run->path).completeBaseName()}}),
                            SnackbarEventType::INFORMATION);
    show_start_screen();
    update_window_title();
    settle_case_switch(*run, false);
}

void AppMainWindow::settle_case_switch(CaseSwitchRun& run, bool opened)
{
    if (QProgressDialog* progress = m_open_progress) {
        // While it showed, the progress window had the keyboard. It goes
        // back to this window and to the widget in it that had it before;
        // no window manager is asked to, since not every desktop would. Its
        // wait is stopped too: due in this very turn on a busy machine, it
        // would show the window after the open had settled.
        const bool had_keyboard = progress->windowHandle() &&
            QGuiApplication::focusWindow() == progress->windowHandle();
        progress->reset();
        progress->hide();
        if (had_keyboard)
            activateWindow();
    }
    m_progress_run.reset();
    release_closing_paint();
    m_switch_in_flight = false;
    m_switch_input_hold.reset();
    run.busy.reset();
    emit case_switch_settled(run.path, opened);
}

// Each close turn came with a repaint of the closing slide (the canvas asked
// for one, or the turn touched an item): at 10k objects that paint doubled
// the turn, one wait of 60 ms. Its picture stays on screen as it was, and
// the input hold keeps the user from it meanwhile.
void AppMainWindow::hold_closing_paint()
{
    GlobalStageCanvas* canvas = m_parts.pdf_canvas;
    QWidget* viewport = canvas ? canvas->viewport() : nullptr;
    if (!viewport || m_closing_paint_held || !viewport->updatesEnabled())
        return;
    viewport->setUpdatesEnabled(false);
    m_closing_paint_held = viewport;
}

void AppMainWindow::release_closing_paint()
{
    // Enabled again, the viewport is repainted whole.
    if (QWidget* viewport = std::exchange(m_closing_paint_held, nullptr))
        viewport->setUpdatesEnabled(true);
}

void AppMainWindow::report_open_failure(const QString& project_path)
{
    const QString reason = m_loader ? m_loader->open_error() : QString();
    if (StatusSnackbar* snackbar = m_parts.core.status_snackbar)
        snackbar->log_event(open_failure_notice(reason, project_path), SnackbarEventType::FAILURE);
    // Only a missing file is "Not Found"; the others said why above.
    if (m_parts.title_bar && (reason == QLatin1String("not_found") || reason.isEmpty()))
        m_parts.title_bar->show_not_found(project_path);
    update_window_title();
}

void AppMainWindow::show_opened_case(const QString& project_path)
{
    const bool incomplete = !m_loader->restore_error().isEmpty();
    StatusSnackbar* snackbar = m_parts.core.status_snackbar;
    if (DatabaseManager* db = m_parts.core.database_manager; db && db->is_read_only()) {
        // A case not rebuilt whole is held read-only by the loader.
        // A file found damaged was held before anything was written to it.
        const bool damaged = db->is_damaged();
        const QString notice = damaged
            ? qh::tr("This case file is damaged: it is open read-only, changes will not be saved")
            : incomplete
            ? qh::tr("Some slides of this case could not be read: it is open read-only, changes will not be saved")
            : qh::tr("This case is read-only: changes will not be saved");
        if (snackbar)
            snackbar->log_event(notice,
                                damaged || incomplete ? SnackbarEventType::FAILURE : SnackbarEventType::INFORMATION);
        if (m_parts.title_bar)
            m_parts.title_bar->show_read_only(project_path);
    }
    if (incomplete && snackbar)
        snackbar->log_event(qh::tr("Case opened incompletely"), SnackbarEventType::FAILURE);
    show_canvas_surface();
    if (m_parts.canvas_stage)
        m_parts.canvas_stage->show();
    if (m_parts.dashboard)
        m_parts.dashboard->set_current_project(project_path);
    update_window_title();
    // Now and once the surface has its final size: a case opens on its slide
    // as it was left, or on the whole slide, never on a corner of it at
    // 100 %. The second time is for the slide opened only: one picked within
    // that turn keeps its own view.
    show_opened_slide_view();
    PresentationManager* presentation = m_parts.core.presentation_manager;
    const QString opened_slide = presentation ? presentation->current_slide_id() : QString();
    QTimer::singleShot(0, this,
                       [self = QPointer<AppMainWindow>(this), presentation = QPointer(presentation), opened_slide] {
                           if (self && presentation && presentation->current_slide_id() == opened_slide)
                               self->show_opened_slide_view();
                       });
}

void AppMainWindow::update_window_title()
{
    const QString program = QStringLiteral("QuillHarbor");
    DatabaseManager* db = m_parts.core.database_manager;
    const QString name = db && db->has_project() ? QFileInfo(db->project_path()).completeBaseName() : QString();
    setWindowTitle(name.isEmpty() ? program : name + QStringLiteral(" \u2014 ") + program);
}

void AppMainWindow::show_opened_slide_view()
{
    if (!m_parts.pdf_canvas)
        return;
    PresentationManager* presentation = m_parts.core.presentation_manager;
    const SlidePtr slide = presentation ? presentation->get_slide(presentation->current_slide_id()) : nullptr;
    if (slide && slide->state.zoom > 0)
        m_parts.pdf_canvas->set_viewport_state(slide->state);
    else
        m_parts.pdf_canvas->fit_slide_in_view();
}

void AppMainWindow::on_dashboard_case_selected(const start_screen::CaseOpenRequest& request)
{
    if (request.path.isEmpty())
        return;
    switch_case(request.path);
}

void AppMainWindow::on_dashboard_intake_completed(const start_screen::IntakeReport& report)
{
    const QStringList paths = report.open_on_canvas;
    if (paths.isEmpty()) {
        refresh_resource_manager();
        return;
    }
    const auto import_all = [this, paths] { window_commands::import_intake_files(m_parts, paths); };
    // Later, onto the case the switch lands in once it is whole: a filing
    // reports before the switch to its case starts, in the same call. A
    // switch that fails to open imports nothing.
    QTimer::singleShot(0, this, [this, import_all] {
        if (!m_switch_in_flight) {
            import_all();
            return;
        }
        after_case_switch([this, import_all](const QString&, bool opened) {
            if (opened)
                import_all();
            else
                refresh_resource_manager();
        });
    });
}

void AppMainWindow::refresh_resource_manager() { window_commands::refresh_resource_views(m_parts); }

void AppMainWindow::restore_after_crash()
{
    if (RESTORE_SESSION_ON_STARTUP)
        restore_session();
}

void AppMainWindow::restore_session()
{
    try {
        restore_planner::RestoreActions actions;
        actions.screens = QGuiApplication::screens();
        // The slide and the projector wait for the switch to settle; a
        // failed open leaves no case, so no slide of it is activated. A
        // later switch to another case, which replaced this one, ends the
        // restore there.
        actions.open_project = [this](const QString& path, std::function<void()> then) {
            after_case_switch([path, then = std::move(then)](const QString& settled, bool) {
                if (settled != path)
                    return;
                try {
                    then();
                } catch (...) {
                }
            });
            switch_case(path);
        };
        actions.activate_slide = [this](const QString& slide_id) { restore_active_slide(slide_id); };
        if (ProjectorManager* projector = m_parts.core.projector_manager) {
            actions.screens = projector->available_screens();
            actions.show_projector = [projector = QPointer<ProjectorManager>(projector)](QScreen* screen) {
                if (projector)
                    projector->show(screen);
            };
        }
        restore_planner::execute_restore(restore_planner::plan_restore(session_state::recover(session_dir())), actions);
    } catch (...) {
    }
}

void AppMainWindow::restore_active_slide(const QString& slide_id)
{
    try {
        if (m_parts.presentation_timeline)
            m_parts.presentation_timeline->select_slide_by_id(slide_id);
    } catch (...) {
    }
}
