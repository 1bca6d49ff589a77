#pragma once

#include <QSize>
#include <QSizeF>

namespace render_size {

// Pixel size of a page of the given point size at dpi: each side rounded
// (halves to even), never below 1.
QSize pixel_size(QSizeF points, double dpi);

} // namespace render_size
