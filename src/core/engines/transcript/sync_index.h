#pragma once

#include "core/engines/transcript/line_key.h"
#include "core/engines/transcript/sync_interval.h"
#include "core/engines/transcript/sync_point.h"

#include <QHash>
#include <QList>

#include <optional>
#include <utility>
#include <vector>

namespace qh::transcript {

// Transcript position <-> global time for one source. Built once; an edit
// builds a new index. Every lookup is a hash hit or a binary search.
class SyncIndex
{
public:
    SyncIndex() = default;
    explicit SyncIndex(const QList<SyncPoint>& points, std::optional<qint64> total_ms = std::nullopt);

    // A copy in key order, so a caller may edit the sync map.
    QList<SyncPoint> points() const;
    std::optional<qint64> total_ms() const { return m_total_ms; }
    bool empty() const { return m_by_key.empty(); }

    std::optional<qint64> ms_at(int page, int line) const;
    std::optional<SyncInterval> interval_at(int page, int line) const;
    std::optional<SyncedMs> at(int page, int line) const;
    std::optional<LineKey> line_at(qint64 global_ms) const;
    // (start, end) that the range plays, start <= end.
    std::optional<std::pair<qint64, qint64>> designation_ms(int sp, int sl, int ep, int el) const;

private:
    // Index in key order of the last point at or before key, or -1.
    qsizetype anchor_position(const LineKey& key) const;

    std::vector<SyncPoint> m_by_key;
    std::vector<SyncPoint> m_by_time;
    QHash<LineKey, qint64> m_ms;
    std::optional<qint64> m_total_ms;
};

} // namespace qh::transcript
