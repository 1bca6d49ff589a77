/*
 * Turns maps of column values into bound INSERT and UPDATE statements for the stores.
 * keep_allowed() first cuts the caller's map down to an ordered list; that same list then gives
 * both the SQL text and the binding order, so each placeholder meets its value. Table and column
 * names go into the SQL unescaped.
 */
#include "core/storage/store_values.h"

#include "core/models/object_row_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"

namespace store_values {

bool same_value(const QVariant& a, const QVariant& b)
{
    // One comparison rule for every store: the registry's no-change rule.
    return row_values_equal(a, b);
}

bool any_differs(const QVariantMap& stored, const QList<QPair<QString, QVariant>>& kept)
{
    // A column missing from stored is compared as an invalid variant.
    for (const auto& [name, value] : kept)
        if (!same_value(stored.value(name), value))
            return true;
    return false;
}

QList<QPair<QString, QVariant>> keep_allowed(const QVariantMap& values, const QStringList& allowed)
{
    QList<QPair<QString, QVariant>> out;
    for (const QString& name : allowed) {
        // A key present with a null value is kept and so writes NULL; only an absent key leaves
        // the column out.
        auto it = values.constFind(name);
        if (it != values.constEnd())
            out.append({name, it.value()});
    }
    return out;
}

QString assignments(const QList<QPair<QString, QVariant>>& kept)
{
    // An empty list gives an empty string, which makes no valid SET clause, so callers of
    // update_row() must check for that first.
    QStringList parts;
    for (const auto& entry : kept)
        parts.append(entry.first + QStringLiteral("=?"));
    return parts.join(QStringLiteral(", "));
}

int flag(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString) {
        // Text is trimmed and lower-cased: " Off " gives 0, while "2" or an unknown word gives 1.
        const QString text = value.toString().trimmed().toLower();
        return (text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("false") ||
                text == QLatin1String("no") || text == QLatin1String("off"))
            ? 0
            : 1;
    }
    return value.toBool() ? 1 : 0;
}

QVariantMap with_bool_columns(QVariantMap row, const QStringList& columns)
{
    for (const QString& c : columns) {
        // Columns the row lacks are not added; a NULL becomes false.
        if (row.contains(c))
            row[c] = row.value(c).toLongLong() != 0;
    }
    return row;
}

QByteArray insert_sql(const char* table, const QStringList& key_columns, const QList<QPair<QString, QVariant>>& kept)
{
    QStringList names = key_columns;
    for (const auto& entry : kept)
        names.append(entry.first);
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromLatin1(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
        .toUtf8();
}

void update_row(const SqliteConnection& conn, const char* table, const QList<QPair<QString, QVariant>>& keys,
                const QList<QPair<QString, QVariant>>& kept)
{
    QStringList matches;
    for (const auto& key : keys)
        matches.append(key.first + QStringLiteral("=?"));
    const QByteArray sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(QString::fromLatin1(table), assignments(kept),
                                    matches.join(QStringLiteral(" AND ")))
                               .toUtf8();
    auto st = conn.prepare(sql.constData());
    // Placeholders are numbered in SQL order, SET before WHERE. With kept name and icon and key
    // layer_id, name binds to 1, icon to 2 and layer_id to 3.
    int i = 1;
    for (const auto& entry : kept)
        st.bind(i++, entry.second);
    for (const auto& key : keys)
        st.bind(i++, key.second);
    st.run();
}

void insert_row(const SqliteConnection& conn, const char* table, const QList<QPair<QString, QVariant>>& keys,
                const QList<QPair<QString, QVariant>>& kept)
{
    QStringList key_columns;
    for (const auto& key : keys)
        key_columns.append(key.first);
    const QByteArray sql = insert_sql(table, key_columns, kept);
    auto st = conn.prepare(sql.constData());
    // Here the keys come first, matching the column list of insert_sql().
    int i = 1;
    for (const auto& key : keys)
        st.bind(i++, key.second);
    for (const auto& entry : kept)
        st.bind(i++, entry.second);
    st.run();
}

} // namespace store_values
