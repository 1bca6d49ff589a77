/*
 * Wraps one SQLite handle: opening it in the chosen mode, compiling and caching statements, and
 * turning SQLite error codes into StorageError. open() records the current thread, and prepare()
 * and exec() check it before touching the handle. A statement leaves the cache in prepare() and
 * comes back through recycle(), so the cache holds idle statements only. close() empties the cache
 * before it lets go of the handle.
 */
#include "core/storage/sqlite_connection.h"

#include "core/storage/file_closer.h"
#include "core/storage/storage_error.h"

#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::open_reader(const QString& path)
{
    if (QFileInfo::exists(path + QStringLiteral("-wal"))) {
        try {
            open(path, Mode::ReadOnly);
            // SQLite opens files lazily, so a successful open proves little. This first query
            // makes it really read the database and journal, and a failure here leads to the
            // immutable open below.
            table_names();
            return;
        } catch (const StorageError&) {
            close();
        }
    }
    open(path, Mode::Immutable);
}

void SqliteConnection::open(const QString& path, Mode mode, Journal journal)
{
    close();
    file_closer::wait_for(path);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode == Mode::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (mode == Mode::ReadOnly || mode == Mode::Immutable)
        flags = SQLITE_OPEN_READONLY;
    QByteArray name = path.toUtf8();
    if (mode == Mode::Immutable) {
        flags |= SQLITE_OPEN_URI;
        // Percent-encoding keeps characters of the path from being read as URI syntax: /a?b #1.db
        // becomes file:/a%3Fb%20%231.db?immutable=1. The slashes stay as they are, and the
        // parameter is honoured because of SQLITE_OPEN_URI.
        name = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite usually returns a handle even when opening fails. It holds the error text, so the
        // message is copied out before the handle is closed.
        if (db)
            sqlite3_close_v2(db);
        throw StorageError(QStringLiteral("sqlite"), message);
    }
    m_db = db;
    m_path = path;
    // Set before use_wal() runs, because that goes through prepare(), which needs both m_db and
    // the matching thread.
    m_thread = QThread::currentThread();
    sqlite3_extended_result_codes(m_db, 1);
    if ((mode == Mode::ReadWriteCreate || mode == Mode::ReadWrite) && sqlite3_db_readonly(m_db, "main") == 1) {
        // SQLite falls back to reading silently; every write would then fail.
        close();
        throw StorageError(QStringLiteral("read_only"), QStringLiteral("The file is read-only: ") + path);
    }
    if ((mode == Mode::ReadWriteCreate || mode == Mode::ReadWrite) && journal == Journal::Wal) {
        try {
            use_wal();
        } catch (...) {
            // A failed switch leaves the object closed, not half set up, and the original error
            // goes on to the caller.
            close();
            throw;
        }
    }
}

void SqliteConnection::use_wal() const { prepare("PRAGMA journal_mode=WAL").run(); }

void SqliteConnection::clear_cache()
{
    for (sqlite3_stmt* stmt : std::as_const(m_cache))
        sqlite3_finalize(stmt);
    m_cache.clear();
}

// The reset ends any unfinished read, which would otherwise hold its lock, and clearing the
// bindings keeps old values out of the next use. If two statements with the same text were out at
// once, the first one back is kept and the second finalized. At 256 cached texts, further ones are
// finalized too.
void SqliteConnection::recycle(const QByteArray& sql, sqlite3_stmt* stmt) const
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (m_cache.contains(sql) || m_cache.size() >= 256) {
        sqlite3_finalize(stmt);
        return;
    }
    m_cache.insert(sql, stmt);
}

void SqliteConnection::close()
{
    // Cached statements go first: sqlite3_close_v2 keeps the database open behind the scenes while
    // a statement on it remains.
    clear_cache();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

void SqliteConnection::check_thread() const
{
    if (m_thread != QThread::currentThread())
        throw StorageError(QStringLiteral("wrong_thread"),
                           QStringLiteral("a database connection is used only on the thread that opened it"));
}

SqliteStatement SqliteConnection::prepare(const char* sql) const
{
    if (!m_db)
        throw StorageError(QStringLiteral("sqlite"), QStringLiteral("no database connection"));
    check_thread();
    QByteArray key(sql);
    // take() removes the entry, so nested uses of the same SQL get separate statements and cannot
    // disturb each other's position or bindings.
    if (sqlite3_stmt* cached = m_cache.take(key))
        return SqliteStatement(m_db, cached, this, std::move(key));
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw StorageError(QStringLiteral("sqlite"),
                           QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(m_db))).arg(rc));
    return SqliteStatement(m_db, stmt, this, std::move(key));
}

// Unlike prepare(), which compiles just the first statement of its text, this runs several
// separated by semicolons. It stops at the first error, and earlier statements stay done unless a
// surrounding transaction is rolled back.
void SqliteConnection::exec(const char* sql) const
{
    if (!m_db)
        throw StorageError(QStringLiteral("sqlite"), QStringLiteral("no database connection"));
    check_thread();
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw StorageError(QStringLiteral("sqlite"), message);
    }
}

// SQLite turns autocommit off between BEGIN and the end of the transaction, so 0 means one is
// open. A closed connection gives false.
bool SqliteConnection::in_transaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

// Views do not count, and the name is compared case-sensitively, although SQL itself ignores case
// in table names.
bool SqliteConnection::table_exists(const QString& table) const
{
    auto st = prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    st.bind(1, table);
    return st.step();
}

// An unknown table gives an empty list, not an error.
QStringList SqliteConnection::table_columns(const QString& table) const
{
    // pragma_table_info takes the table name as a bound value.
    auto st = prepare("SELECT name FROM pragma_table_info(?)");
    st.bind(1, table);
    QStringList out;
    while (st.step())
        out.append(st.column(0).toString());
    return out;
}

QStringList SqliteConnection::table_names() const
{
    auto st = prepare("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    QStringList out;
    while (st.step())
        out.append(st.column(0).toString());
    return out;
}
