/*
 * Compares one column with the pending key; a row without that column reads as empty text, so it
 * is not pending.
 */
#include "core/engines/designation/designation_keys.h"

namespace qh::designation::keys {

bool is_pending_sync(const QVariantMap& row)
{
    return row.value(QStringLiteral("sync_status")).toString() == QLatin1String(SYNC_PENDING);
}

} // namespace qh::designation::keys
