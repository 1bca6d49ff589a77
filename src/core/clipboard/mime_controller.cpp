/*
 * Object records travel to and from the clipboard here under one custom MIME format, whose name is
 * built once and shared by writing, reading and checking.
 */
#include "core/clipboard/mime_controller.h"

#include "core/image_tools/clipboard_blobs.h"

const QString& MimeController::custom_mime_type()
{
    static const QString type = QLatin1String(clipboard_blobs::MIME_TYPE);
    return type;
}

std::unique_ptr<QMimeData> MimeController::encode_objects(const QList<QVariantMap>& records,
                                                          std::optional<QSize> canvas_size)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setData(custom_mime_type(), clipboard_blobs::encode(records, canvas_size));
    return mime;
}

QList<QVariantMap> MimeController::decode_objects(const QMimeData* mime)
{
    // Covers a null pointer as well as a missing format, so `mime` can be dereferenced below.
    if (!has_custom_data(mime))
        return {};
    return clipboard_blobs::decode(mime->data(custom_mime_type()));
}

bool MimeController::has_custom_data(const QMimeData* mime) { return mime && mime->hasFormat(custom_mime_type()); }
