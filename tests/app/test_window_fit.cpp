/*
 * Checks the window placement arithmetic on plain rectangles, so no window or screen is needed.
 * One table covers the initial placement, the other how an existing frame is moved back.
 */
#include "app/window_fit.h"

#include <gtest/gtest.h>

struct FitCase
{
    const char* name;
    QRect available;
    QSize minimum;
    QRect expected;
};

class WindowFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(WindowFit, FitsTheWorkArea)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(window_fit::fit_rect(c.available, c.minimum), c.expected) << c.name;
}

// On the second screen, 90 per cent of 1280 x 1024 is 1152 x 921 with the fraction dropped, and
// centring adds 64 and 51 to the origin. A minimum larger than the area wins and starts at the
// area's top-left, not at a negative offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFit,
    ::testing::Values(
        FitCase{"ninety_per_cent_centred", QRect(0, 40, 1920, 1040), QSize(800, 600), QRect(96, 92, 1728, 936)},
        FitCase{"minimum_larger_than_screen", QRect(0, 40, 1920, 1040), QSize(2000, 1200), QRect(0, 40, 2000, 1200)},
        FitCase{"second_screen_offset", QRect(1920, 0, 1280, 1024), QSize(0, 0), QRect(1984, 51, 1152, 921)},
        FitCase{"degenerate_area", QRect(0, 0, 0, 0), QSize(0, 0), QRect(0, 0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowFitScreen, Contains)
{
    EXPECT_TRUE(window_fit::fits_on_screen(QRect(0, 0, 100, 100), QRect(10, 10, 50, 50)));
    EXPECT_FALSE(window_fit::fits_on_screen(QRect(0, 0, 100, 100), QRect(60, 10, 50, 50)));
}

// A frame grown past the work area is moved back, never resized; one
// larger than the area keeps its top-left on it.
TEST(WindowFitScreen, AFrameGrownPastTheWorkAreaIsMovedBackOntoIt)
{
    // Right edge: 33 + 1360 = 1393 is 27 past 1366, so x becomes 6. Bottom: 100 + 700 = 800 is 32
    // past 768, so y becomes 68.
    const QRect area(0, 0, 1366, 768);
    const struct
    {
        const char* name;
        QRect frame;
        QRect kept;
    } cases[] = {
        {"inside stays", QRect(33, 36, 1300, 695), QRect(33, 36, 1300, 695)},
        {"past the right edge", QRect(33, 36, 1360, 695), QRect(6, 36, 1360, 695)},
        {"past the bottom", QRect(20, 100, 1200, 700), QRect(20, 68, 1200, 700)},
        {"wider than the area", QRect(40, 10, 1400, 600), QRect(0, 10, 1400, 600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_fit::kept_inside(area, c.frame), c.kept) << c.name;
}
