/*
 * Builds the real main window and checks what that leaves behind: the services published in the
 * shared context, the progress milestones in order, the session marker written when a case opens,
 * and the state after a cancelled start. The context and the startup reporter outlive each window,
 * so the tests depend on what a window sets and clears there.
 */
#include "app/app_main_window.h"
#include "core/annotations/annotation_manager.h"
#include "core/input/keybinding_registry.h"
#include "core/modes/mode_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/video/video_manager.h"
#include "core/runtime/startup_reporter.h"
#include "core/settings/theme_manager.h"
#include "config/config.h"
#include "core/document/case_document.h"
#include "core/runtime/session_state.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(MainWindow, BuildsInOrderAndPublishesSlots)
{
    // Connected before the window exists, because the milestones are emitted while its constructor
    // runs.
    QSignalSpy spy(&startup_reporter(), &StartupReporter::progress);
    auto window = std::make_unique<AppMainWindow>();
    EXPECT_EQ(context().main_window.data(), window.get());
    ASSERT_TRUE(context().theme_manager);
    EXPECT_EQ(context().theme_manager->current_theme(), QStringLiteral("dark"));
    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window->current_fill_color(), QColor(Qt::white));
    EXPECT_EQ(window->current_line_color(), QColor(Qt::black));
    EXPECT_FALSE(context().database_manager.isNull());
    EXPECT_FALSE(context().undo_manager.isNull());
    EXPECT_FALSE(context().matrix.isNull());
    EXPECT_FALSE(context().task_registry.isNull());
    EXPECT_FALSE(context().mode_manager.isNull());
    EXPECT_FALSE(context().mode_stage_manager.isNull());
    EXPECT_FALSE(context().status_snackbar.isNull());
    EXPECT_FALSE(context().selection_manager.isNull());
    EXPECT_FALSE(context().pdf_pages_registry.isNull());
    EXPECT_FALSE(context().keybinding_registry.isNull());
    // Services that were single instances are the window's own now, and go with it.
    for (QObject* owned :
         {static_cast<QObject*>(context().ui_registry.data()),
          static_cast<QObject*>(context().annotation_manager.data()),
          static_cast<QObject*>(context().pdf_pages_registry.data()),
          static_cast<QObject*>(context().keybinding_registry.data()),
          static_cast<QObject*>(context().mode_manager.data()), static_cast<QObject*>(context().video_manager.data())})
        EXPECT_TRUE(owned && owned->parent() == window.get());
    EXPECT_FALSE(context().pdf_manager.isNull());
    EXPECT_FALSE(context().presentation_manager.isNull());
    EXPECT_FALSE(window->parts().canvas_stage.isNull());
    EXPECT_FALSE(context().canvas.isNull());
    EXPECT_EQ(static_cast<QObject*>(window->statusBar()), static_cast<QObject*>(context().status_snackbar.data()));

    // The list holds 40 twice: once ahead of the panels' sixteen reports and once for the first
    // panel, as floor(11 / 16) is 0. The second panel gives 41 from floor(22 / 16), and the
    // sixteenth gives 51.
    QList<int> milestones;
    for (const auto& args : spy)
        milestones << args.at(0).toInt();
    // The dock system reports 40 + floor(11 x built / 16) for each of the 16 panels.
    EXPECT_EQ(milestones, (QList<int>{5,  15, 32, 40, 40, 41, 42, 42, 43, 44, 44, 45, 46,
                                      46, 47, 48, 48, 49, 50, 51, 52, 62, 72, 82, 90, 96}));
    // The context does not own the window; its slot empties by itself when the window is
    // destroyed.
    window.reset();
    EXPECT_TRUE(context().main_window.isNull());
}

TEST(MainWindow, OpeningACaseWritesAFreshSessionMarker)
{
    AppMainWindow window;
    DatabaseManager* db = context().database_manager;
    ASSERT_NE(db, nullptr);
    QTemporaryDir cases;
    const QString project = db->create_case_project("Doe", cases.path());
    ASSERT_FALSE(project.isEmpty());
    // The marker is read right after this call with no turn of the event loop, so opening must
    // write it before returning.
    db->open_project(project);
    const auto marker = session_state::read_session(db->core().global_dir());
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->project_path, QFileInfo(project).absoluteFilePath());
    EXPECT_FALSE(marker->clean_shutdown);

    // The settled slide is merged into the marker.
    auto slide = std::make_shared<SlideModel>();
    slide->id = QStringLiteral("slide_00000000abcd");
    ASSERT_NE(window.parts().document, nullptr);
    window.parts().document->set_active_slide(slide);
    // Written once the switch has painted, in a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The marker is read from disk afresh at each poll, so a value held only in memory would
        // not end the wait.
        return session_state::read_session(db->core().global_dir())->active_slide_id == QString("slide_00000000abcd");
    }));
    // The folder is declared after the window and so is removed before it; the databases must be
    // closed by then.
    db->close_all();
}

TEST(MainWindow, CancelAtFirstMilestoneLeavesOnlyTheWindowSlot)
{
    StartupReporter& r = startup_reporter();
    r.attach();
    r.cancel();
    // Cleared by hand, since an earlier test may have left a value. The check at the end then
    // shows that the cancelled constructor stopped before publishing a theme manager.
    context().theme_manager = nullptr;
    EXPECT_THROW(AppMainWindow w, StartupCancelled);
    // The reporter is shared with the other tests, so it is not left attached.
    r.detach();
    EXPECT_TRUE(context().theme_manager.isNull());
}
