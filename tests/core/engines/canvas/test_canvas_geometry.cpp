#include "core/engines/canvas/fit_math.h"
#include "core/engines/canvas/handle_layout.h"
#include "core/engines/canvas/line_geometry.h"
#include "core/engines/canvas/viewport_mapping.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

void expect_rect(const QRectF& got, double x, double y, double w, double h, const char* what)
{
    EXPECT_DOUBLE_EQ(got.x(), x) << what;
    EXPECT_DOUBLE_EQ(got.y(), y) << what;
    EXPECT_DOUBLE_EQ(got.width(), w) << what;
    EXPECT_DOUBLE_EQ(got.height(), h) << what;
}

} // namespace

TEST(HandleLayout, SelectionHandlesStayTheSameOnScreen)
{
    const auto at2 = handle_layout::selection_handle_rects(QRectF(0, 0, 100, 50), 2.0);
    expect_rect(at2[ItemHandle::TopLeft], -2, -2, 4, 4, "top-left");
    expect_rect(at2[ItemHandle::Right], 98, 23, 4, 4, "right");
    expect_rect(at2[ItemHandle::Top], 48, -2, 4, 4, "top");
    expect_rect(at2[ItemHandle::BottomRight], 98, 48, 4, 4, "bottom-right");
    EXPECT_TRUE(at2[ItemHandle::LineStart].isNull()) << "a line's end point has no frame square";

    const auto at0 = handle_layout::selection_handle_rects(QRectF(0, 0, 100, 50), 0.0);
    for (const ItemHandle handle : handle_layout::FRAME_HANDLES)
        EXPECT_DOUBLE_EQ(at0[handle].width(), 8.0) << handle_layout::handle_name(handle).toStdString();
    expect_rect(at0[ItemHandle::Left], -4, 21, 8, 8, "left at zoom 0");
}

TEST(HandleLayout, CropBarsNeverExceedEightyPercentOfTheirSide)
{
    const auto h = handle_layout::crop_handle_rects(QRectF(0, 0, 20, 200), 12, 30, 6);
    expect_rect(h[ItemHandle::Top], 2, -3, 16, 6, "top bar 0.8 × 20");
    expect_rect(h[ItemHandle::Bottom], 2, 197, 16, 6, "bottom bar");
    expect_rect(h[ItemHandle::Left], -3, 85, 6, 30, "left bar full length");
    expect_rect(h[ItemHandle::Right], 17, 85, 6, 30, "right bar");
    expect_rect(h[ItemHandle::TopLeft], -6, -6, 12, 12, "corner");
    expect_rect(h[ItemHandle::BottomRight], 14, 194, 12, 12, "corner");
}

TEST(HandleLayout, HandleSizeFollowsZoomWithAFloor)
{
    struct Case
    {
        std::optional<double> item_scale, view_zoom;
        double base, expected;
        const char* what;
    } cases[] = {
        {std::nullopt, 4.0, 8, 3.0, "8 / 4 is below the floor"},
        {std::nullopt, 4.0, 12, 3.0, "12 / 4 equals the floor"},
        {std::nullopt, 0.5, 8, 16.0, "zoomed out"},
        {std::nullopt, 0.0, 8, 8.0, "zero zoom gives the base"},
        {std::nullopt, std::nullopt, 8, 8.0, "no live view"},
        {2.0, 0.25, 8, 4.0, "item scale wins over the view"},
        {0.0, 0.25, 8, 8.0, "non-positive item scale gives the base, not the view"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(handle_layout::zoom_handle_size(c.item_scale, c.view_zoom, c.base), c.expected) << c.what;
}

TEST(HandleLayout, DraggingACropHandleNormalises)
{
    const QRectF r(0, 0, 100, 100);
    struct Case
    {
        ItemHandle handle;
        QPointF to;
        QRectF expected;
    } cases[] = {
        {ItemHandle::Left, {150, 999}, {100, 0, 50, 100}},   {ItemHandle::Right, {40, -5}, {0, 0, 40, 100}},
        {ItemHandle::Top, {7, 30}, {0, 30, 100, 70}},        {ItemHandle::Bottom, {7, -20}, {0, -20, 100, 20}},
        {ItemHandle::TopLeft, {10, 20}, {10, 20, 90, 80}},   {ItemHandle::BottomRight, {-10, -10}, {-10, -10, 10, 10}},
        {ItemHandle::TopRight, {120, 10}, {0, 10, 120, 90}}, {ItemHandle::BottomLeft, {50, 150}, {50, 0, 50, 150}},
        {ItemHandle::LineEnd, {10, 10}, {0, 0, 100, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handle_layout::apply_handle_drag(r, c.handle, c.to), c.expected)
            << handle_layout::handle_name(c.handle).toStdString();
}

TEST(FitMath, FitsZoomsAndMargins)
{
    EXPECT_DOUBLE_EQ(fit_math::fit_to_bounds_scale(QRectF(0, 0, 2000, 1000), 1000, 1000), 0.5);
    EXPECT_DOUBLE_EQ(fit_math::fit_to_bounds_scale(QRectF(0, 0, 500, 400), 1000, 1000), 1.0);
    EXPECT_DOUBLE_EQ(fit_math::fit_to_bounds_scale(QRectF(0, 0, 500, 4000), 1000, 1000), 0.25);
    EXPECT_DOUBLE_EQ(fit_math::fit_to_bounds_scale(QRectF(0, 0, 0, 4000), 1000, 1000), 1.0);

    EXPECT_DOUBLE_EQ(fit_math::clamp_zoom(0.01), 0.05);
    EXPECT_DOUBLE_EQ(fit_math::clamp_zoom(25), 10.0);
    EXPECT_DOUBLE_EQ(fit_math::clamp_zoom(1.5), 1.5);

    EXPECT_EQ(fit_math::rect_with_percent_margin(QRectF(0, 0, 200, 50), 0.1), QRectF(-20, -20, 240, 90));

    EXPECT_DOUBLE_EQ(fit_math::compute_fit_height_zoom(820, 400), 2.0);
    EXPECT_DOUBLE_EQ(fit_math::compute_fit_height_zoom(820, 0), 1.0);
    EXPECT_DOUBLE_EQ(fit_math::compute_fit_height_zoom(820, -3), 1.0);
    EXPECT_DOUBLE_EQ(fit_math::compute_fit_height_zoom(110, 100, 10), 1.0);
}

TEST(ViewportMapping, MapsBothWaysAndRefusesDegenerateRegions)
{
    const viewport_mapping::SourceRegion region{0.2, 0.3, 0.4, 0.2};
    const auto rel = viewport_mapping::viewport_to_source(100, 50, 200, 100, region);
    ASSERT_TRUE(rel);
    EXPECT_DOUBLE_EQ(rel->x(), 0.4);
    EXPECT_DOUBLE_EQ(rel->y(), 0.4);

    const auto back = viewport_mapping::source_to_viewport(0.4, 0.4, 200, 100, region);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 100, 1e-9);
    EXPECT_NEAR(back->y, 50, 1e-9);
    EXPECT_FALSE(back->width);
    EXPECT_FALSE(back->height);

    const auto sized = viewport_mapping::source_to_viewport(0.2, 0.3, 200, 100, region, 0.1, 0.05);
    ASSERT_TRUE(sized);
    EXPECT_NEAR(*sized->width, 50, 1e-9);
    EXPECT_NEAR(*sized->height, 25, 1e-9);

    const viewport_mapping::SourceRegion degenerate[] = {{0.2, 0.3, 0.0, 0.2}, {0.2, 0.3, 0.4, -1}};
    for (const auto& r : degenerate) {
        EXPECT_FALSE(viewport_mapping::viewport_to_source(1, 1, 200, 100, r));
        EXPECT_FALSE(viewport_mapping::source_to_viewport(0.3, 0.3, 200, 100, r));
    }
    EXPECT_FALSE(viewport_mapping::viewport_to_source(1, 1, 0, 100, region));
    EXPECT_FALSE(viewport_mapping::source_to_viewport(0.3, 0.3, 200, 0, region));
}

TEST(LineGeometry, SegmentLeavesTheRectangle)
{
    const QRectF r(0, 0, 100, 100);
    struct Case
    {
        QPointF from, to, expected;
        const char* what;
    } cases[] = {
        {{50, 50}, {150, 50}, {100, 50}, "right edge"},
        {{50, 50}, {-50, 50}, {0, 50}, "left edge"},
        {{50, 50}, {50, -80}, {50, 0}, "top edge"},
        {{50, 50}, {50, 180}, {50, 100}, "bottom edge"},
        {{50, 50}, {150, 150}, {100, 100}, "corner goes to the right edge"},
        {{50, 50}, {60, 60}, {50, 50}, "ends inside"},
        {{50, 50}, {50, 50}, {50, 50}, "no length"},
        {{200, 200}, {300, 300}, {200, 200}, "never meets the rectangle"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_geometry::rect_edge_intersection(r, c.from, c.to), c.expected) << c.what;
}
