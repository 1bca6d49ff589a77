#pragma once

#include <QRectF>

// The scale at which a dropped file first appears, and the zoom limits and
// fits of the canvas view.
namespace fit_math {

inline constexpr double MIN_ZOOM = 0.05;
inline constexpr double MAX_ZOOM = 10.0;
inline constexpr double FIT_HEIGHT_MARGIN = 20.0;

// 1.0 for a rectangle with a side of 0 or less or one that fits; otherwise
// the smaller ratio that makes it fit. A small item is never enlarged.
double fit_to_bounds_scale(const QRectF& rect, double largest_width, double largest_height);

double clamp_zoom(double zoom, double smallest = MIN_ZOOM, double largest = MAX_ZOOM);

// Grows the rectangle on all four sides by width × fraction (the vertical
// margin is taken from the width too, so the margin looks even on screen).
QRectF rect_with_percent_margin(const QRectF& rect, double fraction);

// (viewport height − margin) / target height, 1.0 for a target of 0 or less.
// Not clamped: the caller clamps with clamp_zoom.
double compute_fit_height_zoom(double viewport_height, double target_height, double margin = FIT_HEIGHT_MARGIN);

} // namespace fit_math
