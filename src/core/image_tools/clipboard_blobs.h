#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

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

// The blob of an object, or an empty map for a kind that is not copied.
QVariantMap blob_of(const CanvasObjectItem& item);
QByteArray encode(const QList<QVariantMap>& blobs, std::optional<QSize> canvas_size = std::nullopt);
// The blobs of the flavour's JSON text (an object with `objects`, or a bare
// array); none when it is oversized or broken.
QList<QVariantMap> decode(const QByteArray& text);

} // namespace clipboard_blobs
