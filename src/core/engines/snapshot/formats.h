#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The formats a snapshot may be written in. Each keeps the density stamped
// into it (WebP, BMP and the portable bitmaps read back 96 dpi whatever was
// stamped, so they are not offered).
namespace qh::snapshot {

struct SnapshotFormat
{
    QString key; // the stored settings value, never translated
    QString extension; // with the dot
    QByteArray qt_format; // the image writer's format name
    QString label;
    QString note; // untranslated; shown through tr
    bool lossless = true;
    std::optional<int> quality; // lossy formats only
};

const SnapshotFormat& PNG();
const SnapshotFormat& JPEG();
const SnapshotFormat& TIFF();
// PNG, JPEG, TIFF: the order they are offered in.
const std::array<SnapshotFormat, 3>& FORMATS();
inline constexpr const char* DEFAULT_FORMAT_KEY = "png";

// The format of a key (trimmed, lower-cased); PNG for anything else.
SnapshotFormat format_for(const std::optional<QString>& key);
QStringList keys();

} // namespace qh::snapshot
