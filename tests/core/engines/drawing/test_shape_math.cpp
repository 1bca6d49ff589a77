/*
 * Checks the outlines of the built-in shapes and the catalogue that names them. A table of
 * generator functions goes through common checks for point count, staying inside the rectangle and
 * finite results at zero size; separate tests then pin down the corners, radii and sub-path marks
 * that callers index by position. The catalogue tests tie ids to labels, element names and
 * generators, including what unknown ids fall back to.
 */
#include "core/engines/drawing/shape_math.h"
#include "core/engines/drawing/shape_subtypes.h"

#include <gtest/gtest.h>
#include <QLineF>
#include <QPolygonF>
#include <cmath>

using namespace shape_subtypes;

namespace {

using Generator = QList<PathPoint> (*)(const QRectF&);

// A default argument is not part of a function's type, so a generator with extra parameters needs
// a wrapper to fit the Generator pointer.
QList<PathPoint> rounded_default(const QRectF& r) { return ShapeMath::get_rounded_rect_points(r); }
QList<PathPoint> star_default(const QRectF& r) { return ShapeMath::get_star_points(r); }

struct Named
{
    const char* name;
    Generator make;
    int count;
};
// Some counts include repeated points. The star has 5 outer and 5 inner ones. Equals is two bars
// of four corners plus a repeat of the first, and not_equals adds two for the slash. Prohibited is
// four ellipse points, a repeat of the first, and two for the bar.
const Named GENERATORS[] = {
    {"rect", &ShapeMath::get_rect_points, 4},
    {"rounded", &rounded_default, 8},
    {"ellipse", &ShapeMath::get_ellipse_points, 4},
    {"hexagon", &ShapeMath::get_hexagon_points, 6},
    {"star", &star_default, 10},
    {"trapezoid", &ShapeMath::get_trapezoid_points, 4},
    {"parallelogram", &ShapeMath::get_parallelogram_points, 4},
    {"diamond", &ShapeMath::get_diamond_points, 4},
    {"triangle", &ShapeMath::get_triangle_points, 3},
    {"right_triangle", &ShapeMath::get_right_triangle_points, 3},
    {"plus", &ShapeMath::get_plus_points, 12},
    {"minus", &ShapeMath::get_minus_points, 4},
    {"multiply", &ShapeMath::get_multiply_points, 12},
    {"equals", &ShapeMath::get_equals_points, 10},
    {"arrow", &ShapeMath::get_arrow_shape_points, 7},
    {"checkmark", &ShapeMath::get_checkmark_points, 3},
    {"not_equals", &ShapeMath::get_not_equals_points, 12},
    {"prohibited", &ShapeMath::get_prohibited_points, 7},
};

// Includes the handles. A Bezier curve stays within the hull of its control points, so if this box
// fits in a rectangle, the drawn curve does too.
QRectF bounds(const QList<PathPoint>& pts)
{
    QPolygonF poly;
    for (const PathPoint& p : pts)
        poly << p.anchor << p.handle_in << p.handle_out;
    return poly.boundingRect();
}

} // namespace

TEST(ShapeMath, EveryOutlineHasItsCountAndStaysInsideItsRect)
{
    // Off the origin and not square, so an outline that ignores the offset or swaps width and
    // height leaves the rectangle.
    const QRectF rect(10, 20, 200, 100);
    // Room for rounding in the computed points.
    const QRectF grown = rect.adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
    for (const Named& g : GENERATORS) {
        const auto pts = g.make(rect);
        EXPECT_EQ(pts.size(), g.count) << g.name;
        EXPECT_TRUE(grown.contains(bounds(pts))) << g.name;
        // A zero-size rectangle never divides by its size.
        for (const PathPoint& p : g.make(QRectF(5, 5, 0, 0)))
            EXPECT_TRUE(std::isfinite(p.anchor.x()) && std::isfinite(p.anchor.y())) << g.name;
    }
}

// Clockwise as seen on screen, where y grows downward: top left, top right, bottom right, bottom
// left.
TEST(ShapeMath, RectAndTriangleCornersRunClockwise)
{
    const QRectF r(0, 0, 10, 20);
    const auto rect = ShapeMath::get_rect_points(r);
    EXPECT_EQ(rect[0].anchor, QPointF(0, 0));
    EXPECT_EQ(rect[1].anchor, QPointF(10, 0));
    EXPECT_EQ(rect[2].anchor, QPointF(10, 20));
    EXPECT_EQ(rect[3].anchor, QPointF(0, 20));
    const auto tri = ShapeMath::get_triangle_points(r);
    EXPECT_EQ(tri[0].anchor, QPointF(5, 0));
    EXPECT_EQ(tri[1].anchor, QPointF(10, 20));
}

// Half of the shorter side is the limit, 12 / 2 = 6. The points come in pairs, the two ends of
// each straight edge, starting with the top one.
TEST(ShapeMath, RoundedRectClampsRadius)
{
    const auto narrow = ShapeMath::get_rounded_rect_points(QRectF(0, 0, 12, 100));
    // Radius clamps to 6: the top edge has zero length.
    EXPECT_EQ(narrow[0].anchor, QPointF(6, 0));
    EXPECT_EQ(narrow[1].anchor, QPointF(6, 0));
    // The handle reaches back from x 6 towards the corner by 6 * K, which leaves 6 - 6 * K.
    EXPECT_NEAR(narrow[0].handle_in.x(), 6 * (1 - ShapeMath::K), 1e-12);
    EXPECT_EQ(narrow[2].anchor, QPointF(12, 6));

    const QRectF r(0, 0, 40, 30);
    // With radius 0 there are still eight points, but neighbours meet at the corners: 7 and 0 at
    // the top left, 3 and 4 at the bottom right.
    const auto square = ShapeMath::get_rounded_rect_points(r, 0.0);
    for (const PathPoint& p : square)
        EXPECT_FALSE(p.has_handles());
    EXPECT_EQ(square[0].anchor, QPointF(0, 0));
    EXPECT_EQ(square[7].anchor, QPointF(0, 0));
    EXPECT_EQ(square[3].anchor, QPointF(40, 30));
}

TEST(ShapeMath, EllipseStarHexagonGeometry)
{
    const QRectF r(0, 0, 100, 50);
    const auto e = ShapeMath::get_ellipse_points(r);
    EXPECT_EQ(e[0].anchor, QPointF(50, 0));
    EXPECT_TRUE(e[0].is_smooth);
    // Handle lengths follow the half axis they run along: 50 * K across, and 25 * K down from the
    // rightmost point.
    EXPECT_NEAR(e[0].handle_out.x(), 50 + 50 * ShapeMath::K, 1e-9);
    EXPECT_NEAR(e[1].handle_out.y(), 25 + 25 * ShapeMath::K, 1e-9);

    const auto star3 = ShapeMath::get_star_points(r, 3);
    EXPECT_EQ(star3.size(), 6);
    const auto star = ShapeMath::get_star_points(QRectF(0, 0, 100, 100));
    EXPECT_NEAR(star[0].anchor.x(), 50, 1e-9);
    EXPECT_NEAR(star[0].anchor.y(), 0, 1e-9);
    EXPECT_NEAR(QLineF(QPointF(50, 50), star[1].anchor).length(), 20, 1e-9); // inner radius 0.4
    const QRectF sb = bounds(star);
    // The five tips do not fill the square: 2 * 50 * sin 72 = 95.11 wide and 50 + 50 * cos 36 =
    // 90.45 high.
    EXPECT_NEAR(sb.width(), 95.11, 0.01);
    EXPECT_NEAR(sb.height(), 90.45, 0.01);
    EXPECT_NEAR(sb.top(), 0, 1e-9);

    const QRectF hb = bounds(ShapeMath::get_hexagon_points(QRectF(0, 0, 100, 100)));
    // A corner points up, so the full height is used and the width is 2 * 50 * cos 30 = 86.60.
    EXPECT_NEAR(hb.width(), 86.60, 0.01);
    EXPECT_NEAR(hb.height(), 100, 1e-9);
}

// These outlines hold several sub-paths in one list. A closed part repeats its first point at the
// end, and the next part begins with a point marked is_move_to. Without that mark the parts would
// be joined by a line.
TEST(ShapeMath, OpenSymbolsMarkTheirSubPaths)
{
    const QRectF r(0, 0, 100, 100);
    const auto eq = ShapeMath::get_equals_points(r);
    EXPECT_EQ(eq[4].anchor, eq[0].anchor);
    EXPECT_TRUE(eq[5].is_move_to);
    EXPECT_EQ(eq[9].anchor, eq[5].anchor);
    const auto ne = ShapeMath::get_not_equals_points(r);
    EXPECT_TRUE(ne[10].is_move_to);
    EXPECT_EQ(ne[10].anchor, QPointF(100, 0));
    EXPECT_EQ(ne[11].anchor, QPointF(0, 100));
    const auto pr = ShapeMath::get_prohibited_points(r);
    // Compares the whole point and not just the anchor, so the closing curve gets its handles too.
    EXPECT_EQ(pr[4], pr[0]);
    EXPECT_TRUE(pr[5].is_move_to);
    // The bar ends at 0.85 of the side. A 45 degree point on the circle would be at 50 + 50 * cos
    // 45 = 85.36, which this tolerance refuses.
    EXPECT_NEAR(pr[5].anchor.x(), 85, 1e-9);
    EXPECT_NEAR(pr[6].anchor.y(), 85, 1e-9);
    // Index 0 starts a sub-path as well, but carries no mark.
    for (int i = 0; i < pr.size(); ++i)
        EXPECT_EQ(pr[i].is_move_to, i == 5) << i;
}

// The list comparison covers order as well as content, so moving a row fails here. Labels and
// element names are separate texts, and an unknown id gets those of the rectangle.
TEST(ShapeSubtypes, CatalogueRows)
{
    EXPECT_EQ(SHAPE_SUBTYPES(),
              (QStringList{"rect", "rounded_rect", "ellipse", "triangle", "right_triangle", "diamond", "hexagon",
                           "star", "trapezoid", "parallelogram"}));
    struct Case
    {
        const char* id;
        const char* label;
        const char* element;
    };
    const Case cases[] = {
        {"rounded_rect", "Rounded", "Rounded Rectangle"},
        {"right_triangle", "R. Triangle", "Right_triangle"},
        {"star", "Star", "Star"},
        {"no_such_shape", "Rectangle", "Rectangle"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shape_label(c.id), c.label);
        EXPECT_EQ(element_name_for_subtype(c.id), c.element);
    }
    const QRectF r(0, 0, 30, 40);
    EXPECT_EQ(points_for_subtype("hexagon", r), ShapeMath::get_hexagon_points(r));
    // Half of the shorter side is 15, so the radius of 10 is used without clamping.
    EXPECT_EQ(points_for_subtype("rounded_rect", r), ShapeMath::get_rounded_rect_points(r, 10));
    EXPECT_EQ(points_for_subtype("bogus", r), ShapeMath::get_rect_points(r));
}

// Only element names are recognised: "Rounded" is the label of rounded_rect, whose element name is
// "Rounded Rectangle". A miss gives an empty optional, not the rectangle that unknown ids fall
// back to.
TEST(ShapeSubtypes, ElementNameMapsBackIgnoringCase)
{
    EXPECT_EQ(subtype_from_element_name("Right_triangle"), QString("right_triangle"));
    EXPECT_EQ(subtype_from_element_name("rOUNDED rectangle"), QString("rounded_rect"));
    for (const char* none : {"", "Rounded", "Highlight Box", "Callout"})
        EXPECT_FALSE(subtype_from_element_name(none).has_value()) << none;
}

// The traits are filled by position. The accepted rows have the first two set and the last three
// clear; the arrow and the highlight box differ from them by a single flag each, and that flag is
// enough to refuse them.
TEST(ShapeSubtypes, SwappableOnlyForPlainPathItems)
{
    struct Case
    {
        const char* name;
        SwapTraits traits;
        bool expected;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"rectangle", {true, true, false, false, false}, true},
        {"pen path", {true, true, false, false, false}, true},
        {"arrow", {true, true, true, false, false}, false},
        {"highlight box", {true, true, false, true, false}, false},
        {"callout", {true, false, false, false, true}, false},
        {"text box", {true, false, false, false, false}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_swappable_shape(c.traits), c.expected) << c.name;
}
