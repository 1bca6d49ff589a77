/*
 * Converts between one global clock and positions inside segment files. The constructor refuses an
 * empty list or repeated ordinals, sorts by start and indexes the ordinals. The lookups depend on
 * that order and on there being at least one segment.
 */
#include "core/engines/transcript/segment_timeline.h"

#include <algorithm>
#include <set>

namespace qh::transcript {

SegmentTimeline::SegmentTimeline(const QList<VideoSegment>& segments) : m_by_start(segments.begin(), segments.end())
{
    if (m_by_start.empty())
        throw SegmentTimelineError("SegmentTimeline requires at least one segment");
    std::set<int> seen;
    std::set<int> dupes;
    for (const VideoSegment& s : m_by_start)
        if (!seen.insert(s.ordinal).second)
            dupes.insert(s.ordinal);
    if (!dupes.empty()) {
        std::string list;
        for (int d : dupes)
            list += (list.empty() ? "" : ", ") + std::to_string(d);
        throw SegmentTimelineError("duplicate segment id(s) [" + list +
                                   "] \u2014 each segment must have a unique @id or playback routes to the wrong file");
    }
    std::stable_sort(m_by_start.begin(), m_by_start.end(),
                     [](const VideoSegment& a, const VideoSegment& b) { return a.start_ms < b.start_ms; });
    // The total is the largest end, not the end of the last segment, since an earlier one may run
    // longer: 0 to 5000 and 1000 to 2000 give 5000.
    m_total_ms = m_by_start.front().start_ms + m_by_start.front().duration_ms;
    for (size_t i = 0; i < m_by_start.size(); ++i) {
        // Positions are recorded after the sort; taken earlier, they would lead to the wrong
        // segments.
        m_by_ordinal.insert(m_by_start[i].ordinal, i);
        m_total_ms = std::max(m_total_ms, m_by_start[i].start_ms + m_by_start[i].duration_ms);
    }
}

const VideoSegment& SegmentTimeline::segment(int ordinal) const
{
    const auto it = m_by_ordinal.constFind(ordinal);
    if (it == m_by_ordinal.constEnd())
        throw UnknownSegmentError("unknown segment ordinal " + std::to_string(ordinal));
    return m_by_start[*it];
}

std::pair<int, qint64> SegmentTimeline::global_to_local(qint64 global_ms) const
{
    if (global_ms <= 0)
        return {m_by_start.front().ordinal, 0};
    auto it = std::upper_bound(m_by_start.begin(), m_by_start.end(), global_ms,
                               [](qint64 t, const VideoSegment& s) { return t < s.start_ms; });
    // Picks the last segment starting at or before the time. A time in a gap is held at the end of
    // the earlier segment: with 50000 ms segments starting at 0 and 60000, 55000 becomes 50000 in
    // the first.
    const VideoSegment& seg = it == m_by_start.begin() ? m_by_start.front() : *std::prev(it);
    const qint64 local = std::clamp<qint64>(global_ms - seg.start_ms, 0, std::max<qint64>(seg.duration_ms, 0));
    return {seg.ordinal, local};
}

qint64 SegmentTimeline::local_to_global(int ordinal, qint64 local_ms) const
{
    return segment(ordinal).start_ms + local_ms;
}

} // namespace qh::transcript
