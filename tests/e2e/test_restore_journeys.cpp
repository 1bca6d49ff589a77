// The crash restore as it would run at a start after a crash: a run killed
// on the second of three slides with the projector up on the courtroom
// screen; the next start, as the program starts it, reopens nothing (the
// restore is switched off); run, the restore opens the case over turns of
// the event loop like Open Case, then selects that slide and puts the
// projector back on its screen. A case deleted since opens nothing.
// Runs over two offscreen screens.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace user;

namespace {

constexpr char KILLED_ENV[] = "QH_RESTORE_JOURNEY_CASE";

ProjectorManager* projector() { return context().projector_manager; }

QString state_dir() { return context().database_manager->core().global_dir(); }

std::optional<SessionState> marker()
{
    session_state::wait_for_writes();
    return session_state::read_session(state_dir());
}

// What the killed run had open, as it printed it.
struct KilledRun
{
    QString project;
    QString slide;
};

std::optional<KilledRun> run_killed(const QString& case_name)
{
    const ChildRun run = run_child(QStringLiteral("RestoreJourney.KilledChild"),
                                   {{QString::fromLatin1(KILLED_ENV), case_name}}, ChildOutput::StdoutOnly);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("KILLED_WITH (\\S+) (.+)\\n")).match(run.out);
    if (!run.finished || !m.hasMatch())
        return std::nullopt;
    return KilledRun{m.captured(2).trimmed(), m.captured(1)};
}

} // namespace

// The killed run: a new case, two slides added, the middle one chosen on the
// timeline, F5; killed once the marker says so.
TEST(RestoreJourney, KilledChild)
{
    const QString case_name = qEnvironmentVariable(KILLED_ENV);
    if (case_name.isEmpty())
        GTEST_SKIP() << "runs only as the killed run of a journey";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, case_name));
    const CaseFile file(s.project());
    const QString middle = add_slide(w, file);
    ASSERT_FALSE(middle.isEmpty());
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    ASSERT_TRUE(click_tile(w, middle));
    ASSERT_TRUE(shown_slide(middle));
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return projector() && projector()->is_showing(); }));
    ASSERT_TRUE(wait_for([&] {
        const auto m = marker();
        return m && m->active_slide_id == middle && m->projector_active &&
            m->projector_screen == QStringLiteral("Courtroom");
    }));
    std::printf("KILLED_WITH %s %s\n", qPrintable(middle), qPrintable(s.project()));
    std::fflush(stdout);
    std::raise(SIGKILL); // no shutdown step runs
}

TEST(RestoreJourney, TheRestoreReopensTheCaseOnItsSlideInTurnsThenPutsTheProjectorBackOnItsScreen)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    const auto killed = run_killed(QStringLiteral("Quillon v. Marsh"));
    ASSERT_TRUE(killed);
    ASSERT_TRUE(QFileInfo::exists(killed->project));

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w->previous_session_unclean());
    EXPECT_TRUE(s.project().isEmpty()) << "switched off: nothing reopens at the start";
    EXPECT_FALSE(projector()->is_showing());

    w->restore_session();
    EXPECT_TRUE(w->is_switching_case()) << "the case opens over turns of the event loop";
    EXPECT_TRUE(s.project().isEmpty()) << "not yet open when the restore returns";
    EXPECT_FALSE(projector()->is_showing()) << "the projector waits for the case";

    // The slide is chosen on the timeline: its tile is the one selected.
    const auto restored_tile = [&] {
        PresentationSlideWidget* tile = tile_of(w, killed->slide);
        return tile && tile->is_selected();
    };
    ASSERT_TRUE(
        wait_for([&] { return s.project() == killed->project && !w->is_switching_case() && restored_tile(); }, 20000))
        << "open " << s.project().toStdString() << ", shown " << current_slide().toStdString();
    ASSERT_TRUE(wait_for([] { return projector()->is_showing(); }));
    ProjectorWindow* courtroom = projector()->window();
    ASSERT_NE(courtroom, nullptr);
    ASSERT_TRUE(wait_for([&] { return courtroom->isVisible(); }));
    EXPECT_EQ(courtroom->screen()->name(), QStringLiteral("Courtroom"));
    EXPECT_NE(courtroom->screen(), QGuiApplication::primaryScreen());

    EXPECT_TRUE(restored_tile()) << "nothing chose another tile after the projector came up";

    // The case file is the killed run's, all three slides in it; the new
    // marker names the case and the projector up again.
    const CaseFile file(killed->project);
    EXPECT_EQ(file.count(QStringLiteral("slides")), 3);
    EXPECT_EQ(file.count(QStringLiteral("slides"), QStringLiteral("slide_id = '%1'").arg(killed->slide)), 1);
    ASSERT_TRUE(wait_for([&] {
        const auto m = marker();
        return m && m->project_path == killed->project && m->projector_active &&
            m->projector_screen == QStringLiteral("Courtroom") && !m->clean_shutdown;
    }));
}

TEST(RestoreJourney, ARestoreOfACaseDeletedSinceOpensNothing)
{
    const auto killed = run_killed(QStringLiteral("Pellham v. Rook"));
    ASSERT_TRUE(killed);
    ASSERT_TRUE(QDir(QFileInfo(killed->project).absolutePath()).removeRecursively());

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    w->restore_session();
    EXPECT_TRUE(w->is_switching_case());
    ASSERT_TRUE(wait_for([&] { return !w->is_switching_case(); }, 20000));
    EXPECT_TRUE(s.project().isEmpty());
    EXPECT_TRUE(current_slide().isEmpty()) << "no slide of it is selected";
    EXPECT_TRUE(notice_shown(QStringLiteral("Not Found")));
    EXPECT_FALSE(w->is_canvas_surface_visible());
}
