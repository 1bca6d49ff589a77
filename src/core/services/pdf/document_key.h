#pragma once

#include <QString>

// The key open-document caches file a path under: absolute, letter case
// folded on Windows, so one file never occupies two entries.
namespace document_key {

QString key_for(const QString& path);

} // namespace document_key
