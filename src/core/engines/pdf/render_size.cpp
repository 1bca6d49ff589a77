#include "core/engines/pdf/render_size.h"

#include <algorithm>
#include <cmath>

namespace render_size {

QSize pixel_size(QSizeF points, double dpi)
{
    const double scale = dpi / 72.0;
    const auto side = [scale](double pt) {
        const double px = std::nearbyint(pt * scale);
        // Guard against absurd sizes from broken page boxes.
        return int(std::clamp(std::isfinite(px) ? px : 1.0, 1.0, 1.0e6));
    };
    return QSize(side(points.width()), side(points.height()));
}

} // namespace render_size
