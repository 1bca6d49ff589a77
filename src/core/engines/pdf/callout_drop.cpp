#include "core/engines/pdf/callout_drop.h"

#include <algorithm>

namespace callout_drop {

std::optional<QPointF> resolve_callout_drop(QPointF point, QSizeF callout, QRectF source, QSizeF highlight,
                                            double overlap)
{
    if (!(overlap > CALLOUT_SNAP_OVERLAP) || callout.width() <= 0 || callout.height() <= 0 || source.width() <= 0 ||
        source.height() <= 0)
        return std::nullopt;
    double rx = source.x() + point.x() / callout.width() * source.width();
    double ry = source.y() + point.y() / callout.height() * source.height();
    // Lower bound first, then the upper: a highlight larger than the region
    // lands on the region's top-left corner.
    rx = std::min(std::max(rx, source.x()), source.x() + std::max(source.width() - highlight.width(), 0.0));
    ry = std::min(std::max(ry, source.y()), source.y() + std::max(source.height() - highlight.height(), 0.0));
    return QPointF(rx, ry);
}

} // namespace callout_drop
