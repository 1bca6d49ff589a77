/*
 * Recognises turn starts in transcript lines by three anchored patterns tried in a fixed order.
 * The classifier carries the examiner and the last speaker from call to call, so lines must be fed
 * in document order. A line matching no pattern leaves that state alone.
 */
#include "core/engines/transcript/line_classifier.h"

#include "core/engines/transcript/transcript_text.h"

#include <QRegularExpression>

namespace qh::transcript {

namespace {

// Unicode properties so that \s also covers NEL and no-break space.
constexpr auto REGEX_OPTIONS = QRegularExpression::UseUnicodePropertiesOption;

// Compiled once, before any reader thread can match against it.
QRegularExpression* compiled(const QString& pattern, QRegularExpression::PatternOptions options = REGEX_OPTIONS)
{
    auto* re = new QRegularExpression(pattern, options);
    re->optimize();
    return re;
}

const QRegularExpression& question_or_answer()
{
    static const QRegularExpression* re = compiled(QStringLiteral("^(Q|A)\\.\\s"));
    return *re;
}

const QRegularExpression& by_line()
{
    // The lazy group stops at the first colon, and only BY and the name's first letter must be
    // capitals.
    static const QRegularExpression* re = compiled(QStringLiteral("^BY\\s+([A-Z][A-Za-z.\\s]+?):"));
    return *re;
}

const QRegularExpression& colloquy()
{
    // One to five words in capitals, so ordinary prose with a colon fails. The colon must be
    // followed by space or the line's end.
    static const QRegularExpression* re = compiled(
        QStringLiteral("^([A-Z][A-Z.'\\-]*(?:\\s+[A-Z.'\\-]+){0,4}):(?:\\s|$)"));
    return *re;
}

} // namespace

LineClass LineClassifier::classify(const QString& text)
{
    LineClass out;
    if (const auto m = question_or_answer().match(text); m.hasMatch()) {
        out.marker = m.captured(1);
        out.is_turn_start = true;
        if (out.marker == QLatin1String("Q"))
            out.speaker = m_examiner.isEmpty() ? QStringLiteral("Q") : m_examiner;
        else
            out.speaker = QStringLiteral("A");
    } else if (const auto b = by_line().match(text); b.hasMatch()) {
        // Tested before colloquy because "BY COUNSEL:" fits that pattern as well.
        out.marker = QStringLiteral("BY");
        out.speaker = transcript_text::strip(b.captured(1));
        out.is_turn_start = true;
    } else if (const auto c = colloquy().match(text); c.hasMatch()) {
        out.marker = QStringLiteral("COLLOQUY");
        out.speaker = transcript_text::strip(c.captured(1));
        out.is_turn_start = true;
    }
    // Only a by-line changes the examiner. After "BY COUNSEL:" and "THE WITNESS: Yes", a "Q. "
    // line is still credited to COUNSEL.
    if (out.marker == QLatin1String("BY")) {
        m_examiner = out.speaker;
        m_speaker = out.speaker;
    } else if (out.is_turn_start) {
        m_speaker = out.speaker;
    }
    return out;
}

} // namespace qh::transcript
