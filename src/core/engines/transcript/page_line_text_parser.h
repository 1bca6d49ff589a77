#pragma once

#include "core/engines/transcript/transcript_model.h"

#include <QByteArray>
#include <QString>

namespace qh::transcript {

// Reads the page-and-line text export of court-reporting software. Never
// refuses content: a file in another format yields few or no lines, and the
// reader registry judges that. `path` is recorded in the model as given.
TranscriptModel parse_transcript(const QByteArray& bytes, const QString& path);

// Whether a physical line is a five-digit page header; sets `page` when so.
bool is_page_header(const QString& line, int* page);
// Whether a physical line is a numbered transcript line; sets `number` when so.
bool is_numbered_line(const QString& line, int* number);

} // namespace qh::transcript
