#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

// Arithmetic between the coordinate spaces of an object on a PDF page:
// page-local units (the page item's own coordinates), fractions of the page's
// reference rectangle, and page points (1/72 inch from the top-left corner of
// the displayed region). Plain values in, plain values out.
namespace page_coords {

inline constexpr double LOGICAL_DPI = 72.0;
// A PDF child's applied position stays within the page grown by this margin.
inline constexpr double PDF_CHILD_CLAMP_MARGIN = 8.0;

// The displayed region in points: the crop (render pixels at `dpi`) scaled by
// 72 / dpi at origin 0,0. A dpi of 0 or less counts as 72; a crop with a side
// of 0 or less gives the empty rectangle.
QRectF page_points_rect(const QRectF& crop_px, double dpi);

// Per-axis scale between the reference rectangle and the points rectangle; an
// input is answered unchanged when either rectangle has a side of 0 or less.
QPointF scene_to_points(const QRectF& reference, const QRectF& points, const QPointF& local);
QPointF points_to_scene(const QRectF& reference, const QRectF& points, const QPointF& pt);
QSizeF size_scene_to_points(const QRectF& reference, const QRectF& points, const QSizeF& size);
QSizeF size_points_to_scene(const QRectF& reference, const QRectF& points, const QSizeF& size);

// Fractions of the parent rectangle; the caller guarantees positive sides.
// rel_rect_x/rel_rect_y are the item's position fractions, equal to rel_x/rel_y.
QVariantMap normalize_to_parent(double x, double y, double w, double h, const QRectF& parent);
QRectF denormalize_from_parent(double rel_rect_x, double rel_rect_y, double rel_w, double rel_h, const QRectF& parent);
QPointF pos_from_parent(double rel_x, double rel_y, const QRectF& parent);

// Keeps a position within the reference rectangle grown by the clamp margin.
QPointF clamp_to_page(const QPointF& pos, const QRectF& reference, double margin = PDF_CHILD_CLAMP_MARGIN);

} // namespace page_coords
