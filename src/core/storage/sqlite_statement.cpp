/*
 * Wraps one prepared SQLite statement so that callers can bind Qt values, step through rows and
 * read columns back as Qt types. Errors from binding and stepping end in fail(), which throws
 * StorageError, so chained binds need no checks. A statement that has been stepped must be reset
 * or rewound before it is bound again. On destruction the handle goes back to its connection's
 * cache or is finalised.
 */
#include "core/storage/sqlite_statement.h"

#include "core/storage/sqlite_connection.h"
#include "core/storage/storage_error.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, const SqliteConnection* owner, QByteArray sql)
    : m_db(db), m_stmt(stmt), m_owner(owner), m_sql(std::move(sql))
{
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_owner(other.m_owner), m_sql(std::move(other.m_sql))
{
    // The moved-from object must not release the handle a second time; its destructor returns
    // early on the null m_stmt. m_names is not carried over, since row() fills it again when
    // needed.
    other.m_stmt = nullptr;
    other.m_owner = nullptr;
}

SqliteStatement::~SqliteStatement()
{
    if (!m_stmt)
        return;
    // If the owner's handle has changed since this statement was prepared, the statement belongs
    // to another database handle and must not enter the cache. The owner object itself must still
    // exist here.
    if (m_owner && m_owner->handle() == m_db)
        m_owner->recycle(m_sql, m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

void SqliteStatement::fail(int rc) const
{
    // sqlite3_errmsg describes the connection's most recent call, so this must run before any
    // other SQLite call on m_db.
    throw StorageError(QStringLiteral("sqlite"),
                       QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(m_db))).arg(rc));
}

SqliteStatement& SqliteStatement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // bytes dies at the end of this case, so SQLITE_TRANSIENT makes SQLite take its own
            // copy. The text case below needs the same.
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bind_all(const QVariantList& values)
{
    // SQLite counts parameters from 1, so the value at 0 goes to parameter 1. A list longer than
    // the statement's parameters throws at the first extra value; a shorter one leaves the rest as
    // they were.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

SqliteStatement& SqliteStatement::bind_int64(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bind_double(int index, double value)
{
    if (const int rc = sqlite3_bind_double(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bind_null(int index)
{
    if (const int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bind_text_static(int index, QByteArrayView utf8)
{
    // An empty view still binds '' (never NULL), as a bound empty QString does.
    const char* data = utf8.data() ? utf8.data() : "";
    if (const int rc = sqlite3_bind_text64(m_stmt, index, data, sqlite3_uint64(utf8.size()), SQLITE_STATIC,
                                           SQLITE_UTF8);
        rc != SQLITE_OK)
        fail(rc);
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
    return false;
}

void SqliteStatement::run()
{
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    // The result is ignored because sqlite3_reset repeats the error of the last step, which step()
    // has already thrown. A reset alone keeps the bound values, hence the second call.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void SqliteStatement::rewind() { sqlite3_reset(m_stmt); }

QVariant SqliteStatement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index)),
                                          sqlite3_column_bytes(m_stmt, index)));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(m_stmt, index);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, index)));
    }
    default:
        return QVariant();
    }
}

qint64 SqliteStatement::column_int64(int index) const { return sqlite3_column_int64(m_stmt, index); }

QByteArrayView SqliteStatement::column_text(int index) const
{
    // The text is fetched before its length: on a number column this call converts the value to
    // UTF-8, and sqlite3_column_bytes then counts the converted form. NULL gives a null pointer
    // and an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_stmt, index) : 0);
}

bool SqliteStatement::column_type_is_text(int index) const { return sqlite3_column_type(m_stmt, index) == SQLITE_TEXT; }

QStringList SqliteStatement::column_names() const
{
    QStringList names;
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
    return names;
}

QVariantMap SqliteStatement::row() const
{
    const int n = sqlite3_column_count(m_stmt);
    // Names are decoded for the first row and reused for the following ones.
    if (m_names.size() != n) {
        m_names.clear();
        for (int i = 0; i < n; ++i)
            m_names.append(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
    }
    // When two result columns share a name, the later one wins in the map, while column_index()
    // finds the earlier.
    QVariantMap out;
    for (int i = 0; i < n; ++i)
        out.insert(m_names.at(i), column(i));
    return out;
}

int SqliteStatement::column_index(QByteArrayView name) const
{
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i)
        if (name == QByteArrayView(sqlite3_column_name(m_stmt, i)))
            return i;
    return -1;
}

// Counts the rows of the connection's latest finished INSERT, UPDATE or DELETE, not necessarily
// this statement's, so read it right after run().
int SqliteStatement::changes() const { return sqlite3_changes(m_db); }

QVariantList SqliteStatement::all_rows()
{
    QVariantList out;
    while (step())
        out.append(row());
    return out;
}

QVariant SqliteStatement::scalar()
{
    // A NULL in the first row also gives an invalid QVariant, so it looks the same as no row.
    if (step())
        return column(0);
    return QVariant();
}
