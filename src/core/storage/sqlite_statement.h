#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;
class SqliteConnection;

// One prepared statement, made by SqliteConnection::prepare. Values are
// always bound, never spliced into SQL. Move-only; handed back to its
// connection's cache on destruction.
class SqliteStatement
{
public:
    // Wraps a statement taken from `owner`'s cache; it goes back there when done.
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, const SqliteConnection* owner, QByteArray sql);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Binds by 1-based position. Null and invalid variants bind NULL; bool and
    // integer kinds bind INTEGER, doubles REAL, byte arrays BLOB, the rest TEXT.
    SqliteStatement& bind(int index, const QVariant& value);
    SqliteStatement& bind_all(const QVariantList& values);
    // Typed binds, without a variant per value (a bulk write's hot path).
    SqliteStatement& bind_int64(int index, qint64 value);
    SqliteStatement& bind_double(int index, double value);
    SqliteStatement& bind_null(int index);
    // UTF-8 text that is not copied: it must stay alive and unchanged until
    // the statement is bound anew, reset by its owner or finalised.
    SqliteStatement& bind_text_static(int index, QByteArrayView utf8);

    // Advances; true while a row is available.
    bool step();
    // Runs to completion (for writes).
    void run();
    void reset();
    // Back to the start, bindings kept: for a statement whose every
    // parameter is bound again before the next step.
    void rewind();

    QVariant column(int index) const;
    qint64 column_int64(int index) const;
    // The raw UTF-8 text of a column, valid until the next step; no copy.
    QByteArrayView column_text(int index) const;
    bool column_type_is_text(int index) const;
    // The result columns' names, in their order.
    QStringList column_names() const;
    QVariantMap row() const;
    // The result column named `name`, or -1.
    int column_index(QByteArrayView name) const;
    int changes() const;

    // Every row, as maps.
    QVariantList all_rows();
    // The first row's first column, or an invalid QVariant.
    QVariant scalar();

private:
    void fail(int rc) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    const SqliteConnection* m_owner = nullptr;
    QByteArray m_sql;
    mutable QStringList m_names;
};
