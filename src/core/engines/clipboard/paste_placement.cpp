/*
 * Works out where pasted content goes: shifts for existing rectangles, a centred corner for a
 * picture, and a bounded size for a rasterised SVG. Both shift functions choose a target corner,
 * push it into the constraint with clamp_axis and return the distance from the source, so the
 * caller can move many objects by one amount.
 */
#include "core/engines/clipboard/paste_placement.h"

#include <algorithm>
#include <cmath>

namespace paste_placement {

namespace {

// With a range of 0 to 100, a length of 30 at 90 moves back to 70. A length of 150 cannot fit and
// is pinned to the low edge.
double clamp_axis(double at, double length, double low, double high)
{
    if (at + length > high)
        at = std::max(low, high - length);
    if (at < low)
        at = low;
    return at;
}

} // namespace

QPointF native_shift(const QRectF& source, const QRectF& visible, const QRectF& constraint)
{
    const bool in_view = visible.intersects(source);
    QPointF target = source.topLeft();
    if (!in_view)
        target = visible.center() - QPointF(source.width() / 2, source.height() / 2);
    if (constraint.isValid() && !constraint.isEmpty()) {
        target.setX(clamp_axis(target.x(), source.width(), constraint.left(), constraint.right()));
        target.setY(clamp_axis(target.y(), source.height(), constraint.top(), constraint.bottom()));
    }
    QPointF shift = target - source.topLeft();
    // The offset is added only when clamping moved nothing, so a source partly off the page is
    // just brought back onto it.
    if (shift.isNull() && in_view) {
        const QRectF offset(target + QPointF(PASTE_OFFSET, PASTE_OFFSET), source.size());
        if (!constraint.isValid() || constraint.isEmpty() || constraint.contains(offset))
            shift += QPointF(PASTE_OFFSET, PASTE_OFFSET);
    }
    return shift;
}

QPointF plain_shift(const QRectF& source, const std::optional<QRectF>& visible, const std::optional<QRectF>& constraint)
{
    QPointF target = source.topLeft();
    if (visible) {
        if (!visible->intersects(source))
            target = visible->center() - QPointF(source.width() / 2, source.height() / 2);
        else
            target += QPointF(PASTE_OFFSET, PASTE_OFFSET);
    }
    // Clamping follows the offset and may shorten it: a source ending 5 short of the right edge
    // moves right by 5, not 20.
    if (constraint && constraint->isValid() && !constraint->isEmpty()) {
        target.setX(clamp_axis(target.x(), source.width(), constraint->left(), constraint->right()));
        target.setY(clamp_axis(target.y(), source.height(), constraint->top(), constraint->bottom()));
    }
    return target - source.topLeft();
}

QRectF record_geometry(const QVariantMap& record)
{
    const QVariantMap g = record.value(QStringLiteral("geometry")).toMap();
    const auto value = [&](const char* key) {
        const double v = g.value(QLatin1String(key)).toDouble();
        return std::isfinite(v) ? v : 0.0;
    };
    return QRectF(value("x"), value("y"), value("w"), value("h"));
}

QPointF centred_top_left(const QPointF& centre, const QSizeF& size)
{
    return centre - QPointF(size.width() / 2, size.height() / 2);
}

QSize clamp_raster_size(int width, int height)
{
    const double w = std::max(1, width);
    const double h = std::max(1, height);
    // For 20000 by 10000 the edge limit gives 0.8192 and the area limit about 0.5657; the smaller
    // wins, giving 11313 by 5656. Using doubles keeps w * h from overflowing an int.
    const double scale = std::min(
        {1.0, MAX_SVG_RASTER_EDGE / std::max(w, h), std::sqrt(double(MAX_SVG_RASTER_PIXELS) / (w * h))});
    if (scale >= 1.0)
        return QSize(int(w), int(h));
    // A very thin drawing could truncate to 0 on its short side, hence the floor of 1.
    return QSize(std::max(1, int(w * scale)), std::max(1, int(h * scale)));
}

} // namespace paste_placement
