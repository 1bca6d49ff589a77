/*
 * Turns a requested dpi into a render scale and a dots-per-metre stamp, then fits the scaled
 * picture into a pixel budget. An unset dpi and the screen value take the same early exit in both
 * conversions, ahead of the sign check.
 */
#include "core/engines/snapshot/scaling.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qh::snapshot {

namespace {

void refuse_negative(double dpi)
{
    if (dpi < 0.0)
        throw std::invalid_argument("dpi must not be negative");
}

// Truncated, never below one pixel.
int side(int source, double scale) { return std::max(1, int(source * scale)); }

} // namespace

double scale_for_dpi(std::optional<double> dpi)
{
    if (!dpi || *dpi == DPI_SCREEN)
        return 1.0;
    refuse_negative(*dpi);
    return *dpi / SCREEN_DPI;
}

double resample_scale(std::optional<double> dpi) { return std::min(1.0, scale_for_dpi(dpi)); }

int dots_per_metre(std::optional<double> dpi)
{
    if (!dpi || *dpi == DPI_SCREEN)
        return 0;
    refuse_negative(*dpi);
    // Image files store density per metre: 300 dpi becomes 11811.
    return int(std::nearbyint(*dpi / METRES_PER_INCH));
}

ScaledSize fit_to_budget(int width, int height, double scale, long long budget)
{
    if (width <= 0 || height <= 0)
        return {1.0, 0, 0, false};
    if (!(scale > 0.0))
        throw std::invalid_argument("scale must be positive");
    const int w = side(width, scale);
    const int h = side(height, scale);
    // Widened before multiplying, as the product of two int sides can overflow.
    if ((long long)w * h <= budget)
        return {scale, w, h, false};
    const long long source = (long long)width * height;
    // The budget bounds magnification; a source past it is kept at life size.
    if (source >= budget)
        return {1.0, width, height, true};
    // Both sides share the factor, hence the root: 4000 x 4000 at scale 3 with a budget of
    // 64000000 is fitted at 2, giving 8000 x 8000.
    const double fitted = std::sqrt(double(budget) / double(source));
    return {fitted, side(width, fitted), side(height, fitted), true};
}

} // namespace qh::snapshot
