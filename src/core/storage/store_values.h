#pragma once

#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class SqliteConnection;

// Small helpers shared by the stores.
namespace store_values {

// Equal as stored values: numbers by value (1 == 1.0), null only to null,
// everything else as text.
bool same_value(const QVariant& a, const QVariant& b);

// Whether any kept value differs from the stored row (the no-change rule).
bool any_differs(const QVariantMap& stored, const QList<QPair<QString, QVariant>>& kept);

// The entries of `values` whose keys are in `allowed`, in the allowlist's order.
QList<QPair<QString, QVariant>> keep_allowed(const QVariantMap& values, const QStringList& allowed);

// "a=?, b=?" for names that come from an allowlist.
QString assignments(const QList<QPair<QString, QVariant>>& kept);

// "INSERT INTO table (keys..., kept...) VALUES (?, ...)": the key columns
// first, then the kept ones; every name comes from a fixed allowlist.
QByteArray insert_sql(const char* table, const QStringList& key_columns, const QList<QPair<QString, QVariant>>& kept);

// Runs "UPDATE table SET kept... WHERE key=? AND ..." with the kept values,
// then the keys' (column names from fixed allowlists).
void update_row(const SqliteConnection& conn, const char* table, const QList<QPair<QString, QVariant>>& keys,
                const QList<QPair<QString, QVariant>>& kept);
// Runs insert_sql for the keys and the kept columns with their values.
void insert_row(const SqliteConnection& conn, const char* table, const QList<QPair<QString, QVariant>>& keys,
                const QList<QPair<QString, QVariant>>& kept);

// Any true/false spelling as 1 or 0.
int flag(const QVariant& value);
// Stored 0/1 columns of a row converted to booleans.
QVariantMap with_bool_columns(QVariantMap row, const QStringList& columns);

} // namespace store_values
