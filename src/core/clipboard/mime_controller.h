#pragma once

#include <QList>
#include <QMimeData>
#include <QSize>
#include <QVariantMap>

#include <memory>
#include <optional>

// The program's own clipboard flavour: one JSON document of object records
// that a paste rebuilds as real, editable objects.
class MimeController
{
public:
    static const QString& custom_mime_type();
    // MIME data holding only the native flavour.
    static std::unique_ptr<QMimeData> encode_objects(const QList<QVariantMap>& records,
                                                     std::optional<QSize> canvas_size = std::nullopt);
    // The records in order; none when the flavour is absent or unreadable.
    static QList<QVariantMap> decode_objects(const QMimeData* mime);
    static bool has_custom_data(const QMimeData* mime);
};
