#pragma once

#include "core/engines/transcript/sync_point.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/engines/transcript/video_segment.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qh::transcript {

// Every refusal of a load file is this one kind, so callers can fall back to
// a source without sync.
class LoadFileError : public TranscriptError
{
public:
    using TranscriptError::TranscriptError;
};

struct LoadFile
{
    QList<VideoSegment> segments; // by ordinal, equal ordinals in document order
    QList<SyncPoint> sync_points; // by time, equal times in document order
};

// The largest sync document read; a bigger entry is refused unparsed.
inline constexpr qint64 MAX_SVI_BYTES = 67108864;

// Reads a ".sbf" load file: a ZIP archive whose first ".svi" entry is the
// XML sync document. `sbf_path` only names the file in messages. Nothing is
// returned in part: one bad element fails the whole file.
LoadFile read_load_file(const QByteArray& sbf_bytes, const QString& sbf_path);

// The sync document alone, for callers that already hold its bytes.
LoadFile parse_sync_document(const QByteArray& svi_bytes, const QString& sbf_path);

// Seconds on the load file's clock to whole milliseconds, halves to even.
// Throws LoadFileError for text that is not a finite number.
qint64 seconds_to_ms(const QString& text);

} // namespace qh::transcript
