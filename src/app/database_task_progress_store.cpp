/*
 * Serves the task registry's progress data from the open case, by forwarding its calls to the
 * database manager's core. The metadata calls catch what the database throws and answer with an
 * empty list or false, so a storage error does not reach the registry as an exception.
 */
#include "app/database_task_progress_store.h"
#include "core/managers/matrix_slide_objects.h"

#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/models/object_node.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"

#include <exception>

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.runtime.database_task_progress_store"));
    return l;
}
}

DatabaseTaskProgressStore::DatabaseTaskProgressStore(DatabaseManager* db, MatrixSlideObjects* objects, QObject* parent)
    : TaskProgressStore(parent), m_db(db), m_objects(objects)
{
    // The manager is used without a null check here and in the calls below, so it must exist and
    // outlive this store.
    connect(db, &DatabaseManager::project_opened, this, &TaskProgressStore::project_opened);
}

quint64 DatabaseTaskProgressStore::open_connection_id() const { return m_db->core().connection_token(); }

QList<QPair<QString, QString>> DatabaseTaskProgressStore::project_meta_with_prefix(const QString& prefix) const
{
    try {
        return m_db->core().project_meta_with_prefix(prefix);
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("could not read task progress: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        // To the caller a failed read looks the same as a case with no stored progress; only the
        // log tells them apart.
        return {};
    }
}

bool DatabaseTaskProgressStore::set_project_meta(const QString& key, const QString& value)
{
    try {
        m_db->core().set_project_meta(key, value);
        return true;
    } catch (const std::exception& e) {
        log().warning(
            QStringLiteral("could not store task progress: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
}

bool DatabaseTaskProgressStore::delete_project_meta(const QStringList& keys, QString* error)
{
    try {
        return m_db->core().delete_project_meta(keys, error);
    } catch (const std::exception& e) {
        // The reason goes to the caller instead of the log, and `error` may be null.
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

QString DatabaseTaskProgressStore::object_friendly_name(const QString& object_id) const
{
    // An unknown id and a destroyed object registry both give an empty name.
    const auto node = m_objects ? m_objects->ids().get_model(object_id) : nullptr;
    return node ? node->friendly_name() : QString();
}
