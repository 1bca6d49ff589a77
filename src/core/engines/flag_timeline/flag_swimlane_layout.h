#pragma once

#include <QHash>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Swimlanes of a flag timeline: one lane per group that has a flag, in the
// case's group order, and one trailing lane shared by flags without a group
// (or whose group no longer exists).
namespace flag_swimlane_layout {

// The lane key of the ungrouped lane; no group id equals it (they begin with
// "grp"). Never stored or shown.
inline constexpr QLatin1String UNGROUPED{"<ungrouped>"};

struct FlagGroupRef
{
    QString flag_key;
    std::optional<QString> group_id;
};

struct LanePlan
{
    QHash<QString, int> lane_of; // flag key -> lane index
    QStringList lane_keys; // a group id per lane, UNGROUPED last when present
};

LanePlan assign_lanes(const QStringList& ordered_group_ids, const std::vector<FlagGroupRef>& flags);
// Count equal lanes filling top..bottom; empty for a count of 0 or less.
std::vector<std::pair<double, double>> lane_bands(int count, double top, double bottom);
// The lane's vertical centre (index clamped); the middle without lanes.
double lane_center(int count, double top, double bottom, int lane);

} // namespace flag_swimlane_layout
