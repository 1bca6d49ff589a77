#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QVariantMap>

#include <optional>

// Where pasted content lands on the slide.
namespace paste_placement {

// The shift to apply to every pasted native object whose geometries unite
// to `source`. In view, a paste lands 20 right of and below its source
// (always measured from the source, so a second paste lands on the first);
// out of view it is centred in `visible`; either way it is kept inside
// `constraint` (the page), and an offset that would leave the page is
// dropped.
QPointF native_shift(const QRectF& source, const QRectF& visible, const QRectF& constraint);
inline constexpr double PASTE_OFFSET = 20;
// The plain rule of a paste into a scene (no page to keep the offset on):
// out of `visible` a paste is centred in it, in view it moves by the offset;
// then it is kept inside `constraint`. Either rectangle may be absent.
QPointF plain_shift(const QRectF& source, const std::optional<QRectF>& visible,
                    const std::optional<QRectF>& constraint);
// The `geometry` of a native record (x, y, w, h; 0 when missing or not finite).
QRectF record_geometry(const QVariantMap& record);

// The top-left that centres a picture of `size` on `centre`.
QPointF centred_top_left(const QPointF& centre, const QSizeF& size);

// An SVG's raster size, shrunk in proportion so that no side passes
// MAX_SVG_RASTER_EDGE and the area stays within MAX_SVG_RASTER_PIXELS.
inline constexpr int MAX_SVG_RASTER_EDGE = 16384;
inline constexpr qint64 MAX_SVG_RASTER_PIXELS = 64000000;
QSize clamp_raster_size(int width, int height);

} // namespace paste_placement
