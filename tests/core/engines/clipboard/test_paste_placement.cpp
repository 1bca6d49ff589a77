/*
 * Runs tables of rectangles and sizes through native_shift() and clamp_raster_size(). The shift
 * rows share one fixed page and vary the source and the visible part.
 */
#include "core/engines/clipboard/paste_placement.h"

#include <QList>

#include <gtest/gtest.h>

using namespace paste_placement;

namespace {

const QRectF PAGE(0, 0, 1920, 1080);

} // namespace

// Where a native paste lands, against the page and the part of it in view.
TEST(PastePlacement, NativeShiftTable)
{
    struct Case
    {
        const char* name;
        QRectF source;
        QRectF visible;
        QPointF shift;
    };
    // Centring: the visible part {1000, 500, 400, 200} has its centre at (1200, 600), so a 40x20
    // source lands at (1180, 590), a shift of (1080, 490) from (100, 100). Clamping: the centred
    // position (1800, 1000) is pulled back to 1920-400 = 1520 and 1080-200 = 880, which leaves a
    // shift of (1420, 780).
    const QList<Case> cases{
        {"in view: 20 right and below", {100, 100, 50, 50}, PAGE, {20, 20}},
        {"bottom-right corner: exactly on the source", {1870, 1030, 50, 50}, PAGE, {0, 0}},
        {"near the right edge: the offset would leave the page", {1860, 100, 50, 50}, PAGE, {0, 0}},
        {"out of view: centred in the visible part", {100, 100, 40, 20}, {1000, 500, 400, 200}, {1080, 490}},
        {"out of view and centred past the page: clamped in", {100, 100, 400, 200}, {1800, 900, 400, 400}, {1420, 780}},
        {"wider than the page: at its left edge", {300, 100, 2500, 50}, PAGE, {-300, 0}},
        {"taller than the page: at its top edge", {100, 300, 50, 1500}, PAGE, {0, -300}},
        {"partly left of the page: moved in, no offset", {-30, 100, 50, 50}, PAGE, {30, 0}},
    };
    for (const Case& c : cases) {
        const QPointF got = native_shift(c.source, c.visible, PAGE);
        EXPECT_DOUBLE_EQ(got.x(), c.shift.x()) << c.name;
        EXPECT_DOUBLE_EQ(got.y(), c.shift.y()) << c.name;
    }
}

TEST(PastePlacement, RasterSizeKeepsProportionUnderBothBounds)
{
    struct Case
    {
        QSize in;
        QSize out;
    };
    // 32768 has to halve to reach 16384, so 2048 becomes 1024. 8000x8000 is 64 million pixels,
    // below the edge bound but at the pixel bound. Scaling 100000x1 would take the height below
    // one pixel, so each side is held at 1 or more, which also covers the 0x0 input.
    const QList<Case> cases{
        {{32768, 2048}, {16384, 1024}}, // the edge bound
        {{10000, 10000}, {8000, 8000}}, // the pixel bound
        {{800, 600}, {800, 600}},       {{0, 0}, {1, 1}}, {{100000, 1}, {16384, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clamp_raster_size(c.in.width(), c.in.height()), c.out) << c.in.width() << "x" << c.in.height();
}
