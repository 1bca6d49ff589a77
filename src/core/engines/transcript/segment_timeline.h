#pragma once

#include "core/engines/transcript/video_segment.h"

#include <QHash>
#include <QList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace qh::transcript {

// Refused construction: no segments, or ordinals that repeat.
class SegmentTimelineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An ordinal that is not in the timeline.
class UnknownSegmentError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// The global clock over a source's segment files.
class SegmentTimeline
{
public:
    explicit SegmentTimeline(const QList<VideoSegment>& segments);

    // Segments in start order.
    const std::vector<VideoSegment>& segments() const { return m_by_start; }
    qint64 total_ms() const { return m_total_ms; }
    const VideoSegment& segment(int ordinal) const;
    // (ordinal, local ms) playing at a global time, clamped into the segment.
    std::pair<int, qint64> global_to_local(qint64 global_ms) const;
    // Not clamped.
    qint64 local_to_global(int ordinal, qint64 local_ms) const;

private:
    std::vector<VideoSegment> m_by_start;
    QHash<int, size_t> m_by_ordinal;
    qint64 m_total_ms = 0;
};

} // namespace qh::transcript
