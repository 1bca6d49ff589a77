/*
 * Turns raster pixel coordinates into points by dividing by dpi / 72, and page counts into a
 * status percentage. Both box conversions get their divisor from scale_for_dpi, so an unusable dpi
 * throws before a box is built.
 */
#include "core/engines/ocr/ocr_geometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace ocr {

double scale_for_dpi(double dpi)
{
    // Written as a negated test so that NaN, which compares false, is rejected too.
    if (!(dpi > 0)) {
        std::string shown = std::to_string(dpi);
        // std::to_string prints six decimals, so 0 shows as "0.000000", is cut to "0." and ends as
        // "0.0".
        shown.erase(shown.find_last_not_of('0') + 1);
        if (!shown.empty() && shown.back() == '.')
            shown += '0';
        throw std::invalid_argument("dpi must be positive, got " + shown);
    }
    return dpi / POINTS_PER_INCH;
}

QRectF pixels_to_points(const QRectF& pixel_box, double dpi)
{
    const double s = scale_for_dpi(dpi);
    return QRectF(QPointF(pixel_box.left() / s, pixel_box.top() / s),
                  QPointF(pixel_box.right() / s, pixel_box.bottom() / s));
}

Word word_from_pixels(const QString& text, double px0, double py0, double px1, double py1, double dpi,
                      double confidence)
{
    const double s = scale_for_dpi(dpi);
    Word w;
    w.text = text;
    w.x0 = std::min(px0, px1) / s;
    w.y0 = std::min(py0, py1) / s;
    w.x1 = std::max(px0, px1) / s;
    w.y1 = std::max(py0, py1) / s;
    w.confidence = confidence;
    return w;
}

int percent_complete(int done, int total)
{
    if (total <= 0)
        return 100;
    if (done <= 0)
        return 1;
    if (done >= total)
        return 100;
    // 199 of 200 is 99.5 and rounds to 100; the clamp keeps it at 99 until done reaches total.
    const int percent = int(std::nearbyint(done * 100.0 / total));
    return std::clamp(percent, 1, 99);
}

} // namespace ocr
