#include "core/engines/transcript/segment_timeline.h"

#include <algorithm>
#include <set>

namespace qh::transcript {

SegmentTimeline::SegmentTimeline(const QList<VideoSegment>& segments) : _by_start(segments.begin(), segments.end())
{
    if (_by_start.empty())
        throw SegmentTimelineError("SegmentTimeline requires at least one segment");
    std::set<int> seen;
    std::set<int> dupes;
    for (const VideoSegment& s : _by_start)
        if (!seen.insert(s.ordinal).second)
            dupes.insert(s.ordinal);
    if (!dupes.empty()) {
        std::string list;
        for (int d : dupes)
            list += (list.empty() ? "" : ", ") + std::to_string(d);
        throw SegmentTimelineError("duplicate segment id(s) [" + list +
                                   "] \u2014 each segment must have a unique @id or playback routes to the wrong file");
    }
    std::stable_sort(_by_start.begin(), _by_start.end(),
                     [](const VideoSegment& a, const VideoSegment& b) { return a.start_ms < b.start_ms; });
    _total_ms = _by_start.front().start_ms + _by_start.front().duration_ms;
    for (size_t i = 0; i < _by_start.size(); ++i) {
        _by_ordinal.insert(_by_start[i].ordinal, i);
        _total_ms = std::max(_total_ms, _by_start[i].start_ms + _by_start[i].duration_ms);
    }
}

const VideoSegment& SegmentTimeline::segment(int ordinal) const
{
    const auto it = _by_ordinal.constFind(ordinal);
    if (it == _by_ordinal.constEnd())
        throw UnknownSegmentError("unknown segment ordinal " + std::to_string(ordinal));
    return _by_start[*it];
}

std::pair<int, qint64> SegmentTimeline::global_to_local(qint64 global_ms) const
{
    if (global_ms <= 0)
        return {_by_start.front().ordinal, 0};
    auto it = std::upper_bound(_by_start.begin(), _by_start.end(), global_ms,
                               [](qint64 t, const VideoSegment& s) { return t < s.start_ms; });
    const VideoSegment& seg = it == _by_start.begin() ? _by_start.front() : *std::prev(it);
    const qint64 local = std::clamp<qint64>(global_ms - seg.start_ms, 0, std::max<qint64>(seg.duration_ms, 0));
    return {seg.ordinal, local};
}

qint64 SegmentTimeline::local_to_global(int ordinal, qint64 local_ms) const
{
    return segment(ordinal).start_ms + local_ms;
}

} // namespace qh::transcript
