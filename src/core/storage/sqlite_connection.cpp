#include "core/storage/sqlite_connection.h"

#include "core/storage/storage_error.h"

#include <QThread>
#include <QUrl>

#include <sqlite3.h>

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::open(const QString& path, Mode mode)
{
    close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode == Mode::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (mode == Mode::ReadOnly || mode == Mode::Immutable)
        flags = SQLITE_OPEN_READONLY;
    QByteArray name = path.toUtf8();
    if (mode == Mode::Immutable) {
        flags |= SQLITE_OPEN_URI;
        name = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        if (db)
            sqlite3_close_v2(db);
        throw StorageError(QStringLiteral("sqlite"), message);
    }
    _db = db;
    _path = path;
    _thread = QThread::currentThread();
    sqlite3_extended_result_codes(_db, 1);
    if ((mode == Mode::ReadWriteCreate || mode == Mode::ReadWrite) && sqlite3_db_readonly(_db, "main") == 1) {
        // SQLite falls back to reading silently; every write would then fail.
        close();
        throw StorageError(QStringLiteral("read_only"), QStringLiteral("The file is read-only: ") + path);
    }
    if (mode == Mode::ReadWriteCreate || mode == Mode::ReadWrite) {
        try {
            prepare("PRAGMA journal_mode=WAL").run();
        } catch (...) {
            close();
            throw;
        }
    }
}

void SqliteConnection::clear_cache()
{
    for (sqlite3_stmt* stmt : std::as_const(_cache))
        sqlite3_finalize(stmt);
    _cache.clear();
}

void SqliteConnection::recycle(const QByteArray& sql, sqlite3_stmt* stmt) const
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (_cache.contains(sql) || _cache.size() >= 256) {
        sqlite3_finalize(stmt);
        return;
    }
    _cache.insert(sql, stmt);
}

void SqliteConnection::close()
{
    clear_cache();
    if (_db) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
    _path.clear();
}

void SqliteConnection::check_thread() const
{
    if (_thread != QThread::currentThread())
        throw StorageError(QStringLiteral("wrong_thread"),
                           QStringLiteral("a database connection is used only on the thread that opened it"));
}

SqliteStatement SqliteConnection::prepare(const char* sql) const
{
    if (!_db)
        throw StorageError(QStringLiteral("sqlite"), QStringLiteral("no database connection"));
    check_thread();
    QByteArray key(sql);
    if (sqlite3_stmt* cached = _cache.take(key))
        return SqliteStatement(_db, cached, this, std::move(key));
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw StorageError(QStringLiteral("sqlite"),
                           QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(_db))).arg(rc));
    return SqliteStatement(_db, stmt, this, std::move(key));
}

void SqliteConnection::exec(const char* sql) const
{
    if (!_db)
        throw StorageError(QStringLiteral("sqlite"), QStringLiteral("no database connection"));
    check_thread();
    char* error = nullptr;
    const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw StorageError(QStringLiteral("sqlite"), message);
    }
}

bool SqliteConnection::in_transaction() const { return _db && sqlite3_get_autocommit(_db) == 0; }

bool SqliteConnection::table_exists(const QString& table) const
{
    auto st = prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    st.bind(1, table);
    return st.step();
}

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
