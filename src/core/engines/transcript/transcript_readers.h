#pragma once

#include "core/engines/transcript/transcript_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qh::transcript {

// The one front door for reading a transcript: a declaration table, a
// detector that decides by content first and by extension only as a
// tie-break, and refusals that say why. It reads only the file it is
// handed (or takes its name and bytes).
namespace transcript_readers {

// How many bytes the detector looks at.
inline constexpr qsizetype HEAD_SIZE = 4096;

// Every declared reader, refused formats included, in table order.
const QList<TranscriptReader>& all_readers();
// Extensions of the parseable readers, distinct and sorted.
QStringList parseable_extensions();

// The reader that claims the file, or nullptr. Throws TranscriptFormatError
// when a disclaim fires. Only the extension of `path` is used.
const TranscriptReader* reader_for(const QString& path, const QByteArray& head);
// The fmt claiming the bytes (refused formats too), or empty.
QString sniff(const QString& file_name, const QByteArray& head);

// Throws TranscriptFormatError for anything it cannot parse.
TranscriptRead read_transcript(const QString& path, const QByteArray& bytes);
TranscriptModel read_transcript_model(const QString& path, const QByteArray& bytes);
// Reads the file it is handed: its head first, the rest only for a format
// that parses. TranscriptUnreadable when it cannot be opened or its head
// read (the platform's text names no path); a read failing after the head
// is a plain TranscriptError.
TranscriptRead read_transcript(const QString& path);
TranscriptModel read_transcript_model(const QString& path);

// A reason text when the head is an OnCue designation list, else empty.
QString is_designation_list(const QByteArray& head);
// Whether a CSV header row is that of a designation chart.
bool looks_like_chart(const QByteArray& head);
// Whether the bytes hold anything but ASCII whitespace.
bool holds_content(const QByteArray& bytes);
// Lower-cased extension with the dot, or empty.
QString extension_of(const QString& path);

} // namespace transcript_readers
} // namespace qh::transcript
