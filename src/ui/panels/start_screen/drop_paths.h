#pragma once

#include <QStringList>

class QMimeData;

namespace start_screen {

// The local file paths a drag carries, in drag order, duplicates kept: only
// URLs naming local files with a non-empty path, lexically normalised.
QStringList local_paths(const QMimeData* mime);

} // namespace start_screen
