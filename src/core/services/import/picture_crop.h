#pragma once

#include <QRectF>
#include <QSize>
#include <QVariant>

#include <optional>

// The crop arithmetic of a picture item, apart from any scene. A crop is a
// rectangle of source pixels; the item shows it in its content rectangle,
// so one source pixel spans content width / crop width item units.
namespace picture_crop {

// Where the whole source lies in item coordinates when `crop` fills `content`.
QRectF full_item_rect(const QRectF& crop, const QRectF& content, const QSize& source);

// The source pixels under an item-local rectangle, clipped to the source and
// rounded to whole pixels;
// empty when under one pixel wide or high, or outside the picture.
QRectF to_source_pixels(const QRectF& local, const QRectF& crop, const QRectF& content, const QSize& source);

// A stored crop ([x, y, w, h] of finite numbers) clipped to the source;
// none when it is malformed or leaves less than one pixel.
std::optional<QRectF> from_stored(const QVariant& value, const QSize& source);
QVariantList to_stored(const QRectF& crop);

} // namespace picture_crop
