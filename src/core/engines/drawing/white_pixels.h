#pragma once

#include <QImage>

#include <functional>

// Turning the white background of scans and photographs into transparency.
namespace white_pixels {

// Soft removal: white becomes alpha, keeping anti-aliased edges and
// colours. Per pixel with m = min(r, g, b): m > 240 is cleared; otherwise
// alpha n = 255 - m, each channel 255 (c - m) / n, stored alpha n a / 255
// (a fully transparent pixel stays as it is). `progress` gets each row
// percentage once, rising. A null image is returned as it is.
QImage delete_white_pixels(const QImage& image, const std::function<void(int)>& progress = {});

// Hard removal: pixels whose r, g and b are all above 240 get alpha 0 and
// keep their colour; every other pixel is unchanged.
QImage fast_erase_white(const QImage& image);

} // namespace white_pixels
