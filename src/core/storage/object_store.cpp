/*
 * Reads and writes the canvas_objects and object_placements tables: an object has one row of its
 * own, and a placement row for an object and slide pair. Values to write are cut down to the known
 * columns, compared with the stored row, then updated or inserted in a transaction, with
 * notify_write() after the commit. ObjectRecord is the typed form of an object row, converted both
 * ways here. Loading a slide first lists its rowids in build order, then fetches row after row
 * from the same snapshot and passes them to a callback. Static methods work on the connection they
 * are given, the others on the open project's.
 */
#include "core/storage/object_store.h"

#include "core/models/metadata_sections.h"
#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "core/storage/sqlite_transaction.h"
#include "core/storage/store_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>

using store_values::keep_allowed;

// The columns update_object lets through; other names in the caller's map are dropped. object_id
// is absent because it is the row's key and is passed separately. The list is allocated once and
// not destroyed, so the reference stays valid even while other statics are torn down at exit.
const QStringList& ObjectStore::OBJECT_COLUMNS()
{
    static const QStringList* columns = new QStringList{QStringLiteral("object_type"),  QStringLiteral("slide_id"),
                                                        QStringLiteral("parent_id"),    QStringLiteral("rel_x"),
                                                        QStringLiteral("rel_y"),        QStringLiteral("rel_w"),
                                                        QStringLiteral("rel_h"),        QStringLiteral("rel_rect_x"),
                                                        QStringLiteral("rel_rect_y"),   QStringLiteral("rotation"),
                                                        QStringLiteral("z_index"),      QStringLiteral("is_locked"),
                                                        QStringLiteral("metadata_json")};
    return *columns;
}

// The same kind of list for upsert_placement. Both halves of the key, object_id and slide_id, are
// left out, so the values can't move a placement to another object or slide.
const QStringList& ObjectStore::PLACEMENT_COLUMNS()
{
    static const QStringList* columns = new QStringList{
        QStringLiteral("rel_x"),    QStringLiteral("rel_y"),      QStringLiteral("rel_w"),
        QStringLiteral("rel_h"),    QStringLiteral("rel_rect_x"), QStringLiteral("rel_rect_y"),
        QStringLiteral("rotation"), QStringLiteral("z_index"),    QStringLiteral("instance_data_json")};
    return *columns;
}

// Writes the given columns of one object, inserting the row if the id is new. Columns missing from
// `values` keep what they hold. False does not have to mean failure: it is also the answer when
// the stored row already has these values.
bool ObjectStore::update_object(const QString& object_id, const QVariantMap& values)
{
    // A read-only case is shown as stored: the items' write-backs are dropped.
    if (!m_db.require_project() || m_db.is_read_only())
        return false;
    const auto kept = keep_allowed(values, OBJECT_COLUMNS());
    if (kept.isEmpty())
        return false;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    const QList<QPair<QString, QVariant>> keys{{QStringLiteral("object_id"), object_id}};
    // Read over the same connection, hence inside the transaction: the comparison and the write
    // that follows see the same row.
    const std::optional<QVariantMap> current = get_object(object_id);
    if (current) {
        // Equal values end here, with no write and no notice, so saving an unchanged object does
        // not mark the case as written.
        if (!store_values::any_differs(*current, kept))
            return false;
        store_values::update_row(conn, "canvas_objects", keys, kept);
    } else {
        store_values::insert_row(conn, "canvas_objects", keys, kept);
    }
    tx.commit();
    // Sent after the commit, so whoever reacts to it finds the new row in place.
    m_db.notify_write();
    return true;
}

std::optional<QVariantMap> ObjectStore::get_object(const QString& object_id) const
{
    if (!m_db.require_project())
        return std::nullopt;
    auto st = m_db.project_conn()->prepare("SELECT * FROM canvas_objects WHERE object_id=?");
    st.bind(1, object_id);
    if (!st.step())
        return std::nullopt;
    return st.row();
}

namespace {

// Decodes a metadata column. NULL, blank text, broken JSON and JSON that is not an object (an
// array, say) all give an empty map, so a row with such metadata still loads.
QVariantMap metadata_of(const QVariant& text)
{
    const QByteArray bytes = text.toString().toUtf8().trimmed();
    if (bytes.isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    return doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
}

} // namespace

ObjectRecord ObjectStore::record_from_row(const QVariantMap& row)
{
    // For callers with the row alone; the overload below takes metadata that is already decoded
    // and does not look at the row's metadata_json.
    return record_from_row(row, metadata_of(row.value(QStringLiteral("metadata_json"))));
}

// Builds the typed record. A column missing from the row, or NULL, turns into an empty string, 0
// or false through the QVariant conversions, so a partial row is accepted.
ObjectRecord ObjectStore::record_from_row(const QVariantMap& row, const QVariantMap& metadata)
{
    ObjectRecord r;
    r.id = row.value(QStringLiteral("object_id")).toString();
    r.kind = row.value(QStringLiteral("object_type")).toString();
    r.slide = SlideId(row.value(QStringLiteral("slide_id")).toString());
    r.parent = row.value(QStringLiteral("parent_id")).toString();
    r.transform.rel_pos = {row.value(QStringLiteral("rel_x")).toDouble(),
                           row.value(QStringLiteral("rel_y")).toDouble()};
    r.transform.rel_size = {row.value(QStringLiteral("rel_w")).toDouble(),
                            row.value(QStringLiteral("rel_h")).toDouble()};
    r.transform.rel_rect = {row.value(QStringLiteral("rel_rect_x")).toDouble(),
                            row.value(QStringLiteral("rel_rect_y")).toDouble()};
    r.transform.rotation = row.value(QStringLiteral("rotation")).toDouble();
    r.transform.z = row.value(QStringLiteral("z_index")).toInt();
    r.locked = row.value(QStringLiteral("is_locked")).toInt() != 0;
    // Splits the document's top-level keys: known sections go to `sections`, the rest to
    // `other_metadata`. Unknown keys must be carried along, because row_from_record writes the
    // whole document anew and would otherwise lose them.
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it) {
        const std::optional<MetadataSection> section = metadata_sections::from_key(it.key());
        // A section that is not an object is kept as it is, with the rest.
        if (section && it.value().typeId() == QMetaType::QVariantMap)
            r.sections[*section] = it.value().toMap();
        else
            r.other_metadata.insert(it.key(), it.value());
    }
    return r;
}

// The reverse of record_from_row, without the id, which write_record passes as the key. It fills
// all the columns of OBJECT_COLUMNS, so writing a record replaces the full row, not just the
// fields that were edited.
QVariantMap ObjectStore::row_from_record(const ObjectRecord& r)
{
    // Starts from the keys that were not understood, then puts the sections into the same map.
    QVariantMap metadata = r.other_metadata;
    for (const auto& [section, values] : r.sections)
        metadata_sections::put(metadata, section, values);
    // QJsonObject keeps its keys sorted, so the same metadata gives the same text whatever order
    // it was filled in.
    const QString json = QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(metadata)).toJson(QJsonDocument::Compact));
    // No slide and no parent are stored as NULL, not as empty text: the build order of a slide
    // tests parent_id for NULL to find the top-level objects.
    return {
        {QStringLiteral("object_type"), r.kind},
        {QStringLiteral("slide_id"), r.slide.is_valid() ? QVariant(r.slide.value()) : QVariant()},
        {QStringLiteral("parent_id"), r.parent.isEmpty() ? QVariant() : QVariant(r.parent)},
        {QStringLiteral("rel_x"), r.transform.rel_pos.x()},
        {QStringLiteral("rel_y"), r.transform.rel_pos.y()},
        {QStringLiteral("rel_w"), r.transform.rel_size.width()},
        {QStringLiteral("rel_h"), r.transform.rel_size.height()},
        {QStringLiteral("rel_rect_x"), r.transform.rel_rect.x()},
        {QStringLiteral("rel_rect_y"), r.transform.rel_rect.y()},
        {QStringLiteral("rotation"), r.transform.rotation},
        {QStringLiteral("z_index"), r.transform.z},
        {QStringLiteral("is_locked"), r.locked ? 1 : 0},
        {QStringLiteral("metadata_json"), json},
    };
}

bool ObjectStore::write_record(const ObjectRecord& record)
{
    // update_object inserts when it finds no row, so an empty id would create an object under an
    // empty key.
    if (record.id.isEmpty())
        return false;
    return update_object(record.id, row_from_record(record));
}

std::optional<ObjectRecord> ObjectStore::read_record(const QString& object_id) const
{
    const std::optional<QVariantMap> row = get_object(object_id);
    if (!row)
        return std::nullopt;
    return record_from_row(*row);
}

// Type and naming fields for a set of objects. Ids without a row are left out, a repeated id gives
// one row, and the rows come in no set order, so match them by object_id. With two paths
// json_extract returns one JSON array, here [identity, is_internal], with null for a field the
// document lacks.
QVariantList ObjectStore::get_name_rows(const QStringList& object_ids) const
{
    if (!m_db.require_project() || object_ids.isEmpty())
        return {};
    // The ids go in as one JSON array; SQLite picks the two fields out of
    // each document, so no whole metadata document is decoded here.
    const QByteArray ids = QJsonDocument(QJsonArray::fromStringList(object_ids)).toJson(QJsonDocument::Compact);
    auto st = m_db.project_conn()->prepare(
        "SELECT object_id, object_type, json_extract(metadata_json, '$.identity', '$.is_internal') AS name_fields"
        " FROM canvas_objects WHERE object_id IN (SELECT value FROM json_each(?1))");
    st.bind(1, QString::fromUtf8(ids));
    return st.all_rows();
}

QVariantList ObjectStore::get_slide_objects(const QString& slide_id) const
{
    if (!m_db.require_project())
        return {};
    return read_slide_objects(*m_db.project_conn(), slide_id);
}

namespace {

// Top-level objects come before objects with another parent, whatever their z_index: a top-level
// row at z 5 precedes a child at z 1. Within each group z_index decides, then rowid, which keeps
// equal z values in a stable order. SLIDE_ORDER_SQL must sort the same way.
const char SLIDE_OBJECTS_SQL[] =
    "SELECT * FROM canvas_objects WHERE slide_id=?"
    " ORDER BY CASE WHEN parent_id IS NULL OR parent_id='stage_canvas' THEN 0 ELSE 1 END, z_index, rowid";

} // namespace

QVariantList ObjectStore::read_slide_objects(const SqliteConnection& conn, const QString& slide_id)
{
    auto st = conn.prepare(SLIDE_OBJECTS_SQL);
    st.bind(1, slide_id);
    return st.all_rows();
}

// Collects the streamed rows into a list and puts their raw metadata into `metadata_utf8`, cleared
// first. Both lists are filled in step, so index i means the same object in both. The bytes spare
// a caller from turning the row's metadata string back into UTF-8 before parsing it.
QVariantList ObjectStore::read_slide_objects(const SqliteConnection& conn, const QString& slide_id,
                                             QList<QByteArray>& metadata_utf8)
{
    QVariantList rows;
    metadata_utf8.clear();
    read_slide_objects(
        conn, slide_id,
        [&](qsizetype count) {
            // The count is known before the first row, so neither list has to grow while thousands
            // of rows arrive.
            rows.reserve(count);
            metadata_utf8.reserve(count);
        },
        [&](QVariantMap&& row, QByteArray&& metadata) {
            rows.append(std::move(row));
            metadata_utf8.append(std::move(metadata));
            // True asks for the next row; this reader takes the whole slide.
            return true;
        });
    return rows;
}

namespace {

// The slide's rows in their build order, as positions in the table only:
// sorting the whole rows (their documents included) had SQLite copy every
// row into its sorter before the first came back, and spill it to disk on a
// large slide (a quarter of a second at fifty thousand rows).
const char SLIDE_ORDER_SQL[] =
    "SELECT rowid FROM canvas_objects WHERE slide_id=?"
    " ORDER BY CASE WHEN parent_id IS NULL OR parent_id='stage_canvas' THEN 0 ELSE 1 END, z_index, rowid";

// Ends the read transaction it began, also on a throw.
struct ReadTransaction
{
    const SqliteConnection& conn;
    // Whether this object issued the BEGIN. Inside a caller's transaction it stays false and the
    // destructor leaves that transaction open.
    bool began = false;
    explicit ReadTransaction(const SqliteConnection& c) : conn(c)
    {
        // SQLite does not nest BEGIN, so a transaction already running is used as the snapshot.
        if (!conn.in_transaction()) {
            conn.exec("BEGIN");
            began = true;
        }
    }
    ~ReadTransaction()
    {
        // The transaction may have ended in the meantime, for instance rolled back by SQLite on an
        // error; a COMMIT would then fail.
        if (began && conn.in_transaction()) {
            try {
                // An exception leaving a destructor ends the program, so it is swallowed here.
                conn.exec("COMMIT");
            } catch (...) { // NOLINT(bugprone-empty-catch): a read leaves nothing to keep
            }
        }
    }
    // A copy would commit the same transaction a second time.
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
};

// A slide's rows as maps of every column, made the cheap way for thousands
// of rows of one statement: the columns go in in their names' order (each
// insertion at the end, no search), and a short text equal to the one the
// same column held in the row before (the slide, the type, "stage_canvas")
// is that text again, shared, not a new string.
class SlideRowMaker
{
public:
    // Takes the column layout from the prepared statement once, so row() must be given that same
    // statement or one with identical columns.
    explicit SlideRowMaker(const SqliteStatement& st)
    {
        QStringList names = st.column_names();
        for (int i = 0; i < names.size(); ++i)
            m_columns.push_back(Column{names.at(i), i, false, {}, {}});
        // QMap orders its keys with the same comparison of names; row() relies on this to append.
        std::sort(m_columns.begin(), m_columns.end(), [](const Column& a, const Column& b) { return a.name < b.name; });
    }

    // Makes the map for the row the statement stands on. It also updates the remembered texts, so
    // one maker serves one pass over the rows.
    QVariantMap row(const SqliteStatement& st)
    {
        QVariantMap out;
        for (Column& c : m_columns) {
            QVariant value;
            // Numbers, NULL and blobs get a null view here and so take the general path below.
            const QByteArrayView text = st.column_type_is_text(c.index) ? st.column_text(c.index) : QByteArrayView();
            if (!text.isNull() && text.size() <= SHORT_TEXT) {
                // Compares raw bytes, so a repeated text is not even decoded. Just the latest text
                // is remembered per column: A, A, B, A decodes three times, while a slide id
                // shared by 1000 rows decodes once.
                if (!c.has_last || c.last_bytes != text) {
                    c.has_last = true;
                    c.last_bytes = text.toByteArray();
                    c.last = QString::fromUtf8(text);
                }
                value = c.last;
            } else {
                value = st.column(c.index);
            }
            // The hint is right because the names arrive in ascending order. Unsorted columns
            // would still give a correct map, but with a search for each insertion.
            out.insert(out.cend(), c.name, std::move(value));
        }
        return out;
    }

private:
    // Counted in UTF-8 bytes: a text of 64 is remembered, one of 65 is not. Long texts such as
    // metadata documents rarely repeat, and keeping them would cost a copy per row.
    static constexpr qsizetype SHORT_TEXT = 64;
    struct Column
    {
        QString name;
        // Position in the statement's result, kept because sorting by name moves the entries.
        int index;
        // Tells "nothing remembered yet" apart from a remembered empty text.
        bool has_last;
        QByteArray last_bytes;
        QString last;
    };
    std::vector<Column> m_columns;
};

} // namespace

// The core of slide loading. `counted`, if set, gets the number of rows once, before the first
// one; `take` then gets ownership of row after row and stops the walk by returning false. Both
// callbacks run inside the read transaction, so a slow one keeps the snapshot open.
void ObjectStore::read_slide_objects(const SqliteConnection& conn, const QString& slide_id,
                                     const std::function<void(qsizetype)>& counted,
                                     const std::function<bool(QVariantMap&&, QByteArray&&)>& take)
{
    // The order and the rows from one snapshot of the file.
    const ReadTransaction snapshot(conn);
    // Holds 8 bytes per object, so even a large slide costs little memory before its rows are
    // fetched.
    std::vector<qint64> order;
    {
        auto st = conn.prepare(SLIDE_ORDER_SQL);
        st.bind(1, slide_id);
        while (st.step())
            order.push_back(st.column_int64(0));
    }
    // walk_slide_objects passes an empty function here, and calling that would throw.
    if (counted)
        counted(qsizetype(order.size()));
    // One statement serves all the rowids, so it is compiled once and run again with a new
    // binding.
    auto st = conn.prepare("SELECT * FROM canvas_objects WHERE rowid=?");
    const int metadata = st.column_index("metadata_json");
    SlideRowMaker make(st);
    for (const qint64 rowid : order) {
        st.bind_int64(1, rowid);
        if (st.step()) {
            QVariantMap row = make.row(st);
            // The view points into SQLite's own buffer, which does not outlive the next step or
            // reset, so the bytes are copied. Without a metadata_json column the caller gets an
            // empty array.
            QByteArray text = metadata < 0 ? QByteArray() : st.column_text(metadata).toByteArray();
            if (!take(std::move(row), std::move(text)))
                return;
        }
        // SQLite refuses to bind a new value to a statement that has been stepped and not reset,
        // so this must happen before the next rowid.
        st.rewind();
    }
}

// Visits the rows in build order without gathering them, so one row at a time is in memory. The
// visitor gets references that are valid during its call and returns false to stop early.
void ObjectStore::walk_slide_objects(
    const SqliteConnection& conn, const QString& slide_id,
    const std::function<bool(const QVariantMap& row, const QByteArray& metadata_utf8)>& visit)
{
    read_slide_objects(conn, slide_id, {},
                       [&visit](QVariantMap&& row, QByteArray&& metadata_utf8) { return visit(row, metadata_utf8); });
}

// Counts by the same slide_id condition that the slide readers use, without loading a row.
qsizetype ObjectStore::count_slide_objects(const QString& slide_id) const
{
    if (!m_db.require_project())
        return 0;
    auto st = m_db.project_conn()->prepare("SELECT count(*) FROM canvas_objects WHERE slide_id=?");
    st.bind(1, slide_id);
    return st.scalar().toLongLong();
}

QList<std::pair<QString, int>> ObjectStore::get_slide_page_refs(const QString& slide_id) const
{
    if (!m_db.require_project())
        return {};
    // json_extract raises an error on malformed JSON and would end the whole query; json_valid
    // keeps such rows out.
    auto st = m_db.project_conn()->prepare(
        "SELECT json_extract(metadata_json, '$.identity.file_path'), json_extract(metadata_json, '$.identity.page_num')"
        " FROM canvas_objects WHERE slide_id=? AND object_type='PDF' AND json_valid(metadata_json)");
    st.bind(1, slide_id);
    QList<std::pair<QString, int>> out;
    while (st.step()) {
        const QString ref = st.column(0).toString();
        bool ok = false;
        const int page = st.column(1).toInt(&ok);
        // Page numbers start at 0 here. A PDF object without a file path, or whose page is not a
        // number or is negative, is skipped. Two objects showing the same page give two entries.
        if (!ref.isEmpty() && ok && page >= 0)
            out.append({ref, page});
    }
    return out;
}

QStringList ObjectStore::get_distinct_slide_ids() const
{
    if (!m_db.require_project())
        return {};
    // Slides are listed by their earliest remaining row: rowids 1, 2, 3 on slides B, A, B give B,
    // A. Objects without a slide are left out.
    auto st = m_db.project_conn()->prepare(
        "SELECT slide_id FROM canvas_objects WHERE slide_id IS NOT NULL AND slide_id<>''"
        " GROUP BY slide_id ORDER BY MIN(rowid)");
    QStringList out;
    while (st.step())
        out.append(st.column(0).toString());
    return out;
}

QVariantList ObjectStore::get_all_objects() const
{
    if (!m_db.require_project())
        return {};
    return m_db.project_conn()->prepare("SELECT * FROM canvas_objects ORDER BY rowid").all_rows();
}

QVariantList ObjectStore::get_objects_by_type(const QString& object_type) const
{
    if (!m_db.require_project())
        return {};
    auto st = m_db.project_conn()->prepare("SELECT * FROM canvas_objects WHERE object_type=? ORDER BY rowid");
    st.bind(1, object_type);
    return st.all_rows();
}

namespace {

// contains(text, needle): whether the needle's bytes are in the text's, a
// plain byte search (instr() compares at every character: a pass over the
// metadata of 50 000 rows took 250 ms, this one a fifth of that).
void contains_bytes(sqlite3_context* context, int, sqlite3_value** values)
{
    // The pointer is fetched before the size, the order SQLite advises, since fetching a value may
    // convert it. A NULL argument gives a null pointer and so the answer 0, as does an empty
    // needle.
    const void* text = sqlite3_value_blob(values[0]);
    const int text_size = sqlite3_value_bytes(values[0]);
    const void* needle = sqlite3_value_blob(values[1]);
    const int needle_size = sqlite3_value_bytes(values[1]);
    const bool found = text && needle && needle_size > 0 &&
        ::memmem(text, std::size_t(text_size), needle, std::size_t(needle_size)) != nullptr;
    sqlite3_result_int(context, found ? 1 : 0);
}

// Text that does not parse reaches the check as an empty map.
bool is_unfinished_draft_text(const QString& metadata_json)
{
    return metadata_sections::is_unfinished_draft(QJsonDocument::fromJson(metadata_json.toUtf8()).toVariant().toMap());
}

} // namespace

// Two passes: a byte search inside SQLite narrows the rows, then the few left are parsed. The
// function has to be registered on this connection before the statement is prepared, because
// SQLite resolves function names at that point.
QStringList ObjectStore::find_unfinished_drafts(const SqliteConnection& conn)
{
    // The key names a candidate cheaply; the parsed document decides.
    sqlite3_create_function(conn.handle(), "qh_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &contains_bytes, nullptr, nullptr);
    QStringList drafts;
    SqliteStatement candidates = conn.prepare("SELECT object_id, metadata_json FROM canvas_objects WHERE "
                                              "qh_contains(metadata_json, ?)");
    // The quotes are part of the needle, so the key is matched as a whole JSON string and not as a
    // piece of a longer one: "k" does not match "k2".
    candidates.bind(1, QString(QLatin1Char('"') + metadata_sections::draft_key() + QLatin1Char('"')));
    while (candidates.step())
        if (is_unfinished_draft_text(candidates.column(1).toString()))
            drafts.append(candidates.column(0).toString());
    return drafts;
}

// Deletes unfinished drafts and returns the ids it deleted, which can be fewer than those in
// `found`. Without a list the whole table is searched; an empty list is still a list and deletes
// nothing.
QStringList ObjectStore::drop_unfinished_drafts(const SqliteConnection& conn, const std::optional<QStringList>& found)
{
    QStringList drafts;
    if (!found) {
        drafts = find_unfinished_drafts(conn);
    } else {
        // Read again here: a row that changed since is judged as it is now.
        for (const QString& object_id : *found) {
            SqliteStatement row = conn.prepare("SELECT metadata_json FROM canvas_objects WHERE object_id=?");
            row.bind(1, object_id);
            if (row.step() && is_unfinished_draft_text(row.column(0).toString()))
                drafts.append(object_id);
        }
    }
    // With nothing to delete no write transaction is begun.
    if (drafts.isEmpty())
        return drafts;
    SqliteTransaction tx(conn);
    // Object and placements go in one transaction, so no placement is left pointing at a deleted
    // draft if the work is cut short. as_const keeps the loop from detaching the shared list.
    for (const QString& object_id : std::as_const(drafts)) {
        conn.prepare("DELETE FROM canvas_objects WHERE object_id=?").bind(1, object_id).run();
        conn.prepare("DELETE FROM object_placements WHERE object_id=?").bind(1, object_id).run();
    }
    tx.commit();
    return drafts;
}

void ObjectStore::delete_object(const QString& object_id)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    // Holds both deletes together: either the object and its placements are gone, or neither.
    SqliteTransaction tx(conn);
    // The object's own row and placements only: a child's row can stand on
    // another slide (or have its home there), and that slide keeps it. The
    // canvas removes the children it shows one by one.
    conn.prepare("DELETE FROM canvas_objects WHERE object_id=?").bind(1, object_id).run();
    conn.prepare("DELETE FROM object_placements WHERE object_id=?").bind(1, object_id).run();
    tx.commit();
    m_db.notify_write();
}

// Removes the objects whose own row names this slide, whatever their parent.
void ObjectStore::clear_slide(const QString& slide_id)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    conn.prepare("DELETE FROM canvas_objects WHERE slide_id=?").bind(1, slide_id).run();
    tx.commit();
    m_db.notify_write();
}

// Sets how an object is placed on one slide, following the same steps as update_object: filter,
// compare, then update or insert. The pair of object_id and slide_id identifies the row. False
// also means that the placement already had these values.
bool ObjectStore::upsert_placement(const QString& object_id, const QString& slide_id, const QVariantMap& values)
{
    if (!m_db.require_project())
        return false;
    const auto kept = keep_allowed(values, PLACEMENT_COLUMNS());
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    const QList<QPair<QString, QVariant>> keys{{QStringLiteral("object_id"), object_id},
                                               {QStringLiteral("slide_id"), slide_id}};
    const std::optional<QVariantMap> current = get_placement(object_id, slide_id);
    if (current) {
        if (!store_values::any_differs(*current, kept))
            return false;
        store_values::update_row(conn, "object_placements", keys, kept);
    } else {
        store_values::insert_row(conn, "object_placements", keys, kept);
    }
    tx.commit();
    m_db.notify_write();
    return true;
}

// Type and metadata of an object's siblings. `scope` is compared both with parent_id and with
// slide_id, so it may name a parent object or a slide; for a slide just the rows without a parent
// count. `exclude_id` leaves out the object being asked about.
QVariantList ObjectStore::rows_in_scope(const QString& scope, const QString& exclude_id) const
{
    if (!m_db.require_project())
        return {};
    auto st = m_db.project_conn()->prepare(
        "SELECT object_type, metadata_json FROM canvas_objects WHERE (parent_id=?1 OR (slide_id=?1 AND"
        " (parent_id IS NULL OR parent_id=''))) AND object_id<>?2 ORDER BY rowid");
    // ?1 appears twice in the text but is one parameter, so it is bound once.
    st.bind(1, scope).bind(2, exclude_id);
    return st.all_rows();
}

std::optional<QVariantMap> ObjectStore::get_placement(const QString& object_id, const QString& slide_id) const
{
    if (!m_db.require_project())
        return std::nullopt;
    auto st = m_db.project_conn()->prepare("SELECT * FROM object_placements WHERE object_id=? AND slide_id=?");
    st.bind(1, object_id).bind(2, slide_id);
    if (!st.step())
        return std::nullopt;
    return st.row();
}

QVariantList ObjectStore::get_placements_for_slide(const QString& slide_id) const
{
    if (!m_db.require_project())
        return {};
    // Lowest z_index first; equal values fall back to rowid for a stable order.
    auto st = m_db.project_conn()->prepare("SELECT * FROM object_placements WHERE slide_id=? ORDER BY z_index, rowid");
    st.bind(1, slide_id);
    return st.all_rows();
}

QVariantList ObjectStore::get_placements_for_object(const QString& object_id) const
{
    if (!m_db.require_project())
        return {};
    auto st = m_db.project_conn()->prepare("SELECT * FROM object_placements WHERE object_id=? ORDER BY rowid");
    st.bind(1, object_id);
    return st.all_rows();
}

void ObjectStore::delete_placement(const QString& object_id, const QString& slide_id)
{
    if (!m_db.require_project())
        return;
    // A single statement is atomic in SQLite by itself, so no transaction is opened. A pair that
    // has no placement deletes nothing.
    m_db.project_conn()
        ->prepare("DELETE FROM object_placements WHERE object_id=? AND slide_id=?")
        .bind(1, object_id)
        .bind(2, slide_id)
        .run();
}

void ObjectStore::delete_all_placements_for_object(const QString& object_id)
{
    if (!m_db.require_project())
        return;
    // Drops the object's placements on all slides; its own row in canvas_objects stays.
    m_db.project_conn()->prepare("DELETE FROM object_placements WHERE object_id=?").bind(1, object_id).run();
}
