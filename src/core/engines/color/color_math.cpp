/*
 * Converts single colours between models, scales their channels and measures brightness and
 * contrast. Results headed for integer channels pass through clamp_channel, while luminance builds
 * on linear, and the contrast ratio on luminance. The functions keep no state.
 */
#include "core/engines/color/color_math.h"

#include <algorithm>
#include <cmath>

namespace qh::color {

namespace {

// Clamps before the cast, because converting a double beyond the int range is undefined. The
// fraction is cut, so 254.9 gives 254.
int clamp_channel(double value) { return static_cast<int>(std::clamp(value, 0.0, 255.0)); }

// Undoes the sRGB curve. Channels 0 to 10 fall on its straight part, since 10 / 255 is about
// 0.0392; from 11 up the power applies.
double linear(int channel)
{
    const double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

} // namespace

Cmyk rgb_to_cmyk(int r, int g, int b)
{
    // Black would make k equal 1 and the divisions below 0 / 0.
    if (r == 0 && g == 0 && b == 0)
        return {0, 0, 0, 100};
    const double c1 = 1.0 - r / 255.0;
    const double m1 = 1.0 - g / 255.0;
    const double y1 = 1.0 - b / 255.0;
    const double k = std::min({c1, m1, y1});
    const double c = (c1 - k) / (1.0 - k);
    const double m = (m1 - k) / (1.0 - k);
    const double y = (y1 - k) / (1.0 - k);
    // Orange (255, 128, 0) gives (0, 49, 100, 0). Truncation loses detail: cmyk_to_rgb turns that
    // into (255, 130, 0).
    return {static_cast<int>(c * 100), static_cast<int>(m * 100), static_cast<int>(y * 100), static_cast<int>(k * 100)};
}

Rgb cmyk_to_rgb(int c, int m, int y, int k)
{
    const double key = 1.0 - k / 100.0;
    return {clamp_channel(255.0 * (1.0 - c / 100.0) * key), clamp_channel(255.0 * (1.0 - m / 100.0) * key),
            clamp_channel(255.0 * (1.0 - y / 100.0) * key)};
}

double get_brightness(const QColor& color)
{
    return 0.299 * color.red() + 0.587 * color.green() + 0.114 * color.blue();
}

QColor adjust_brightness(const QColor& color, double factor)
{
    const int value = clamp_channel(static_cast<double>(static_cast<int>(color.value() * factor)));
    // Greys have hue -1, which fromHsv accepts, so they stay grey.
    return QColor::fromHsv(color.hsvHue(), color.hsvSaturation(), value, color.alpha());
}

QColor adjust_lightness(const QColor& color, double factor)
{
    const int lightness = clamp_channel(static_cast<double>(static_cast<int>(color.lightness() * factor)));
    return QColor::fromHsl(color.hslHue(), color.hslSaturation(), lightness, color.alpha());
}

double get_relative_luminance(const QColor& color)
{
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

double get_contrast_ratio(const QColor& first, const QColor& second)
{
    const double a = get_relative_luminance(first);
    const double b = get_relative_luminance(second);
    // The 0.05 keeps the divisor above zero for black; white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor get_contrast_color(const QColor& color)
{
    // Pure red measures about 76 and gets white; pure green, about 150, gets black.
    return get_brightness(color) < 128.0 ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

QColor apply_multipliers(const QColor& color, double red, double green, double blue)
{
    // Truncated before the clamp, as the channels are whole numbers.
    auto scaled = [](int channel, double factor) { return clamp_channel(std::trunc(channel * factor)); };
    return QColor(scaled(color.red(), red), scaled(color.green(), green), scaled(color.blue(), blue), color.alpha());
}

std::array<double, 4> normalize_color(const QColor& color)
{
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

QColor adjust_lut(const QColor& color, const QVariant& /*table*/) { return color; }

QString to_rgba_string(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alpha() / 255.0, 'f', 2));
}

} // namespace qh::color
