/*
 * Writes designations as OnCue text and reads such text into a document. Writing groups the ranges
 * under one header per source, in the order the sources first appear among the designations.
 * Reading goes line by line and carries the current source key forward: a header sets it, and each
 * range row after it is filed under it until the next ID header.
 */
#include "core/engines/designation/oncue_text.h"

#include "core/engines/designation/designation_error.h"

#include <QRegularExpression>

namespace qh::designation::interchange {

namespace {

QString range_line(const DesignationRecord& r, const QString& variant)
{
    if (variant == QLatin1String("tab"))
        return QStringLiteral("%1\t%2\t%3\t%4").arg(r.start_page).arg(r.start_line).arg(r.end_page).arg(r.end_line);
    const QString dash = page_line::format_range(r.range(), QStringLiteral("dash"));
    if (variant == QLatin1String("pl_with_text") && !r.label.isEmpty())
        return dash + QLatin1Char('\t') + r.label;
    return dash;
}

void record_source(DesignationDoc& doc, const QString& key, const QString& deponent)
{
    // A repeated header updates the existing source instead of adding a second one, so keys stay
    // unique and the latest deponent wins.
    for (SourceRef& s : doc.sources) {
        if (s.source_key == key) {
            s.deponent = deponent;
            return;
        }
    }
    SourceRef s;
    s.source_key = key;
    s.deponent = deponent;
    doc.sources.append(s);
}

} // namespace

QString to_oncue_text(const DesignationDoc& doc, const QString& variant)
{
    // Checked before anything is built, since range_line would treat an unknown variant as dash
    // style.
    if (variant != QLatin1String("oncue") && variant != QLatin1String("pl_with_text") &&
        variant != QLatin1String("tab"))
        throw std::invalid_argument("unknown OnCue variant");
    // Keys are collected from the designations, so a source without any gets no header.
    QStringList keys;
    for (const DesignationRecord& r : doc.designations) {
        if (!keys.contains(r.source_key))
            keys.append(r.source_key);
    }
    QStringList lines;
    for (const QString& key : keys) {
        // A designation may name a key that has no source entry; its header then carries the key
        // alone.
        const SourceRef* src = doc.source(key);
        const QString deponent = src ? src->deponent : QString();
        if (deponent.isEmpty()) {
            lines.append(QStringLiteral("[ID=") + key + QLatin1Char(']'));
        } else {
            lines.append(QStringLiteral("[ID=") + key + QLatin1Char(' ') + deponent + QLatin1Char(']'));
            lines.append(QStringLiteral("[Transcript=") + deponent + QLatin1Char(']'));
        }
        // Rows of one source are gathered here even if the document interleaves them, and keep
        // their relative order.
        for (const DesignationRecord& r : doc.designations) {
            if (r.source_key == key)
                lines.append(range_line(r, variant));
        }
    }
    // The last line is ended too; a document without designations gives a single line break.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString to_ccs(const DesignationDoc& doc) { return to_oncue_text(doc, QStringLiteral("oncue")); }

DesignationDoc from_oncue_text(const QString& text)
{
    // Only null text is refused; text that is empty but not null gives an empty document.
    if (text.isNull())
        throw InterchangeError(QStringLiteral("empty_text"), QStringLiteral("empty OnCue text"));

    // Every line break a text editor may leave behind.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\r\v\f\x1c\x1d\x1e\x85\u2028\u2029]"));
    static const QRegularExpression blank(QStringLiteral("\\s"));
    DesignationDoc doc;
    QString key;
    QString deponent;
    // A leading byte-order mark would otherwise hide the first header's bracket.
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    for (const QString& raw : body.split(breaks)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString section = line.mid(1, line.size() - 2);
            if (section.startsWith(QLatin1String("ID="), Qt::CaseInsensitive)) {
                const QString rest = section.mid(3).trimmed();
                // The key ends at the first white space: "[ID=D1 Witness A]" gives key D1 and
                // deponent "Witness A", and "[ID=D1]" gives an empty deponent.
                const qsizetype cut = rest.indexOf(blank);
                key = cut < 0 ? rest : rest.left(cut);
                deponent = cut < 0 ? QString() : rest.mid(cut + 1).trimmed();
                if (!key.isEmpty())
                    record_source(doc, key, deponent);
            } else if (section.startsWith(QLatin1String("Transcript="), Qt::CaseInsensitive)) {
                deponent = section.mid(section.indexOf(QLatin1Char('=')) + 1).trimmed();
                // A Transcript header needs a preceding key to attach to, and an empty one does
                // not wipe a deponent already known.
                if (!key.isEmpty() && !deponent.isEmpty())
                    record_source(doc, key, deponent);
            }
            // Bracketed lines are never tried as ranges, so headers of other kinds are skipped
            // without an error.
            continue;
        }
        // Only the part before the first tab is parsed as the range, so digits in a label cannot
        // be taken for page or line numbers.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        DesignationRecord r;
        try {
            const Range range = page_line::parse_range(tab < 0 ? line : line.left(tab));
            r.start_page = range.start.page;
            r.start_line = range.start.line;
            r.end_page = range.end.page;
            r.end_line = range.end.line;
        } catch (const PageLineError&) {
            // The message quotes the whole row, label included, so it can be found in the text.
            throw InterchangeError(QStringLiteral("bad_row"),
                                   QStringLiteral("bad page:line row: '") + line + QLatin1Char('\''));
        }
        // Rows ahead of the first ID header get an empty key.
        r.source_key = key;
        if (tab >= 0)
            r.label = line.mid(tab + 1).trimmed();
        doc.designations.append(r);
    }
    return doc;
}

} // namespace qh::designation::interchange
