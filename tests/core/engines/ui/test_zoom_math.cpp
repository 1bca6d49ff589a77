#include "core/engines/ui/zoom_math.h"

#include <gtest/gtest.h>

using namespace zoom_math;

TEST(ZoomMath, WheelStepsClampAndStopAtTheEnds)
{
    struct Case
    {
        double current;
        double delta;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {1.0, 120, 1.15},          {1.0, -120, 1.0 / 1.15}, {11.0, 120, 12.0}, // 12.65 clamped
        {12.0, 120, std::nullopt}, // already at the top: nothing
        {0.1, -120, std::nullopt}, // already at the bottom: nothing
        {0.0, 120, 1.15}, // an unset transform reads as 1.0
        {0.105, -120, 0.1},
    };
    for (const Case& c : cases) {
        const auto got = clamp_wheel_target(c.current, wheel_target(c.current, c.delta));
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.current << " " << c.delta;
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-9) << c.current << " " << c.delta;
        }
    }
}

TEST(ZoomMath, FitHeightZoomKeepsAirAndClamps)
{
    struct Case
    {
        double viewport;
        double target;
        double expected;
    };
    const Case cases[] = {
        {800, 1080, (800 - 20) / 1080.0},
        {800, 0, 1.0},
        {800, -5, 1.0},
        {30, 1080, 0.05}, // (10 / 1080) below the floor
        {100000, 1080, 10.0}, // above the ceiling
    };
    for (const Case& c : cases)
        EXPECT_NEAR(fit_height_zoom(c.viewport, c.target), c.expected, 1e-12) << c.viewport << " " << c.target;
}

TEST(ZoomMath, FitAndSceneRectangles)
{
    // One item 1000 x 200: the fit shows 1200 x 400 around it.
    EXPECT_EQ(grow_for_item_fit(QRectF(0, 0, 1000, 200)), QRectF(-100, -100, 1200, 400));
    EXPECT_EQ(grow_for_canvas_fit(QRectF(0, 0, 1920, 1080)), QRectF(-10, -10, 1940, 1100));
    EXPECT_EQ(scene_rect_for(QRectF(0, 0, 1920, 1080), false), QRectF(-10, -10, 1940, 1100));
    EXPECT_EQ(scene_rect_for(QRectF(0, 0, 1920, 1080), true), QRectF(-500, -500, 2920, 2080));
    EXPECT_EQ(scene_rect_for(QRectF(), false), QRectF(-10, -10, 1940, 1100));
}

// The bars a scaled scene needs: none when it fits, the one of the side it
// overflows, and the second when the first takes the room it had.
TEST(ZoomMath, TheViewportLeftBesideTheScrollBarsAScaleNeeds)
{
    const QSize room(1000, 800);
    const QSizeF scene(1940, 1100);
    const int bar = 15;
    const struct
    {
        double scale;
        QSize left;
    } cases[] = {
        {0.5, room}, // 970 x 550: both fit
        {0.52, {1000, 785}}, // 1008.8 wide: a horizontal bar only
        {0.725, {985, 785}}, // 797.5 high fits 800 but not 785 beside the bar
        {1.0, {985, 785}}, // both overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewport_at(room, scene, c.scale, bar), c.left) << c.scale;
    EXPECT_EQ(viewport_at(room, QSizeF(900, 1900), 0.5, bar), QSize(985, 800)) << "a vertical bar only";
    EXPECT_EQ(viewport_at(room, QSizeF(1990, 1900), 0.5, bar), QSize(985, 785)) << "the vertical bar brings the other";

    EXPECT_DOUBLE_EQ(fit_scale(room, QSizeF(1940, 1100)), 996.0 / 1940.0);
    EXPECT_DOUBLE_EQ(fit_scale(room, QSizeF(1000, 2000)), 796.0 / 2000.0);
    EXPECT_EQ(fit_scale(QSize(4, 800), QSizeF(100, 100)), 0.0);
    EXPECT_EQ(fit_scale(room, QSizeF()), 0.0);
}

TEST(ZoomMath, SliderMappingBothHalvesAndRoundTrip)
{
    struct Case
    {
        int value;
        double zoom;
    };
    const Case cases[] = {{0, 0.1}, {50, 0.55}, {100, 1.0}, {150, 5.5}, {200, 10.0}, {-5, 0.1}, {250, 10.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(slider_to_zoom(c.value), c.zoom, 1e-12) << c.value;
    for (int v = 0; v <= 200; v += 10)
        EXPECT_EQ(zoom_to_slider(slider_to_zoom(v)), v);
    EXPECT_EQ(zoom_to_slider(0.01), 0);
    EXPECT_EQ(zoom_to_slider(50.0), 200);
    EXPECT_NEAR(step_without_slider(0.15, -1), 0.1, 1e-12);
    EXPECT_NEAR(step_without_slider(1.0, +1), 1.1, 1e-12);
}

TEST(ZoomMath, CanvasSizeClamp)
{
    struct Case
    {
        long long in;
        int out;
    };
    const Case cases[] = {
        {0, 1}, {-40, 1}, {1, 1}, {1280, 1280}, {100000, 100000}, {100001, 100000}, {5000000000LL, 100000}};
    for (const Case& c : cases)
        EXPECT_EQ(clamp_canvas_size(c.in), c.out) << c.in;
}
