/*
 * Compares a rectangle outline painted by rect_paint::paint_outlined_rect with the one
 * QPainter::drawRect strokes. Both are painted into equal images through the same helper, with the
 * same transform and opacity, and then compared pixel by pixel away from the corners. The second
 * test covers pens, fills and transforms that the function refuses, where it must return false and
 * leave the image as it was.
 */
#include "core/engines/canvas/rect_paint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <functional>

namespace {

// Neither white nor black, so that both a white fill and a dark pen show up against it.
constexpr QColor BACKDROP{90, 120, 150};

// Fills the image first and sets the painter's state before body runs, so two calls with equal
// arguments differ only by what body draws.
QImage paint(const QTransform& transform, double opacity, const std::function<void(QPainter&)>& body)
{
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(BACKDROP);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setTransform(transform);
    p.setOpacity(opacity);
    body(p);
    return image;
}

// Takes the largest difference in one channel, so a big error in a single colour is not averaged
// away.
int channel_gap(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

// The filled outline looks as drawRect strokes it: every pixel but those at
// the four outer corners (where a round join rounds) matches closely.
TEST(RectPaint, FilledOutlineMatchesTheStrokedRectangle)
{
    const struct Case
    {
        const char* what;
        QTransform transform;
        QPen pen;
        QBrush fill;
        double opacity;
    } cases[] = {
        {"cosmetic 2 px at a fractional zoom, opaque fill", QTransform(0.62, 0, 0, 0.62, 13.3, 9.7),
         [] {
             QPen pen(QColor(0, 0, 0), 2);
             pen.setCosmetic(true);
             pen.setJoinStyle(Qt::RoundJoin);
             return pen;
         }(),
         QBrush(Qt::white), 1.0},
        {"cosmetic 3 px at twice the size, no fill", QTransform(2, 0, 0, 2, 4, 6),
         [] {
             QPen pen(QColor(200, 30, 40), 3);
             pen.setCosmetic(true);
             pen.setJoinStyle(Qt::MiterJoin);
             return pen;
         }(),
         QBrush(Qt::NoBrush), 1.0},
        {"half opacity (a frozen item), translucent fill", QTransform(1.3, 0, 0, 0.9, 2.5, 3.5),
         [] {
             QPen pen(QColor(10, 80, 10), 2);
             pen.setCosmetic(true);
             return pen;
         }(),
         QBrush(QColor(255, 255, 0, 120)), 0.5},
        {"a non-cosmetic mitred pen scales with the item", QTransform(1.5, 0, 0, 1.5, 0, 0),
         [] {
             QPen pen(QColor(0, 0, 255), 4);
             pen.setJoinStyle(Qt::MiterJoin);
             return pen;
         }(),
         QBrush(QColor(240, 240, 240)), 1.0},
        {"mirrored", QTransform(-1, 0, 0, 1, 150, 4),
         [] {
             QPen pen(QColor(0, 0, 0), 2);
             pen.setCosmetic(true);
             return pen;
         }(),
         QBrush(Qt::white), 1.0},
    };
    const QRectF rect(8, 10, 60, 40);
    for (const Case& c : cases) {
        // Starts false, the opposite of the wanted answer, so a lambda that never ran would fail
        // the check.
        bool painted = false;
        const QImage fast = paint(c.transform, c.opacity, [&](QPainter& p) {
            painted = rect_paint::paint_outlined_rect(&p, rect, c.pen, c.fill);
        });
        ASSERT_TRUE(painted) << c.what;
        const QImage stroked = paint(c.transform, c.opacity, [&](QPainter& p) {
            p.setPen(c.pen);
            p.setBrush(c.fill);
            p.drawRect(rect);
        });
        // Corners, in device pixels, where join styles may differ.
        const QRectF device = c.transform.mapRect(rect);
        // mapRect returns a normalised rectangle, so the mirrored case still has proper corners: x
        // 8 to 68 becomes 82 to 142.
        const QPointF corners[] = {device.topLeft(), device.topRight(), device.bottomLeft(), device.bottomRight()};
        // A cosmetic pen keeps its width in device pixels, so a 2 px pen gives 3.5. The factor 1.5
        // is the zoom of the table's one non-cosmetic case, 4 * 1.5 + 1.5 = 7.5; a row with
        // another zoom needs its own factor.
        const double reach = (c.pen.isCosmetic() ? c.pen.widthF() : c.pen.widthF() * 1.5) + 1.5;
        int differing = 0;
        for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x) {
                const QPointF centre(x + 0.5, y + 0.5);
                bool at_corner = false;
                for (const QPointF& corner : corners)
                    at_corner |= std::abs(centre.x() - corner.x()) < reach && std::abs(centre.y() - corner.y()) < reach;
                if (at_corner)
                    continue;
                // Antialiased edges may round a step apart.
                if (channel_gap(fast.pixel(x, y), stroked.pixel(x, y)) > 12)
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << c.what;
        // And it painted something: the middle of the band is the pen's colour.
        const QPointF band = c.transform.map(QPointF(rect.center().x(), rect.top()));
        // Two images that both show only the backdrop would also agree above, so agreement alone
        // proves nothing.
        EXPECT_NE(fast.pixel(int(band.x()), int(band.y())), QColor(BACKDROP).rgb()) << c.what;
    }
}

// What it cannot paint as drawRect would it leaves alone, painting nothing.
TEST(RectPaint, LeavesRotatedDashedAndThinCasesToTheStroker)
{
    QPen solid(Qt::black, 2);
    solid.setCosmetic(true);
    QPen dashed = solid;
    dashed.setStyle(Qt::DashLine);
    QPen thick_round(Qt::black, 6);
    thick_round.setCosmetic(true);
    thick_round.setJoinStyle(Qt::RoundJoin);
    QPen gradient = solid;
    gradient.setBrush(QLinearGradient(0, 0, 10, 10));
    // Width is judged after the transform: a 2 unit pen at zoom 3 is 6 px, as wide as thick_round,
    // whereas the 2 px round join in the test above is accepted. The narrow rectangle is 1.5 wide,
    // less than its 2 px pen.
    const struct Case
    {
        const char* what;
        QTransform transform;
        QPen pen;
        QBrush fill;
        QRectF rect;
    } cases[] = {
        {"rotated", QTransform().rotate(30), solid, QBrush(Qt::white), QRectF(10, 10, 40, 30)},
        {"dashed", QTransform(), dashed, QBrush(Qt::white), QRectF(10, 10, 40, 30)},
        {"gradient pen", QTransform(), gradient, QBrush(Qt::white), QRectF(10, 10, 40, 30)},
        {"pattern fill", QTransform(), solid, QBrush(Qt::Dense4Pattern), QRectF(10, 10, 40, 30)},
        {"narrower than its pen", QTransform(), solid, QBrush(Qt::white), QRectF(10, 10, 1.5, 30)},
        {"no pen", QTransform(), QPen(Qt::NoPen), QBrush(Qt::white), QRectF(10, 10, 40, 30)},
        {"a wide round join rounds its corners", QTransform(), thick_round, QBrush(Qt::white), QRectF(10, 10, 40, 30)},
        {"a round join widened by the zoom", QTransform(3, 0, 0, 3, 0, 0), QPen(Qt::black, 2), QBrush(Qt::white),
         QRectF(10, 10, 40, 30)},
    };
    for (const Case& c : cases) {
        // Starts true, so that only an answer from the function can make it false.
        bool painted = true;
        const QImage image = paint(c.transform, 1.0, [&](QPainter& p) {
            painted = rect_paint::paint_outlined_rect(&p, c.rect, c.pen, c.fill);
        });
        EXPECT_FALSE(painted) << c.what;
        // Compared exactly and as a whole: a refusal after painting some part would leave that
        // part under whatever is drawn next.
        QImage untouched(image.size(), image.format());
        untouched.fill(BACKDROP);
        EXPECT_EQ(image, untouched) << c.what;
    }
}
