/*
 * Formats transcript lines as display rows of page, line number, speaker and text. The public
 * functions all build rows through append_row(), which leaves the speaker out when
 * text_names_speaker() finds the name already opening the text.
 */
#include "core/engines/transcript/transcript_view.h"

#include <cstdlib>

namespace qh::transcript::transcript_view {

namespace {

// Digits of `value`, padded with blanks to `width`: on the left (right-
// aligned) or on the right (left-aligned), as QString::arg pads.
char16_t* put_number(char16_t* at, int value, int width, bool align_left)
{
    // Ten digits and a sign are the most an int needs.
    char16_t digits[12];
    int n = 0;
    // Widened first, because the absolute value of the smallest int does not fit an int.
    long long v = std::llabs(static_cast<long long>(value));
    // Digits come out last first and are written back in reverse; the body runs once even for 0,
    // which gives "0".
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        digits[n++] = u'-';
    // A number wider than its column is kept whole and pushes the row to the right.
    const int pad = width > n ? width - n : 0;
    if (!align_left)
        for (int i = 0; i < pad; ++i)
            *at++ = u' ';
    while (n > 0)
        *at++ = digits[--n];
    if (align_left)
        for (int i = 0; i < pad; ++i)
            *at++ = u' ';
    return at;
}

void append_row(QString& out, int page, int line, const QString& speaker, const QString& text)
{
    // "pppp:ll | ": at most 11 + 1 + 11 + 3 characters.
    char16_t prefix[32];
    char16_t* at = put_number(prefix, page, 4, false);
    *at++ = u':';
    at = put_number(at, line, 2, true);
    *at++ = u' ';
    *at++ = u'|';
    *at++ = u' ';
    out.append(reinterpret_cast<const QChar*>(prefix), at - prefix);
    if (!speaker.isEmpty() && !text_names_speaker(text, speaker)) {
        out.append(speaker);
        out.append(QLatin1String("  "));
    }
    out.append(text);
}

} // namespace

bool text_names_speaker(const QString& text, const QString& speaker)
{
    if (speaker.isEmpty())
        return false;
    const auto opens_with_label = [&](qsizetype from) {
        if (!QStringView(text).mid(from).startsWith(speaker))
            return false;
        qsizetype end = from + speaker.size();
        if (end < text.size() && (text[end] == QLatin1Char('.') || text[end] == QLatin1Char(':')))
            ++end;
        // The label must end here, so speaker "THE WITNESS" matches "THE WITNESS: Yes" but not
        // "THE WITNESSES left".
        return end == text.size() || text[end].isSpace();
    };
    // Offset 3 skips "BY ", so an examiner line such as "BY" plus the name also counts.
    return opens_with_label(0) || (text.startsWith(QLatin1String("BY ")) && opens_with_label(3));
}

QString format_transcript_line(const TranscriptLine& line)
{
    return format_transcript_line(line.page, line.line, line.speaker, line.text);
}

QString format_transcript_line(int page, int line, const QString& speaker, const QString& text)
{
    QString row;
    row.reserve(16 + speaker.size() + text.size());
    append_row(row, page, line, speaker, text);
    return row;
}

void append_transcript_line(QString& out, const TranscriptLine& line)
{
    // Adds no line break; a caller joining rows puts in its own.
    append_row(out, line.page, line.line, line.speaker, line.text);
}

} // namespace qh::transcript::transcript_view
