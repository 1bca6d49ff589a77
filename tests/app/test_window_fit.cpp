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
