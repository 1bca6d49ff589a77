#pragma once

#include <QString>

namespace jpeg_check {

// Whether every coded byte of the JPEG at `path` decodes without a warning;
// else the decoder's first complaint in `damage`.
bool decodes_whole(const QString& path, QString* damage);

} // namespace jpeg_check
