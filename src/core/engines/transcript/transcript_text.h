#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace qh::transcript {

// Text helpers shared by the transcript readers. Transcript files are
// ISO-8859-1; a file that opens with a byte order mark announces its own
// encoding and is decoded by it instead, so the mark never lands in a line.
namespace transcript_text {

// ISO-8859-1 unless a UTF-8 or UTF-16 byte order mark says otherwise.
QString decode(const QByteArray& bytes);
// The head as the byte-level content tests expect it: without a UTF-8 mark,
// and a UTF-16 head narrowed to single bytes.
QByteArray detection_head(const QByteArray& head);
// CR LF, then lone CR, become LF; then split on LF.
QStringList split_lines(const QString& text);

// Whitespace as the transcript formats mean it (includes NEL and no-break
// space, which ISO-8859-1 files carry).
bool is_space(QChar c);
QString strip(const QString& s);
QString rstrip(const QString& s);
QString lstrip(const QString& s);

} // namespace transcript_text
} // namespace qh::transcript
