#pragma once

#include "core/storage/sqlite_statement.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

// An owned SQLite connection. Opening switches the journal to WAL unless the
// connection is read-only. The connection belongs to the thread that opened
// it: use from any other thread throws StorageError("wrong_thread"). A worker
// opens its own connection, read-only, on the case file.
class SqliteConnection
{
public:
    // Immutable reads without creating or changing any file: for files in a
    // folder we cannot write, and for looking at a file before claiming it.
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly, Immutable };
    // AsFound leaves a writable file's journal mode alone until use_wal():
    // switching rewrites the file's header, which a file we end up refusing
    // must not get.
    enum class Journal { Wal, AsFound };

    SqliteConnection() = default;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    // Throws StorageError("sqlite") when the file cannot be opened, and
    // StorageError("read_only") when a writable mode can only read it.
    void open(const QString& path, Mode mode = Mode::ReadWriteCreate, Journal journal = Journal::Wal);
    // A reader of a case beside the program's own connection, creating no
    // file: through the journal when the file has one (another connection
    // has it open, or left pages in it), else read in place.
    void open_reader(const QString& path);
    // Switches the journal to WAL; outside a transaction only.
    void use_wal() const;
    // Closes, ignoring errors; safe to call twice.
    void close();
    bool is_open() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }

    // Prepared statements are cached per SQL text and reused.
    SqliteStatement prepare(const char* sql) const;
    // Runs statements that take no parameters (fixed DDL only).
    void exec(const char* sql) const;
    bool in_transaction() const;

    bool table_exists(const QString& table) const;
    QStringList table_columns(const QString& table) const;
    QStringList table_names() const;

    // Takes back a statement handed out by prepare().
    void recycle(const QByteArray& sql, sqlite3_stmt* stmt) const;

private:
    void clear_cache();
    void check_thread() const;

    sqlite3* m_db = nullptr;
    mutable QHash<QByteArray, sqlite3_stmt*> m_cache;
    QString m_path;
    const void* m_thread = nullptr;
};
