#include "app/app_main_window.h"
#include "config/config.h"
#include "app/app_finalizer.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/undo/undo_manager.h"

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
    AppFinalizer().run();
    EXPECT_FALSE(session_state::read_session(config::STATE_DIR())->clean_shutdown);
}
