// The shared zoom window: one moment at one x on every lane.
#include "core/engines/video_editor/viewport.h"

#include <gtest/gtest.h>

using qh::video_editor::TimelineViewport;

// Checks the arithmetic of one zoom window given as a total, a visible span and a pan offset, all
// in milliseconds. Pixels follow from x = (ms - pan) / span * width, and the inverse adds the pan
// back. Zooming changes the span around an anchor fraction, after which span and pan are forced
// into their limits. Some tests write the two public fields directly, and then clamp() has to run
// before the values can be relied on.
TEST(TimelineViewport, UnzoomedMapsPlainly)
{
    TimelineViewport v(600000);
    struct Case
    {
        qint64 ms;
        int width;
        int x;
    };
    // Pixels are cut down, not rounded: 599999 of 600000 at width 999 is 998.998 and gives 998.
    for (const Case& c :
         {Case{0, 1000, 0}, Case{300000, 1000, 500}, Case{600000, 1000, 1000}, Case{1, 999, 0}, Case{599999, 999, 998}})
        EXPECT_EQ(v.ms_to_x(c.ms, c.width), c.x) << c.ms << " at " << c.width;
    EXPECT_DOUBLE_EQ(v.ms_to_frac(150000), 0.25);
}

TEST(TimelineViewport, MsAndXMapBothWaysWhenZoomed)
{
    TimelineViewport v(600000);
    // The moment under the anchor stays put: 0.5 of 600000 is 300000, and half the new 300000 span
    // before it puts the pan at 150000.
    v.zoom(2.0, 0.5);
    ASSERT_EQ(v.visible_span_ms, 300000);
    ASSERT_EQ(v.pan_offset_ms, 150000);
    struct Case
    {
        double x;
        int width;
        qint64 ms;
    };
    // x to ms is clamped into the content; ms to x is not.
    for (const Case& c : {Case{0, 1000, 150000}, Case{500, 1000, 300000}, Case{1000, 1000, 450000},
                          Case{-5000, 1000, 0}, Case{99999, 1000, 600000}, Case{0, 0, 150000}, Case{0.5, 0, 300000}})
        EXPECT_EQ(v.x_to_ms(c.x, c.width), c.ms) << c.x << " at " << c.width;
    EXPECT_EQ(v.ms_to_x(0, 1000), -500) << "a band before the window draws its tail";
    EXPECT_EQ(v.ms_to_x(600000, 1000), 1500);
    // The anchor is a fraction of the window, not of the total: 150000 + 0.25 * 300000 = 225000,
    // less 0.25 * 240000, gives 165000.
    v.zoom(1.25, 0.25);
    EXPECT_EQ(v.visible_span_ms, 240000);
    EXPECT_EQ(v.pan_offset_ms, 165000);
}

TEST(TimelineViewport, ZoomStopsAtTheMinimumSpanAndTheFullView)
{
    struct Case
    {
        qint64 total;
        qint64 min_span;
    };
    // The floor is a fiftieth of the total, but at least 1 ms unless the total is 0: 30 / 50 would
    // be 0.6 and becomes 1.
    for (const Case& c : {Case{600000, 12000}, Case{60000, 1200}, Case{30, 1}, Case{0, 0}}) {
        TimelineViewport v(c.total);
        EXPECT_EQ(v.min_span(), c.min_span);
        for (int i = 0; i < 100; ++i)
            v.zoom(1.25, 0.3);
        EXPECT_EQ(v.visible_span_ms, c.min_span) << c.total;
        for (int i = 0; i < 100 && c.total >= 60000; ++i)
            v.zoom(0.8, 0.3);
        if (c.total < 60000)
            continue;
        EXPECT_EQ(v.visible_span_ms, c.total);
        EXPECT_EQ(v.pan_offset_ms, 0);
    }
    TimelineViewport v(600000);
    v.zoom(0.8);
    EXPECT_EQ(v.visible_span_ms, 600000);
    v.zoom(0.0);
    v.zoom(-2.0);
    EXPECT_EQ(v.visible_span_ms, 600000) << "a factor of 0 or below is ignored";
}

TEST(TimelineViewport, TotalsAndPansClampTheWindow)
{
    TimelineViewport v(600000);
    v.zoom(4.0, 1.0);
    v.set_total(0);
    EXPECT_EQ(v.visible_span_ms, 0);
    EXPECT_EQ(v.pan_offset_ms, 0);
    EXPECT_EQ(v.ms_to_x(5000, 100), 0);
    EXPECT_EQ(v.x_to_ms(50, 100), 0);
    // Coming from an empty total, the window opens on the whole new content; the earlier 4x zoom
    // is not brought back.
    v.set_total(90000);
    EXPECT_EQ(v.visible_span_ms, 90000);
    EXPECT_EQ(v.pan_offset_ms, 0);

    v.set_total(600000);
    v.visible_span_ms = 100000;
    v.pan_offset_ms = 450000;
    v.clamp();
    v.set_total(120000);
    EXPECT_EQ(v.visible_span_ms, 100000) << "the zoom window survives a new source";
    EXPECT_EQ(v.pan_offset_ms, 20000) << "pulled back inside";
    v.set_total(1000000);
    v.visible_span_ms = 1000;
    v.clamp();
    EXPECT_EQ(v.visible_span_ms, 20000) << "raised to the minimum span";

    v.pan_offset_ms = 0;
    v.pan_by_fraction(-1.0);
    EXPECT_EQ(v.pan_offset_ms, 0);
    v.pan_by_ms(1e12);
    EXPECT_EQ(v.pan_offset_ms, 1000000 - 20000);
    // 980000 is 1000000 less the 20000 minimum span; taking off 12345 itself would give 987655.
    EXPECT_DOUBLE_EQ(v.max_pan(12345.0), 980000.0);
    EXPECT_TRUE(v.is_zoomed());
    v.reset();
    EXPECT_FALSE(v.is_zoomed());
}
