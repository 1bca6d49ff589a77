#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Outcome of one row write. Failed carries the database's own text; callers
// log it through redact_text and report failure instead of throwing.
struct StoreWrite
{
    enum class Status { Written, Unchanged, NoCase, Failed };
    Status status = Status::Unchanged;
    QString error;

    bool ok() const { return status != Status::Failed; }
    static StoreWrite failed(const QString& error) { return {Status::Failed, error}; }
};

// The writable columns of a canvas_objects row (the key excluded).
inline const QStringList OBJECT_WRITABLE_COLUMNS = {QStringLiteral("rel_h"),        QStringLiteral("rel_w"),
                                                    QStringLiteral("rel_x"),        QStringLiteral("rel_y"),
                                                    QStringLiteral("z_index"),      QStringLiteral("rotation"),
                                                    QStringLiteral("slide_id"),     QStringLiteral("is_locked"),
                                                    QStringLiteral("parent_id"),    QStringLiteral("rel_rect_x"),
                                                    QStringLiteral("rel_rect_y"),   QStringLiteral("object_type"),
                                                    QStringLiteral("metadata_json")};

// The value columns of an object_placements row.
inline const QStringList PLACEMENT_WRITABLE_COLUMNS = {
    QStringLiteral("rel_h"),      QStringLiteral("rel_w"),      QStringLiteral("rel_x"),
    QStringLiteral("rel_y"),      QStringLiteral("z_index"),    QStringLiteral("rotation"),
    QStringLiteral("rel_rect_x"), QStringLiteral("rel_rect_y"), QStringLiteral("instance_data_json")};

// Keeps only the allowlisted columns; the names are the only SQL text a
// store may build from, values are always bound.
QVariantMap filter_columns(const QVariantMap& columns, const QStringList& allowed);

// Stored-versus-given comparison for the no-change rule: nulls are equal to
// each other, numbers (booleans included) compare by value, the rest as text.
bool row_values_equal(const QVariant& stored, const QVariant& given);

// The reads of the open case's object rows the object registry needs. Rows
// are maps of every column of their table; with no case open reads answer
// none.
class ObjectRowReader
{
public:
    virtual ~ObjectRowReader() = default;

    virtual bool is_open() const = 0;
    // Changes whenever a connection is opened; 0 while no case is open.
    virtual quint64 connection_token() const = 0;
    // The folder of the open project file; empty when none.
    virtual QString project_dir() const = 0;
    // A count that moves whenever an object or placement row is written
    // through this store's connection; none where that is not known.
    virtual std::optional<quint64> rows_revision() const { return std::nullopt; }

    virtual std::optional<QVariantMap> get_object(const QString& object_id) = 0;
    virtual QList<QVariantMap> get_all_objects() = 0;
    virtual std::optional<QVariantMap> get_placement(const QString& object_id, const QString& slide_id) = 0;
    virtual QList<QVariantMap> get_placements_for_object(const QString& object_id) = 0;

    // object_type and metadata_json of the rows whose parent_id is `scope`, or
    // whose slide_id is `scope` with no parent (NULL or empty), leaving out
    // `exclude_id`. None when the query fails or no case is open.
    virtual std::optional<QList<QVariantMap>> rows_in_scope(const QString& scope, const QString& exclude_id = {}) = 0;

    // object_id, object_type and name_fields (the JSON text of the array
    // [identity section, top-level is_internal]) of the given objects in one
    // read, for lists of names. None when this store cannot answer it (or the
    // read fails): the caller reads row by row.
    virtual std::optional<QList<QVariantMap>> name_rows(const QStringList& object_ids)
    {
        (void)object_ids;
        return std::nullopt;
    }
};

// The reads and the row writes of the open case's project database. With no
// case open writes are skipped (NoCase). Every write commits before it
// returns.
class ObjectRowStore : public ObjectRowReader
{
public:
    // Allowlisted columns only; nothing written when the row exists and no
    // kept value differs; update, else insert the kept columns.
    virtual StoreWrite update_object(const QString& object_id, const QVariantMap& columns) = 0;
    // The row and all its placement rows, in one commit.
    virtual StoreWrite delete_object(const QString& object_id) = 0;
    virtual StoreWrite upsert_placement(const QString& object_id, const QString& slide_id,
                                        const QVariantMap& values) = 0;
    // Commits without the saved notice.
    virtual StoreWrite delete_placement(const QString& object_id, const QString& slide_id) = 0;
};
