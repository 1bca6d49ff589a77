#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/utility_surfaces.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStackedWidget>
#include <QStackedWidget>

namespace {

struct Stage
{
    QWidget* start = new QWidget;
    QWidget* canvas = new QWidget;
    MainStageWindow window{start, canvas};
};

TEST(MainStage, StartsOnTheStartScreenWithAPinnedStartupTab)
{
    Stage s;
    EXPECT_EQ(s.window.stack()->currentWidget(), s.start);
    EXPECT_EQ(s.window.tab_bar->ids(), QStringList{MainStageWindow::STARTUP_TAB_ID});
    EXPECT_TRUE(s.window.tab_bar->is_pinned(MainStageWindow::STARTUP_TAB_ID));
}

TEST(MainStage, ClosingEveryTabShowsTheEmptyStateAndANewTabBringsItsSurface)
{
    Stage s;
    s.window.tab_bar->add_tab(QStringLiteral("slide_a"), QStringLiteral("A"));
    QSignalSpy surface(&s.window, &MainStageWindow::surface_changed);
    s.window.tab_bar->remove_tab(QStringLiteral("slide_a"));
    s.window.tab_bar->remove_tab(MainStageWindow::STARTUP_TAB_ID);
    EXPECT_TRUE(s.window.is_empty_state_visible());
    ASSERT_FALSE(surface.isEmpty());
    EXPECT_FALSE(surface.last().at(0).toBool());
    s.window.tab_bar->add_tab(QStringLiteral("slide_b"), QStringLiteral("B"));
    EXPECT_TRUE(s.window.is_canvas_surface_visible());
    EXPECT_TRUE(surface.last().at(0).toBool());
}

TEST(MainStage, ShowStartupTabReopensItInFront)
{
    Stage s;
    s.window.tab_bar->add_tab(QStringLiteral("slide_a"), QStringLiteral("A"));
    s.window.tab_bar->remove_tab(MainStageWindow::STARTUP_TAB_ID);
    s.window.show_startup_tab();
    EXPECT_EQ(s.window.tab_bar->ids().first(), MainStageWindow::STARTUP_TAB_ID);
    EXPECT_EQ(s.window.stack()->currentWidget(), s.start);
}

TEST(MainStage, LendingAndReclaimingAPageIsByIdentity)
{
    Stage s;
    const QString id = utility_surfaces::utility_tab_ids().value(0);
    ASSERT_FALSE(id.isEmpty());
    s.window.show_utility_tab(id);
    QWidget* page = s.window.utility_page(id);
    ASSERT_EQ(s.window.stack()->currentWidget(), page);
    EXPECT_EQ(s.window.lend_surface_page(id), page);
    EXPECT_EQ(s.window.stack()->indexOf(page), -1);
    EXPECT_EQ(s.window.stack()->currentWidget(), s.start) << "the first tab with a page comes in front";
    s.window.show_utility_tab(id);
    EXPECT_EQ(s.window.tab_bar->current(), id) << "show_utility_tab of a lent page does nothing";
    s.window.reclaim_surface_page(id, page);
    s.window.reclaim_surface_page(id, page);
    EXPECT_EQ(s.window.stack()->currentWidget(), page);
}

TEST(MainStage, ALentStartScreenRaisesItsHostInsteadOfAnEmptyTab)
{
    Stage s;
    QString raised;
    s.window.raise_lent_page = [&](const QString& id) { raised = id; };
    QWidget* page = s.window.lend_surface_page(MainStageWindow::STARTUP_TAB_ID);
    ASSERT_EQ(page, s.start);
    s.window.tab_bar->remove_tab(MainStageWindow::STARTUP_TAB_ID);
    s.window.show_startup_tab();
    EXPECT_EQ(raised, MainStageWindow::STARTUP_TAB_ID);
    EXPECT_FALSE(s.window.tab_bar->ids().contains(MainStageWindow::STARTUP_TAB_ID));
    delete page;
}

} // namespace
