/*
 * Pins the results of the colour conversions, palettes, swatch grid and screen sampling with exact
 * numbers. Many rows sit on a rounding or clamping edge, so a change from truncating to rounding,
 * or from half-to-even to half-up, shows as a failure. The sampling tests first check the mapping
 * from global to image points alone, then read pixels through it from a small image.
 */
#include "core/engines/color/color.h"
#include "core/engines/color/screen_sample.h"

#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qh::color;

TEST(ColorMath, CmykFromRgb)
{
    struct Case
    {
        int r, g, b;
        Cmyk expected;
    };
    // Percentages are truncated, not rounded. For 128 grey, black is 1 - 128/255 = 0.498, giving
    // 49; for (255, 128, 0), magenta is 127/255 = 0.498, again 49. Pure black must give zero for
    // the other three inks, where the usual formula would divide by zero.
    for (const Case& c :
         {Case{0, 0, 0, {0, 0, 0, 100}}, Case{255, 255, 255, {0, 0, 0, 0}}, Case{255, 0, 0, {0, 100, 100, 0}},
          Case{1, 1, 1, {0, 0, 0, 99}}, Case{128, 128, 128, {0, 0, 0, 49}}, Case{255, 128, 0, {0, 49, 100, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(rgb_to_cmyk(c.r, c.g, c.b), c.expected);
    }
}

TEST(ColorMath, RgbFromCmykClampsAndTruncates)
{
    struct Case
    {
        int c, m, y, k;
        Rgb expected;
    };
    // Black 49 leaves 255 * 0.51 = 130.05, truncated to 130. An ink of -50 counts as 0 and one of
    // 150 as 100.
    for (const Case& c :
         {Case{0, 0, 0, 49, {130, 130, 130}}, Case{0, 0, 0, 100, {0, 0, 0}}, Case{0, 100, 100, 0, {255, 0, 0}},
          Case{-50, 0, 0, 0, {255, 255, 255}}, Case{150, 0, 0, 0, {0, 255, 255}}}) {
        SCOPED_TRACE(testing::Message() << c.c << "," << c.m << "," << c.y << "," << c.k);
        EXPECT_EQ(cmyk_to_rgb(c.c, c.m, c.y, c.k), c.expected);
    }
}

TEST(ColorMath, BrightnessContrastAndLuminance)
{
    // Blue carries a weight of 0.114, and 0.114 * 255 = 29.07. That is dark, so the contrast
    // colour is white.
    EXPECT_NEAR(get_brightness(QColor(0, 0, 255)), 29.07, 1e-9);
    EXPECT_EQ(get_contrast_color(QColor(0, 0, 255)), QColor(255, 255, 255));
    EXPECT_EQ(get_contrast_color(QColor(255, 255, 0)), QColor(0, 0, 0));
    // Just under 128 in double precision: white.
    EXPECT_EQ(get_contrast_color(QColor(128, 128, 128)), QColor(255, 255, 255));
    // The input is fully transparent, but the contrast colour must be opaque or text drawn in it
    // would not show.
    EXPECT_EQ(get_contrast_color(QColor(255, 255, 0, 0)).alpha(), 255);
    // White on black is (1 + 0.05) / (0 + 0.05) = 21, the largest possible ratio; equal colours
    // give 1, and the order of the arguments does not matter.
    EXPECT_DOUBLE_EQ(get_contrast_ratio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(get_contrast_ratio(QColor(10, 120, 200), QColor(10, 120, 200)), 1.0);
    EXPECT_DOUBLE_EQ(get_contrast_ratio(QColor(200, 30, 30), QColor(20, 200, 60)),
                     get_contrast_ratio(QColor(20, 200, 60), QColor(200, 30, 30)));
    EXPECT_DOUBLE_EQ(get_relative_luminance(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(get_relative_luminance(Qt::black), 0.0);
}

TEST(ColorMath, MultipliersKeepAlphaAndClamp)
{
    const QColor half(10, 200, 30, 128);
    EXPECT_EQ(apply_multipliers(half, 1, 1, 1), half);
    // Green 200 * 2 = 400 is held at 255, blue 30 * 0.5 gives 15, and alpha 128 is not multiplied.
    EXPECT_EQ(apply_multipliers(half, 1, 2, 0.5), QColor(10, 255, 15, 128));
    EXPECT_EQ(adjust_lut(half, 42), half);
}

TEST(ColorMath, AdjustValueAndLightness)
{
    // The value goes from 100 to 150 at factor 1.5, while factor 10 would give 1000 and stops at
    // 255. Hue and alpha must survive the change.
    const QColor base = QColor::fromHsv(120, 200, 100, 77);
    const QColor brighter = adjust_brightness(base, 1.5);
    EXPECT_EQ(brighter.value(), 150);
    EXPECT_EQ(brighter.hsvHue(), 120);
    EXPECT_EQ(brighter.alpha(), 77);
    EXPECT_EQ(adjust_brightness(base, 10).value(), 255);
    EXPECT_EQ(adjust_lightness(QColor::fromHsl(10, 100, 100), 0.5).lightness(), 50);
}

TEST(ColorMath, CssText)
{
    EXPECT_EQ(to_rgba_string(QColor(255, 255, 0)), QStringLiteral("rgba(255, 255, 0, 1.00)"));
    EXPECT_EQ(to_rgba_string(QColor(1, 2, 3, 0)), QStringLiteral("rgba(1, 2, 3, 0.00)"));
    // Alpha 128 is 128/255 = 0.502, written with two decimals.
    EXPECT_EQ(to_rgba_string(QColor(1, 2, 3, 128)), QStringLiteral("rgba(1, 2, 3, 0.50)"));
    // Channels are scaled to 0..1 with alpha last. Red stays 1.0 although alpha is 0, so the
    // channels are not premultiplied.
    const auto n = normalize_color(QColor(255, 0, 0, 0));
    EXPECT_DOUBLE_EQ(n[0], 1.0);
    EXPECT_DOUBLE_EQ(n[3], 0.0);
}

// The palette repeats after 8 colours, so 13 gives entry 5 and -1 the last one. In C++ -9 % 8 is
// -1, so a plain remainder would index below the list.
TEST(Palettes, CyclingWrapsBothWays)
{
    EXPECT_EQ(cycling(0), QStringLiteral("#E69F00"));
    EXPECT_EQ(cycling(8), QStringLiteral("#E69F00"));
    EXPECT_EQ(cycling(-1), QStringLiteral("#999999"));
    EXPECT_EQ(cycling(-9), QStringLiteral("#999999"));
    EXPECT_EQ(cycling(13), QStringLiteral("#D55E00"));
}

TEST(Swatches, RowsAndPositions)
{
    ASSERT_EQ(SWATCH_COLORS().size(), 12);
    EXPECT_EQ(SWATCH_COLORS().at(7), QStringLiteral("#00AD43"));
    EXPECT_EQ(HIGHLIGHT_SWATCH_COLORS().first(), QStringLiteral("#FFFF00"));
    // Twelve colours in rows of five make 5, 5 and 2: the last row stays short and is not padded.
    const auto five = rows(SWATCH_COLORS(), 5);
    ASSERT_EQ(five.size(), 3);
    EXPECT_EQ(five[0].size(), 5);
    EXPECT_EQ(five[2], (QStringList{"#FF66FF", "#0000FF"}));
    // Without arguments the grid is six columns wide: twelve swatches make two rows, and index 6
    // starts the second.
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(position(0), (GridCell{0, 0}));
    EXPECT_EQ(position(6), (GridCell{1, 0}));
    EXPECT_EQ(position(7), (GridCell{1, 1}));
    // A negative index and a column count of zero are refused by exception; zero columns would
    // otherwise mean a division by zero.
    EXPECT_THROW(position(-1), std::invalid_argument);
    EXPECT_THROW(position(1, 0), std::invalid_argument);
    EXPECT_THROW(rows(SWATCH_COLORS(), 0), std::invalid_argument);
}

TEST(ScreenSample, MapsGlobalPointsHalvesToEven)
{
    struct Case
    {
        double gx, gy, ox, oy, ratio;
        QPoint expected;
    };
    // The origin is subtracted first, then the ratio applied, then halves go to the even
    // neighbour: 10.5 gives 10 and 11.5 gives 12, 1.25 * 2 = 2.5 gives 2, and 3 * 1.5 = 4.5 gives
    // 4. The origin of -1920 is a screen to the left of the main one: -1910 + 1920 = 10.
    for (const Case& c :
         {Case{10, 10, 0, 0, 1.0, {10, 10}}, Case{-1910, 5, -1920, 0, 1.0, {10, 5}},
          Case{10.5, 11.5, 0, 0, 1.0, {10, 12}}, Case{0.25, 0.75, 0, 0, 2.0, {0, 2}},
          Case{1.25, 1.75, 0, 0, 2.0, {2, 4}}, Case{1, 1, 0, 0, 1.5, {2, 2}}, Case{3, 3, 0, 0, 1.5, {4, 4}}}) {
        SCOPED_TRACE(testing::Message() << c.gx << "," << c.gy << " ratio " << c.ratio);
        EXPECT_EQ(screen_sample::global_to_image_point(c.gx, c.gy, c.ox, c.oy, c.ratio), c.expected);
    }
}

TEST(ScreenSample, ReadsClampedPixels)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::black);
    image.setPixelColor(20, 20, QColor(1, 2, 3, 200));
    image.setPixelColor(0, 5, QColor(9, 9, 9));
    EXPECT_FALSE(screen_sample::sample_at_global(QImage(), 1, 1, 0, 0).isValid());
    // The point lies 10 right of and 10 below the origin, and ratio 2 maps it to the marked pixel
    // (20, 20).
    EXPECT_EQ(screen_sample::sample_at_global(image, -100 + 10, -50 + 10, -100, -50, 2.0), QColor(1, 2, 3, 200));
    // Left of the desktop reads column 0.
    EXPECT_EQ(screen_sample::sample_at_global(image, -500, 5, 0, 0), QColor(9, 9, 9));
    // Both coordinates clamp to the last pixel, (39, 29). An invalid colour does not compare equal
    // to black, so this shows that a pixel was really read.
    EXPECT_EQ(screen_sample::sample_pixel(image, 1000, 1000), QColor(Qt::black));
}
