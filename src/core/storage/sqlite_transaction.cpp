/*
 * Ties a SQLite write transaction to an object's scope, joining one that is already open.
 */
#include "core/storage/sqlite_transaction.h"

#include "core/storage/sqlite_connection.h"

SqliteTransaction::SqliteTransaction(const SqliteConnection& conn) : m_conn(conn)
{
    if (!m_conn.in_transaction()) {
        m_conn.prepare("BEGIN IMMEDIATE").run();
        m_owner = true;
    }
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_owner && !m_done && m_conn.in_transaction()) {
        // An exception leaving a destructor would end the program, so a failed rollback is
        // swallowed.
        try {
            m_conn.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

bool SqliteTransaction::commit()
{
    m_done = true;
    if (!m_owner)
        return false;
    if (m_conn.in_transaction()) // save_now may have committed already
        m_conn.prepare("COMMIT").run();
    return true;
}
