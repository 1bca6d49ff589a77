// Start-up journeys through the real main window, for controls that wait
// until the user first reaches them. The Flag Timeline palette is not built
// while a case shows; Window Tools builds and shows it, a second choice
// hides it, and a timeline then opened in its editor shows it bound to that
// timeline.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/flag_timeline/flag_timeline_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_support.h"
#include "ui/panels/flag_timeline/flag_timeline_panel.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

TEST(Startup2Journey, TheFlagTimelinePaletteIsBuiltWhenFirstAskedForAndBindsTheEditedTimeline)
{
    StartedCase started(QStringLiteral("Palette v. Later"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    auto palette = [&] { return w->findChild<QDockWidget*>(QStringLiteral("flag_timeline_panel")); };
    EXPECT_EQ(palette(), nullptr) << "the palette was built before anyone asked for it";

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")));
    ASSERT_NE(palette(), nullptr);
    ASSERT_TRUE(wait_for([&] { return palette()->isVisible(); })) << "the entry shows the palette it built";
    EXPECT_NE(button(palette(), QStringLiteral("Place a Bar flag")), nullptr) << "the palette shows its flag types";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")));
    ASSERT_TRUE(wait_for([&] { return !palette()->isVisible(); })) << "a second choice hides it";

    // A timeline drawn and opened in its editor: the palette built earlier
    // comes back bound to it.
    QAbstractButton* tool = button_under_caption(w, QStringLiteral("Timeline"));
    ASSERT_NE(tool, nullptr);
    click(tool);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("flagtimeline"); }));
    const QRectF slide = view->canvas_rect();
    const QPoint from = view->mapFromScene(slide.topLeft() + QPointF(slide.width() * 0.1, slide.height() * 0.1));
    const double zoom = view->transform().m11();
    drag_on_view(view, from, from + QPoint(int(700 * zoom), int(400 * zoom)));
    auto stored = [&] { return file.objects(QStringLiteral("object_type = 'FlagTimeline'")); };
    ASSERT_TRUE(wait_for([&] { return stored().size() == 1; })) << "the timeline is stored";
    auto* line = dynamic_cast<FlagTimelineItem*>(find_object(view, stored().front().value("object_id").toString()));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    const QPoint inside = view->mapFromScene(line->mapToScene(QPointF(line->frame().width() * 0.85, 30)));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, inside);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("focus") && line->edit_mode(); }));
    ASSERT_TRUE(wait_for([&] { return palette()->isVisible(); })) << "the editor brings the palette";
    auto* panel = palette()->findChild<FlagTimelinePanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->timeline(), line) << "the palette edits the timeline in the editor";
}
