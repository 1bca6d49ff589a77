#pragma once

#include <QString>
#include <QtGlobal>

namespace qh::transcript {

// One video file of a deposition on the source's global clock. `filename`
// is relative to the source's video folder and untrusted until resolved.
struct VideoSegment
{
    int ordinal = 0;
    QString filename;
    qint64 start_ms = 0;
    qint64 duration_ms = 0;

    friend bool operator==(const VideoSegment&, const VideoSegment&) = default;
};

} // namespace qh::transcript
