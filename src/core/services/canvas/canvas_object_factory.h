#pragma once

#include "core/kinds/object_kind.h"
#include "core/pictures/picture_reader.h"
#include "core/services/canvas/named_files.h"
#include "core/services/canvas/pasted_object.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class ObjectRegistry;
class QGraphicsItem;

// What a builder gets to make one pasted object: the blob, its type, the
// content rectangle (0, 0, w, h), a fresh id, the container's element name
// and properties, the landing parent and, for pictures, the decoded image.
struct PasteRequest
{
    QVariantMap blob;
    QString type;
    QString element_name;
    QString object_id;
    QRectF rect;
    QVariantMap properties;
    QGraphicsItem* landing_parent = nullptr;
    QImage image;
    // The object registry the pasted object registers with.
    ObjectRegistry* registry = nullptr;
};

// Turns clipboard object blobs back into new live canvas objects. The object
// classes belong to their own areas, which register a builder per type; an
// unknown type gives nothing. Every pasted object gets a fresh id. GUI thread
// only.
class CanvasObjectFactory
{
public:
    // Bounds of a pasted picture: its encoded text and its decoded size.
    static constexpr qsizetype MAX_IMAGE_DATA_CHARS = 96 * 1024 * 1024;
    static constexpr qint64 MAX_IMAGE_PIXELS = picture_reader::MAX_PIXELS;
    static constexpr int MAX_IMAGE_SIDE = picture_reader::MAX_SIDE;

    using Builder = std::function<CanvasObjectItem*(const PasteRequest&)>;
    // The paste builder of a kind whose entry says it is copied as an object.
    static void register_builder(kinds::ObjectKind kind, Builder builder);
    static void unregister_builder(kinds::ObjectKind kind);
    static bool has_builder(kinds::ObjectKind kind);

    // None for unknown types, for a type whose data is missing (a picture
    // that cannot be read, "SVG" without svg_data, "Brush" without outline),
    // for child-only types without a landing parent, and on any failure.
    // The result has no scene and no position yet.
    static PastedObject create_from_metadata(const QVariantMap& blob, QGraphicsItem* landing_parent = nullptr,
                                             NamedFiles files = NamedFiles::InsideOpenCase,
                                             ObjectRegistry* registry = nullptr);

    // The blob's picture: base64 image_data, else the file at file_path when
    // it is an existing regular file that decodes as an image (and, unless
    // the blob is this program's own copy, lies inside the open case). Both
    // are bounded in size; none otherwise.
    static std::optional<QImage> decode_picture(const QVariantMap& blob, NamedFiles files = NamedFiles::InsideOpenCase);
};
