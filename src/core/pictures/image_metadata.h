#pragma once

#include <QString>
#include <QVariantMap>

// The image library's side of the scrubber (exiv2), kept in one file.
namespace image_metadata {

// Main EXIF directory tags by decimal number, and "GPS" when present.
QVariantMap read_fields(const QString& path);
// EXIF Orientation (1 when absent or unreadable).
int orientation(const QString& path);
// Strips every metadata block of the image at `path` in place, leaving the
// pixels' bytes as they are. Throws std::runtime_error on failure.
void clear_all(const QString& path);
// Empty when the JPEG at `path` decodes whole; else what is wrong with it.
// Throws std::runtime_error when it cannot be checked.
QString jpeg_damage(const QString& path);

} // namespace image_metadata
