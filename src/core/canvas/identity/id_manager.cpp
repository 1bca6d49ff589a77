/*
 * Cuts the first 12 hex digits from a random UUID; they come before its fixed version digit, so
 * all of them are random.
 */
#include "core/canvas/identity/id_manager.h"

#include "core/diagnostics/logger.h"

#include <QUuid>

static Logger& logger = get_logger("core.canvas.identity.id_manager");

QString IDManager::new_id(const QString& prefix)
{
    const QString digits = QUuid::createUuid().toString(QUuid::Id128).toLower().left(ID_HEX_WIDTH);
    const QString id = prefix.isEmpty() ? digits : prefix + QLatin1Char('_') + digits;
    logger.debug(QStringLiteral("Created new ID: %1").arg(id));
    return id;
}
