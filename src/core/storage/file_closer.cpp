#include "core/storage/file_closer.h"

#include "core/storage/sqlite_connection.h"

#include <QFileInfo>
#include <QHash>
#include <QThreadPool>

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>

namespace file_closer {

namespace {

// Closes handed over, counted per file (absolute path).
struct Closer
{
    std::mutex lock;
    std::condition_variable closed;
    QHash<QString, int> pending;
    // One thread: the files are checkpointed in the order given.
    QThreadPool pool;

    Closer() { pool.setMaxThreadCount(1); }
};

Closer& closer()
{
    static auto* instance = new Closer;
    return *instance;
}

QString key_of(const QString& path) { return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath(); }

// The checkpoint the close skipped, by a connection of the closer's own:
// the last connection's close then leaves no WAL behind. A file some other
// connection holds meanwhile is checkpointed by whichever closes last.
void checkpoint(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

} // namespace

QString skip_checkpoint(const SqliteConnection& connection)
{
    sqlite3* db = connection.handle();
    // Nothing of a read-only file waits to be checkpointed.
    if (!db || connection.path().isEmpty() || sqlite3_db_readonly(db, "main") != 0)
        return {};
    int skipping = 0;
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &skipping) != SQLITE_OK || skipping != 1)
        return {};
    return connection.path();
}

void checkpoint_later(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString key = key_of(path);
    Closer& c = closer();
    {
        const std::lock_guard<std::mutex> hold(c.lock);
        ++c.pending[key];
    }
    c.pool.start([path, key] {
        checkpoint(path);
        Closer& done = closer();
        {
            const std::lock_guard<std::mutex> hold(done.lock);
            if (--done.pending[key] <= 0)
                done.pending.remove(key);
        }
        done.closed.notify_all();
    });
}

void wait_for(const QString& path)
{
    Closer& c = closer();
    std::unique_lock<std::mutex> hold(c.lock);
    if (c.pending.isEmpty())
        return;
    const QString key = key_of(path);
    c.closed.wait(hold, [&] { return !c.pending.contains(key); });
}

void wait_for_all()
{
    Closer& c = closer();
    std::unique_lock<std::mutex> hold(c.lock);
    c.closed.wait(hold, [&] { return c.pending.isEmpty(); });
}

} // namespace file_closer
