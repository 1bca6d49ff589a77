/*
 * Picks the reader for a transcript file, runs it and turns failures into typed errors. A static
 * table declares the formats; reader_for() first offers the head of the file to the content tests
 * in table order, then falls back on the extension. read_transcript() passes the chosen entry
 * through parseable_reader_for(), which throws for unknown or refused formats, and then through
 * parsed(), which rejects a result without lines when the file has content. The path overload does
 * the same in two reads, so a refused format costs only its head.
 */
#include "core/engines/transcript/transcript_readers.h"

#include "core/engines/transcript/page_line_text_parser.h"
#include "core/engines/transcript/ptf_reader.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/engines/transcript/transcript_text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace qh::transcript::transcript_readers {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// "(?m)^\d{5}\r?$" over the raw bytes.
bool is_header_line(QByteArrayView line)
{
    // Lines are cut at LF only, so a CR LF file leaves the CR here. Chopping shortens this view
    // and not the bytes: "00012\r" passes as "00012".
    if (line.endsWith('\r'))
        line.chop(1);
    return line.size() == 5 && std::all_of(line.begin(), line.end(), is_digit);
}

// "(?m)^ {0,2}\d{1,2} {2,}\S" over the raw bytes.
bool is_numbered_bytes(QByteArrayView line)
{
    // Greedy steps are enough in place of the pattern, as no later part could use what an earlier
    // one took. " 7  Q" passes; "123  Q" fails because the third digit stands where a blank must
    // follow.
    qsizetype i = 0;
    while (i < line.size() && i < 2 && line[i] == ' ')
        ++i;
    const qsizetype digits_start = i;
    while (i < line.size() && i - digits_start < 2 && is_digit(line[i]))
        ++i;
    if (i == digits_start)
        return false;
    const qsizetype spaces_start = i;
    while (i < line.size() && line[i] == ' ')
        ++i;
    // The text must start on this same line, so a number followed by blanks and a CR does not
    // count. Tabs do not count towards the two blanks either.
    return i - spaces_start >= 2 && i < line.size() && !is_ascii_space(line[i]);
}

bool sniff_pageline(const QByteArray& head)
{
    // Both kinds of line must turn up, in either order. A numbered list alone or a lone five-digit
    // number is not enough to claim the file.
    bool header = false;
    bool numbered = false;
    const QByteArrayView all(head);
    qsizetype start = 0;
    // The bound includes size() so that text after the last LF, or an empty head, is handled as a
    // line too; start then moves past size() and ends the loop.
    while (start <= all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        const QByteArrayView line = all.sliced(start, end - start);
        header = header || is_header_line(line);
        numbered = numbered || is_numbered_bytes(line);
        if (header && numbered)
            return true;
        start = end + 1;
    }
    return false;
}

TranscriptRead parse_pageline(const QByteArray& bytes, const QString& path)
{
    return TranscriptRead{parse_transcript(bytes, path), {}, QStringLiteral("native")};
}

// Entries are filled by position, so their values must follow the field order of TranscriptReader.
// The order of the entries matters as well: the first one whose content test or extension matches
// wins.
QList<TranscriptReader>* build_table()
{
    const QString not_supported = QStringLiteral(
        "This format is recognised but not supported yet. Send the file to the developers to have it added.");
    const QString not_built = QStringLiteral("Support for this format is not built yet.");
    auto* table = new QList<TranscriptReader>;
    // The one entry with a disclaim: designation lists also come as .txt, and this turns them away
    // when no content test has claimed the file.
    table->append(TranscriptReader{QStringLiteral("ascii_pageline"),
                                   {QStringLiteral(".txt")},
                                   QStringLiteral("Page/line ASCII transcript"),
                                   parse_pageline,
                                   sniff_pageline,
                                   is_designation_list,
                                   false,
                                   QString()});
    table->append(TranscriptReader{QStringLiteral("ptf"),
                                   {QStringLiteral(".ptf")},
                                   QStringLiteral("Paper Transcript Format"),
                                   PtfReader::parse,
                                   PtfReader::sniff,
                                   {},
                                   false,
                                   QString()});
    // From here on the entries have no parse function. They are listed so that the user gets the
    // refusal text of a known format and not "unrecognised".
    table->append(TranscriptReader{QStringLiteral("ptx"),
                                   {QStringLiteral(".ptx")},
                                   QStringLiteral("RealLegal E-Transcript"),
                                   {},
                                   {},
                                   {},
                                   false,
                                   QStringLiteral("E-Transcript (.ptx) is encrypted and cannot be read. Ask the court "
                                                  "reporter for the ASCII (.txt) or .ptf export.")});
    table->append(TranscriptReader{QStringLiteral("trn"),
                                   {QStringLiteral(".trn")},
                                   QStringLiteral("Reporter transcript"),
                                   {},
                                   {},
                                   {},
                                   false,
                                   not_supported});
    table->append(TranscriptReader{QStringLiteral("xmptf"),
                                   {QStringLiteral(".xmptf")},
                                   QStringLiteral("XML Paper Transcript Format"),
                                   {},
                                   {},
                                   {},
                                   false,
                                   not_supported});
    table->append(TranscriptReader{QStringLiteral("srt"),
                                   {QStringLiteral(".srt")},
                                   QStringLiteral("SubRip captions"),
                                   {},
                                   {},
                                   {},
                                   false,
                                   not_built});
    table->append(TranscriptReader{QStringLiteral("vtt"),
                                   {QStringLiteral(".vtt")},
                                   QStringLiteral("WebVTT captions"),
                                   {},
                                   {},
                                   {},
                                   false,
                                   not_built});
    table->append(TranscriptReader{QStringLiteral("rtf"),
                                   {QStringLiteral(".rtf")},
                                   QStringLiteral("RTF transcript"),
                                   {},
                                   {},
                                   {},
                                   false,
                                   not_built});
    table->append(TranscriptReader{QStringLiteral("csv_lines"),
                                   {QStringLiteral(".csv")},
                                   QStringLiteral("Transcript line export"),
                                   {},
                                   {},
                                   {},
                                   false,
                                   not_built});
    return table;
}

} // namespace

const QList<TranscriptReader>& all_readers()
{
    // Built once under the language's once-only guard: first use may be on a
    // link thread. Never destroyed.
    static const QList<TranscriptReader>* table = build_table();
    return *table;
}

QStringList parseable_extensions()
{
    // The set drops repeats and sorts. With the present table the result is ".ptf", ".txt".
    std::set<QString> out;
    for (const TranscriptReader& r : all_readers())
        if (r.parseable())
            for (const QString& ext : r.extensions)
                out.insert(ext);
    return QStringList(out.begin(), out.end());
}

QString extension_of(const QString& path)
{
    // Both separators count on any platform. With neither present the maximum is -1, and mid(0)
    // keeps the whole string.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // As a file name means it: a leading dot or a trailing one is no extension.
    if (dot <= 0 || dot == name.size() - 1)
        return QString();
    return name.mid(dot).toLower();
}

const TranscriptReader* reader_for(const QString& path, const QByteArray& head)
{
    const QString ext = extension_of(path);
    // The content tests work on single bytes, so a byte order mark or UTF-16 text has to be
    // reduced first.
    const QByteArray detect = transcript_text::detection_head(head);
    // Content goes before the extension: page/line text is claimed even under a wrong extension or
    // none. A file claimed here is not put to a disclaim.
    for (const TranscriptReader& r : all_readers())
        if (r.sniff && r.sniff(detect))
            return &r;
    if (ext.isEmpty())
        return nullptr;
    // No content test matched, so the name decides. A .txt that does not look like page/line text
    // still gets that reader, and parsed() catches the case where it yields nothing.
    for (const TranscriptReader& r : all_readers()) {
        if (!r.extensions.contains(ext))
            continue;
        if (r.disclaim) {
            const QString reason = r.disclaim(detect);
            if (!reason.isEmpty())
                throw TranscriptFormatError(QStringLiteral("designation_list"), reason, r.fmt);
        }
        // The pointer leads into the static table, so callers may keep it without owning it.
        return &r;
    }
    return nullptr;
}

QString sniff(const QString& file_name, const QByteArray& head)
{
    // The exception from a disclaim passes through here, so a caller that only wants the format
    // key must still expect a TranscriptFormatError.
    const TranscriptReader* r = reader_for(file_name, head);
    return r ? r->fmt : QString();
}

// Empty input gives false, because all_of holds for an empty range.
bool holds_content(const QByteArray& bytes) { return !std::all_of(bytes.begin(), bytes.end(), is_ascii_space); }

namespace {

// Narrows reader_for() to entries whose parse can be called; parsed() relies on that, since
// calling an empty std::function throws.
const TranscriptReader& parseable_reader_for(const QString& path, const QByteArray& head)
{
    const TranscriptReader* reader = reader_for(path, head);
    if (!reader) {
        const QString ext = extension_of(path);
        throw TranscriptFormatError(QStringLiteral("unrecognised_format"),
                                    QStringLiteral("unrecognised transcript format: ") +
                                        (ext.isEmpty() ? QStringLiteral("no extension") : ext),
                                    QString());
    }
    if (!reader->parseable())
        throw TranscriptFormatError(QStringLiteral("refused_format"), reader->refusal, reader->fmt);
    return *reader;
}

TranscriptRead parsed(const TranscriptReader& reader, const QString& path, const QByteArray& bytes)
{
    TranscriptRead read = reader.parse(bytes, path);
    // An empty model is an error only if the file has something in it; a blank file comes back as
    // an empty transcript. The reduced form is tested because a byte order mark, or the zero bytes
    // of UTF-16 blanks, would otherwise count as content.
    if (read.model.empty() && holds_content(transcript_text::detection_head(bytes)))
        throw TranscriptFormatError(QStringLiteral("no_lines"),
                                    QStringLiteral("parsed as %1 but produced no transcript lines \u2014 this is "
                                                   "probably not that format")
                                        .arg(reader.label),
                                    reader.fmt);
    return read;
}

} // namespace

TranscriptRead read_transcript(const QString& path, const QByteArray& bytes)
{
    // The same head length as in the path overload, so both overloads choose the same reader for
    // the same name and bytes.
    return parsed(parseable_reader_for(path, bytes.left(HEAD_SIZE)), path, bytes);
}

TranscriptModel read_transcript_model(const QString& path, const QByteArray& bytes)
{
    return read_transcript(path, bytes).model;
}

TranscriptRead read_transcript(const QString& path)
{
    // The head decides; the rest is read only for a format that parses.
    const QFileInfo info(path);
    QFile file(path);
    // Tested before opening so that a folder or a missing file gets its own fixed text.
    if (!info.isFile())
        throw TranscriptUnreadable(info.exists() ? QStringLiteral("not a regular file")
                                                 : QStringLiteral("No such file or directory"));
    if (!file.open(QIODevice::ReadOnly))
        throw TranscriptUnreadable(file.errorString());
    QByteArray bytes = file.read(HEAD_SIZE);
    // read() may return few or no bytes for a short file as well, so only error() tells a failure
    // from the end of the file.
    if (file.error() != QFileDevice::NoError)
        throw TranscriptUnreadable(file.errorString());
    // Messages name the file, never its folder.
    const QString name = info.fileName();
    // This throws for a format that cannot be parsed, so it has to come before readAll().
    const TranscriptReader& reader = parseable_reader_for(name, bytes);
    bytes += file.readAll();
    // Since this is the base type, handlers for TranscriptFormatError or TranscriptUnreadable do
    // not catch it.
    if (file.error() != QFileDevice::NoError)
        throw TranscriptError(QStringLiteral("read_failed"), file.errorString());
    return parsed(reader, name, bytes);
}

TranscriptModel read_transcript_model(const QString& path) { return read_transcript(path).model; }

QString is_designation_list(const QByteArray& head)
{
    const QString text = transcript_text::lstrip(QString::fromLatin1(head));
    // The bracket must be the first thing after any blanks; a transcript that merely quotes "[ID="
    // further down is not taken for a list. The tags are matched with their case.
    if (text.startsWith(QLatin1Char('[')) &&
        (text.contains(QLatin1String("[ID=")) || text.contains(QLatin1String("[Transcript="))))
        return QStringLiteral("this is a designation list, not a transcript \u2014 import it from the clip-list "
                              "importer instead");
    return QString();
}

bool looks_like_chart(const QByteArray& head)
{
    const QString text = QString::fromLatin1(head);
    const QString first = transcript_text::split_lines(text).value(0);
    bool witness = false;
    bool party = false;
    for (const QString& raw : first.split(QLatin1Char(','))) {
        // Blanks go first, then the quotes, then case, so a column written as "Start_Page" in
        // quotes compares as start_page.
        QString col = transcript_text::strip(raw);
        while (col.startsWith(QLatin1Char('"')))
            col.remove(0, 1);
        while (col.endsWith(QLatin1Char('"')))
            col.chop(1);
        col = col.toLower();
        // This column settles it alone, while witness and party count only together, in any order.
        if (col == QLatin1String("start_page"))
            return true;
        witness = witness || col == QLatin1String("witness");
        party = party || col == QLatin1String("party");
    }
    return witness && party;
}

} // namespace qh::transcript::transcript_readers
