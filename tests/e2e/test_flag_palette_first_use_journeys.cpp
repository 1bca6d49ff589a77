// Start-up journeys through the real main window, for controls that wait
// until the user first reaches them. The Flag Timeline palette waits unbuilt
// (or hidden, when its saved place came back); Window Tools shows it, a
// second choice hides it, and a timeline then opened in its editor shows it
// bound to that timeline.
#include "flag_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_support.h"
#include "ui/panels/flag_timeline/flag_timeline_panel.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

TEST(Startup2Journey, TheFlagTimelinePaletteWaitsHiddenUntilAskedForAndBindsTheEditedTimeline)
{
    StartedCase started(QStringLiteral("Palette v. Later"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    auto palette = [&] { return w->findChild<QDockWidget*>(QStringLiteral("flag_timeline_panel")); };
    EXPECT_TRUE(!palette() || !palette()->isVisible()) << "shown before anyone asked for it";

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")));
    ASSERT_TRUE(wait_for([&] { return palette()->isVisible(); })) << "the entry shows the palette";
    // With no timeline being edited a type is placed by a drag, and says so.
    EXPECT_NE(button(palette(), QStringLiteral("Drag onto a timeline on the canvas to place a Bar flag")), nullptr)
        << "the palette shows its flag types";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")));
    ASSERT_TRUE(wait_for([&] { return !palette()->isVisible(); })) << "a second choice hides it";

    // A timeline drawn and opened in its editor: the palette built earlier
    // comes back bound to it.
    const QString id = draw_timeline(w, view, file);
    ASSERT_FALSE(id.isEmpty()) << "the timeline is stored";
    FlagTimelineItem* line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);

    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("focus") && line->edit_mode(); }));
    ASSERT_TRUE(wait_for([&] { return palette()->isVisible(); })) << "the editor brings the palette";
    auto* panel = palette()->findChild<FlagTimelinePanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->timeline(), line) << "the palette edits the timeline in the editor";
}
