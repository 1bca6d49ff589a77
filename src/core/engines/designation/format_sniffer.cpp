/*
 * Decides which import format a file belongs to from its name and the start of its text.
 * Extensions of the designation formats settle it at once; otherwise known foreign content is
 * refused first, then .csv and .txt are accepted by name, and finally the content alone is tried.
 * The order of these steps is the rule itself: moving the content refusal below the name checks
 * would let transcripts and captions in as charts.
 */
#include "core/engines/designation/format_sniffer.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace qh::designation::interchange {

namespace {

// Either start_page alone or witness together with party marks a chart; names must already be
// lower case, as header_columns returns them.
bool is_chart_column_set(const QStringList& columns)
{
    return columns.contains(QStringLiteral("start_page")) ||
        (columns.contains(QStringLiteral("witness")) && columns.contains(QStringLiteral("party")));
}

bool has_names(const QStringList& columns)
{
    for (const QString& c : columns) {
        if (!c.isEmpty())
            return true;
    }
    return false;
}

// Columns such as "page,line,text" mark a transcript export, but "start_page,line,text" remains a
// chart because the chart test wins.
bool is_transcript_line_export(const QStringList& columns)
{
    return has_names(columns) && !is_chart_column_set(columns) && columns.contains(QStringLiteral("text")) &&
        (columns.contains(QStringLiteral("line")) || columns.contains(QStringLiteral("speaker")));
}

} // namespace

const QList<FormatInfo>& formats()
{
    // Allocated once and never deleted, so the returned reference stays valid even while other
    // statics are destroyed at exit.
    static const auto* table = new QList<FormatInfo>{
        {u"qhdesig"_s, u"QuillHarbor designations (lossless)"_s, u".qhdesig"_s},
        {u"csv"_s, u"Designation chart (CSV)"_s, u".csv"_s},
        {u"xlsx"_s, u"Designation chart (Excel)"_s, u".xlsx"_s},
        {u"oncue"_s, u"OnCue delimited text"_s, u".txt"_s},
        {u"ccs"_s, u"Clip Creation Script"_s, u".ccs"_s},
    };
    return *table;
}

const QHash<QString, QString>& not_yet_decoded()
{
    static const auto* table = new QHash<QString, QString>{
        {u"edl"_s, u"EDL (Edit Decision List) import is not built yet"_s},
    };
    return *table;
}

QStringList header_columns(const QString& head)
{
    QString text = head;
    // The byte order mark is not a blank that trimmed() removes; left in place, it would stick to
    // the first column name and stop it from matching.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isEmpty())
        return {};
    static const QRegularExpression line_break(QStringLiteral("\r\n|\n|\r"));
    const QString first = text.split(line_break).first();
    QStringList out;
    for (const QString& piece : first.split(QLatin1Char(','))) {
        // Blanks go before quotes, so the piece ' "Party" ' becomes party.
        QString name = piece.trimmed();
        while (name.startsWith(QLatin1Char('"')))
            name.remove(0, 1);
        while (name.endsWith(QLatin1Char('"')))
            name.chop(1);
        out.append(name.toLower());
    }
    return out;
}

QString not_a_designation_list(const QString& head)
{
    if (head.trimmed().isEmpty())
        return {};
    QString h = head;
    qsizetype lead = 0;
    while (lead < h.size() && h[lead].isSpace())
        ++lead;
    // The text is lower-cased once, so the literals and patterns below must be written in lower
    // case.
    h = h.mid(lead).toLower();

    if (h.startsWith(QLatin1String("{\\rtf")))
        return QStringLiteral("this is an RTF transcript, not a designation list");
    if (h.startsWith(QLatin1String("begin=head")) || h.startsWith(QLatin1String("type=ptf")) ||
        h.contains(QLatin1String("\ntype=ptf")) || h.contains(QLatin1String("\rtype=ptf")))
        return QStringLiteral("this is a .ptf transcript load file, not a designation list");
    // Takes a comma or a dot before the milliseconds, so both "00:01:02,500 -->" and "00:01:02.500
    // -->" count as captions.
    static const QRegularExpression cue(QStringLiteral("^\\s*[0-9]{2}:[0-9]{2}:[0-9]{2}[.,][0-9]{3}\\s*-->"),
                                        QRegularExpression::MultilineOption);
    if (h.startsWith(QLatin1String("webvtt")) || cue.match(h).hasMatch())
        return QStringLiteral("this is a caption file, not a designation list");
    // A line of five digits alone, such as "00012", could occur in other files, so a numbered text
    // line such as " 7  Q." must be found as well. The optional \r allows for Windows line ends.
    static const QRegularExpression page_number(QStringLiteral("^[0-9]{5}\r?$"), QRegularExpression::MultilineOption);
    static const QRegularExpression numbered_line(QStringLiteral("^ {0,2}[0-9]{1,2} {2,}\\S"),
                                                  QRegularExpression::MultilineOption);
    if (page_number.match(h).hasMatch() && numbered_line.match(h).hasMatch())
        return QStringLiteral("this is a page/line transcript, not a designation list");
    return {};
}

QString sniff_format(const QString& file_name, const QString& head)
{
    const QString name = file_name.toLower();
    // These extensions win before the content is looked at. "edl" is returned too, though
    // formats() does not offer it; not_yet_decoded() holds its refusal message.
    static const std::pair<const char*, const char*> own[] = {
        {".qhdesig", "qhdesig"}, {".ccs", "ccs"}, {".xlsx", "xlsx"}, {".json", "qhdesig"}, {".edl", "edl"},
    };
    for (const auto& [ext, id] : own) {
        if (name.endsWith(QLatin1String(ext)))
            return QString::fromLatin1(id);
    }
    if (!not_a_designation_list(head).isEmpty())
        return {};
    const QStringList columns = header_columns(head);
    // Other .csv files are claimed even without known column names; only a transcript line export
    // is turned away.
    if (name.endsWith(QLatin1String(".csv")))
        return is_transcript_line_export(columns) ? QString() : QStringLiteral("csv");
    // Any .txt file that passed the refusal above is taken as OnCue text, without looking for its
    // marker.
    if (name.endsWith(QLatin1String(".txt")))
        return QStringLiteral("oncue");
    // Looks only at the first character that is neither blank nor a byte order mark; an opening
    // brace there means JSON.
    for (const QChar c : head) {
        if (c.isSpace() || c == QChar(0xFEFF))
            continue;
        if (c == QLatin1Char('{'))
            return QStringLiteral("qhdesig");
        break;
    }
    // Reached only when the name has settled nothing, so here the content needs a positive sign:
    // the OnCue marker or chart columns.
    if (head.contains(QLatin1String("[ID=")))
        return QStringLiteral("oncue");
    if (is_chart_column_set(columns))
        return QStringLiteral("csv");
    return {};
}

} // namespace qh::designation::interchange
