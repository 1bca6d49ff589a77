/*
 * Maps rectangles between a picture's source pixels and the units of the item showing it. Each
 * axis has its own factor, the ratio of crop size to content size or its inverse, so a picture
 * stretched one way still maps correctly. The other half turns a crop into a stored list of four
 * numbers and checks such a list on the way back.
 */
#include "core/services/import/picture_crop.h"

#include <cmath>

namespace picture_crop {

namespace {

QRectF source_rect(const QSize& source) { return QRectF(QPointF(0, 0), QSizeF(source)); }

QRectF at_least_a_pixel(const QRectF& r) { return r.width() >= 1 && r.height() >= 1 ? r : QRectF(); }

} // namespace

QRectF full_item_rect(const QRectF& crop, const QRectF& content, const QSize& source)
{
    if (crop.width() <= 0 || crop.height() <= 0 || source.isEmpty())
        return content;
    const double kx = content.width() / crop.width();
    const double ky = content.height() / crop.height();
    // With crop (100, 0, 200 x 100), content (0, 0, 400 x 200) and a 400 x 300 source, both
    // factors are 2 and the result is (-200, 0, 800 x 600).
    return QRectF(content.x() - crop.x() * kx, content.y() - crop.y() * ky, source.width() * kx, source.height() * ky);
}

QRectF to_source_pixels(const QRectF& local, const QRectF& crop, const QRectF& content, const QSize& source)
{
    if (content.width() <= 0 || content.height() <= 0 || crop.width() <= 0 || crop.height() <= 0 || source.isEmpty())
        return {};
    const double kx = crop.width() / content.width();
    const double ky = crop.height() / content.height();
    // Normalized before clipping, so a rectangle dragged leftwards or upwards, with negative width
    // or height, works too.
    const QRectF px = QRectF(crop.x() + (local.x() - content.x()) * kx, crop.y() + (local.y() - content.y()) * ky,
                             local.width() * kx, local.height() * ky)
                          .normalized()
                          .intersected(source_rect(source));
    if (px.isEmpty())
        return {};
    // Whole pixels: the crop cuts the source losslessly.
    const QRectF whole(QPointF(std::round(px.left()), std::round(px.top())),
                       QPointF(std::round(px.right()), std::round(px.bottom())));
    // Tested after rounding, since a sliver can round down to zero width.
    return at_least_a_pixel(whole);
}

std::optional<QRectF> from_stored(const QVariant& value, const QSize& source)
{
    const QVariantList l = value.toList();
    if (l.size() != 4 || source.isEmpty())
        return std::nullopt;
    double n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = l[i].toDouble(&ok);
        if (!ok || !std::isfinite(n[i]))
            return std::nullopt;
    }
    if (n[2] <= 0 || n[3] <= 0)
        return std::nullopt;
    // Clipping can leave a thin strip at the source's edge, so the one-pixel minimum is tested on
    // what remains.
    const QRectF clipped = at_least_a_pixel(QRectF(n[0], n[1], n[2], n[3]).intersected(source_rect(source)));
    if (clipped.isEmpty())
        return std::nullopt;
    return clipped;
}

QVariantList to_stored(const QRectF& crop) { return {crop.x(), crop.y(), crop.width(), crop.height()}; }

} // namespace picture_crop
