/*
 * Reads the colour under a global screen point by mapping the point to an image pixel and then
 * clamping that pixel into the image.
 */
#include "core/engines/color/screen_sample.h"

#include <algorithm>
#include <cmath>

namespace qh::color::screen_sample {

QPoint global_to_image_point(double global_x, double global_y, double origin_x, double origin_y, double ratio)
{
    // The origin comes off before scaling: x -1900, origin -1920 and ratio 1.5 give pixel 30.
    return {static_cast<int>(std::nearbyint((global_x - origin_x) * ratio)),
            static_cast<int>(std::nearbyint((global_y - origin_y) * ratio))};
}

QColor sample_pixel(const QImage& image, int ix, int iy)
{
    if (image.isNull())
        return {};
    // The null check above keeps the upper bound at 0 or more, which std::clamp needs.
    const int x = std::clamp(ix, 0, image.width() - 1);
    const int y = std::clamp(iy, 0, image.height() - 1);
    return image.pixelColor(x, y);
}

QColor sample_at_global(const QImage& image, double global_x, double global_y, double origin_x, double origin_y,
                        double ratio)
{
    const QPoint at = global_to_image_point(global_x, global_y, origin_x, origin_y, ratio);
    return sample_pixel(image, at.x(), at.y());
}

} // namespace qh::color::screen_sample
