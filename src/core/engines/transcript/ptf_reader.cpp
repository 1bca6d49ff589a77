/*
 * Reads a .ptf file by splitting it into named sections and then pairing lists by position. The
 * numbered rows of `Text` match `linenames` one to one, and `pagenames` moves on one entry each
 * time the line number falls. A missing `Text` section, no page names or unequal counts end the
 * read with a TranscriptFormatError before any record is built.
 */
#include "core/engines/transcript/ptf_reader.h"

#include "core/engines/transcript/line_classifier.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/engines/transcript/transcript_text.h"

#include <QHash>

#include <optional>

namespace qh::transcript {

namespace {

using Section = QStringList;

// The name after `end=` is not compared, so any `end=` closes the open section. A `begin=` inside
// an open section discards what that one had gathered, and a repeated name replaces the earlier
// body.
QHash<QString, Section> collect_sections(const QStringList& lines)
{
    QHash<QString, Section> sections;
    std::optional<QString> open_name;
    Section body;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("begin="))) {
            open_name = transcript_text::strip(line.mid(6));
            body.clear();
        } else if (line.startsWith(QLatin1String("end="))) {
            if (open_name)
                sections.insert(*open_name, body);
            open_name.reset();
            body.clear();
        } else if (open_name) {
            body.append(line);
        }
    }
    // A truncated file loses its tail, not its whole transcript.
    if (open_name)
        sections.insert(*open_name, body);
    return sections;
}

// Splits at the first `=` only, so a value may hold more of them: `a=b=c` gives key `a` and value
// `b=c`. Lines without `=` are skipped, and the last of a repeated key wins.
QHash<QString, QString> key_values(const Section& body)
{
    QHash<QString, QString> out;
    for (const QString& line : body) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        out.insert(transcript_text::strip(line.left(eq)), line.mid(eq + 1));
    }
    return out;
}

// Accepts an optional sign and ASCII digits. An empty entry, a lone sign or a number too large for
// int gives nothing rather than 0, which lets parse() tell unnumbered rows from numbered ones.
std::optional<int> as_integer(const QString& entry)
{
    const QString t = transcript_text::strip(entry);
    qsizetype i = (t.startsWith(u'+') || t.startsWith(u'-')) ? 1 : 0;
    if (i >= t.size())
        return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j].unicode() < u'0' || t[j].unicode() > u'9')
            return std::nullopt;
    bool ok = false;
    const int value = t.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool is_row_number(const QString& key)
{
    const QString t = transcript_text::strip(key);
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

// Splitting an empty string would give one empty entry and defeat the check for missing pagenames.
// Empty entries inside a list are kept, since position matters: "1,,2" gives three.
QStringList split_list(const QString& value) { return value.isEmpty() ? QStringList() : value.split(QLatin1Char(',')); }

[[noreturn]] void fail(const char* code, const QString& message)
{
    throw TranscriptFormatError(QString::fromLatin1(code), message, QStringLiteral("ptf"));
}

} // namespace

bool PtfReader::sniff(const QByteArray& head)
{
    // Latin-1 turns each byte into one character, so the test works before the real encoding is
    // known.
    const QString text = QString::fromLatin1(head.left(512)).toLower();
    return text.contains(QLatin1String("begin=head")) && text.contains(QLatin1String("type=ptf"));
}

TranscriptRead PtfReader::parse(const QByteArray& bytes, const QString& path)
{
    const auto sections = collect_sections(transcript_text::split_lines(transcript_text::decode(bytes)));
    const auto text_it = sections.constFind(QStringLiteral("Text"));
    if (text_it == sections.constEnd())
        fail("ptf_no_text", QStringLiteral("this .ptf has no Text section \u2014 the transcript body is missing"));

    const auto info = key_values(sections.value(QStringLiteral("TranscriptInfo")));
    const QStringList linenames = split_list(info.value(QStringLiteral("linenames")));
    QList<std::optional<int>> pagenames;
    for (const QString& entry : split_list(info.value(QStringLiteral("pagenames"))))
        pagenames.append(as_integer(entry));

    QStringList rows;
    for (const QString& line : *text_it) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && is_row_number(line.left(eq)))
            rows.append(line.mid(eq + 1));
    }

    if (pagenames.isEmpty())
        fail("ptf_no_pagenames",
             QStringLiteral("this .ptf declares no pagenames \u2014 page numbers cannot be resolved"));
    if (rows.size() != linenames.size())
        fail("ptf_inconsistent",
             QStringLiteral("this .ptf is inconsistent: %1 numbered Text entries against %2 linenames \u2014 they are "
                            "positional and must match. Formatting directives such as `fmt=pb` are excluded from the "
                            "count, so this is a real mismatch rather than a page break.")
                 .arg(rows.size())
                 .arg(linenames.size()));

    QList<TranscriptLine> records;
    LineClassifier classifier;
    qsizetype page_pos = 0;
    int previous = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const std::optional<int> number = as_integer(linenames[i]);
        if (number) {
            // A falling line number marks a new page: 24, 25, 1 moves to the next page name at the
            // 1. An equal number stays on the same page.
            if (*number < previous)
                ++page_pos;
            previous = *number;
        }
        const bool has_page = page_pos < pagenames.size() && pagenames[page_pos].has_value();
        const int page = has_page ? *pagenames[page_pos] : 0;
        const QString text = transcript_text::strip(rows[i]);
        // A row without a line number continues the previous record. Its text is appended without
        // being classified again, and it leaves the page position alone.
        if (!number) {
            if (!text.isEmpty() && !records.isEmpty()) {
                TranscriptLine& last = records.last();
                last.text = transcript_text::strip(last.text + QLatin1Char(' ') + text);
            }
            continue;
        }
        // A row whose page name is absent or not an integer is dropped. The page position has
        // already moved, so later pages still get their own names.
        if (!has_page)
            continue;
        const LineClass cls = classifier.classify(text);
        records.append(TranscriptLine{page, *number, text, classifier.speaker(), cls.marker, cls.is_turn_start});
    }
    return TranscriptRead{TranscriptModel(path, std::move(records)), {}, QStringLiteral("native")};
}

} // namespace qh::transcript
