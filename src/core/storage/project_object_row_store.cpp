/*
 * Passes row reads and writes on to the ObjectStore of a ProjectDatabase that it holds by
 * reference, so the database has to outlive it. Writes go through guarded_write, which sorts the
 * outcome into NoCase, Written, Unchanged or a failure with the error's message. Reads go through
 * guarded_read, which turns a StorageError into an empty optional; the two plain list reads then
 * flatten that into an empty list. No rows are cached here, so each call asks the database again.
 */
#include "core/storage/project_object_row_store.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/object_store.h"
#include "core/storage/project_database.h"
#include "core/storage/storage_error.h"

static Logger& logger = get_logger(QStringLiteral("core.storage.project_object_row_store"));

namespace {

// Order and length are kept: an entry that holds no map becomes an empty map instead of being
// skipped.
QList<QVariantMap> maps(const QVariantList& rows)
{
    QList<QVariantMap> out;
    out.reserve(rows.size());
    for (const QVariant& r : rows)
        out.append(r.toMap());
    return out;
}

// `write` answers whether it changed anything, which decides between Written and Unchanged. The
// case check comes first, so without an open case the store is not called.
template <typename F>
StoreWrite guarded_write(ProjectDatabase& db, F&& write)
{
    if (!db.has_project())
        return {StoreWrite::Status::NoCase, {}};
    try {
        return {write() ? StoreWrite::Status::Written : StoreWrite::Status::Unchanged, {}};
    } catch (const StorageError& e) {
        // The log gets the redacted text, while the caller receives the message unredacted.
        logger.warning(QStringLiteral("Row write failed: %1").arg(redact_text(e.message())));
        return StoreWrite::failed(e.message());
    }
}

// T is named by the caller because it cannot be deduced from `read`. There is no case check here;
// callers that need one make it first.
template <typename T, typename F>
std::optional<T> guarded_read(F&& read)
{
    try {
        return read();
    } catch (const StorageError& e) {
        logger.warning(QStringLiteral("Row read failed: %1").arg(redact_text(e.message())));
        return std::nullopt;
    }
}

} // namespace

bool ProjectObjectRowStore::is_open() const { return m_db.has_project(); }

quint64 ProjectObjectRowStore::connection_token() const { return m_db.connection_token(); }

QString ProjectObjectRowStore::project_dir() const { return m_db.get_project_dir(); }

std::optional<quint64> ProjectObjectRowStore::rows_revision() const
{
    // The revision counter answers a number even with no case open, so the token, 0 in that state,
    // decides whether it means anything.
    if (!m_db.connection_token())
        return std::nullopt;
    return m_db.object_rows_revision();
}

std::optional<QVariantMap> ProjectObjectRowStore::get_object(const QString& object_id)
{
    return guarded_read<QVariantMap>([&] { return m_db.objects().get_object(object_id); });
}

QList<QVariantMap> ProjectObjectRowStore::get_all_objects()
{
    // A failed read looks the same as a case without objects; only the log tells them apart.
    return guarded_read<QList<QVariantMap>>([&] { return maps(m_db.objects().get_all_objects()); })
        .value_or(QList<QVariantMap>());
}

StoreWrite ProjectObjectRowStore::update_object(const QString& object_id, const QVariantMap& columns)
{
    return guarded_write(m_db, [&] { return m_db.objects().update_object(object_id, columns); });
}

StoreWrite ProjectObjectRowStore::delete_object(const QString& object_id)
{
    return guarded_write(m_db, [&] {
        m_db.objects().delete_object(object_id);
        // Written means that the delete did not throw, not that a row was there.
        return true;
    });
}

std::optional<QVariantMap> ProjectObjectRowStore::get_placement(const QString& object_id, const QString& slide_id)
{
    return guarded_read<QVariantMap>([&] { return m_db.objects().get_placement(object_id, slide_id); });
}

QList<QVariantMap> ProjectObjectRowStore::get_placements_for_object(const QString& object_id)
{
    return guarded_read<QList<QVariantMap>>([&] { return maps(m_db.objects().get_placements_for_object(object_id)); })
        .value_or(QList<QVariantMap>());
}

StoreWrite ProjectObjectRowStore::upsert_placement(const QString& object_id, const QString& slide_id,
                                                   const QVariantMap& values)
{
    return guarded_write(m_db, [&] { return m_db.objects().upsert_placement(object_id, slide_id, values); });
}

StoreWrite ProjectObjectRowStore::delete_placement(const QString& object_id, const QString& slide_id)
{
    return guarded_write(m_db, [&] {
        m_db.objects().delete_placement(object_id, slide_id);
        // As in delete_object, Written does not prove that a placement existed.
        return true;
    });
}

std::optional<QList<QVariantMap>> ProjectObjectRowStore::rows_in_scope(const QString& scope, const QString& exclude_id)
{
    // No case and a failed read both give nullopt, so an empty list means that the scope was read
    // and holds no rows.
    if (!m_db.has_project())
        return std::nullopt;
    return guarded_read<QList<QVariantMap>>([&] { return maps(m_db.objects().rows_in_scope(scope, exclude_id)); });
}

std::optional<QList<QVariantMap>> ProjectObjectRowStore::name_rows(const QStringList& object_ids)
{
    // Kept apart from an empty list, as in rows_in_scope.
    if (!m_db.has_project())
        return std::nullopt;
    return guarded_read<QList<QVariantMap>>([&] { return maps(m_db.objects().get_name_rows(object_ids)); });
}
