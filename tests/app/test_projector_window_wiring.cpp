// The window's side of the projector: the region the courtroom sees, the
// F5 action, the panel's dock and the session marker's projector fields.
#include "app/app_main_window.h"
#include "core/modes/mode_stage_manager.h"
#include "core/modes/stage_mode.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_slide_feed.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/projector/ui_projector.h"

#include <QAction>
#include <QDockWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each expectation is read from a live window's feed, so the scene, the stage mode and item
// visibility are changed in turn and the region is asked for afresh after each change.
TEST(ProjectorWindowWiring, SourceRectIsThePageOrTheContentWithoutIt)
{
    AppMainWindow window;
    ASSERT_TRUE(window.projector_feed());
    GlobalStageCanvas* view = window.parts().pdf_canvas;
    ASSERT_NE(view, nullptr);
    QGraphicsScene* scene = view->scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(window.projector_feed()->source_rect(), QRectF(0, 0, 1920, 1080)) << "canvas mode: the page";
    // Qt::NoPen matters for the numbers: a pen widens a rect item's bounding rectangle by half its
    // width, which would shift the exact values compared below.
    auto* parked = scene->addRect(3000, 200, 100, 100, Qt::NoPen);
    EXPECT_EQ(window.projector_feed()->source_rect(), QRectF(0, 0, 1920, 1080)) << "whatever lies outside it";

    ModeStageManager* stages = context().mode_stage_manager;
    ASSERT_NE(stages, nullptr);
    stages->set_mode(StageMode::PageViewer);
    ASSERT_FALSE(stages->is_canvas_mode());
    auto* near = scene->addRect(100, 100, 100, 100, Qt::NoPen);
    const double pad = 0.02 * 3000; // the union is 3000 x 200
    // The two squares span x 100 to 3100 and y 100 to 300. The longer side gives the pad, 0.02 *
    // 3000 = 60, applied equally on all four sides, so the expected region is (40, 40, 3120, 320).
    EXPECT_EQ(window.projector_feed()->source_rect(), QRectF(100 - pad, 100 - pad, 3000 + 2 * pad, 200 + 2 * pad))
        << "page view: the visible objects and the margin";
    // The items are hidden, not removed, so this shows that visibility counts and not mere
    // presence in the scene.
    near->setVisible(false);
    parked->setVisible(false);
    EXPECT_EQ(window.projector_feed()->source_rect(), QRectF(0, 0, 1920, 1080)) << "nothing visible: the page";
    stages->set_mode(StageMode::Canvas);
}

TEST(ProjectorWindowWiring, F5DockAndSessionMarker)
{
    AppMainWindow window;
    ASSERT_TRUE(window.parts().core.projector_manager);
    // The context and the window's parts must hand out the same manager, or the action and the
    // panel would drive different ones.
    EXPECT_EQ(context().projector_manager.data(), window.parts().core.projector_manager.data());
    ASSERT_TRUE(window.parts().menu_dock_tabs);
    QAction* toggle = window.parts().menu_dock_tabs->action(QStringLiteral("projector.toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->shortcut(), QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(window.parts().projector_dock);
    EXPECT_EQ(window.dockWidgetArea(window.parts().projector_dock), Qt::LeftDockWidgetArea);
    EXPECT_EQ(window.parts().projector_panel->manager(), window.parts().core.projector_manager.data());

    DatabaseManager* db = context().database_manager;
    QTemporaryDir cases;
    const QString project = db->create_case_project("Doe", cases.path());
    db->open_project(project);
    // trigger() fires the action without a key press, which is why the F5 binding is checked
    // separately above.
    toggle->trigger();
    ASSERT_TRUE(window.parts().core.projector_manager->is_showing());
    auto marker = session_state::read_session(db->core().global_dir());
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->projector_active);
    ASSERT_TRUE(window.parts().core.projector_manager->target_screen());
    // An absent screen name becomes "?", so it fails the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(marker->projector_screen.value_or(QStringLiteral("?")),
              window.parts().core.projector_manager->target_screen()->name());
    toggle->trigger();
    EXPECT_FALSE(window.parts().core.projector_manager->is_showing());
    EXPECT_FALSE(session_state::read_session(db->core().global_dir())->projector_active);
    // cases is declared after window and is therefore destroyed first, so the databases are closed
    // here while the temporary directory still exists.
    db->close_all();
}
