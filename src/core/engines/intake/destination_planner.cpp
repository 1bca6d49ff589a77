/*
 * Hands out one destination per call and records it in m_taken, so later calls avoid the names
 * given earlier.
 */
#include "core/engines/intake/destination_planner.h"

#include "core/engines/intake/collision_name.h"

namespace intake {

bool DestinationPlanner::is_taken(const QString& path) const { return m_taken.contains(path.toLower()); }

void DestinationPlanner::mark_taken(const QString& path) { m_taken.insert(path.toLower()); }

DestinationPlanner::Choice DestinationPlanner::choose(const QString& first_choice, const ExistsFn& exists,
                                                      const IdenticalFn& identical)
{
    if (!is_taken(first_choice) && identical(first_choice)) {
        // A present file claims its name too, so a second file with that name gets a numbered one.
        mark_taken(first_choice);
        return {first_choice, true};
    }
    QString candidate = first_choice;
    for (int n = 2; is_taken(candidate) || exists(candidate); ++n)
        candidate = collision_name(first_choice, n);
    mark_taken(candidate);
    return {candidate, false};
}

} // namespace intake
