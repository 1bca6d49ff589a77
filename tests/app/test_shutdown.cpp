/*
 * Runs the application's teardown by two routes: closing a real window, and calling AppFinalizer
 * directly with a preload service and slide preloader of the test's own. Whether the teardown has
 * run is static state shared by the whole process, so each test resets it before anything else.
 * The results are read from the session marker on disk, the undo stack and the preload pump.
 */
#include "app/app_main_window.h"
#include "config/config.h"
#include "app/app_finalizer.h"
#include "core/lifecycle/preload_service.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/undo/undo_manager.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

TEST(Shutdown, CloseRunsTheSequenceOnceAndMarksTheSessionClean)
{
    AppFinalizer::reset_for_tests();
    SessionState open;
    open.project_path = "/cases/a/a.qhproj";
    open.updated_at = 1.0;
    ASSERT_TRUE(session_state::write_session(config::STATE_DIR(), open));

    AppMainWindow window;
    // QUndoStack takes ownership of a pushed command, so the bare new does not leak.
    context().undo_manager->push(new QUndoCommand("Item added"));
    ASSERT_EQ(context().undo_manager->stack()->count(), 1);
    window.show();
    window.close();
    EXPECT_TRUE(AppFinalizer::has_run());
    EXPECT_EQ(context().undo_manager->stack()->count(), 0);
    ASSERT_TRUE(session_state::read_session(config::STATE_DIR()));
    EXPECT_TRUE(session_state::read_session(config::STATE_DIR())->clean_shutdown);

    // The exit path after a close does nothing again.
    ASSERT_TRUE(session_state::write_session(config::STATE_DIR(), open));
    // The marker was just overwritten with an unclean one. A second real teardown would mark it
    // clean again, so a false below shows that this run was skipped.
    AppFinalizer().run();
    EXPECT_FALSE(session_state::read_session(config::STATE_DIR())->clean_shutdown);
}

// The exit path (the event loop ending without the window's close) stops the
// window's preload pumps too: no unit runs once the teardown has begun.
TEST(Shutdown, TheExitPathStopsThePreloadPumps)
{
    AppFinalizer::reset_for_tests();
    // Declared before the service because the render verb holds a reference to it and must not
    // outlive it.
    int rendered = 0;
    PreloadService preload(nullptr,
                           PreloadService::Verbs{[&rendered](const QString&, int) {
                                                     ++rendered;
                                                     return true;
                                                 },
                                                 [](const QString&, std::optional<int>) { return 40; },
                                                 {},
                                                 {}});
    SlidePreloader slides;
    preload.submit_document("/c/a.pdf", QStringLiteral("/c/a.pdf"), std::nullopt, Band::FOCUSED, 0);
    // No events have been processed yet, so the pump is running but no unit has been rendered.
    ASSERT_TRUE(preload.is_pumping());
    AppFinalizer::Collaborators with;
    with.preload = &preload;
    with.slide_preloader = &slides;
    AppFinalizer(with).run(false);
    EXPECT_FALSE(preload.is_pumping());
    preload.submit_document("/c/b.pdf", QStringLiteral("/c/b.pdf"), std::nullopt, Band::FOCUSED, 0);
    EXPECT_FALSE(preload.is_pumping()) << "stopped for good";
    // Gives queued or due work a chance to run, without which a zero count would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(rendered, 0);
    // Leaves the process as not yet finalised for whichever test runs next.
    AppFinalizer::reset_for_tests();
}
