#pragma once

#include "core/engines/preload/band.h"
#include "core/engines/preload/unit.h"

#include <QList>

#include <optional>

// How much of a document is submitted at all, so the queue follows the
// user's attention rather than the size of the case. Whether video sources
// take part is env_switches::preload_video(), read at every call.
namespace preload_policy {

inline constexpr int PAGE_WINDOW_RADIUS = 10;
inline constexpr int HOT_PAGE_WINDOW_RADIUS = 25;

// Structure first, then pages ascending (the order the work must happen in:
// until the structure resolves the page count is unknown). Only the structure
// for an unknown page count or at BULK; otherwise page 0 and the window
// around the cursor (clamped into the document: a stale cursor describes
// attention, it is not an error).
QList<Unit> units_for(const QString& doc_id, int page_count, Band band, std::optional<int> cursor_page = std::nullopt,
                      std::optional<int> radius = std::nullopt);

} // namespace preload_policy
