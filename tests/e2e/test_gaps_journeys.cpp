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

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

constexpr int SHAPES = 2000;

// What the program stores for a 60 x 40 rectangle the user drew at (x, y).
QByteArray drawn_rectangle(double x, double y, int display_no)
{
    QJsonArray points;
    for (const QPointF& p : {QPointF(0, 0), QPointF(60, 0), QPointF(60, 40), QPointF(0, 40)}) {
        const QJsonArray at{p.x(), p.y()};
        points.append(QJsonObject{
            {"anchor", at}, {"handle_in", at}, {"handle_out", at}, {"is_move_to", false}, {"is_smooth", false}});
    }
    const QJsonObject meta{
        {"geometry",
         QJsonObject{{"element_name", "Rectangle"},
                     {"is_closed", true},
                     {"pen_width", 2},
                     {"points", points},
                     {"subtype", "rect"}}},
        {"hierarchy", QJsonObject{{"is_stage_object", true}, {"parent_id", QJsonValue::Null}, {"z_index", 0}}},
        {"identity", QJsonObject{{"display_no", display_no}, {"element_name", "Rectangle"}, {"page_num", -1}}},
        {"interaction", QJsonObject{{"is_locked", false}, {"is_visible", true}}},
        {"transform",
         QJsonObject{{"height", 40},
                     {"rect_x", 0},
                     {"rect_y", 0},
                     {"rel_h", 40},
                     {"rel_w", 60},
                     {"rotation", 0},
                     {"scene_x", x},
                     {"scene_y", y},
                     {"width", 60},
                     {"x", x},
                     {"y", y}}},
        {"visuals", QJsonObject{{"brush_color", "#ffffffff"}, {"opacity", 1}, {"pen_color", "#ff000000"}}},
    };
    return QJsonDocument(meta).toJson(QJsonDocument::Compact);
}

// `SHAPES` rectangles of 60 x 40 on `slide`, stored as a drawn one is: a
// black outline and a white fill, written into the closed case file.
bool write_rectangles(const QString& project, const QString& slide)
{
    return case_rows::write_rectangles(project, slide, QStringLiteral("box_"), SHAPES, case_rows::in_rows_of_25,
                                       [](int i) {
                                           const QPointF at = case_rows::in_rows_of_25(i);
                                           return drawn_rectangle(at.x(), at.y(), i + 1);
                                       });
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
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, name); }, 30000));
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
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, name); }, 30000));
    ASSERT_TRUE(wait_for([&] { return s.project() == project && boxes_shown(s.view()) == SHAPES; }, 60000));
}
