/*
 * Keeps one table of snapshot formats and resolves a stored settings key to its entry. The
 * accessors, the lookup and the key list read the same static array, so they agree on content and
 * order.
 */
#include "core/engines/snapshot/formats.h"

#include <QCoreApplication>

namespace qh::snapshot {

const std::array<SnapshotFormat, 3>& FORMATS()
{
    // Built on the first call and kept until exit, so references handed out stay valid. The macro
    // only marks the notes for translation; they are stored in English.
    static const std::array<SnapshotFormat, 3> formats{{
        {QStringLiteral("png"), QStringLiteral(".png"), QByteArrayLiteral("PNG"), QStringLiteral("PNG"),
         QStringLiteral(QT_TRANSLATE_NOOP("QuillHarbor", "Lossless. The safe default for screen content and text.")),
         true, std::nullopt},
        {QStringLiteral("jpeg"), QStringLiteral(".jpg"), QByteArrayLiteral("JPEG"), QStringLiteral("JPEG"),
         QStringLiteral(QT_TRANSLATE_NOOP(
             "QuillHarbor", "Much smaller, slightly lossy. Best for emailing a photograph-like capture.")),
         false, 92},
        {QStringLiteral("tiff"), QStringLiteral(".tif"), QByteArrayLiteral("TIFF"), QStringLiteral("TIFF"),
         QStringLiteral(
             QT_TRANSLATE_NOOP("QuillHarbor", "Lossless and widely accepted by print shops and exhibit vendors.")),
         true, std::nullopt},
    }};
    return formats;
}

// These indexes rely on the table's order.
const SnapshotFormat& PNG() { return FORMATS()[0]; }
const SnapshotFormat& JPEG() { return FORMATS()[1]; }
const SnapshotFormat& TIFF() { return FORMATS()[2]; }

SnapshotFormat format_for(const std::optional<QString>& key)
{
    // " JPEG " becomes "jpeg" and matches; "jpg" matches no key and gives PNG, as does a missing
    // key.
    const QString wanted = key.value_or(QString()).trimmed().toLower();
    for (const SnapshotFormat& format : FORMATS())
        if (format.key == wanted)
            return format;
    return PNG();
}

QStringList keys()
{
    QStringList out;
    for (const SnapshotFormat& format : FORMATS())
        out << format.key;
    return out;
}

} // namespace qh::snapshot
