// The case document's writes for the object registry: the rows its live
// items hold (a section's entries, a place, a parent, the first row of a new
// object), a removal's rows, and an object's home handed to a placement.

#include "core/document/case_document.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"

#include <exception>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("core.document.case_document_registry"));
    return l;
}

// Runs `write` on the open, writable case: Written or Unchanged as it
// answers; NoCase without one; Failed, with the database's words, when it throws.
template <typename Write>
StoreWrite guarded(DatabaseManager* db, const QString& what, Write&& write)
{
    if (!db || !db->has_project())
        return {StoreWrite::Status::NoCase, {}};
    if (db->is_read_only())
        return {StoreWrite::Status::Unchanged, {}};
    try {
        return {write(*db) ? StoreWrite::Status::Written : StoreWrite::Status::Unchanged, {}};
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        logger().warning(QStringLiteral("%1 failed: %2").arg(what, redact_text(error)));
        return StoreWrite::failed(error);
    }
}

} // namespace

StoreWrite CaseDocument::store_row(const QString& object_id, const QVariantMap& columns)
{
    if (object_id.isEmpty())
        return {};
    const QVariantMap kept = filter_columns(columns, OBJECT_WRITABLE_COLUMNS);
    return guarded(m_c.database, QStringLiteral("writing the row of %1").arg(object_id), [&](DatabaseManager& db) {
        // A write for an id whose row has gone (a removal elsewhere, a
        // cleared slide) changes nothing rather than inserting a row
        // without type, slide or metadata.
        if (!kept.contains(QStringLiteral("object_type")) && !db.objects().get_object(object_id))
            return false;
        return !kept.isEmpty() && db.objects().update_object(object_id, kept);
    });
}

StoreWrite CaseDocument::drop_object(const QString& object_id)
{
    return guarded(m_c.database, QStringLiteral("removing %1").arg(object_id), [&](DatabaseManager& db) {
        db.objects().delete_object(object_id);
        return true;
    });
}

StoreWrite CaseDocument::drop_placement(const QString& object_id, const QString& slide_id)
{
    return guarded(m_c.database, QStringLiteral("removing the placement of %1").arg(object_id),
                   [&](DatabaseManager& db) {
                       db.objects().delete_placement(object_id, slide_id);
                       return true;
                   });
}

void CaseDocument::run_in_one_commit(const std::function<void()>& saves)
{
    DatabaseManager* db = m_c.database;
    if (!db || !db->has_project() || db->is_read_only()) {
        saves();
        return;
    }
    db->run_in_transaction(saves);
}

StoreWrite CaseDocument::store_home(const QString& object_id, const QVariant& home, const QString& taken,
                                    const QVariantMap& given)
{
    return guarded(m_c.database, QStringLiteral("moving the home of %1").arg(object_id), [&](DatabaseManager& db) {
        db.run_in_transaction([&] {
            if (!given.isEmpty())
                db.objects().upsert_placement(object_id, given.value(QStringLiteral("slide_id")).toString(),
                                              filter_columns(given, PLACEMENT_WRITABLE_COLUMNS));
            db.objects().update_object(object_id, {{QStringLiteral("slide_id"), home}});
            if (!taken.isEmpty())
                db.objects().delete_placement(object_id, taken);
        });
        return true;
    });
}
