#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace start_screen {

// The one way byte counts are written on the start screen's pages: powers
// of 1024, "B", "KB", "MB" without decimals, then "GB" with one.
QString human_bytes(qint64 bytes);

// (capacity, capacity - free) of the volume holding `path`; reserved space
// counts as used. None when the volume cannot be queried. Never throws.
std::optional<std::pair<qint64, qint64>> volume_total_used(const QString& path);

} // namespace start_screen
