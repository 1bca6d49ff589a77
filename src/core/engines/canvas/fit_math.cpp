/*
 * Plain arithmetic on sizes and zooms, without state; the two functions that divide return 1.0
 * first for a side or target of 0 or less.
 */
#include "core/engines/canvas/fit_math.h"

#include <algorithm>

namespace fit_math {

double fit_to_bounds_scale(const QRectF& rect, double largest_width, double largest_height)
{
    const double w = rect.width();
    const double h = rect.height();
    if (w <= 0.0 || h <= 0.0)
        return 1.0;
    // A 2000 × 500 rectangle in 1000 × 1000 gives min(0.5, 2.0) = 0.5, so both sides fit.
    if (w > largest_width || h > largest_height)
        return std::min(largest_width / w, largest_height / h);
    return 1.0;
}

// The lower limit is applied last and so wins over the upper.
double clamp_zoom(double zoom, double smallest, double largest) { return std::max(smallest, std::min(largest, zoom)); }

QRectF rect_with_percent_margin(const QRectF& rect, double fraction)
{
    const double m = rect.width() * fraction;
    return rect.adjusted(-m, -m, m, m);
}

double compute_fit_height_zoom(double viewport_height, double target_height, double margin)
{
    if (target_height <= 0.0)
        return 1.0;
    return (viewport_height - margin) / target_height;
}

} // namespace fit_math
