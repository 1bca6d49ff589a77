#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class CanvasObjectItem;
class QMimeData;

// The program's own clipboard flavour for canvas objects: one blob per
// copied top-level object (type, scene geometry, colours and the kind's own
// data), read back by the paste factory.
namespace clipboard_blobs {

inline constexpr char MIME_TYPE[] = "application/x-quillharbor-object-data";
// Clipboard text larger than this is not read.
inline constexpr qsizetype MAX_TEXT_BYTES = 128 * 1024 * 1024;

// Paints one object alone (without the canvas objects standing on it) over a
// scene rectangle at one pixel per scene unit, on a transparent picture;
// null when it cannot.
using Render = std::function<QImage(const CanvasObjectItem& item, const QRectF& scene_area)>;

// The blob of an object: its own record type, or for the kinds that have
// none (pages, videos, transcripts, stamps, ...) the rendered "Image"
// record, whose picture is also left in `rendered`. Without a picture such
// a blob's type is the element name, which no paste rebuilds. Empty for an
// object with nothing to copy (a picture without pixels, an empty stroke).
QVariantMap blob_of(const CanvasObjectItem& item, const Render& render = {}, QImage* rendered = nullptr);
QByteArray encode(const QList<QVariantMap>& blobs, std::optional<QSize> canvas_size = std::nullopt);
// The blobs of the flavour's JSON text (an object with `objects`, or a bare
// array); none when it is oversized or broken.
QList<QVariantMap> decode(const QByteArray& text);

} // namespace clipboard_blobs
