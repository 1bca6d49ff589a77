#include "core/engines/pdf/render_size.h"

#include <algorithm>
#include <cmath>

namespace render_size {

namespace {

int side(double pt, double scale)
{
    const double px = std::nearbyint(pt * scale);
    // Guard against absurd sizes from broken page boxes.
    return int(std::clamp(std::isfinite(px) ? px : 1.0, 1.0, 1.0e6));
}

} // namespace

double fitted_dpi(QSizeF points, double dpi, qint64 budget)
{
    const double w = double(side(points.width(), dpi / 72.0));
    const double h = double(side(points.height(), dpi / 72.0));
    if (budget <= 0 || w * h <= double(budget))
        return dpi;
    return dpi * std::sqrt(double(budget) / (w * h));
}

QSize pixel_size(QSizeF points, double dpi, qint64 budget)
{
    double scale = fitted_dpi(points, dpi, budget) / 72.0;
    QSize size(side(points.width(), scale), side(points.height(), scale));
    // Rounding up both sides may still overshoot by a row or column.
    while (budget > 0 && qint64(size.width()) * size.height() > budget && scale > 0) {
        scale *= 0.999;
        size = QSize(side(points.width(), scale), side(points.height(), scale));
        if (size.width() == 1 && size.height() == 1)
            break;
    }
    return size;
}

} // namespace render_size
