#pragma once

#include <utility>
#include <vector>

// Stacking of the flags on one side of a timeline's axis: greedy interval
// partitioning over spans sorted by their left end, each span's floor being
// the lowest slot it may take. Also the snapping of a dragged date.
namespace flag_layout {

// A horizontal extent (left, right) in pixels.
using Span = std::pair<double, double>;

// The target nearest to x when within the tolerance (inclusive), else x.
// Equal distances go to the earlier target; a tolerance of 0 or less, or no
// targets, disables snapping.
double snap_content_x(double content_x, const std::vector<double>& targets, double tolerance);

// One slot per span (0 nearest the axis), in input order. Two spans that
// overlap or lie closer than the gap never share a slot. Floors are whole
// slots (a fraction drops towards zero, a negative floor counts as 0); a
// span without a floor has floor 0. Slots have no upper bound here.
std::vector<int> resolve_slots(const std::vector<Span>& spans, const std::vector<double>& floors, double gap = 0.0);
// The floor-free form: the fewest lanes, one per span in input order.
std::vector<int> assign_lanes(const std::vector<Span>& spans, double gap = 0.0);
// The lanes assign_lanes needs: the most spans that overlap at one place.
int lane_count(const std::vector<Span>& spans, double gap = 0.0);

} // namespace flag_layout
