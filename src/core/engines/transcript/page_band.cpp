/*
 * Derives each page's time span from its sync points, and moves a page's start by changing one
 * point. The point list is the source and bands are computed from it, so they must be rebuilt
 * after a move.
 */
#include "core/engines/transcript/page_band.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qh::transcript {

QList<PageBand> build_page_bands(const QList<SyncPoint>& points, std::optional<qint64> total_ms)
{
    QMap<int, std::vector<qint64>> times;
    for (const SyncPoint& p : points)
        times[p.page].push_back(p.global_ms);
    if (times.isEmpty())
        return {};

    QList<PageBand> bands;
    for (auto it = times.begin(); it != times.end(); ++it) {
        std::sort(it->begin(), it->end());
        PageBand band;
        band.page = it.key();
        band.start_ms = it->front();
        band.point_count = int(it->size());
        bands.append(band);
    }
    // Ordered by time, not page number, because each band ends where the next one begins.
    std::stable_sort(bands.begin(), bands.end(), [](const PageBand& a, const PageBand& b) {
        return a.start_ms != b.start_ms ? a.start_ms < b.start_ms : a.page < b.page;
    });
    for (qsizetype i = 0; i < bands.size(); ++i) {
        PageBand& band = bands[i];
        if (i + 1 < bands.size())
            band.end_ms = bands[i + 1].start_ms;
        else
            band.end_ms = (total_ms && *total_ms > band.start_ms) ? *total_ms : band.start_ms;
        std::vector<qint64> seq = times.value(band.page);
        // Adding the end counts the stretch after the last point: times 1000 and 3000 with an end
        // of 9000 give a gap of 6000.
        seq.push_back(band.end_ms);
        qint64 gap = 0;
        for (size_t k = 1; k < seq.size(); ++k)
            gap = std::max(gap, seq[k] - seq[k - 1]);
        band.max_gap_ms = gap;
    }
    return bands;
}

QList<SyncPoint> move_page_start(const QList<SyncPoint>& points, int page, double new_ms)
{
    QList<SyncPoint> out = points;
    std::optional<qint64> start;
    for (const SyncPoint& p : points)
        if (p.page == page && (!start || p.global_ms < *start))
            start = p.global_ms;
    if (!start || !std::isfinite(new_ms))
        return out;
    const double limit = double(std::numeric_limits<qint64>::max() / 2);
    // Clamped first because casting an out-of-range double is undefined.
    const qint64 moved = qint64(std::trunc(std::clamp(new_ms, -limit, limit)));
    for (SyncPoint& p : out) {
        // Only the first point at the earliest time moves; duplicates stay, and the list is not
        // re-sorted.
        if (p.page == page && p.global_ms == *start) {
            p.global_ms = moved;
            break;
        }
    }
    return out;
}

} // namespace qh::transcript
