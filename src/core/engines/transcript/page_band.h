#pragma once

#include "core/engines/transcript/sync_point.h"

#include <QList>

#include <optional>

namespace qh::transcript {

// One transcript page as a stretch of video time, from its earliest anchor
// to where the next page begins.
struct PageBand
{
    int page = 0;
    qint64 start_ms = 0;
    qint64 end_ms = 0;
    int point_count = 0;
    qint64 max_gap_ms = 0;

    qint64 duration_ms() const { return end_ms > start_ms ? end_ms - start_ms : 0; }
    // The counts are derived details and take no part in equality.
    friend bool operator==(const PageBand& a, const PageBand& b)
    {
        return a.page == b.page && a.start_ms == b.start_ms && a.end_ms == b.end_ms;
    }
};

// Bands in start order; pages without a sync point have none.
QList<PageBand> build_page_bands(const QList<SyncPoint>& points, std::optional<qint64> total_ms = std::nullopt);

// A new list with the page's first point at its earliest time moved to
// `new_ms` (truncated to whole ms); nothing is reordered or checked.
QList<SyncPoint> move_page_start(const QList<SyncPoint>& points, int page, double new_ms);

} // namespace qh::transcript
