#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include <array>

// Conversions and measures on one colour. Pure: Qt colour values in, values out.
namespace qh::color {

struct Cmyk
{
    int c = 0;
    int m = 0;
    int y = 0;
    int k = 0;
    friend bool operator==(const Cmyk&, const Cmyk&) = default;
};

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Whole percentages, each truncated toward zero; pure black is (0, 0, 0, 100).
Cmyk rgb_to_cmyk(int r, int g, int b);
// Not range-checked: out-of-range percentages only move a channel to its clamp.
Rgb cmyk_to_rgb(int c, int m, int y, int k);
// Rec. 601 luma, 0..255, alpha ignored.
double get_brightness(const QColor& color);
// Scales the HSV value (truncated, clamped); hue, saturation and alpha kept.
QColor adjust_brightness(const QColor& color, double factor);
// Scales the HSL lightness the same way.
QColor adjust_lightness(const QColor& color, double factor);
// WCAG 2 relative luminance, 0..1.
double get_relative_luminance(const QColor& color);
// 1..21, symmetric.
double get_contrast_ratio(const QColor& first, const QColor& second);
// Opaque white below brightness 128, else opaque black.
QColor get_contrast_color(const QColor& color);
// Each of red, green and blue times its own factor, truncated and clamped; alpha kept.
QColor apply_multipliers(const QColor& color, double red, double green, double blue);
// The four channels as fractions 0..1.
std::array<double, 4> normalize_color(const QColor& color);
// The hook for look-up-table adjustments: the colour unchanged.
QColor adjust_lut(const QColor& color, const QVariant& table = {});
// "rgba(r, g, b, a)" with the alpha as a fraction to two decimals.
QString to_rgba_string(const QColor& color);

} // namespace qh::color
