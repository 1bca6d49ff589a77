/*
 * Passes colour conversions, brightness and lightness changes, contrast queries and text
 * formatting straight on to the free functions of qh::color. The class has no state and its
 * functions are all static, so calls need neither an object nor an order, and ranges and rounding
 * are whatever the engine gives.
 */
#pragma once

#include "core/engines/color/color_math.h"

// The colour functions under one class, for the colour picker widgets. Adds
// nothing to the engine.
class ColorWheelManager
{
public:
    // Deleted because the class is only a scope for static calls.
    ColorWheelManager() = delete;

    // Channels go on as given; nothing is clamped at this level.
    static qh::color::Cmyk rgb_to_cmyk(int r, int g, int b) { return qh::color::rgb_to_cmyk(r, g, b); }
    static qh::color::Rgb cmyk_to_rgb(int c, int m, int y, int k) { return qh::color::cmyk_to_rgb(c, m, y, k); }
    static double get_brightness(const QColor& color) { return qh::color::get_brightness(color); }
    static QColor adjust_brightness(const QColor& color, double factor)
    {
        return qh::color::adjust_brightness(color, factor);
    }
    static QColor adjust_lightness(const QColor& color, double factor)
    {
        return qh::color::adjust_lightness(color, factor);
    }
    static double get_relative_luminance(const QColor& color) { return qh::color::get_relative_luminance(color); }
    static double get_contrast_ratio(const QColor& a, const QColor& b) { return qh::color::get_contrast_ratio(a, b); }
    static QColor get_contrast_color(const QColor& color) { return qh::color::get_contrast_color(color); }
    static QColor apply_multipliers(const QColor& color, double r, double g, double b)
    {
        return qh::color::apply_multipliers(color, r, g, b);
    }
    static std::array<double, 4> normalize_color(const QColor& color) { return qh::color::normalize_color(color); }
    // Without a table the engine receives an invalid QVariant, not an empty list or map.
    static QColor adjust_lut(const QColor& color, const QVariant& table = {})
    {
        return qh::color::adjust_lut(color, table);
    }
    static QString to_rgba_string(const QColor& color) { return qh::color::to_rgba_string(color); }
};
