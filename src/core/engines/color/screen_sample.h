#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

// The coordinate mapping and pixel read of the screen eyedropper, over a
// screenshot composited across the whole virtual desktop.
namespace qh::color::screen_sample {

// Pixel of the screenshot under a global point; halves to even. The origin is
// the virtual desktop's top-left in logical coordinates (may be negative).
QPoint global_to_image_point(double global_x, double global_y, double origin_x, double origin_y, double ratio = 1.0);
// Invalid for a null image; otherwise the clamped pixel, alpha included.
QColor sample_pixel(const QImage& image, int ix, int iy);
QColor sample_at_global(const QImage& image, double global_x, double global_y, double origin_x, double origin_y,
                        double ratio = 1.0);

} // namespace qh::color::screen_sample
