/*
 * Turns a designation document into report rows and those rows into HTML text. Row builders do the
 * grouping, sorting and lookup of labels, and leave text unescaped; the HTML functions start with
 * head(), then escape cell text while writing it. The list and excerpt reports share
 * in_list_order(), the court chart groups by source key, and the objection report keeps document
 * order. Nothing is stored between calls. The helpers pass around pointers into doc.designations,
 * so the document must stay alive and unchanged until a builder returns.
 */
#include "core/engines/designation/designation_report.h"

#include "core/engines/designation/designation_keys.h"
#include "core/engines/designation/terminology.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qh::designation::report {

namespace {

const QString EM = QStringLiteral(" \u2014 ");

// BASE_CSS and TABLE_CSS are joined for the objection and list reports; CHART_CSS and EXCERPT_CSS
// are complete sheets used alone.
const char* BASE_CSS = "body{font:13px/1.4 system-ui,Arial,sans-serif;color:#111;margin:24px}";
const char* TABLE_CSS = "table{border-collapse:collapse;width:100%}th,td{border:1px solid #bbb;padding:5px 7px;"
                        "text-align:left;vertical-align:top}th{background:#f0f0f0}";
const char* CHART_CSS = "body{font:13px/1.4 system-ui,Arial,sans-serif;color:#111;margin:24px}h1{font-size:18px}"
                        "h2{font-size:15px;margin:18px 0 6px}table{border-collapse:collapse;width:100%;"
                        "margin-bottom:16px}th,td{border:1px solid #bbb;padding:5px 7px;vertical-align:top;"
                        "text-align:left}th{background:#f0f0f0}.sw{display:inline-block;width:10px;height:10px;"
                        "border:1px solid #0003;margin-right:6px;vertical-align:middle}";
const char* EXCERPT_CSS = "body{font:13px/1.5 system-ui,Arial,sans-serif;color:#111;margin:24px}"
                          ".hd{font-weight:600;margin:14px 0 4px}pre{white-space:pre-wrap;background:#f7f7f7;"
                          "border:1px solid #ddd;padding:8px 10px;margin:0;font:12px/1.5 ui-monospace,Consolas,"
                          "monospace}";

QString compact(const DesignationRecord& r) { return page_line::format_range(r.range()); }

// A key with no source in the document gives an empty name, which to_html later replaces with the
// key itself.
QString deponent_of(const DesignationDoc& doc, const QString& key)
{
    const SourceRef* s = doc.source(key);
    return s ? s->deponent : QString();
}

// Colons and blanks off either end.
QString strip_colons(const QString& text)
{
    qsizetype a = 0;
    qsizetype b = text.size();
    const auto junk = [](QChar c) { return c == QLatin1Char(':') || c == QLatin1Char(' '); };
    // Both scans stop where they meet, so text made only of junk, such as ": ", ends with a equal
    // to b and comes out empty.
    while (a < b && junk(text[a]))
        ++a;
    while (b > a && junk(text[b - 1]))
        --b;
    return text.mid(a, b - a);
}

QString grounds_labels(const QStringList& grounds)
{
    QStringList labels;
    for (const QString& g : grounds)
        labels.append(terminology::ground_label(g));
    return labels.join(QStringLiteral(", "));
}

// Dereferences parent_ref unconditionally, so callers must first check that it is set. It is
// matched against designation ids: when parent_ref is "d7" and record "d7" has excerpt number 3,
// the result is "3".
QString parent_text(const DesignationDoc& doc, const DesignationRecord& r)
{
    for (const DesignationRecord& other : doc.designations) {
        // Records without an id are passed over, or an empty parent_ref would match the first of
        // them.
        if (!other.designation_id.isEmpty() && other.designation_id == *r.parent_ref)
            return QString::number(other.excerpt_no);
    }
    // No record has this id, so the reference itself is shown.
    return *r.parent_ref;
}

QString relationship(const DesignationDoc& doc, const DesignationRecord& r)
{
    return terminology::type_label(r.designation_type) + QStringLiteral(" of #") + parent_text(doc, r);
}

// A strict ordering by excerpt number, then start page, then start line: excerpt 2 at 10:5 comes
// before excerpt 3 at 4:1, and position only decides between equal numbers. Page and line ends are
// not compared.
bool by_excerpt(const DesignationRecord* a, const DesignationRecord* b)
{
    return std::tie(a->excerpt_no, a->start_page, a->start_line) <
        std::tie(b->excerpt_no, b->start_page, b->start_line);
}

// Orders by source key first, so the records of one source stay together, then by excerpt. The
// list holds addresses of the document's own records, not copies.
QList<const DesignationRecord*> in_list_order(const DesignationDoc& doc)
{
    QList<const DesignationRecord*> out;
    for (const DesignationRecord& r : doc.designations)
        out.append(&r);
    // Stable, so records equal in source, number and start keep their document order and repeated
    // reports come out alike.
    std::stable_sort(out.begin(), out.end(), [](const DesignationRecord* a, const DesignationRecord* b) {
        if (a->source_key != b->source_key)
            return a->source_key < b->source_key;
        return by_excerpt(a, b);
    });
    return out;
}

// Accepts "#1a2B3c" but not "red", "#abc" or an empty text; to_html then leaves the swatch out and
// still writes the row.
bool is_hex_colour(const QString& c)
{
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return pattern.match(c).hasMatch();
}

// Opens the document and leaves it open for the caller to append the body; the html and body tags
// are optional in HTML. The title is escaped once and used twice. The css goes in as it is, so
// pass only the fixed sheets above.
QString head(const QString& title, const QString& css)
{
    const QString t = escape_html(title);
    return QStringLiteral("<!doctype html><meta charset='utf-8'><title>") + t + QStringLiteral("</title><style>") +
        css + QStringLiteral("</style><h1>") + t + QStringLiteral("</h1>");
}

// Cells are matched to headings by position alone, with no check on length, so a row must list its
// values in the order of the headings. Headings and cells are escaped here, and callers must pass
// them unescaped or "&" would show as "&amp;".
QString table(const QStringList& headings, const QList<QStringList>& rows)
{
    QString out = QStringLiteral("<table><tr>");
    for (const QString& h : headings)
        out += QStringLiteral("<th>") + escape_html(h) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>");
    for (const QStringList& row : rows) {
        out += QStringLiteral("<tr>");
        for (const QString& cell : row)
            out += QStringLiteral("<td>") + escape_html(cell) + QStringLiteral("</td>");
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

} // namespace

QString escape_html(const QString& text) { return text.toHtmlEscaped(); }

QStringList available_kinds(bool has_video_service)
{
    if (has_video_service)
        return ALL_KINDS;
    // Works on a copy, since ALL_KINDS is a shared constant; removal keeps the order of the other
    // kinds.
    QStringList kinds = ALL_KINDS;
    kinds.removeAll(QStringLiteral("excerpt"));
    return kinds;
}

QString default_title(const QString& kind)
{
    if (kind == QLatin1String("court"))
        return QStringLiteral("Designation Chart");
    if (kind == QLatin1String("objection"))
        return QStringLiteral("Objection Report");
    if (kind == QLatin1String("list"))
        return QStringLiteral("Designation List");
    if (kind == QLatin1String("excerpt"))
        return QStringLiteral("Excerpt Report");
    return {};
}

// Builds one chart for each source key, in the order the keys first appear in the document, and
// sorts the rows inside a chart by excerpt. Grouping uses the key and not the witness name, so two
// sources with the same deponent get separate charts.
QList<WitnessChart> court_chart(const DesignationDoc& doc, const color::Scheme& scheme)
{
    // A QHash has no dependable iteration order, so the order of first appearance is kept in a
    // list of its own.
    QStringList order;
    QHash<QString, QList<const DesignationRecord*>> groups;
    for (const DesignationRecord& r : doc.designations) {
        if (!groups.contains(r.source_key))
            order.append(r.source_key);
        groups[r.source_key].append(&r);
    }
    QList<WitnessChart> charts;
    for (const QString& key : order) {
        QList<const DesignationRecord*> records = groups.value(key);
        std::stable_sort(records.begin(), records.end(), by_excerpt);
        WitnessChart chart{deponent_of(doc, key), key, {}};
        for (const DesignationRecord* r : records) {
            ChartRow row;
            row.excerpt_no = r->excerpt_no;
            // A record without a party shows just its range, with no dash in front.
            row.designation = r->party.isEmpty() ? compact(*r) : terminology::party_label(r->party) + EM + compact(*r);

            QStringList parts;
            // Only these three types name their parent in the chart. A conditional or affirmative
            // designation with a parent_ref does not, whereas designation_list names the parent
            // for any type.
            const bool answers = r->designation_type == QLatin1String(keys::TYPE_COUNTER) ||
                r->designation_type == QLatin1String(keys::TYPE_CROSS) ||
                r->designation_type == QLatin1String(keys::TYPE_COMPLETENESS);
            if (answers && r->parent_ref)
                parts.append(relationship(doc, *r));
            QStringList responses;
            QStringList rulings;
            for (const ObjectionRec& o : r->objections) {
                // The separator is added before it is known whether both sides have text. Without
                // grounds the trailing ": " is stripped and the party stands alone; without a
                // party label the grounds stand alone; with neither, the part is empty and
                // skipped.
                const QString part = strip_colons(terminology::party_label(o.objecting_party) + QStringLiteral(": ") +
                                                  grounds_labels(o.grounds));
                if (!part.isEmpty())
                    parts.append(part);
                // Empty responses are skipped but a ruling is added for each objection, so the two
                // cells can differ in length: two objections with one answer give one response and
                // two rulings.
                if (!o.response_text.isEmpty())
                    responses.append(o.response_text);
                rulings.append(terminology::status_label(o.status));
            }
            row.objection = parts.join(QStringLiteral("; "));
            row.response = responses.join(QStringLiteral("; "));
            row.ruling = rulings.join(QStringLiteral("; "));
            row.party = r->party;
            row.designation_type = r->designation_type;
            row.objection_status = r->objection_status;
            // The colour is chosen from the stored keys, not from the labels shown, and
            // objection_status here is the record's own status rather than that of a single
            // objection.
            row.color = color::for_row({{QStringLiteral("party"), r->party},
                                        {QStringLiteral("designation_type"), r->designation_type},
                                        {QStringLiteral("objection_status"), r->objection_status},
                                        {QStringLiteral("category"), r->category},
                                        {QStringLiteral("color"), r->color}},
                                       scheme);
            chart.rows.append(row);
        }
        charts.append(chart);
    }
    return charts;
}

// Renders charts in the order given and does no sorting. A chart with an empty witness name is
// headed by its source key.
QString to_html(const QList<WitnessChart>& charts, const QString& title)
{
    QString out = head(title, QString::fromLatin1(CHART_CSS));
    for (const WitnessChart& chart : charts) {
        out += QStringLiteral("<h2>") + escape_html(chart.witness.isEmpty() ? chart.source_key : chart.witness) +
            QStringLiteral("</h2><table><tr><th>#</th>");
        // These headings follow the fixed "#" column, while the cells below are fixed as
        // designation, objection, response and ruling. A change to the column terms must be
        // matched in the cell order.
        for (const Term& column : terminology::court_chart_columns())
            out += QStringLiteral("<th>") + escape_html(column.label) + QStringLiteral("</th>");
        out += QStringLiteral("</tr>");
        for (const ChartRow& row : chart.rows) {
            // The swatch sits inside the designation cell. Its colour is escaped before the
            // apostrophe is replaced; in the reverse order the "&" of "&#39;" would be escaped
            // again.
            out += QStringLiteral("<tr><td>") + QString::number(row.excerpt_no) + QStringLiteral("</td><td>");
            // Anything but #RRGGBB could carry CSS of its own into the attribute.
            if (is_hex_colour(row.color))
                out += QStringLiteral("<span class='sw' style='background:") +
                    escape_html(row.color).replace(QLatin1Char('\''), QLatin1String("&#39;")) +
                    QStringLiteral("'></span>");
            out += escape_html(row.designation);
            for (const QString* cell : {&row.objection, &row.response, &row.ruling})
                out += QStringLiteral("</td><td>") + escape_html(*cell);
            out += QStringLiteral("</td></tr>");
        }
        out += QStringLiteral("</table>");
    }
    return out;
}

// Gives one row for each objection, so a designation with three objections fills three rows and
// one without objections does not appear. Rows follow document order.
QList<ObjectionRow> objection_report(const DesignationDoc& doc)
{
    QList<ObjectionRow> rows;
    for (const DesignationRecord& r : doc.designations) {
        for (const ObjectionRec& o : r.objections) {
            rows.append({deponent_of(doc, r.source_key), r.party, compact(r), o.objecting_party,
                         grounds_labels(o.grounds), o.response_text, terminology::status_label(o.status)});
        }
    }
    return rows;
}

QString objection_html(const QList<ObjectionRow>& rows, const QString& title)
{
    QList<QStringList> cells;
    for (const ObjectionRow& r : rows)
        cells.append({r.witness, r.offering_party, r.range, r.objecting_party, r.grounds, r.response, r.ruling});
    return head(title, QString::fromLatin1(BASE_CSS) + QString::fromLatin1(TABLE_CSS)) +
        table({u"Witness"_s, u"Offering Party"_s, u"Range"_s, u"Objecting Party"_s, u"Grounds"_s, u"Response"_s,
               u"Ruling"_s},
              cells);
}

// Gives one row for each designation, with its objections joined into a single cell.
QList<DesignationListRow> designation_list(const DesignationDoc& doc)
{
    QList<DesignationListRow> rows;
    for (const DesignationRecord* r : in_list_order(doc)) {
        QStringList objections;
        for (const ObjectionRec& o : r->objections) {
            // The text ends with the status in brackets, so stripping matters at the front: with
            // an empty party label, ": grounds (status)" becomes "grounds (status)".
            const QString text = terminology::party_label(o.objecting_party) + QStringLiteral(": ") +
                grounds_labels(o.grounds) + QStringLiteral(" (") + terminology::status_label(o.status) +
                QStringLiteral(")");
            objections.append(strip_colons(text));
        }
        // Values are positional and must follow the field order of DesignationListRow. The
        // parent_ref check also guards relationship(), which needs it set.
        rows.append({deponent_of(doc, r->source_key), r->excerpt_no, terminology::party_label(r->party),
                     terminology::type_label(r->designation_type), compact(*r),
                     r->parent_ref ? relationship(doc, *r) : QString(), objections.join(QStringLiteral("; "))});
    }
    return rows;
}

QString designation_list_html(const QList<DesignationListRow>& rows, const QString& title)
{
    QList<QStringList> cells;
    for (const DesignationListRow& r : rows)
        cells.append(
            {r.witness, QString::number(r.excerpt_no), r.party, r.type, r.range, r.relationship, r.objections});
    return head(title, QString::fromLatin1(BASE_CSS) + QString::fromLatin1(TABLE_CSS)) +
        table({u"Witness"_s, u"#"_s, u"Party"_s, u"Type"_s, u"Range"_s, u"Relationship"_s, u"Objection(s)"_s}, cells);
}

// A designation whose id is not in texts still gets a row, with empty text.
QList<ExcerptRow> excerpt_report(const DesignationDoc& doc, const QHash<QString, QString>& texts)
{
    QList<ExcerptRow> rows;
    for (const DesignationRecord* r : in_list_order(doc)) {
        rows.append({deponent_of(doc, r->source_key), r->excerpt_no, terminology::party_label(r->party), compact(*r),
                     texts.value(r->designation_id)});
    }
    return rows;
}

// Takes the document rather than finished rows and builds them itself, in list order. The text
// goes into a pre element whose style keeps its line breaks and wraps long lines.
QString excerpt_html(const DesignationDoc& doc, const QHash<QString, QString>& texts, const QString& title)
{
    QString out = head(title, QString::fromLatin1(EXCERPT_CSS));
    for (const ExcerptRow& r : excerpt_report(doc, texts)) {
        out += QStringLiteral("<div class='hd'>#") + QString::number(r.excerpt_no) + EM + escape_html(r.party) + EM +
            escape_html(r.range) + EM + escape_html(r.witness) + QStringLiteral("</div><pre>") + escape_html(r.text) +
            QStringLiteral("</pre>");
    }
    return out;
}

} // namespace qh::designation::report
