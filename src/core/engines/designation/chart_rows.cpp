/*
 * Converts between a designation document and chart rows, and lists what an export would lose.
 * to_rows flattens a designation into named cells. from_rows and from_table go the other way: both
 * fold the column names, refuse a transcript export, and then hand append_record a lookup that
 * returns a cell's text. Since append_record alone interprets cells, the two readers differ just
 * in how they find a cell. dropped_fields compares a document with default-built objects and
 * shares no state with the rest.
 */
#include "core/engines/designation/chart_rows.h"

#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/grounds.h"
#include "core/engines/designation/terminology.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <limits>

namespace qh::designation::interchange {

namespace {

// Optionally signed decimal integer, else none.
std::optional<qint64> integer_text(const QString& raw, qint64 lo, qint64 hi)
{
    const QStringView t = QStringView(raw).trimmed();
    // Sign and ASCII digits only, read by hand: thousands of cells per file.
    const bool negative = !t.isEmpty() && t.front() == QLatin1Char('-');
    // Index of the first digit: 1 after a sign, else 0. Empty text or a lone sign then fails the
    // check below.
    qsizetype i = !t.isEmpty() && (negative || t.front() == QLatin1Char('+')) ? 1 : 0;
    if (i >= t.size())
        return std::nullopt;
    // Accumulated negative, so the most negative value fits.
    qint64 n = 0;
    constexpr qint64 floor = std::numeric_limits<qint64>::min();
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests for overflow before it can happen. The division rounds towards zero, so with digit
        // 8 the limit is -922337203685477580, from which the next step lands exactly on floor;
        // with digit 9 the limit is -922337203685477579 and the same n is refused.
        if (n < (floor + digit) / 10)
            return std::nullopt;
        n = n * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart in 64 bits, so negating it would overflow.
        if (n == floor)
            return std::nullopt;
        n = -n;
    }
    if (n < lo || n > hi)
        return std::nullopt;
    return n;
}

// Text that is empty, not a whole number or outside the range of int gives 0, so a bad page or
// line cell does not stop the import.
int int_or_zero(const QString& raw)
{
    return int(integer_text(raw, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).value_or(0));
}

// Expects folded names. Either start_page alone or witness together with party marks a chart.
bool is_chart_column_set(const QSet<QString>& names)
{
    return names.contains(QStringLiteral("start_page")) ||
        (names.contains(QStringLiteral("witness")) && names.contains(QStringLiteral("party")));
}

// A column the row lacks gives an invalid QVariant, whose text is empty; append_record relies on
// that.
QString text(const QVariantMap& row, const char* name) { return row.value(QLatin1String(name)).toString(); }

} // namespace

const QStringList& chart_columns() { return terminology::chart_csv_columns(); }

QList<ChartRow> to_rows(const DesignationDoc& doc, const QString& verbosity)
{
    const bool pl_only = verbosity == QLatin1String("pl_only");
    // Checked before any row is built, so an unknown verbosity throws even for an empty document.
    if (!pl_only && verbosity != QLatin1String("full"))
        throw std::invalid_argument("unknown chart verbosity");
    QList<ChartRow> rows;
    rows.reserve(doc.designations.size());
    for (const DesignationRecord& r : doc.designations) {
        // May be null when the key matches no source; the witness cell is then left empty.
        const SourceRef* src = doc.source(r.source_key);
        const QString witness = src ? src->deponent : QString();
        ChartRow row;
        if (pl_only) {
            row[QStringLiteral("witness")] = witness;
            row[QStringLiteral("party")] = r.party;
            row[QStringLiteral("start_page")] = r.start_page;
            row[QStringLiteral("start_line")] = r.start_line;
            row[QStringLiteral("end_page")] = r.end_page;
            row[QStringLiteral("end_line")] = r.end_line;
            rows.append(row);
            continue;
        }
        // Points into the document, which is const here, so it stays valid while the row is
        // filled. Null means no objection, and the objection cells below are then empty apart from
        // the flag.
        const ObjectionRec* first = r.objections.isEmpty() ? nullptr : &r.objections.first();
        row[QStringLiteral("witness")] = witness;
        row[QStringLiteral("source_id")] = r.source_key;
        row[QStringLiteral("excerpt_no")] = r.excerpt_no;
        row[QStringLiteral("party")] = r.party;
        row[QStringLiteral("role")] = r.designation_type;
        row[QStringLiteral("counter_of")] = r.parent_ref.value_or(QString());
        row[QStringLiteral("start_page")] = r.start_page;
        row[QStringLiteral("start_line")] = r.start_line;
        row[QStringLiteral("end_page")] = r.end_page;
        row[QStringLiteral("end_line")] = r.end_line;
        // A missing time becomes empty text and not 0, because 0 ms is itself a valid time;
        // integer_text turns the empty text back into no value.
        row[QStringLiteral("start_ms")] = r.start_ms ? QVariant(*r.start_ms) : QVariant(QString());
        row[QStringLiteral("end_ms")] = r.end_ms ? QVariant(*r.end_ms) : QVariant(QString());
        // append_record reads the other objection cells just when this flag says yes, so it has to
        // agree with them.
        row[QStringLiteral("objection")] = first ? QStringLiteral("Y") : QStringLiteral("N");
        row[QStringLiteral("objection_basis")] = first ? grounds::format_grounds(first->grounds) : QString();
        row[QStringLiteral("objecting_party")] = first ? first->objecting_party : QString();
        row[QStringLiteral("response")] = first ? first->response_text : QString();
        row[QStringLiteral("ruling")] = first ? first->status : QString();
        row[QStringLiteral("category")] = r.category;
        row[QStringLiteral("color")] = r.color;
        row[QStringLiteral("label")] = r.label;
        row[QStringLiteral("notes")] = r.notes;
        rows.append(row);
    }
    return rows;
}

namespace {

// The cells a designation is read from, by folded column name.
enum class Cell {
    witness,
    source_id,
    objection,
    objecting_party,
    objection_basis,
    response,
    ruling,
    designation_id,
    excerpt_no,
    start_page,
    start_line,
    end_page,
    end_line,
    party,
    role,
    counter_of,
    start_ms,
    end_ms,
    category,
    color,
    label,
    notes,
};
// Depends on notes staying the last enumerator; it sizes CELL_NAMES and the candidate lists of
// from_table.
constexpr int CELL_COUNT = int(Cell::notes) + 1;

// Indexed by Cell, so the order must match the enumerators exactly. The names are lower case
// because they are looked up among folded column names.
const char* const CELL_NAMES[CELL_COUNT] = {
    "witness",  "source_id",      "objection",  "objecting_party", "objection_basis", "response",
    "ruling",   "designation_id", "excerpt_no", "start_page",      "start_line",      "end_page",
    "end_line", "party",          "role",       "counter_of",      "start_ms",        "end_ms",
    "category", "color",          "label",      "notes",
};

// The header is the contract: a transcript's line export would otherwise
// give one empty designation per line.
void refuse_transcript_export(const QSet<QString>& names)
{
    // The text column alone is not enough; line or speaker must be there too. A set that also
    // qualifies as a chart is let through.
    const bool transcript_like = names.contains(QStringLiteral("text")) &&
        (names.contains(QStringLiteral("line")) || names.contains(QStringLiteral("speaker")));
    if (!transcript_like || is_chart_column_set(names))
        return;
    QStringList sorted(names.begin(), names.end());
    // A QSet has no fixed order, so sorting keeps the message the same from run to run. It quotes
    // at most six names.
    std::sort(sorted.begin(), sorted.end());
    QStringList shown;
    for (const QString& n : sorted.mid(0, 6))
        shown.append(QLatin1Char('\'') + n + QLatin1Char('\''));
    throw InterchangeError(QStringLiteral("transcript_export"),
                           QStringLiteral("these rows are a transcript line export, not a designation chart "
                                          "(columns: [%1])")
                               .arg(shown.join(QStringLiteral(", "))));
}

// One designation from a row; `cell` gives the row's text of a column, empty
// when the row lacks it.
template <typename CellText>
void append_record(DesignationDoc& doc, QSet<QString>& seen_sources, bool has_id_column, const CellText& cell)
{
    DesignationRecord r;
    r.source_key = cell(Cell::source_id).trimmed();
    // The first row with a given source key creates the source and settles its deponent; a
    // different witness in a later row of that source is ignored. A row without a key creates no
    // source, but its designation is still added.
    if (!r.source_key.isEmpty() && !seen_sources.contains(r.source_key)) {
        seen_sources.insert(r.source_key);
        SourceRef s;
        s.source_key = r.source_key;
        s.deponent = cell(Cell::witness).trimmed();
        doc.sources.append(s);
    }
    // Compared trimmed and in lower case, so " Yes " counts. Other text, blank included, means no
    // objection, and the row's objection cells are then not read.
    const QString flag = cell(Cell::objection).trimmed().toLower();
    if (flag == QLatin1String("y") || flag == QLatin1String("yes") || flag == QLatin1String("true") ||
        flag == QLatin1String("1")) {
        ObjectionRec o;
        o.objecting_party = cell(Cell::objecting_party);
        o.grounds = grounds::parse_grounds(cell(Cell::objection_basis));
        o.response_text = cell(Cell::response);
        const QString ruling = cell(Cell::ruling).trimmed().toLower();
        // An empty cell keeps the default status of ObjectionRec and does not blank it.
        if (!ruling.isEmpty())
            o.status = ruling;
        r.objections.append(o);
    }
    // The flag concerns the whole table: once the column exists, a row without the cell gets an
    // empty id.
    if (has_id_column)
        r.designation_id = cell(Cell::designation_id);
    r.excerpt_no = int_or_zero(cell(Cell::excerpt_no));
    r.start_page = int_or_zero(cell(Cell::start_page));
    r.start_line = int_or_zero(cell(Cell::start_line));
    r.end_page = int_or_zero(cell(Cell::end_page));
    r.end_line = int_or_zero(cell(Cell::end_line));
    r.party = cell(Cell::party);
    const QString role = cell(Cell::role).trimmed();
    // As with the ruling, a blank role leaves the record's default type in place.
    if (!role.isEmpty())
        r.designation_type = role;
    const QString parent = cell(Cell::counter_of).trimmed();
    // Left unset when blank, so "no parent" stays distinct from a parent with an empty name.
    if (!parent.isEmpty())
        r.parent_ref = parent;
    const qint64 lo = std::numeric_limits<qint64>::min();
    const qint64 hi = std::numeric_limits<qint64>::max();
    // Unlike pages and lines, an unreadable time stays absent and does not become 0.
    r.start_ms = integer_text(cell(Cell::start_ms), lo, hi);
    r.end_ms = integer_text(cell(Cell::end_ms), lo, hi);
    r.category = cell(Cell::category);
    r.color = cell(Cell::color);
    r.label = cell(Cell::label);
    r.notes = cell(Cell::notes);
    doc.designations.append(std::move(r));
}

} // namespace

DesignationDoc from_rows(const QList<ChartRow>& raw_rows)
{
    // Column names compare trimmed and lower-cased; rows share their names,
    // so each distinct name is folded once and rows whose names need no
    // folding are used as they are.
    QHash<QString, QString> folded;
    QSet<QString> names;
    bool all_plain = true;
    for (const ChartRow& raw : raw_rows)
        for (auto it = raw.begin(); it != raw.end(); ++it) {
            // The cache is keyed by the name as written, so "Party" and "party" are folded
            // separately but add one entry to names.
            if (folded.contains(it.key()))
                continue;
            const QString name = it.key().trimmed().toLower();
            folded.insert(it.key(), name);
            names.insert(name);
            all_plain = all_plain && name == it.key();
        }
    QList<QVariantMap> renamed;
    // When folding changes no name, this copy of the rows is skipped.
    if (!all_plain) {
        renamed.reserve(raw_rows.size());
        for (const ChartRow& raw : raw_rows) {
            QVariantMap row;
            // QVariantMap iterates in key order, so when two names fold to one, the later in that
            // order wins: of "Party" and "party", the lower-case one. from_table copies this rule.
            for (auto it = raw.begin(); it != raw.end(); ++it)
                row.insert(folded.value(it.key()), it.value());
            renamed.append(row);
        }
    }
    const QList<QVariantMap>& rows = all_plain ? raw_rows : renamed;
    // Runs on the folded names and before any record is built, so a refused table leaves nothing
    // half made.
    refuse_transcript_export(names);

    DesignationDoc doc;
    QSet<QString> seen_sources;
    const bool has_id_column = names.contains(QStringLiteral("designation_id"));
    for (const QVariantMap& row : rows)
        append_record(doc, seen_sources, has_id_column, [&row](Cell c) { return text(row, CELL_NAMES[int(c)]); });
    return doc;
}

DesignationDoc from_table(const QStringList& header, const QList<QStringList>& records)
{
    // What from_rows would see of these records as rows: a column counts
    // once some record reaches it, and where several columns fold to one
    // name a record takes the one whose name sorts last (the later column
    // among equal names), as a row keyed by name keeps it.
    qsizetype width = 0;
    // A heading that no record reaches does not count: with 21 headings and a longest record of 5
    // cells, width is 5. With no records it is 0, and names stays empty.
    for (const QStringList& values : records)
        width = std::max(width, std::min(values.size(), header.size()));
    QSet<QString> names;
    // For each cell, the columns that can supply it, from lowest to highest priority.
    QList<QList<qsizetype>> candidates(CELL_COUNT);
    QList<qsizetype> order(width);
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Sorts by the name as written, before folding. The sort has to be stable so that columns with
    // equal names keep their order and the later one has priority.
    std::stable_sort(order.begin(), order.end(),
                     [&header](qsizetype a, qsizetype b) { return header.at(a) < header.at(b); });
    for (const qsizetype column : order) {
        const QString name = header.at(column).trimmed().toLower();
        names.insert(name);
        for (int c = 0; c < CELL_COUNT; ++c)
            if (name == QLatin1String(CELL_NAMES[c]))
                candidates[c].append(column);
    }
    refuse_transcript_export(names);

    DesignationDoc doc;
    doc.designations.reserve(records.size());
    QSet<QString> seen_sources;
    const bool has_id_column = names.contains(QStringLiteral("designation_id"));
    for (const QStringList& values : records)
        append_record(doc, seen_sources, has_id_column, [&](Cell c) {
            const QList<qsizetype>& columns = candidates.at(int(c));
            // Walks from the highest priority down and skips columns beyond a short record. With
            // headings "Party" and "party", a record of two cells uses the second and a record of
            // one cell uses the first. An empty cell that exists still counts as found.
            for (auto it = columns.crbegin(); it != columns.crend(); ++it)
                if (*it < values.size())
                    return values.at(*it);
            return QString();
        });
    return doc;
}

// Tells whether a field would be lost, not how often. A format id outside the two groups gives an
// empty list.
QStringList dropped_fields(const DesignationDoc& doc, const QString& format_id)
{
    const bool chart = format_id == QLatin1String("csv") || format_id == QLatin1String("xlsx");
    const bool oncue = format_id == QLatin1String("oncue") || format_id == QLatin1String("ccs");
    if (!chart && !oncue)
        return {};

    // Default-built objects serve as the baseline, so a changed default in those types is followed
    // here without an edit.
    const DesignationDoc defaults;
    const DesignationRecord plain;
    const ObjectionRec plain_objection;
    QStringList out;
    // Adds a name once, at its first loss, so the list follows the order of the checks. Names such
    // as ruling_by are tested for both the designation and its objection.
    const auto note = [&out](const char* field, bool dropped) {
        if (dropped && !out.contains(QLatin1String(field)))
            out.append(QString::fromLatin1(field));
    };

    note("format", doc.format != defaults.format);
    note("version", doc.version != defaults.version);
    note("case", !doc.case_info.isEmpty());
    note("exchange", !doc.exchange.isEmpty());
    for (const SourceRef& s : doc.sources) {
        note("media_path", !s.media_path.isEmpty());
        note("container", !s.container.isEmpty());
        note("sync_kind", !s.sync_kind.isEmpty());
        note("embedded_sync", !s.embedded_sync.isEmpty());
        // For these formats a key containing white space is reported; for the charts it is not.
        if (oncue)
            note("source_key", s.source_key.contains(QRegularExpression(QStringLiteral("\\s"))));
    }
    for (const DesignationRecord& r : doc.designations) {
        note("designation_id", !r.designation_id.isEmpty());
        note("sealed", r.sealed != plain.sealed);
        note("exchange_round", r.exchange_round != plain.exchange_round);
        note("objection_status", r.objection_status != plain.objection_status);
        note("ruling_by", !r.ruling_by.isEmpty());
        if (chart) {
            // The chart has room for one objection, so a second one is a loss. The loop below then
            // looks at the first alone, and mid gives an empty list when there is none.
            note("objections", r.objections.size() > 1);
            for (const ObjectionRec& o : r.objections.mid(0, 1)) {
                note("basis_text", !o.basis_text.isEmpty());
                note("sub_range", o.sub_range.has_value());
                note("ruling_by", !o.ruling_by.isEmpty());
                note("ruling_ts", o.ruling_ts != plain_objection.ruling_ts);
                note("ruling_note", !o.ruling_note.isEmpty());
            }
        } else {
            // These fields have chart columns, so they are reported just for the other two
            // formats.
            note("excerpt_no", r.excerpt_no != plain.excerpt_no);
            note("party", !r.party.isEmpty());
            note("designation_type", r.designation_type != plain.designation_type);
            note("parent_ref", r.parent_ref.has_value());
            note("start_ms", r.start_ms.has_value());
            note("end_ms", r.end_ms.has_value());
            note("category", !r.category.isEmpty());
            note("color", !r.color.isEmpty());
            note("label", !r.label.isEmpty());
            note("notes", !r.notes.isEmpty());
            note("objections", !r.objections.isEmpty());
        }
    }
    return out;
}

} // namespace qh::designation::interchange
