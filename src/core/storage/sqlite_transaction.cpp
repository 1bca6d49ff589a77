#include "core/storage/sqlite_transaction.h"

#include "core/storage/sqlite_connection.h"

SqliteTransaction::SqliteTransaction(const SqliteConnection& conn) : _conn(conn)
{
    if (!_conn.in_transaction()) {
        _conn.prepare("BEGIN IMMEDIATE").run();
        _owner = true;
    }
}

SqliteTransaction::~SqliteTransaction()
{
    if (_owner && !_done && _conn.in_transaction()) {
        try {
            _conn.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

bool SqliteTransaction::commit()
{
    _done = true;
    if (!_owner)
        return false;
    if (_conn.in_transaction()) // save_now may have committed already
        _conn.prepare("COMMIT").run();
    return true;
}
