#pragma once

#include <QSize>
#include <QSizeF>

namespace render_size {

// The most pixels one page render may have (160 MB of 32-bit pixels), the
// same bound as a picture placed on the canvas.
inline constexpr qint64 MAX_RENDER_PIXELS = 40LL * 1000 * 1000;

// The resolution a page of the given point size really renders at: `dpi`,
// lowered when the page would not fit in `budget` pixels.
double fitted_dpi(QSizeF points, double dpi, qint64 budget = MAX_RENDER_PIXELS);

// Pixel size of a page of the given point size at dpi: each side rounded
// (halves to even), never below 1. A page that would exceed `budget` pixels
// is rendered at the fitted resolution instead, and never exceeds it.
QSize pixel_size(QSizeF points, double dpi, qint64 budget = MAX_RENDER_PIXELS);

} // namespace render_size
