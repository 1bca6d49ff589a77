/*
 * Turns an image path into an id: the path is normalised to a key, looked up in a cache tied to
 * the open case, and on a miss fetched from the case's identity store. When that gives no id, a
 * temporary one is made. The cache is valid for one connection token, so the token check must come
 * before the lookup.
 */
#include "core/registries/image_file_registry.h"

#include "core/canvas/identity/catalog_key.h"
#include "core/canvas/identity/id_manager.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/identity_store.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {
Logger& logger = get_logger(QStringLiteral("core.registries.image_file_registry"));
}

DatabaseManager* ImageFileRegistry::database() const
{
    if (m_db)
        return m_db.data();
    return context().database_manager.data();
}

QString ImageFileRegistry::get_image_file_id(const QString& path)
{
    if (path.isEmpty())
        return {};
    DatabaseManager* db = database();
    const bool open = db && db->has_project();
    const quint64 token = open ? db->core().connection_token() : 0;
    if (token != m_token) {
        m_ids.clear();
        m_token = token;
    }
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString key = catalog_key(absolute, open ? db->get_project_dir() : QString());
    if (const auto it = m_ids.constFind(key); it != m_ids.cend())
        return *it;
    QString id;
    if (open) {
        try {
            id = db->identities().get_or_create_image_file(key);
        } catch (const std::exception& error) {
            logger.warning(
                QStringLiteral("Minting an image id failed: %1").arg(redact_text(QString::fromUtf8(error.what()))));
        }
    }
    if (id.isEmpty()) {
        id = IDManager::new_id(QStringLiteral("image_file"));
        logger.debug(
            QStringLiteral("No project open; temporary image id %1 for %2").arg(id, QFileInfo(path).fileName()));
    }
    // Temporary ids are cached as well, so asking again for the same file under the same token
    // returns the same id.
    m_ids.insert(key, id);
    return id;
}
