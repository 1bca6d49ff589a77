/*
 * Keeps designations, their objections and the colour scheme as rows of three SQLite tables. Each
 * operation first asks the case connection for an open case and, without one, does nothing or
 * answers empty. Writers call notify_write() only after their statement has run, so one that
 * throws gives no notice. Whole designations go through one upsert, shared by add_designation()
 * and RowWriter, while edits of single columns go through partial_update() with a list of allowed
 * names. Reads answer untyped rows, typed records or sets of ids.
 */
#include "core/storage/designation_store.h"

#include "core/engines/designation/designation_row.h"
#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "core/storage/storage_error.h"
#include "core/storage/store_values.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Seconds since the epoch, with the milliseconds as a fraction: 1500 ms give 1.5.
double now_seconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// An absent number becomes an invalid QVariant, which keeps it distinct from a real 0.
QVariant opt(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

// The columns set_designation_fields() may change. The ids, the source, the range and created_ts
// are left out, as these have their own methods or are set with the whole row. The names end up in
// SQL text, so each must be a real column. The list is allocated once and not destroyed, so it
// stays usable while other statics are torn down.
const QStringList& DesignationStore::DESIGNATION_FIELDS()
{
    static const QStringList* fields = new QStringList{QStringLiteral("color"),
                                                       QStringLiteral("label"),
                                                       QStringLiteral("notes"),
                                                       QStringLiteral("party"),
                                                       QStringLiteral("sealed"),
                                                       QStringLiteral("category"),
                                                       QStringLiteral("ruling_by"),
                                                       QStringLiteral("excerpt_no"),
                                                       QStringLiteral("source_key"),
                                                       QStringLiteral("end_trim_ms"),
                                                       QStringLiteral("sync_status"),
                                                       QStringLiteral("start_trim_ms"),
                                                       QStringLiteral("exchange_round"),
                                                       QStringLiteral("designation_type"),
                                                       QStringLiteral("objection_status"),
                                                       QStringLiteral("parent_designation_id")};
    return *fields;
}

// The columns update_objection() may change. Without designation_id among them, an objection
// cannot be moved to another designation this way; created_ts is fixed as well.
const QStringList& DesignationStore::OBJECTION_FIELDS()
{
    static const QStringList* fields = new QStringList{
        QStringLiteral("status"),         QStringLiteral("grounds"),        QStringLiteral("ruling_by"),
        QStringLiteral("ruling_ts"),      QStringLiteral("basis_text"),     QStringLiteral("ruling_note"),
        QStringLiteral("sub_end_line"),   QStringLiteral("sub_end_page"),   QStringLiteral("response_text"),
        QStringLiteral("sub_start_line"), QStringLiteral("sub_start_page"), QStringLiteral("objecting_party")};
    return *fields;
}

namespace {

// A row that exists is rewritten where it stands (its place among equal
// times kept), not deleted and appended.
constexpr const char* UPSERT_DESIGNATION =
    "INSERT INTO designations (designation_id, source_id, start_page, start_line, end_page,"
    " end_line, start_ms, end_ms, label, created_ts, party, designation_type, parent_designation_id,"
    " category, color, exchange_round, excerpt_no, notes, objection_status, ruling_by, sealed,"
    " source_key, sync_status, start_trim_ms, end_trim_ms)"
    " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"
    " ON CONFLICT(designation_id) DO UPDATE SET source_id=excluded.source_id,"
    " start_page=excluded.start_page, start_line=excluded.start_line, end_page=excluded.end_page,"
    " end_line=excluded.end_line, start_ms=excluded.start_ms, end_ms=excluded.end_ms,"
    " label=excluded.label, created_ts=excluded.created_ts, party=excluded.party,"
    " designation_type=excluded.designation_type,"
    " parent_designation_id=excluded.parent_designation_id, category=excluded.category,"
    " color=excluded.color, exchange_round=excluded.exchange_round, excerpt_no=excluded.excerpt_no,"
    " notes=excluded.notes, objection_status=excluded.objection_status, ruling_by=excluded.ruling_by,"
    " sealed=excluded.sealed, source_key=excluded.source_key, sync_status=excluded.sync_status,"
    " start_trim_ms=excluded.start_trim_ms, end_trim_ms=excluded.end_trim_ms";

// UTF-8 of `text` into `out`, reusing its storage: most cells are ASCII.
void utf8_into(QStringView text, QByteArray& out)
{
    // Assumes one byte per UTF-16 unit, which holds for ASCII. The first unit from 0x80 up drops
    // the copy and converts the whole text: "café" stops at index 3 and becomes 5 bytes.
    const qsizetype n = text.size();
    out.resize(n);
    char* d = out.data();
    const char16_t* src = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (src[i] >= 0x80) {
            out = text.toUtf8();
            return;
        }
        d[i] = char(src[i]);
    }
}

// Binds one whole row by position. Text goes through `scratch`, which must
// outlive the step: one buffer per text column, reused row after row.
void bind_designation(SqliteStatement& st, DesignationStore::TextScratch& scratch, const QString& designation_id,
                      const QString& source_id, qint64 start_page, qint64 start_line, qint64 end_page, qint64 end_line,
                      qint64 start_ms, qint64 end_ms, const DesignationStore::Designation& f)
{
    // The calls below follow the column order of UPSERT_DESIGNATION, 25 placeholders in all. A new
    // column has to be added to its column list, its placeholders, its update list and here, at
    // the same position. Up to 13 of the columns are text, and the scratch needs a buffer for
    // each.
    int at = 0;
    std::size_t text_at = 0;
    const auto text = [&](const QString& v) {
        // `text_at` counts text columns only, while `at` counts every placeholder: the label is
        // placeholder 9 but uses buffer 2.
        QByteArray& buffer = scratch.at(text_at++);
        utf8_into(v, buffer);
        st.bind_text_static(++at, buffer);
    };
    const auto integer = [&](qint64 v) { st.bind_int64(++at, v); };
    text(designation_id);
    text(source_id);
    integer(start_page);
    integer(start_line);
    integer(end_page);
    integer(end_line);
    integer(start_ms);
    integer(end_ms);
    text(f.label);
    // The upsert copies created_ts too, so rewriting an existing row without one gives it the
    // current time. Pass the old value to keep it.
    st.bind_double(++at, f.created_ts.value_or(now_seconds()));
    text(f.party);
    text(f.designation_type);
    // A designation without a parent stores NULL, not an empty text. That branch uses up a
    // placeholder but no buffer, so the category then lands in buffer 5 instead of 6.
    if (f.parent_designation_id)
        text(*f.parent_designation_id);
    else
        st.bind_null(++at);
    text(f.category);
    text(f.color);
    integer(f.exchange_round);
    integer(f.excerpt_no);
    text(f.notes);
    text(f.objection_status);
    text(f.ruling_by);
    integer(f.sealed ? 1 : 0);
    text(f.source_key);
    text(f.sync_status);
    // A negative trim is stored as 0: -250 becomes 0, 400 stays 400.
    integer(std::max<qint64>(0, f.start_trim_ms));
    integer(std::max<qint64>(0, f.end_trim_ms));
}

} // namespace

// Ids and range come from the arguments; the same fields inside `f` are not read. An id that is
// already stored has its row overwritten in every column.
void DesignationStore::add_designation(const QString& designation_id, const QString& source_id, qint64 start_page,
                                       qint64 start_line, qint64 end_page, qint64 end_line, qint64 start_ms,
                                       qint64 end_ms, const Designation& f)
{
    if (!m_db.require_project())
        return;
    // Declared before the statement and so destroyed after it: the bound text stays valid for the
    // statement's whole life.
    TextScratch scratch;
    SqliteStatement st = m_db.project_conn()->prepare(UPSERT_DESIGNATION);
    bind_designation(st, scratch, designation_id, source_id, start_page, start_line, end_page, end_line, start_ms,
                     end_ms, f);
    st.run();
    m_db.notify_write();
}

void DesignationStore::add_designation(const Designation& r)
{
    // A record without times is stored with 0 for each missing one.
    add_designation(r.designation_id, r.source_id, r.start_page, r.start_line, r.end_page, r.end_line,
                    r.start_ms.value_or(0), r.end_ms.value_or(0), r);
}

DesignationStore::RowWriter::RowWriter(DesignationStore& store) : m_store(store) {}

DesignationStore::RowWriter::~RowWriter() = default;

void DesignationStore::RowWriter::write(const Designation& r)
{
    if (!m_store.m_db.require_project())
        return;
    // Prepared at the first row and then reused, so a long batch compiles the SQL once. A
    // statement belongs to the connection it was prepared on, so a writer must not be kept while
    // the open case changes.
    if (!m_statement)
        m_statement.emplace(m_store.m_db.project_conn()->prepare(UPSERT_DESIGNATION));
    bind_designation(*m_statement, m_text, r.designation_id, r.source_id, r.start_page, r.start_line, r.end_page,
                     r.end_line, r.start_ms.value_or(0), r.end_ms.value_or(0), r);
    // Reset at once, so no statement is left mid-way when the caller commits;
    // the bindings stay, every one is bound again for the next row.
    struct Rewind
    {
        // Done in a destructor so that the statement is also reset when run() throws.
        SqliteStatement& st;
        ~Rewind() { st.rewind(); }
    } rewind{*m_statement};
    m_statement->run();
    m_store.m_db.notify_write();
}

// Replaces the whole range. The two times are sorted, so 9000 and 4000 are stored as 4000 and
// 9000; pages and lines are stored as passed. An id with no row changes nothing, though the owner
// is still notified.
void DesignationStore::update_designation_range(const QString& designation_id, qint64 start_page, qint64 start_line,
                                                qint64 end_page, qint64 end_line, qint64 start_ms, qint64 end_ms)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()
        ->prepare("UPDATE designations SET start_page=?, start_line=?, end_page=?, end_line=?, start_ms=?, end_ms=?"
                  " WHERE designation_id=?")
        .bind_all({start_page, start_line, end_page, end_line, std::min(start_ms, end_ms), std::max(start_ms, end_ms),
                   designation_id})
        .run();
    m_db.notify_write();
}

// Moves the times only, sorted in the same way; the cited pages and lines stay.
void DesignationStore::update_designation(const QString& designation_id, qint64 start_ms, qint64 end_ms)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()
        ->prepare("UPDATE designations SET start_ms=?, end_ms=? WHERE designation_id=?")
        .bind_all({std::min(start_ms, end_ms), std::max(start_ms, end_ms), designation_id})
        .run();
    m_db.notify_write();
}

// Moves the end and leaves the start alone. The stored start is not consulted, so the caller has
// to pass an end that does not precede it.
void DesignationStore::set_designation_end(const QString& designation_id, qint64 end_page, qint64 end_line,
                                           qint64 end_ms)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()
        ->prepare("UPDATE designations SET end_page=?, end_line=?, end_ms=? WHERE designation_id=?")
        .bind_all({end_page, end_line, end_ms, designation_id})
        .run();
    m_db.notify_write();
}

// Shared by the two field editors. All keys are checked before anything is written, so one unknown
// key rejects the whole edit with a StorageError. The check for an open case comes first, so
// without one even unknown keys pass silently. `table` and `key_column` are put into the SQL text
// and must be constants of this code; the values are bound.
void DesignationStore::partial_update(const char* table, const char* key_column, const QString& id,
                                      const QVariantMap& fields, const QStringList& allowed, const char* what)
{
    if (!m_db.require_project())
        return;
    QStringList unknown;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            unknown.append(it.key());
    }
    if (!unknown.isEmpty()) {
        unknown.sort();
        throw StorageError(
            QStringLiteral("invalid_argument"),
            QStringLiteral("unknown %1 field(s): %2").arg(QLatin1String(what), unknown.join(QStringLiteral(", "))));
    }
    const auto kept = store_values::keep_allowed(fields, allowed);
    // An empty field map ends here, with no statement and no notice.
    if (kept.isEmpty())
        return;
    const QByteArray sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                               .arg(QLatin1String(table), store_values::assignments(kept), QLatin1String(key_column))
                               .toUtf8();
    auto st = m_db.project_conn()->prepare(sql.constData());
    int i = 1;
    // Values are bound in the order of `kept`, the list the SET part was built from, and the id
    // comes last: with two fields they take 1 and 2, the id takes 3.
    for (const auto& entry : kept)
        st.bind(i++, entry.second);
    st.bind(i, id);
    st.run();
    m_db.notify_write();
}

void DesignationStore::set_designation_fields(const QString& designation_id, const QVariantMap& fields)
{
    partial_update("designations", "designation_id", designation_id, fields, DESIGNATION_FIELDS(), "designation");
}

QVariantList DesignationStore::get_designations(const QString& source_id, bool with_objections) const
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    QVariantList rows;
    // An empty source id means all sources, not the rows whose source is empty;
    // designation_ids_without_source() finds those. Rows with equal start times follow their
    // rowid, which the upsert leaves unchanged when it rewrites a row.
    if (source_id.isEmpty()) {
        rows = conn.prepare("SELECT * FROM designations ORDER BY start_ms, rowid").all_rows();
    } else {
        auto st = conn.prepare("SELECT * FROM designations WHERE source_id=? ORDER BY start_ms, rowid");
        st.bind(1, source_id);
        rows = st.all_rows();
    }
    if (with_objections) {
        // Costs one more query per designation. toMap() gives a copy, so the extended row has to
        // be assigned back into the list.
        for (QVariant& v : rows) {
            QVariantMap row = v.toMap();
            row.insert(QStringLiteral("objections"),
                       get_objections(row.value(QStringLiteral("designation_id")).toString()));
            v = row;
        }
    }
    return rows;
}

namespace {

// Takes the statement by value, so callers can pass a freshly prepared one straight in. Order and
// duplicates are lost in the set.
QSet<QString> first_column(SqliteStatement st)
{
    QSet<QString> out;
    while (st.step())
        out.insert(st.column(0).toString());
    return out;
}

} // namespace

QSet<QString> DesignationStore::designation_ids() const
{
    if (!m_db.require_project())
        return {};
    return first_column(m_db.project_conn()->prepare("SELECT designation_id FROM designations"));
}

QSet<QString> DesignationStore::designation_ids_without_source() const
{
    if (!m_db.require_project())
        return {};
    // Matches an empty text only; in SQL a NULL source would not compare equal to it.
    return first_column(m_db.project_conn()->prepare("SELECT designation_id FROM designations WHERE source_id=''"));
}

QList<DesignationStore::Citation> DesignationStore::designation_citations() const
{
    if (!m_db.require_project())
        return {};
    // Reads just the cited columns by position, without building a map per row. The SELECT order,
    // the column numbers in the append below and the field order of Citation must agree. Rows come
    // in rowid order, not by time.
    SqliteStatement st = m_db.project_conn()->prepare(
        "SELECT designation_id, source_id, start_page, start_line, end_page, end_line, party, designation_type"
        " FROM designations ORDER BY rowid");
    const auto text = [&st](int column) {
        // column_text() gives a view, so the bytes are copied into a QString before the next step.
        const QByteArrayView v = st.column_text(column);
        return QString::fromUtf8(v.data(), v.size());
    };
    const auto number = [&st](int column) { return int(st.column_int64(column)); };
    QList<Citation> out;
    while (st.step())
        out.append({text(0), text(1), number(2), number(3), number(4), number(5), text(6), text(7)});
    return out;
}

QSet<QString> DesignationStore::designation_ids_with_objections() const
{
    if (!m_db.require_project())
        return {};
    // Read from the objections alone. As delete_designation() leaves those in place, the set can
    // hold ids whose designation is gone.
    return first_column(m_db.project_conn()->prepare("SELECT DISTINCT designation_id FROM objections"));
}

std::optional<QVariantMap> DesignationStore::get_designation(const QString& designation_id) const
{
    if (!m_db.require_project())
        return std::nullopt;
    auto st = m_db.project_conn()->prepare("SELECT * FROM designations WHERE designation_id=?");
    st.bind(1, designation_id);
    // One row at most: the upsert's conflict clause needs designation_id to be unique.
    const QVariantList rows = st.all_rows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.front().toMap();
}

qint64 DesignationStore::max_excerpt_no(const QString& source_id) const
{
    if (!m_db.require_project())
        return 0;
    // MAX over no rows is NULL, which COALESCE turns into 0. Numbers 3 and 7 answer 7, and a
    // source without designations answers 0, the same as no open case.
    auto st = m_db.project_conn()->prepare("SELECT COALESCE(MAX(excerpt_no), 0) FROM designations WHERE source_id=?");
    st.bind(1, source_id);
    return st.scalar().toLongLong();
}

QList<DesignationStore::Designation> DesignationStore::designation_records(const QString& source_id) const
{
    QList<Designation> out;
    // Goes through get_designations(), so the order is the same and an empty source id again means
    // all sources.
    for (const QVariant& v : get_designations(source_id))
        out.append(qh::designation::designation_row::from_row(v.toMap()));
    return out;
}

void DesignationStore::delete_designation(const QString& designation_id)
{
    if (!m_db.require_project())
        return;
    // Only the row goes: objections and rulings are the parties' record and
    // stay in the file, as do the counter-designations that answer it.
    m_db.project_conn()->prepare("DELETE FROM designations WHERE designation_id=?").bind(1, designation_id).run();
    m_db.notify_write();
}

int DesignationStore::reassign_designations(const QString& from_source_id, const QString& to_source_id)
{
    if (!m_db.require_project())
        return 0;
    // An empty `from` would sweep up every designation that has no source, and an empty `to` would
    // strip the source from those moved. Equal ids leave nothing to move, so no notice is given
    // either.
    if (from_source_id.isEmpty() || to_source_id.isEmpty() || from_source_id == to_source_id)
        return 0;
    auto st = m_db.project_conn()->prepare("UPDATE designations SET source_id=? WHERE source_id=?");
    st.bind(1, to_source_id).bind(2, from_source_id);
    st.run();
    // SQLite keeps this count per connection, so it is read before another write can replace it.
    const int moved = st.changes();
    m_db.notify_write();
    return moved;
}

// Stores an objection whole. INSERT OR REPLACE deletes a clashing row and adds a new one, unlike
// the upsert for designations. A replaced objection can therefore get another rowid and sort
// behind others with the same created_ts, and without a created_ts in `f` it takes the current
// time.
void DesignationStore::add_objection(const QString& objection_id, const QString& designation_id, const Objection& f)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()
        ->prepare("INSERT OR REPLACE INTO objections (objection_id, designation_id, objecting_party, grounds,"
                  " basis_text, response_text, status, sub_start_page, sub_start_line, sub_end_page, sub_end_line,"
                  " ruling_by, ruling_ts, ruling_note, created_ts) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
        .bind_all({objection_id, designation_id, f.objecting_party, f.grounds, f.basis_text, f.response_text, f.status,
                   opt(f.sub_start_page), opt(f.sub_start_line), opt(f.sub_end_page), opt(f.sub_end_line), f.ruling_by,
                   f.ruling_ts, f.ruling_note, f.created_ts.value_or(now_seconds())})
        .run();
    m_db.notify_write();
}

QVariantList DesignationStore::get_objections(const QString& designation_id) const
{
    if (!m_db.require_project())
        return {};
    // Oldest first, with rowid settling equal times.
    auto st = m_db.project_conn()->prepare(
        "SELECT * FROM objections WHERE designation_id=? ORDER BY created_ts, rowid");
    st.bind(1, designation_id);
    return st.all_rows();
}

// Nothing is filled in for the caller: a new status or ruling_by does not set ruling_ts, which has
// to be among the fields if it should change.
void DesignationStore::update_objection(const QString& objection_id, const QVariantMap& fields)
{
    partial_update("objections", "objection_id", objection_id, fields, OBJECTION_FIELDS(), "objection");
}

void DesignationStore::delete_objection(const QString& objection_id)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()->prepare("DELETE FROM objections WHERE objection_id=?").bind(1, objection_id).run();
    m_db.notify_write();
}

std::optional<QString> DesignationStore::objection_designation_id(const QString& objection_id) const
{
    if (!m_db.require_project())
        return std::nullopt;
    auto st = m_db.project_conn()->prepare("SELECT designation_id FROM objections WHERE objection_id=?");
    st.bind(1, objection_id);
    // No row means an unknown objection. An id that is returned may still name a designation
    // deleted since.
    if (!st.step())
        return std::nullopt;
    return st.column(0).toString();
}

QVariantList DesignationStore::get_color_scheme() const
{
    if (!m_db.require_project())
        return {};
    // `ord` sets the order, and entries that share one follow their rowid.
    return m_db.project_conn()->prepare("SELECT * FROM designation_color_scheme ORDER BY ord, rowid").all_rows();
}

void DesignationStore::set_color_scheme_entry(const QString& scheme_id, const QString& party,
                                              const QString& designation_type, const QString& color,
                                              const ColorRule& rule)
{
    if (!m_db.require_project())
        return;
    // A row that clashes on a unique key is replaced whole, so the caller passes every value and
    // not just the changed ones. An empty category is stored as "*", while an empty
    // objection_status is stored as it is.
    m_db.project_conn()
        ->prepare("INSERT OR REPLACE INTO designation_color_scheme (scheme_id, party, designation_type,"
                  " objection_status, category, color, legend_name, ord) VALUES (?,?,?,?,?,?,?,?)")
        .bind_all({scheme_id, party, designation_type, rule.objection_status,
                   rule.category.isEmpty() ? QStringLiteral("*") : rule.category, color, rule.legend_name, rule.ord})
        .run();
    m_db.notify_write();
}
