/*
 * Checks the arithmetic behind the selection handles and the mapping between a viewport and the
 * part of a source it displays. Both tests pass plain numbers and compare the returned rectangles,
 * points or empty optionals.
 */
#include "core/engines/canvas/handle_layout.h"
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
    // A handle is 8 units divided by the zoom and is centred on its anchor. At zoom 2 it is 4
    // wide, so the right one starts at 100 - 2 = 98 and 25 - 2 = 23.
    const auto at2 = handle_layout::selection_handle_rects(QRectF(0, 0, 100, 50), 2.0);
    expect_rect(at2[ItemHandle::TopLeft], -2, -2, 4, 4, "top-left");
    expect_rect(at2[ItemHandle::Right], 98, 23, 4, 4, "right");
    expect_rect(at2[ItemHandle::Top], 48, -2, 4, 4, "top");
    expect_rect(at2[ItemHandle::BottomRight], 98, 48, 4, 4, "bottom-right");
    EXPECT_TRUE(at2[ItemHandle::LineStart].isNull()) << "a line's end point has no frame square";

    // Zoom 0 cannot be divided by; the sizes come out as at zoom 1, 8 units wide.
    const auto at0 = handle_layout::selection_handle_rects(QRectF(0, 0, 100, 50), 0.0);
    for (const ItemHandle handle : handle_layout::FRAME_HANDLES)
        EXPECT_DOUBLE_EQ(at0[handle].width(), 8.0) << handle_layout::handle_name(handle).toStdString();
    expect_rect(at0[ItemHandle::Left], -4, 21, 8, 8, "left at zoom 0");
}

TEST(ViewportMapping, MapsBothWaysAndRefusesDegenerateRegions)
{
    const viewport_mapping::SourceRegion region{0.2, 0.3, 0.4, 0.2};
    // x is 100 / 200 = 0.5 of the viewport, which gives 0.2 + 0.5 * 0.4 = 0.4; y is 0.3 + 0.5 *
    // 0.2 = 0.4.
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

    // A size scales without the region's origin: 0.1 / 0.4 * 200 = 50 and 0.05 / 0.2 * 100 = 25.
    // Without the size arguments both optionals stay empty, as above.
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
