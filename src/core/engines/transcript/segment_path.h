#pragma once

#include "core/engines/transcript/transcript_error.h"

#include <QString>

namespace qh::transcript {

// A segment file name that would leave the source's video folder.
class SegmentPathError : public TranscriptError {
public:
    using TranscriptError::TranscriptError;
};

// Resolves a segment file name from a load file against the folder that
// holds the load file, as a pure path computation. Absolute names, drive
// letters, protocol prefixes, ".." components, empty names and control
// characters are refused; the result always lies inside `video_folder`
// (an empty folder gives the cleaned relative name).
// Backslashes count as separators, since load files are written on Windows.
QString resolve_segment_path(const QString& video_folder, const QString& filename);

} // namespace qh::transcript
