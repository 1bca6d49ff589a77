// A large case's close and repaint through the real main window: opening
// another case takes the old slide off the canvas at once (its rectangles
// are deleted over later turns), and rectangles paint their outline and fill
// as drawn, by the filled-band painter the canvas uses for plain rectangles.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/lifecycle/project_unloader.h"
#include "core/stage/global_stage_canvas.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

constexpr int SHAPES = 2000;

// `SHAPES` rectangles of 60 x 40 on `slide`, stored as a drawn one is: a
// black outline and a white fill, written into the closed case file.
bool write_rectangles(const QString& project, const QString& slide)
{
    return case_rows::write_drawn_rectangles(project, slide, QStringLiteral("box_"), SHAPES);
}

int boxes_shown(GlobalStageCanvas* view)
{
    int n = 0;
    for (CanvasObjectItem* item : canvas_objects(view))
        n += item->object_id().startsWith(QStringLiteral("box_")) ? 1 : 0;
    return n;
}

int lightness(QRgb rgb) { return qGray(rgb); }

} // namespace

TEST(GapsJourney, ALargeCaseLeavesTheCanvasAtOnceAndItsRectanglesPaintAsDrawn)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Thornbury v. Vale");
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    const QString slide = current_slide();
    ASSERT_FALSE(slide.isEmpty());

    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Marlow Estate")));
    ASSERT_TRUE(write_rectangles(project, slide));
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QFileInfo(project).completeBaseName()); }, 30000));
    ASSERT_TRUE(wait_for([&] { return s.project() == project && w->is_canvas_surface_visible(); }, 30000));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(wait_for([&] { return boxes_shown(view) == SHAPES; }, 60000));

    // A box of the bottom row, as the window paints it: a dark outline
    // around a white inside, the white page below it.
    CanvasObjectItem* box = find_object(view, QStringLiteral("box_1990"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_for([&] { return !view_rect_of(view, box).isEmpty(); }));
    const QImage shot = view->viewport()->grab().toImage();
    const QRect edges = view->mapFromScene(box->mapToScene(box->bounding_rect())).boundingRect();
    ASSERT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(edges)) << "the box shows whole";
    const QPoint inside = edges.center();
    EXPECT_GT(lightness(shot.pixel(inside)), 230) << "filled white";
    // Along the top edge the outline is two screen pixels wide, centred on it.
    int darkest = 255;
    for (int dy = -2; dy <= 2; ++dy)
        darkest = std::min(darkest, lightness(shot.pixel(inside.x(), edges.top() + dy)));
    EXPECT_LT(darkest, 80) << "outlined in black";
    EXPECT_GT(lightness(shot.pixel(inside.x(), edges.bottom() + 5)), 230) << "the page below it";

    // Another case opened: none of the large case's objects is on the canvas
    // once the switch returns, and they are all deleted a few turns later.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Quarry Lane")));
    EXPECT_EQ(boxes_shown(s.view()), 0);
    ASSERT_TRUE(wait_for([] { return ProjectUnloader::pending_deletions() == 0; }, 30000));

    // Opened again from Recent Cases, it is whole.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QFileInfo(project).completeBaseName()); }, 30000));
    ASSERT_TRUE(wait_for([&] { return s.project() == project && boxes_shown(s.view()) == SHAPES; }, 60000));
}
