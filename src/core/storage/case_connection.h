#pragma once

#include <QString>

class SqliteConnection;

// What a store on the case file needs of the database that holds the
// connection. The stores depend on this and not on ProjectDatabase, which
// builds them: neither header then needs the other.
class CaseConnection
{
public:
    // The open case's connection, or nullptr when no case is open.
    virtual const SqliteConnection* project_conn() const = 0;
    virtual bool has_project() const = 0;
    // False (with a debug line) when no case is open.
    virtual bool require_project() const = 0;
    virtual bool is_read_only() const = 0;
    // The open case's folder, or empty.
    virtual QString get_project_dir() const = 0;
    // Tells the owner that a content write was committed.
    virtual void notify_write() = 0;

protected:
    CaseConnection() = default;
    ~CaseConnection() = default;
    CaseConnection(const CaseConnection&) = default;
    CaseConnection& operator=(const CaseConnection&) = default;
};
