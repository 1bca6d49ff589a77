/*
 * Two ways of making white transparent, both working row by row on a private ARGB copy. The soft
 * one recomputes colour and alpha and can report progress; the hard one only clears alpha above a
 * threshold.
 */
#include "core/engines/drawing/white_pixels.h"

#include <algorithm>

namespace white_pixels {

namespace {

QImage argb_copy(const QImage& image)
{
    // Non-premultiplied, so the channel arithmetic is on the colours the
    // user sees; detached, so the caller's image is never written.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    copy.detach();
    return copy;
}

} // namespace

QImage delete_white_pixels(const QImage& image, const std::function<void(int)>& progress)
{
    if (image.isNull())
        return image;
    QImage out = argb_copy(image);
    const int height = out.height();
    const int width = out.width();
    int reported = -1;
    for (int y = 0; y < height; ++y) {
        if (progress) {
            // Taken before the row is processed, so it starts at 0 and does not reach 100: three
            // rows report 0, 33 and 66.
            const int percent = int(qint64(y) * 100 / height);
            if (percent > reported) {
                reported = percent;
                progress(percent);
            }
        }
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            const int m = std::min({r, g, b});
            if (m > 240) {
                row[x] = 0;
                continue;
            }
            // At least 15, because larger minimums were cleared above, so the divisions cannot hit
            // zero.
            const int n = 255 - m;
            // Opaque (255, 200, 155) has m = 155 and n = 100 and becomes (255, 114, 0) with alpha
            // 100. Laid over white, that gives the old colour again, within rounding.
            row[x] = qRgba(255 * (r - m) / n, 255 * (g - m) / n, 255 * (b - m) / n, n * a / 255);
        }
    }
    return out;
}

QImage fast_erase_white(const QImage& image)
{
    if (image.isNull())
        return image;
    QImage out = argb_copy(image);
    const int width = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            // All three channels must pass, so a bright yellow with low blue stays. The mask
            // clears only the alpha byte.
            if (qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240)
                row[x] = p & 0x00ffffffu;
        }
    }
    return out;
}

} // namespace white_pixels
