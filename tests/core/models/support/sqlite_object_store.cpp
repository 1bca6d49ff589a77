/*
 * Keeps canvas objects and their per-slide placements in a SQLite file through a named Qt
 * connection. open() must succeed before reads or writes do anything useful; it creates the tables
 * and takes a fresh token. Reads go through query() and run(), which copy the rows into maps,
 * while writes go through exec(), which counts each statement that succeeds. The update and upsert
 * methods first drop columns outside an allowlist, then compare with the stored row and write only
 * if something differs. Tests can read the commit and notice counts to see what a call really did.
 */
#include "sqlite_object_store.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

// Counts up from 1 across all stores in the process, so 0 stays free for connection_token() to
// report a closed store, and reopening yields a different value.
quint64 next_token()
{
    static quint64 counter = 0;
    return ++counter;
}

// IF NOT EXISTS lets open() run this on an existing file, whose tables then stay as they are. The
// pair (object_id, slide_id) allows one placement per object and slide. No foreign key ties the
// two tables together, so delete_object() has to clear the placements itself.
const char* SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS canvas_objects (object_id TEXT PRIMARY KEY, object_type TEXT, slide_id TEXT, "
    "parent_id TEXT, rel_x REAL DEFAULT 0.0, rel_y REAL DEFAULT 0.0, rel_w REAL DEFAULT 0.0, rel_h REAL DEFAULT 0.0, "
    "rel_rect_x REAL DEFAULT 0.0, rel_rect_y REAL DEFAULT 0.0, rotation REAL DEFAULT 0.0, z_index INTEGER DEFAULT 0, "
    "is_locked INTEGER DEFAULT 0, metadata_json TEXT)",
    "CREATE INDEX IF NOT EXISTS idx_canvas_objects_parent ON canvas_objects(parent_id)",
    "CREATE INDEX IF NOT EXISTS idx_canvas_objects_slide ON canvas_objects(slide_id)",
    "CREATE TABLE IF NOT EXISTS object_placements (object_id TEXT NOT NULL, slide_id TEXT NOT NULL, "
    "rel_x REAL DEFAULT 0.0, rel_y REAL DEFAULT 0.0, rel_w REAL DEFAULT 0.0, rel_h REAL DEFAULT 0.0, "
    "rel_rect_x REAL DEFAULT 0.0, rel_rect_y REAL DEFAULT 0.0, rotation REAL DEFAULT 0.0, z_index INTEGER DEFAULT 0, "
    "instance_data_json TEXT DEFAULT '{}', PRIMARY KEY (object_id, slide_id))",
};

// The map is sorted by column name, so the SELECT order is lost, and of two columns with the same
// name the later one wins.
QVariantMap record_to_map(const QSqlRecord& record)
{
    QVariantMap row;
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), record.value(i));
    return row;
}

// An empty list can mean no match or a failure; only ok tells them apart. It is set on every path
// when given, while error is written only on failure. Values are bound by position, so their order
// must follow the question marks in the SQL.
QList<QVariantMap> run(QSqlDatabase db, const QString& sql, const QVariantList& values, bool* ok, QString* error)
{
    QSqlQuery q(db);
    QList<QVariantMap> rows;
    if (!q.prepare(sql)) {
        if (ok)
            *ok = false;
        if (error)
            *error = q.lastError().text();
        return rows;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        if (ok)
            *ok = false;
        if (error)
            *error = q.lastError().text();
        return rows;
    }
    while (q.next())
        rows.append(record_to_map(q.record()));
    if (ok)
        *ok = true;
    return rows;
}

} // namespace

SqliteObjectStore::SqliteObjectStore() = default;

SqliteObjectStore::~SqliteObjectStore() { close(); }

bool SqliteObjectStore::open(const QString& path)
{
    close();
    // Qt keeps connections in one registry by name, and adding a name twice replaces the first;
    // the UUID lets several stores be open side by side.
    m_connection = QStringLiteral("objects_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open())
        return false;
    for (const char* statement : SCHEMA) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromLatin1(statement)))
            return false;
    }
    m_path = path;
    // A caller that kept the earlier token can tell that the connection behind the store has
    // changed.
    m_token = next_token();
    return true;
}

// Does nothing when no connection was made, so open() and the destructor can both call it freely.
// The token and the counters keep their values; connection_token() reports 0 because is_open() is
// false by then.
void SqliteObjectStore::close()
{
    if (m_connection.isEmpty())
        return;
    {
        // The handle must be gone before removeDatabase(), or Qt warns that the connection is
        // still in use; hence the inner block. Passing false keeps database() from opening a
        // closed connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_path.clear();
}

void SqliteObjectStore::set_read_only(bool on)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.exec(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
}

bool SqliteObjectStore::is_open() const
{
    return !m_connection.isEmpty() && QSqlDatabase::database(m_connection, false).isOpen();
}

QString SqliteObjectStore::project_dir() const { return is_open() ? QFileInfo(m_path).absolutePath() : QString(); }

// Being a separate connection, it sees only what has been committed. A file that cannot be opened
// and a statement that fails both give an empty list, since no ok flag is passed on.
QList<QVariantMap> SqliteObjectStore::read_back(const QString& path, const QString& sql, const QVariantList& values)
{
    const QString name = QStringLiteral("reader_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    QList<QVariantMap> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open())
            rows = run(db, sql, values, nullptr, nullptr);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QList<QVariantMap> SqliteObjectStore::query(const QString& sql, const QVariantList& values, bool* ok, QString* error)
{
    if (!is_open()) {
        if (ok)
            *ok = false;
        return {};
    }
    return run(QSqlDatabase::database(m_connection, false), sql, values, ok, error);
}

// Counts statements rather than transactions: a delete_object() that works adds two to m_commits,
// and so does an update_object() that has to insert. Statements that fail add nothing.
StoreWrite SqliteObjectStore::exec(const QString& sql, const QVariantList& values, int* affected)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.prepare(sql))
        return StoreWrite::failed(q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return StoreWrite::failed(q.lastError().text());
    if (affected)
        *affected = q.numRowsAffected();
    ++m_commits;
    return {StoreWrite::Status::Written, {}};
}

std::optional<QVariantMap> SqliteObjectStore::get_object(const QString& object_id)
{
    const auto rows = query(QStringLiteral("SELECT * FROM canvas_objects WHERE object_id = ?"), {object_id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<QVariantMap> SqliteObjectStore::get_all_objects()
{
    return query(QStringLiteral("SELECT * FROM canvas_objects"), {});
}

// Writes the allowed columns of one object, inserting the row if it does not exist. When nothing
// is left after filtering, or each kept value equals the stored one, it returns a default
// StoreWrite and both counters stay put.
StoreWrite SqliteObjectStore::update_object(const QString& object_id, const QVariantMap& columns)
{
    if (!is_open())
        return {StoreWrite::Status::NoCase, {}};
    const QVariantMap kept = filter_columns(columns, OBJECT_WRITABLE_COLUMNS);
    if (kept.isEmpty())
        return {};
    if (const auto row = get_object(object_id)) {
        bool differs = false;
        for (auto it = kept.cbegin(); it != kept.cend() && !differs; ++it)
            differs = !row_values_equal(row->value(it.key()), it.value());
        if (!differs)
            return {};
    }
    QStringList sets;
    QVariantList values;
    // Column names cannot be bound and go into the SQL text, so they must come from the allowlist.
    // For rel_x and rotation this gives "rel_x = ?, rotation = ?" with the two values in that
    // order; the id follows for the WHERE clause.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        sets.append(it.key() + QStringLiteral(" = ?"));
        values.append(it.value());
    }
    values.append(object_id);
    int affected = 0;
    StoreWrite result = exec(QStringLiteral("UPDATE canvas_objects SET %1 WHERE object_id = ?").arg(sets.join(", ")),
                             values, &affected);
    // An UPDATE that touched no row means the object is new. Columns missing from the INSERT take
    // the defaults of the schema.
    if (result.ok() && affected == 0) {
        QStringList names{QStringLiteral("object_id")};
        QVariantList inserted{object_id};
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            names.append(it.key());
            inserted.append(it.value());
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks.append(QStringLiteral("?"));
        result = exec(
            QStringLiteral("INSERT INTO canvas_objects (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")),
            inserted);
    }
    if (result.ok())
        ++m_notices;
    return result;
}

// Both deletes share a transaction, so a failure in the second also brings the object row back. An
// unknown id deletes nothing but still succeeds and counts a notice.
StoreWrite SqliteObjectStore::delete_object(const QString& object_id)
{
    if (!is_open())
        return {StoreWrite::Status::NoCase, {}};
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.transaction();
    StoreWrite result = exec(QStringLiteral("DELETE FROM canvas_objects WHERE object_id = ?"), {object_id});
    if (result.ok())
        result = exec(QStringLiteral("DELETE FROM object_placements WHERE object_id = ?"), {object_id});
    if (!result.ok()) {
        db.rollback();
        return result;
    }
    db.commit();
    ++m_notices;
    return result;
}

std::optional<QVariantMap> SqliteObjectStore::get_placement(const QString& object_id, const QString& slide_id)
{
    const auto rows = query(QStringLiteral("SELECT * FROM object_placements WHERE object_id = ? AND slide_id = ?"),
                            {object_id, slide_id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<QVariantMap> SqliteObjectStore::get_placements_for_object(const QString& object_id)
{
    return query(QStringLiteral("SELECT * FROM object_placements WHERE object_id = ?"), {object_id});
}

// An existing placement is updated only if a kept value differs. A missing one is inserted even
// when no allowed column is left, with just the two ids and the schema defaults; update_object()
// returns early in that case.
StoreWrite SqliteObjectStore::upsert_placement(const QString& object_id, const QString& slide_id,
                                               const QVariantMap& values)
{
    if (!is_open())
        return {StoreWrite::Status::NoCase, {}};
    const QVariantMap kept = filter_columns(values, PLACEMENT_WRITABLE_COLUMNS);
    StoreWrite result;
    if (const auto row = get_placement(object_id, slide_id)) {
        bool differs = false;
        for (auto it = kept.cbegin(); it != kept.cend() && !differs; ++it)
            differs = !row_values_equal(row->value(it.key()), it.value());
        if (kept.isEmpty() || !differs)
            return {};
        QStringList sets;
        QVariantList bound;
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            sets.append(it.key() + QStringLiteral(" = ?"));
            bound.append(it.value());
        }
        bound << object_id << slide_id;
        result = exec(
            QStringLiteral("UPDATE object_placements SET %1 WHERE object_id = ? AND slide_id = ?").arg(sets.join(", ")),
            bound);
    } else {
        QStringList names{QStringLiteral("object_id"), QStringLiteral("slide_id")};
        QVariantList bound{object_id, slide_id};
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            names.append(it.key());
            bound.append(it.value());
        }
        // One mark per name, ids included: rel_x and z_index make four names and "?, ?, ?, ?".
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks.append(QStringLiteral("?"));
        result = exec(
            QStringLiteral("INSERT INTO object_placements (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")),
            bound);
    }
    if (result.ok())
        ++m_notices;
    return result;
}

// Adds to the commit count through exec() but leaves the notice count alone.
StoreWrite SqliteObjectStore::delete_placement(const QString& object_id, const QString& slide_id)
{
    if (!is_open())
        return {StoreWrite::Status::NoCase, {}};
    return exec(QStringLiteral("DELETE FROM object_placements WHERE object_id = ? AND slide_id = ?"),
                {object_id, slide_id});
}

// The scope may be a parent or a slide; a slide yields only its top-level objects. An object on
// slide s1 with parent g1 is found for g1 but not for s1. A failed query gives nullopt, so callers
// can tell it from a scope without rows.
std::optional<QList<QVariantMap>> SqliteObjectStore::rows_in_scope(const QString& scope, const QString& exclude_id)
{
    bool ok = false;
    // IS NOT treats NULL as an ordinary value; with <> a NULL on either side would make the
    // condition NULL and drop the row.
    const auto rows = query(QStringLiteral(
                                "SELECT object_type, metadata_json FROM canvas_objects "
                                "WHERE (parent_id = ? OR (slide_id = ? AND (parent_id IS NULL OR parent_id = ''))) "
                                "AND object_id IS NOT ?"),
                            {scope, scope, exclude_id.isEmpty() ? QStringLiteral("") : exclude_id}, &ok);
    if (!ok)
        return std::nullopt;
    return rows;
}
