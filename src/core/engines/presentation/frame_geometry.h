#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>

class QPainter;

// The projector's picture arithmetic on plain values: fitting a frame into
// an area without stretching, the caption band, and the crossfade paint.
namespace frame_geometry {

inline constexpr QSize DEFAULT_OUTPUT_SIZE{1920, 1080};
inline constexpr double CAPTION_BAND_FRACTION = 0.22;
inline constexpr double CONTENT_MARGIN_FRACTION = 0.02;

// The content scaled to fit the bounds with its aspect ratio kept, centred;
// (0, 0, 0, 0) for a degenerate size.
QRect letterbox_rect(const QSize& content, const QSize& bounds);

// The bottom band of `full` for captions; (0, 0, 0, 0) without a caption.
QRect caption_band_rect(const QRect& full, bool has_caption, double band_fraction = CAPTION_BAND_FRACTION);
// What the picture keeps above the band.
QRect picture_rect(const QRect& full, bool has_caption, double band_fraction = CAPTION_BAND_FRACTION);

// The union of the non-empty rectangles grown on every side by `margin`
// times its larger side; empty when nothing is left.
QRectF grown_union(const QList<QRectF>& rects, double margin = CONTENT_MARGIN_FRACTION);

// The cross-dissolve from `previous` to `frame` at progress (0 all old, 1
// all new), each letterboxed into the area's size from its top-left corner
// over black; without a frame the previous one fades to black.
void paint_frame(QPainter& painter, const QRect& area, const QImage& frame, const QImage& previous = {},
                 double progress = 1.0);

// A detached premultiplied image of `size` filled with `background`; null
// for a degenerate size. The renderer draws the scene into it.
QImage blank_frame(const QSize& size = DEFAULT_OUTPUT_SIZE, const QColor& background = Qt::white);

} // namespace frame_geometry
