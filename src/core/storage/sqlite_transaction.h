#pragma once

class SqliteConnection;

// One write transaction. Inside a transaction that is already open it joins
// it: the outermost owner commits. Rolls back when destroyed uncommitted.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(const SqliteConnection& conn);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    // Commits when this object began the transaction. Returns true when the
    // commit happened here (false when joined to an outer transaction).
    bool commit();
    bool owns() const { return m_owner; }

private:
    const SqliteConnection& m_conn;
    bool m_owner = false;
    bool m_done = false;
};
