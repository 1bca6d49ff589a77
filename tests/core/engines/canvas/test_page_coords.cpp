/*
 * Checks the conversions between a page item's scene rectangle, its size in PDF points and
 * fractions of the page, then the geometry and colours of overlays and the shortening of lines
 * under their arrow heads. The point conversions take a scene rectangle and a points rectangle
 * together, so a page can be resized while its point coordinates stay the same.
 */
#include "core/engines/canvas/overlay_paint.h"
#include "core/engines/canvas/page_coords.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace page_coords;

TEST(PageCoords, PointsRectangleFromTheCropAndResolution)
{
    // Pixels become points by 72 / dpi: 1224 * 72 / 144 = 612. The crop's origin is dropped, so
    // the result starts at 0, 0, and a crop with a zero or negative side gives an empty rectangle.
    const struct
    {
        QRectF crop;
        double dpi;
        QRectF expected;
    } cases[] = {
        {QRectF(0, 0, 1224, 1584), 144, QRectF(0, 0, 612, 792)},
        {QRectF(10, 10, 612, 792), 0, QRectF(0, 0, 612, 792)}, // no dpi counts as 72
        {QRectF(0, 0, 612, 792), -5, QRectF(0, 0, 612, 792)},
        {QRectF(0, 0, 0, 0), 144, QRectF(0, 0, 0, 0)},
        {QRectF(0, 0, 100, -1), 72, QRectF(0, 0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page_points_rect(c.crop, c.dpi), c.expected) << c.crop.width() << "x" << c.crop.height();
}

TEST(PageCoords, PointConversionsFollowAResizedPageAndPassThroughUnrenderedOnes)
{
    const QRectF points(0, 0, 612, 792);
    EXPECT_EQ(scene_to_points(QRectF(0, 0, 612, 792), points, {100, 200}), QPointF(100, 200));
    EXPECT_EQ(points_to_scene(QRectF(0, 0, 306, 396), points, {100, 200}), QPointF(50, 100));
    EXPECT_EQ(size_points_to_scene(QRectF(0, 0, 306, 396), points, {30, 40}), QSizeF(15, 20));
    EXPECT_EQ(size_scene_to_points(QRectF(0, 0, 306, 396), points, {15, 20}), QSizeF(30, 40));
    // One zero side is enough to make a rectangle unusable; the input then comes back unchanged,
    // whether the scene or the points rectangle is the bad one.
    for (const QRectF& unusable : {QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 792)}) {
        EXPECT_EQ(points_to_scene(unusable, points, {7, 9}), QPointF(7, 9));
        EXPECT_EQ(scene_to_points(QRectF(0, 0, 612, 792), unusable, {7, 9}), QPointF(7, 9));
    }
    // The round trip through points is exact at any page size.
    const QRectF odd(0, 0, 333.3, 517.1);
    const QPointF back = points_to_scene(odd, points, scene_to_points(odd, points, {123.4, 56.7}));
    EXPECT_NEAR(back.x(), 123.4, 1e-9);
    EXPECT_NEAR(back.y(), 56.7, 1e-9);
}

TEST(PageCoords, FractionsOfThePageAndTheClamp)
{
    const QRectF page(0, 0, 612, 792);
    // Positions and sizes are divided by the page's sides: 30.6 / 612 = 0.05 and 15.84 / 792 =
    // 0.02. The position is stored under two pairs of keys, and both are checked.
    const QVariantMap rel = normalize_to_parent(61.2, 79.2, 30.6, 15.84, page);
    const struct
    {
        const char* key;
        double value;
    } expected[] = {
        {"rel_x", 0.1}, {"rel_y", 0.1}, {"rel_rect_x", 0.1}, {"rel_rect_y", 0.1}, {"rel_w", 0.05}, {"rel_h", 0.02},
    };
    for (const auto& e : expected)
        EXPECT_NEAR(rel.value(e.key).toDouble(), e.value, 1e-12) << e.key;
    EXPECT_EQ(pos_from_parent(0.5, 0.25, page), QPointF(306, 198));
    EXPECT_EQ(denormalize_from_parent(0.1, 0.1, 0.5, 0.5, page), QRectF(61.2, 79.2, 306, 396));
    const QRectF half_letter(0, 0, 306, 396);
    // A point may lie up to 8 units outside the page: 306 + 8 = 314 on the right, -8 on the left.
    EXPECT_EQ(clamp_to_page({350, 450}, half_letter), QPointF(314, 404));
    EXPECT_EQ(clamp_to_page({-20, 10}, half_letter), QPointF(-8, 10));
    EXPECT_EQ(clamp_to_page({100, 100}, half_letter), QPointF(100, 100));
}

TEST(OverlayPaint, BandRectanglesAndColours)
{
    using namespace overlay_paint;
    const QRectF item(0, 0, 200, 50);
    // A band exists only for a value between 0 and 100, or when done, which gives the full width
    // even at value 0. Its height is 2 divided by the scale, so scale 4 gives 0.5, and scale 0
    // counts as 1.
    const struct
    {
        double value;
        double scale;
        bool done;
        QRectF expected;
    } cases[] = {
        {0, 1, false, {}},
        {100, 1, false, {}},
        {150, 1, false, {}},
        {50, 4, false, QRectF(0, 0, 100, 0.5)},
        {50, 0, false, QRectF(0, 0, 100, 2)},
        {0, 1, true, QRectF(0, 0, 200, 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(progress_band_rect(item, c.value, c.scale, c.done), c.expected) << c.value << " " << c.done;
    EXPECT_TRUE(progress_band_rect(QRectF(), 50).isEmpty());

    QImage image(200, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_progress_band(&painter, item, 50);
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 0), QColor("#3498db"));
    EXPECT_EQ(image.pixelColor(150, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::white));

    // The strength is clamped to 0 to 1 before it becomes an alpha, and 0.5 * 255 = 127.5 rounds
    // up to 128.
    EXPECT_EQ(rim_pen(1.7).color().alpha(), 255);
    EXPECT_EQ(rim_pen(-0.2).color().alpha(), 0);
    EXPECT_EQ(rim_pen(0.5).color().alpha(), 128);
    EXPECT_TRUE(rim_pen(1).isCosmetic());
    EXPECT_EQ(rim_rect(QRectF(0, 0, 100, 50)), QRectF(1.5, 1.5, 97, 47));
}

#include "core/engines/canvas/line_heads.h"

TEST(LineHeads, SizeRetractionAndDirections)
{
    using namespace line_heads;
    // These values fit 8 + 3 * width with a floor of 12: width 4 gives 20, and width 1 would give
    // 11.
    EXPECT_DOUBLE_EQ(head_size(1), 12);
    EXPECT_DOUBLE_EQ(head_size(4), 20);
    EXPECT_DOUBLE_EQ(head_size(0), 14) << "no pen counts as width 2";
    EXPECT_DOUBLE_EQ(retract_factor(ArrowHead::Other), 0);

    // At size 20 a triangle takes 17 units off its end and a circle 16, while open and barbed
    // heads take nothing. A line of no length has no direction to shorten along and is returned as
    // it is.
    const struct
    {
        QLineF line;
        ArrowHead start;
        ArrowHead end;
        double size;
        QLineF expected;
    } cases[] = {
        {QLineF(0, 0, 100, 0), ArrowHead::None, ArrowHead::Triangle, 20, QLineF(0, 0, 83, 0)},
        {QLineF(0, 0, 20, 0), ArrowHead::None, ArrowHead::Diamond, 20, QLineF(0, 0, 11, 0)},
        {QLineF(0, 0, 100, 0), ArrowHead::Circle, ArrowHead::None, 20, QLineF(16, 0, 100, 0)},
        {QLineF(0, 0, 100, 0), ArrowHead::None, ArrowHead::None, 20, QLineF(0, 0, 100, 0)},
        {QLineF(5, 5, 5, 5), ArrowHead::Triangle, ArrowHead::Triangle, 20, QLineF(5, 5, 5, 5)},
        {QLineF(0, 0, 100, 0), ArrowHead::Open, ArrowHead::Barb, 20, QLineF(0, 0, 100, 0)},
    };
    for (const auto& c : cases) {
        const QLineF got = stroked_line(c.line, c.start, c.end, c.size);
        EXPECT_NEAR(got.x1(), c.expected.x1(), 1e-9) << int(c.start) << "/" << int(c.end);
        EXPECT_NEAR(got.x2(), c.expected.x2(), 1e-9) << int(c.start) << "/" << int(c.end);
    }
    EXPECT_DOUBLE_EQ(end_direction(QLineF(0, 0, 10, 0)), 0);
    EXPECT_DOUBLE_EQ(end_direction(QLineF(0, 0, 0, -10)), 90) << "y points up";
    // Points away from the line at its start, opposite to end_direction.
    EXPECT_DOUBLE_EQ(start_direction(QLineF(0, 0, 10, 0)), 180);
}
