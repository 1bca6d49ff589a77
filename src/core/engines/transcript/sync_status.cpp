/*
 * Derives a source's state by asking for its link first, and for its page bands only once a
 * transcript path is known.
 */
#include "core/engines/transcript/sync_status.h"

#include <exception>

namespace qh::transcript::sync_status {

QString sync_state(const QString& source_id, const SourceFacts* service)
{
    if (source_id.isEmpty() || !service)
        return QString::fromLatin1(NOT_LINKED);
    try {
        const auto paths = service->source_paths(source_id);
        if (!paths || paths->second.isEmpty())
            return QString::fromLatin1(NOT_LINKED);
    } catch (const std::exception&) {
        return QString::fromLatin1(NOT_LINKED);
    }
    try {
        if (!service->page_bands_for_source(source_id).isEmpty())
            return QString::fromLatin1(SYNCED);
    } catch (const std::exception&) {
    }
    // Reached when there are no bands and also when asking for them threw, since the link is
    // already established by then.
    return QString::fromLatin1(LINKED_NO_SYNC);
}

bool is_actionable(const QString& state) { return state == QLatin1String(LINKED_NO_SYNC); }

} // namespace qh::transcript::sync_status
