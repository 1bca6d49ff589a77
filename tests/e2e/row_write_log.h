#pragma once

// A log of every update of an object row, kept beside the rows through a
// connection of the journey's own, so a journey can count how many writes an
// edit made.

#include <QString>

#include <sqlite3.h>

namespace row_write_log {

// Runs `sql` on the case file through a connection of its own.
inline void execute_on(const QString& project, const char* sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// Starts the log: each update of a `canvas_objects` row adds its id to
// `journey_writes`.
inline bool count_row_writes(const QString& project)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(db, 5000);
        ok = sqlite3_exec(db, R"(
            CREATE TABLE journey_writes (object_id TEXT);
            CREATE TRIGGER journey_update AFTER UPDATE ON canvas_objects
                BEGIN INSERT INTO journey_writes VALUES (NEW.object_id); END;)",
                          nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok;
}

} // namespace row_write_log
