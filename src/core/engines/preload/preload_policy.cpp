/*
 * Turns a page count, a band and a cursor into an ordered list of units, and keeps no state
 * between calls.
 */
#include "core/engines/preload/preload_policy.h"

#include <algorithm>

namespace preload_policy {

QList<Unit> units_for(const QString& doc_id, int page_count, Band band, std::optional<int> cursor_page,
                      std::optional<int> radius)
{
    QList<Unit> units{Unit{doc_id, Unit::STRUCTURE}};
    if (page_count <= 0 || band == Band::BULK)
        return units;

    const int r = std::max(0, radius.value_or(band == Band::HOT ? HOT_PAGE_WINDOW_RADIUS : PAGE_WINDOW_RADIUS));
    const int cursor = std::clamp(cursor_page.value_or(0), 0, page_count - 1);
    // Widened to 64 bits: a huge cursor plus the radius must not overflow.
    const int first = static_cast<int>(std::max<qint64>(0, qint64(cursor) - r));
    const int last = static_cast<int>(std::min<qint64>(page_count - 1, qint64(cursor) + r));

    // Page 0 is added on its own when the window starts past it; otherwise the loop covers it.
    // With 100 pages, cursor 40 and radius 10 the list is structure, 0, 30 to 50.
    if (first > 0)
        units.append(Unit{doc_id, 0});
    for (int page = first; page <= last; ++page)
        units.append(Unit{doc_id, page});
    return units;
}

} // namespace preload_policy
