// Start journeys: the canvas tool buttons are made when the canvas page first
// shows, not with the window. A user who opens a case at once (a new one, or
// one from Recent Cases on a fresh start), or who reaches the palettes from
// the menu first, finds every tool there, armed by a click and drawing into
// the case file.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "ui/panels/canvas_stage/density_grid.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"

#include <QAbstractButton>
#include <QTest>

#include <cstdio>

#include <gtest/gtest.h>

using namespace user;

namespace {

constexpr char RESTART_ENV[] = "QH_E2E_START3_RESTART";

CanvasToolMenu* tool_menu(AppMainWindow* w)
{
    return w->parts().canvas_stage ? w->parts().canvas_stage->canvas_tool_menu : nullptr;
}

// A rectangle armed from the Shape button's menu and dragged on the canvas;
// true once the case file stores it.
bool draw_rectangle(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file)
{
    const QString where = QStringLiteral("object_type = 'Rectangle'");
    const size_t before = file.objects(where).size();
    if (!pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")))
        return false;
    if (!wait_for([] { return mode() == QLatin1String("shape"); }))
        return false;
    const QPoint at = view->viewport()->rect().center() - QPoint(100, 50);
    drag_on_view(view, at, at + QPoint(150, 90));
    return wait_for([&] { return file.objects(where).size() == before + 1; });
}

// The tool groups stand in both palettes, visible and measured with their
// buttons, and a plain click on the Pen button arms the pen.
void expect_tools_work(AppMainWindow* w)
{
    CanvasToolMenu* menu = tool_menu(w);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(wait_for([&] { return menu->is_built(); })) << "the canvas page made its tools";
    ASSERT_NE(w->parts().tool_palette_mount, nullptr);
    AnnotationsPalette* grid = w->parts().tool_palette_mount->annotations_palette;
    ContextualControlsPalette* ops = w->parts().tool_palette_mount->contextual_palette;
    ASSERT_TRUE(grid && ops);
    for (const char* caption : {"Shape", "Pen", "Text", "Erase"}) {
        QAbstractButton* b = button_under_caption(grid, QString::fromLatin1(caption));
        EXPECT_TRUE(b && b->isVisible()) << caption << " stands in the annotations palette";
    }
    for (const char* caption : {"File", "Select", "Move"}) {
        QAbstractButton* b = button_under_caption(ops, QString::fromLatin1(caption));
        EXPECT_TRUE(b && b->isVisible()) << caption << " stands in the contextual palette";
    }
    // The strips are measured again with their groups: none stays squeezed
    // to its empty height.
    EXPECT_TRUE(wait_for([&] { return menu->density_grid()->height() > 40; })) << menu->density_grid()->height();
    EXPECT_TRUE(wait_for([&] { return menu->canvas_ops_widget()->height() > 20; }))
        << menu->canvas_ops_widget()->height();
    QAbstractButton* pen = button_under_caption(grid, QStringLiteral("Pen"));
    ASSERT_NE(pen, nullptr);
    click(pen);
    EXPECT_TRUE(wait_for([] { return mode() == QLatin1String("pen"); })) << "the Pen button arms the pen";
}

} // namespace

// The window shows before any tool button is made; they are made while the
// start screen waits, and a case created then shows them all in the
// palettes, and a rectangle drawn with them is stored.
TEST(Start3Journey, ANewCaseMadeAtOnceHasEveryToolAndDrawsWithThem)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    CanvasToolMenu* menu = tool_menu(w);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->is_built()) << "the window waited for the tools";
    EXPECT_TRUE(wait_for([&] { return menu->is_built(); })) << "made while the start screen waits";
    EXPECT_FALSE(w->is_canvas_surface_visible()) << "the start screen is still what shows";

    ASSERT_TRUE(create_case(w, QStringLiteral("Quince v. Rowan")));
    CaseFile file(s.project());
    expect_tools_work(w);
    EXPECT_TRUE(draw_rectangle(w, s.view(), file));
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects"), QStringLiteral("object_type = 'Rectangle'")), 1);
}

// The second start of the Recent Cases journey: the case opened from the
// list before anything else, then a rectangle drawn.
TEST(Start3Journey, RecentCaseChild)
{
    const QString case_name = qEnvironmentVariable(RESTART_ENV);
    if (case_name.isEmpty())
        GTEST_SKIP() << "runs only as the second start of the journey";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    std::printf("BUILT-AT-START %s\n", tool_menu(w) && tool_menu(w)->is_built() ? "yes" : "no");
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, case_name); })) << "the case is in Recent Cases";
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible(); }));
    expect_tools_work(w);
    if (::testing::Test::HasFailure())
        return;
    CaseFile file(s.project());
    std::printf("DRAWN %s\n", draw_rectangle(w, s.view(), file) ? "yes" : "no");
    std::printf("PROJECT %s\n", qPrintable(s.project()));
    std::fflush(stdout);
}

// A case made, the program closed; started again, the case opened at once
// from Recent Cases has every tool, and what they draw is stored.
TEST(Start3Journey, ACaseOpenedAtOnceFromRecentCasesHasEveryTool)
{
    QString project;
    {
        Session s;
        ASSERT_TRUE(s.window);
        ASSERT_TRUE(create_case(s.window.get(), QStringLiteral("Sorrel Holdings")));
        project = s.project();
        s.window->close();
    }
    ASSERT_FALSE(project.isEmpty());

    const ChildRun again = run_child(QStringLiteral("Start3Journey.RecentCaseChild"),
                                     {{QLatin1String(RESTART_ENV), QStringLiteral("Sorrel Holdings")}},
                                     ChildOutput::StdoutOnly);
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exit_code, 0) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("BUILT-AT-START no\n"))) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("DRAWN yes\n"))) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("PROJECT %1\n").arg(project))) << again.out.toStdString();
    CaseFile file(project);
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects"), QStringLiteral("object_type = 'Rectangle'")), 1)
        << "the rectangle drawn after the restart is in the case file";
}

// The palettes reached from the top bar while the start screen shows: the
// Canvas Tools Palette toggled twice and the layout reset, then a case
// created; its tools are all there and draw.
TEST(Start3Journey, PaletteMenusUsedBeforeAnyCaseLeaveTheToolsWhole)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Canvas Tools Palette")));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Canvas Tools Palette")));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Reset Layout")));

    ASSERT_TRUE(create_case(w, QStringLiteral("Tansy Farms")));
    CaseFile file(s.project());
    expect_tools_work(w);
    EXPECT_TRUE(draw_rectangle(w, s.view(), file));
}
