#pragma once

#include "core/engines/transcript/transcript_error.h"

#include <QString>

#include <functional>

namespace qh::transcript {

// A segment file name that would leave the source's video folder.
class SegmentPathError : public TranscriptError
{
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

// The real location of a path with every link followed, or empty when
// nothing is there. Given by the caller: an engine never touches files.
using CanonicalPath = std::function<QString(const QString& path)>;

// As above, then the real location of the name (or of its deepest existing
// folder) must lie inside the real video folder: a linked subfolder that
// leads elsewhere is refused ("segment_path_outside").
QString resolve_segment_path(const QString& video_folder, const QString& filename, const CanonicalPath& canonical);

} // namespace qh::transcript
