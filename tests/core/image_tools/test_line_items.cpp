/*
 * Checks lines, arrows and arcs, from the plain arithmetic of arrow heads and tool colours up to
 * items that are stored and rebuilt. The first two tests call pure helpers and need no fixture;
 * the rest put items in the fixture's scene. The tests of storage keep each item's object id, call
 * reopen_and_rebuild() and look the item up again by that id, since the pointers taken before the
 * call are not used after it. Geometry is compared exactly where it was set by hand and within a
 * tolerance where it was computed.
 */
#include "image_tools_fixture.h"

#include "core/canvas/stored_metadata.h"
#include "core/engines/canvas/line_heads.h"
#include "core/image_tools/selectable_arc_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/image_tools/tools/line_tool.h"

#include <cmath>
#include <functional>
#include <numbers>

using LineItems = ImageToolsFixture;

TEST(ArrowHeads, CornersDirectionsAndTheSharedStyleList)
{
    using namespace line_heads;
    // The tip is at the origin, pointing along angle 0, so the two back corners lie behind it at
    // negative x. Each is 14 away at 30 degrees to the axis: 14 x cos 30 = 12.124 back and 14 x
    // sin 30 = 7 to either side.
    const auto t = triangle_corners(QPointF(0, 0), 0, 14);
    EXPECT_NEAR(t[1].x(), -12.124, 1e-3);
    EXPECT_NEAR(t[1].y(), -7, 1e-9);
    EXPECT_NEAR(t[2].x(), -12.124, 1e-3);
    EXPECT_NEAR(t[2].y(), 7, 1e-9);

    // Each head points outward, away from the line's middle, so the two angles are opposite.
    // Angles count counter-clockwise as seen on screen although y grows downwards: for the line
    // running down to (0, 10) the end head points down at -pi/2 and the start head up at +pi/2.
    const struct
    {
        QPointF p1, p2;
        double start, end;
    } dirs[] = {
        {{0, 0}, {10, 0}, std::numbers::pi, 0},
        {{0, 0}, {0, 10}, std::numbers::pi / 2, -std::numbers::pi / 2},
    };
    for (const auto& d : dirs) {
        const auto [start, end] = head_dirs(d.p1, d.p2);
        EXPECT_NEAR(start, d.start, 1e-12);
        EXPECT_NEAR(end, d.end, 1e-12);
    }
    // The whole list is compared, so adding, renaming or reordering a style fails here. The same
    // words are what stored arrow ends hold, as the "circle" and "none" written further down show,
    // so a renamed style would no longer match rows already stored.
    EXPECT_EQ(head_styles(), (QStringList{"none", "triangle", "open", "barb", "circle", "diamond"}));
    EXPECT_EQ(head_labels().at(1), QStringLiteral("Filled"));
    // Length 20: stroked 9 short (0.45 x 20); length 100: 11.9 short (0.85 x 14).
    EXPECT_NEAR(stroked_line(QLineF(0, 0, 20, 0), ArrowHead::None, ArrowHead::Triangle, head_size(2)).x2(), 11, 1e-9);
    // The smaller of the two amounts wins. At length 100 the share of the length would be 45, so
    // the 11.9 taken from the head size is used and the stroke ends at 88.1; at length 20 the
    // share is 9, below 11.9, and the stroke ends at 11.
    EXPECT_NEAR(stroked_line(QLineF(0, 0, 100, 0), ArrowHead::None, ArrowHead::Triangle, head_size(2)).x2(), 88.1,
                1e-9);
}

TEST(LineToolColours, AnArrowTreatsWhiteAndTransparentAsUnset)
{
    using C = LineTool::Colours;
    // The clear colour has non-zero red, green and blue on purpose: it must count as unset because
    // of its alpha of 0, not because its channels look black.
    const QColor red(200, 0, 0), blue(0, 0, 200), white(255, 255, 255), clear(10, 10, 10, 0), black(0, 0, 0);
    // For an arrow, an unset colour is taken from the other one, and black is used when both are
    // unset: white line with red fill gives red for both. Two set colours are kept apart, as in
    // blue and red. The last case shows that a plain line keeps its white.
    const struct
    {
        QString subtype;
        C window;
        C expected;
    } cases[] = {
        {"arrow", {black, white}, {black, black}}, {"arrow", {std::nullopt, std::nullopt}, {black, black}},
        {"arrow", {white, red}, {red, red}},       {"arrow", {clear, clear}, {black, black}},
        {"arrow", {blue, red}, {blue, red}},       {"line", {black, white}, {black, white}},
    };
    for (const auto& c : cases) {
        const C got = LineTool::colours_for(c.subtype, c.window);
        EXPECT_EQ(got.line, c.expected.line) << c.subtype.toStdString();
        EXPECT_EQ(got.fill, c.expected.fill) << c.subtype.toStdString();
    }
}

// An arc's box is its rectangle however it was dragged, grown by the cosmetic
// pen; its outline is the upper half of the inscribed ellipse.
TEST_F(LineItems, ArcBoundsFollowTheRectangleInEveryDirection)
{
    const QRectF cases[] = {
        {0, 0, 100, 50}, // dragged down-right
        {20, 10, 40, 80}, // taller than wide
        {100, 50, -100, -50}, // dragged up-left
        {90, 0, -60, 30}, // dragged down-left
        {0, 0, 1, 1}, // a click
    };
    for (const QRectF& r : cases) {
        // The arc starts with a rectangle that is none of the cases, so the bounds checked below
        // can come from set_rect() alone.
        auto* arc = make_canvas_item<SelectableArcItem>(QRectF(0, 0, 10, 10), options("Arc"));
        scene.addItem(arc);
        arc->set_rect(r);
        const QRectF n = r.normalized();
        // Dragging up-left from (100, 50) by (-100, -50) normalizes to (0, 0, 100, 50), so the box
        // is (-2, -2, 104, 54) and the outline spans x 0 to 100 and y 0 to 25.
        EXPECT_EQ(arc->boundingRect(), n.adjusted(-2, -2, 2, 2)) << r.x() << "," << r.y() << " " << r.width();
        const QRectF outline = arc->arc_path().boundingRect();
        EXPECT_NEAR(outline.left(), n.left(), 1e-6);
        EXPECT_NEAR(outline.right(), n.right(), 1e-6);
        EXPECT_NEAR(outline.top(), n.top(), 1e-6);
        EXPECT_NEAR(outline.bottom(), n.center().y(), 1e-6) << "only the upper half is drawn";
    }
}

TEST_F(LineItems, LinesArrowsAndArcsComeBackAsTheyWereDrawn)
{
    auto* line = make_canvas_item<SelectableLineItem>(QLineF(0, 0, 40, 30), options("Line"));
    scene.addItem(line);
    EXPECT_EQ(line->start_head(), ArrowHead::None);
    EXPECT_EQ(line->end_head(), ArrowHead::None);
    // The line is changed after it joined the scene, and the test makes no explicit save, so the
    // rebuilt item must show this second line and not the one it was constructed with.
    line->set_line(QLineF(5, 5, 90, 60));
    const QString line_id = line->object_id();

    // Whatever name is passed, an arrow is an arrow.
    auto* arrow = make_canvas_item<SelectableArrowItem>(QLineF(0, 0, 100, 0), options("Line"));
    scene.addItem(arrow);
    EXPECT_EQ(arrow->container_element_name(), QStringLiteral("Arrow"));
    EXPECT_EQ(arrow->start_head(), ArrowHead::None);
    EXPECT_EQ(arrow->end_head(), ArrowHead::Triangle);
    const QString arrow_id = arrow->object_id();

    // An arrow whose stored ends are circle and none is rebuilt with them.
    auto* restyled = make_canvas_item<SelectableArrowItem>(QLineF(0, 0, 50, 50), options("Arrow"));
    scene.addItem(restyled);
    // The ends are written to the stored metadata and not set on the live item, so the circle and
    // none found after the reopen can come from the Visuals section only, not from the arrow's
    // defaults of none and triangle.
    stored_metadata::write(*matrix, restyled->object_id(), MetadataSection::Visuals,
                           QVariantMap{{"start_head", "circle"}, {"end_head", "none"}}, nullptr);
    const QString restyled_id = restyled->object_id();

    auto* arc = make_canvas_item<SelectableArcItem>(QRectF(0, 0, 100, 50), options("Arc"));
    scene.addItem(arc);
    EXPECT_EQ(arc->boundingRect(), QRectF(-2, -2, 104, 54)) << "a cosmetic pen grows the box by 2";
    const QPainterPath path = arc->arc_path();
    // The path runs from the right end of the box at mid-height (100, 25), over the top at (50, 0)
    // halfway along, to the left end at x = 0.
    EXPECT_NEAR(path.elementAt(0).x, 100, 1e-9);
    EXPECT_NEAR(path.elementAt(0).y, 25, 1e-9);
    EXPECT_NEAR(path.pointAtPercent(0.5).x(), 50, 1e-6);
    EXPECT_NEAR(path.pointAtPercent(0.5).y(), 0, 1e-6);
    EXPECT_NEAR(path.currentPosition().x(), 0, 1e-9);
    arc->set_rect(QRectF(10, 10, 80, 40));
    const QString arc_id = arc->object_id();

    reopen_and_rebuild();

    auto* line_back = find<SelectableLineItem>(line_id);
    ASSERT_NE(line_back, nullptr);
    // Finding a line item does not by itself rule out an arrow, which passes as a line too, so the
    // cast has to fail.
    EXPECT_EQ(qobject_cast<SelectableArrowItem*>(line_back), nullptr) << "a line stays a line";
    EXPECT_EQ(line_back->line(), QLineF(5, 5, 90, 60));
    auto* arrow_back = find<SelectableArrowItem>(arrow_id);
    ASSERT_NE(arrow_back, nullptr) << "a stored arrow is rebuilt as an arrow";
    EXPECT_EQ(arrow_back->end_head(), ArrowHead::Triangle);
    EXPECT_EQ(arrow_back->line(), QLineF(0, 0, 100, 0));
    auto* restyled_back = find<SelectableArrowItem>(restyled_id);
    ASSERT_NE(restyled_back, nullptr);
    EXPECT_EQ(restyled_back->start_head(), ArrowHead::Circle);
    EXPECT_EQ(restyled_back->end_head(), ArrowHead::None);
    auto* arc_back = find<SelectableArcItem>(arc_id);
    ASSERT_NE(arc_back, nullptr);
    EXPECT_EQ(arc_back->rect(), QRectF(10, 10, 80, 40));
}

TEST_F(LineItems, OnlyTheEndPointsOfALineAreHandles)
{
    auto* line = make_canvas_item<SelectableLineItem>(QLineF(0, 0, 200, 100), options("Line"));
    scene.addItem(line);
    // The hits are taken one unit away from each end, so a handle has some reach around its point.
    // The middle of the line and the empty corner of its box must give no handle at all.
    EXPECT_EQ(line->get_handle_at(QPointF(1, 1)), ItemHandle::LineStart);
    EXPECT_EQ(line->get_handle_at(QPointF(199, 99)), ItemHandle::LineEnd);
    EXPECT_EQ(line->get_handle_at(QPointF(100, 50)), std::nullopt) << "the middle moves the line";
    EXPECT_EQ(line->get_handle_at(QPointF(200, 0)), std::nullopt) << "the box's corner is no handle";
}

// Rows written by another program with absurd geometry: huge, negative or
// far-off sizes, places, line ends and scales. Each object is rebuilt with
// finite geometry within the canvas's bounds (the stored values refused),
// and no row is added.
TEST_F(LineItems, AbsurdStoredGeometryIsRefusedOnRebuild)
{
    struct Case
    {
        const char* what;
        std::function<CanvasObjectItem*()> make;
        QVariantMap transform;
    };
    // This is still a finite double, but arithmetic on it can overflow. The text box below pairs a
    // width of 1e12 with a scale of 1e300: multiplied they give 1e312, past the largest double,
    // which would be infinity. That is why the results are checked for being finite as well as for
    // their size.
    constexpr double far = 1e300;
    const std::vector<Case> cases{
        {"huge rectangle",
         [this] { return make_canvas_item<SelectableRectItem>(QRectF(0, 0, 60, 40), options("Rectangle")); },
         {{"rect_x", 0.0}, {"rect_y", 0.0}, {"width", far}, {"height", far}, {"x", far}, {"y", -far}}},
        {"negative rectangle",
         [this] { return make_canvas_item<SelectableRectItem>(QRectF(0, 0, 60, 40), options("Rectangle")); },
         {{"rect_x", -far}, {"rect_y", 0.0}, {"width", -5.0}, {"height", 40.0}}},
        {"huge text box",
         [this] { return make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box")); },
         {{"rect_x", 0.0}, {"rect_y", 0.0}, {"width", 1e12}, {"height", 1e12}, {"scale", far}}},
        {"far arc",
         [this] { return make_canvas_item<SelectableArcItem>(QRectF(0, 0, 100, 50), options("Arc")); },
         {{"rect_x", far}, {"rect_y", far}, {"width", 100.0}, {"height", 50.0}}},
        {"far line",
         [this] { return make_canvas_item<SelectableLineItem>(QLineF(0, 0, 40, 30), options("Line")); },
         {{"line_x1", 0.0}, {"line_y1", 0.0}, {"line_x2", far}, {"line_y2", -far}}},
    };
    QStringList ids;
    for (const Case& c : cases) {
        CanvasObjectItem* item = c.make();
        scene.addItem(item);
        // The ordinary position is saved first, so the absurd values written next are the last
        // ones stored before the reopen.
        matrix->save_item_position(item->object_id(), item);
        stored_metadata::write(*matrix, item->object_id(), MetadataSection::Transform, c.transform, nullptr);
        ids << item->object_id();
    }
    const int rows_before = int(rows->get_all_objects().size());
    reopen_and_rebuild();
    EXPECT_EQ(int(rows->get_all_objects().size()), rows_before) << "no row is added";
    const double limit = CanvasObjectItem::COORD_SANITY_LIMIT;
    for (int i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        auto* back = find<CanvasObjectItem>(ids[i]);
        ASSERT_NE(back, nullptr) << "the object is still rebuilt";
        // The box is mapped to the scene so that the item's position and scale count too; a box of
        // modest local size could still be shown far off or hugely enlarged.
        const QRectF shown = back->mapRectToScene(back->bounding_rect());
        EXPECT_TRUE(std::isfinite(shown.x()) && std::isfinite(shown.y()) && std::isfinite(shown.width()) &&
                    std::isfinite(shown.height()));
        EXPECT_LE(std::abs(shown.x()), limit);
        EXPECT_LE(std::abs(shown.y()), limit);
        EXPECT_LE(shown.width(), limit);
        EXPECT_LE(shown.height(), limit);
        // Checked on the item's own rectangle, where the stored width of -5 would show up as a
        // negative width if it had been taken over.
        EXPECT_GE(back->bounding_rect().width(), 0);
    }
}
