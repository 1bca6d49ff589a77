/*
 * Gives each flag a lane index and divides a vertical extent into equal lanes. The planning runs
 * in a fixed sequence: collect the groups in use, number them in the given order, then place the
 * flags. The ungrouped lane is created on first need during that last walk, so it always follows
 * the group lanes.
 */
#include "core/engines/flag_timeline/flag_swimlane_layout.h"

#include <QSet>

#include <algorithm>

namespace flag_swimlane_layout {

LanePlan assign_lanes(const QStringList& ordered_group_ids, const std::vector<FlagGroupRef>& flags)
{
    QSet<QString> used;
    for (const FlagGroupRef& f : flags)
        if (f.group_id)
            used.insert(*f.group_id);
    LanePlan plan;
    QHash<QString, int> lane_of_group;
    // Unused groups and repeated ids are passed over, so indexes stay contiguous: with order a, b,
    // c and flags only in c and a, a is lane 0 and c is lane 1.
    for (const QString& id : ordered_group_ids)
        if (used.contains(id) && !lane_of_group.contains(id)) {
            lane_of_group.insert(id, static_cast<int>(plan.lane_keys.size()));
            plan.lane_keys.append(id);
        }
    std::optional<int> ungrouped_lane;
    for (const FlagGroupRef& f : flags) {
        // A flag without a group and one whose group is not in the list both end up with the end
        // iterator, and so share the ungrouped lane.
        const auto it = f.group_id ? lane_of_group.constFind(*f.group_id) : lane_of_group.constEnd();
        if (it != lane_of_group.constEnd()) {
            plan.lane_of.insert(f.flag_key, *it);
            continue;
        }
        if (!ungrouped_lane) {
            ungrouped_lane = static_cast<int>(plan.lane_keys.size());
            plan.lane_keys.append(QString(UNGROUPED));
        }
        plan.lane_of.insert(f.flag_key, *ungrouped_lane);
    }
    return plan;
}

std::vector<std::pair<double, double>> lane_bands(int count, double top, double bottom)
{
    std::vector<std::pair<double, double>> bands;
    if (count <= 0)
        return bands;
    const double h = (bottom - top) / count;
    bands.reserve(static_cast<std::size_t>(count));
    // Neighbouring bands compute their shared edge with the same expression, so they meet exactly:
    // 3 lanes over 0..90 give 0..30, 30..60 and 60..90, with lane 1 centred at 45.
    for (int i = 0; i < count; ++i)
        bands.emplace_back(top + i * h, top + (i + 1) * h);
    return bands;
}

double lane_center(int count, double top, double bottom, int lane)
{
    if (count <= 0)
        return (top + bottom) / 2.0;
    const double h = (bottom - top) / count;
    const int i = std::clamp(lane, 0, count - 1);
    return top + (i + 0.5) * h;
}

} // namespace flag_swimlane_layout
