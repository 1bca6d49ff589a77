#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace callout_drop {

inline constexpr double CALLOUT_SNAP_OVERLAP = 50.0;

// Whether a highlight released over a callout snaps into the callout's
// source region, and where: its new top-left on the page, as fractions of
// the page. `point` is in the callout's local pixels, `source` and
// `highlight` are fractions of the page, `overlap` the percentage of the
// highlight's area inside the callout. None for a free drop.
std::optional<QPointF> resolve_callout_drop(QPointF point, QSizeF callout, QRectF source, QSizeF highlight,
                                            double overlap);

} // namespace callout_drop
