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
    bool owns() const { return _owner; }

private:
    const SqliteConnection& _conn;
    bool _owner = false;
    bool _done = false;
};
