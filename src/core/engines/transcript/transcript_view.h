#pragma once

#include "core/engines/transcript/transcript_line.h"

#include <QColor>
#include <QString>

namespace qh::transcript {

// The paper palette and the one row format shared by every surface that
// shows transcript lines, so a line reads the same everywhere.
namespace transcript_view {

inline const QColor PAGE_BACKGROUND{255, 255, 255};
inline const QColor PAGE_TEXT{26, 26, 26};
inline const QColor SELECTION_FILL{179, 215, 255};
inline const QColor PICKED_FILL{203, 226, 250};
inline const QColor FOLLOW_HIGHLIGHT{255, 243, 176};
inline const QColor USER_HL{255, 213, 79};
inline const QColor TEXT_HIGHLIGHT_DEFAULT{255, 241, 118};

// "   3:14 | text" / "  12:5  | Q  text": page right-aligned in at least 4,
// line left-aligned in at least 2, then the speaker tag when there is one.
QString format_transcript_line(const TranscriptLine& line);
QString format_transcript_line(int page, int line, const QString& speaker, const QString& text);
// Whether `text` opens with the label `speaker` itself ("A.  I recall",
// "APPEARANCES:", "BY MR. HALE:"): the row and the caption then add no tag,
// which would only say it twice.
bool text_names_speaker(const QString& text, const QString& speaker);
// The same row appended to `out`: a whole transcript is built in one string.
void append_transcript_line(QString& out, const TranscriptLine& line);

} // namespace transcript_view
} // namespace qh::transcript
