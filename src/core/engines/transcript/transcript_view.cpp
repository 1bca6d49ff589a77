#include "core/engines/transcript/transcript_view.h"

namespace qh::transcript::transcript_view {

QString format_transcript_line(const TranscriptLine& line)
{
    return format_transcript_line(line.page, line.line, line.speaker, line.text);
}

QString format_transcript_line(int page, int line, const QString& speaker, const QString& text)
{
    QString row = QStringLiteral("%1:%2 | ").arg(page, 4).arg(line, -2);
    if (!speaker.isEmpty())
        row += speaker + QStringLiteral("  ");
    return row + text;
}

} // namespace qh::transcript::transcript_view
