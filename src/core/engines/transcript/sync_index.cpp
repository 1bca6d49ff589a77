/*
 * Answers time-for-line and line-for-time questions from one set of sync points. The constructor
 * keeps them sorted by key and by time, which the binary searches need, plus a hash for exact
 * hits. A line without its own point takes the nearest earlier one, and a query before the first
 * point gives nothing.
 */
#include "core/engines/transcript/sync_index.h"

#include <algorithm>

namespace qh::transcript {

SyncIndex::SyncIndex(const QList<SyncPoint>& points, std::optional<qint64> total_ms)
    : m_by_key(points.begin(), points.end()), m_by_time(points.begin(), points.end()), m_total_ms(total_ms)
{
    std::stable_sort(m_by_key.begin(), m_by_key.end(),
                     [](const SyncPoint& a, const SyncPoint& b) { return a.key() < b.key(); });
    std::stable_sort(m_by_time.begin(), m_by_time.end(),
                     [](const SyncPoint& a, const SyncPoint& b) { return a.global_ms < b.global_ms; });
    m_ms.reserve(qsizetype(m_by_key.size()));
    // Inserting in key order lets the last of repeated keys win, which is the same point that
    // anchor_position() lands on.
    for (const SyncPoint& p : m_by_key)
        m_ms.insert(p.key(), p.global_ms);
}

QList<SyncPoint> SyncIndex::points() const { return QList<SyncPoint>(m_by_key.begin(), m_by_key.end()); }

qsizetype SyncIndex::anchor_position(const LineKey& key) const
{
    // The search finds the first point after the key, so one step back is the last at or before
    // it. A key ahead of all points gives 0 - 1 = -1.
    const auto it = std::upper_bound(m_by_key.begin(), m_by_key.end(), key,
                                     [](const LineKey& k, const SyncPoint& p) { return k < p.key(); });
    return qsizetype(it - m_by_key.begin()) - 1;
}

std::optional<qint64> SyncIndex::ms_at(int page, int line) const
{
    const LineKey key{page, line};
    if (const auto it = m_ms.constFind(key); it != m_ms.constEnd())
        return *it;
    const qsizetype pos = anchor_position(key);
    if (pos < 0)
        return std::nullopt;
    return m_by_key[size_t(pos)].global_ms;
}

std::optional<SyncInterval> SyncIndex::interval_at(int page, int line) const
{
    const LineKey key{page, line};
    const qsizetype pos = anchor_position(key);
    if (pos < 0)
        return std::nullopt;
    const SyncPoint& anchor = m_by_key[size_t(pos)];
    SyncInterval out;
    out.start_key = anchor.key();
    const auto hit = m_ms.constFind(key);
    out.exact = hit != m_ms.constEnd();
    out.start_ms = out.exact ? *hit : anchor.global_ms;
    if (size_t(pos) + 1 < m_by_key.size()) {
        const SyncPoint& next = m_by_key[size_t(pos) + 1];
        out.end_key = next.key();
        out.end_ms = next.global_ms;
    } else {
        // The last anchor runs to the total length, and has no end when that is not known.
        out.end_ms = m_total_ms;
    }
    return out;
}

std::optional<SyncedMs> SyncIndex::at(int page, int line) const
{
    const auto interval = interval_at(page, line);
    if (!interval)
        return std::nullopt;
    return SyncedMs{interval->start_ms, interval->exact, interval->start_key, interval->width_ms()};
}

std::optional<LineKey> SyncIndex::line_at(qint64 global_ms) const
{
    // With points at 1000 and 5000, a time of 4999 gives the first, 5000 the second and 999
    // nothing.
    const auto it = std::upper_bound(m_by_time.begin(), m_by_time.end(), global_ms,
                                     [](qint64 ms, const SyncPoint& p) { return ms < p.global_ms; });
    if (it == m_by_time.begin())
        return std::nullopt;
    return std::prev(it)->key();
}

std::optional<std::pair<qint64, qint64>> SyncIndex::designation_ms(int sp, int sl, int ep, int el) const
{
    const auto start = ms_at(sp, sl);
    if (!start)
        return std::nullopt;
    const auto last = interval_at(ep, el);
    if (!last)
        return std::nullopt;
    // The range plays until the anchor after its last line. With neither a later anchor nor a
    // total, it ends where that line's own interval starts.
    const qint64 end = last->end_ms.value_or(last->start_ms);
    // Times need not rise with the line order, so the pair is put in order: 9000 and 7000 give
    // (7000, 9000).
    return std::make_pair(std::min(*start, end), std::max(*start, end));
}

} // namespace qh::transcript
