#pragma once
// How many commits other connections made to an SQLite file, as one
// read-only connection of the test's own sees them (PRAGMA data_version).
#include <QString>

#include <sqlite3.h>

class CommitWatch
{
public:
    explicit CommitWatch(const QString& path)
    {
        m_open = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    }
    ~CommitWatch() { sqlite3_close(m_db); }
    CommitWatch(const CommitWatch&) = delete;
    CommitWatch& operator=(const CommitWatch&) = delete;

    bool is_open() const { return m_open; }
    // -1 when it cannot be read.
    qint64 version() const
    {
        sqlite3_stmt* st = nullptr;
        qint64 v = -1;
        if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_open = false;
};
