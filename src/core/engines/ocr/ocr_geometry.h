#pragma once

#include "core/engines/ocr/word.h"

#include <QRectF>

namespace ocr {

inline constexpr double POINTS_PER_INCH = 72.0;

// Pixels per point at `dpi`; throws std::invalid_argument for dpi <= 0.
double scale_for_dpi(double dpi);
// A pixel box (x0, y0, x1, y1) as points; no flip (both origins top-left).
QRectF pixels_to_points(const QRectF& pixel_box, double dpi);
// Corners given in any order; the word's are ordered.
Word word_from_pixels(const QString& text, double px0, double py0, double px1, double py1, double dpi,
                      double confidence = 1.0);
// Whole percentage for the status bar: never 0 while running (it would hide
// the bar) and 100 only at the end.
int percent_complete(int done, int total);

} // namespace ocr
