/*
 * Turns a page-and-line text export into a transcript model in one pass over its physical lines.
 * Each non-blank line is tried as a page header, then as a numbered line, and is otherwise joined
 * to the record before it. The current page and the classifier carry over from line to line, so
 * lines must be taken in file order.
 */
#include "core/engines/transcript/page_line_text_parser.h"

#include "core/engines/transcript/line_classifier.h"
#include "core/engines/transcript/transcript_text.h"

namespace qh::transcript {

namespace {

bool is_ascii_digit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Text starts at the seventh column whatever the number's width.
constexpr qsizetype TEXT_COLUMN = 6;

} // namespace

// Trailing whitespace is ignored but leading whitespace is not: "00012" gives page 12, while "
// 00012" is no header. `page` may be null.
bool is_page_header(const QString& line, int* page)
{
    const QString head = transcript_text::rstrip(line);
    if (head.size() != 5)
        return false;
    for (QChar c : head)
        if (!is_ascii_digit(c))
            return false;
    if (page)
        *page = head.toInt();
    return true;
}

// Takes up to two leading spaces, one or two digits, then at least two spaces. " 7    Q." gives 7;
// "123  A" fails because a third digit stands where a space must be.
bool is_numbered_line(const QString& line, int* number)
{
    qsizetype i = 0;
    while (i < line.size() && i < 2 && line[i] == u' ')
        ++i;
    const qsizetype digits_start = i;
    while (i < line.size() && i - digits_start < 2 && is_ascii_digit(line[i]))
        ++i;
    const qsizetype digits = i - digits_start;
    if (digits == 0)
        return false;
    qsizetype spaces = 0;
    while (i + spaces < line.size() && line[i + spaces] == u' ')
        ++spaces;
    if (spaces < 2)
        return false;
    if (number)
        *number = line.mid(digits_start, digits).toInt();
    return true;
}

TranscriptModel parse_transcript(const QByteArray& bytes, const QString& path)
{
    QList<TranscriptLine> records;
    LineClassifier classifier;
    int page = 0;
    const QStringList physical = transcript_text::split_lines(transcript_text::decode(bytes));
    for (QString raw : physical) {
        // A form feed left in place would make a header six characters long and hide the page
        // change.
        raw.remove(QChar(0x0C));
        if (transcript_text::strip(raw).isEmpty())
            continue;
        int header = 0;
        if (is_page_header(raw, &header)) {
            page = header;
            continue;
        }
        int number = 0;
        if (is_numbered_line(raw, &number)) {
            const QString text = transcript_text::strip(raw.mid(TEXT_COLUMN));
            const LineClass cls = classifier.classify(text);
            records.append(TranscriptLine{page, number, text, classifier.speaker(), cls.marker, cls.is_turn_start});
            continue;
        }
        // Unnumbered text before the first record has nothing to join and is dropped.
        if (records.isEmpty())
            continue;
        TranscriptLine& last = records.last();
        last.text = transcript_text::strip(last.text + QLatin1Char(' ') + transcript_text::strip(raw));
    }
    return TranscriptModel(path, std::move(records));
}

} // namespace qh::transcript
