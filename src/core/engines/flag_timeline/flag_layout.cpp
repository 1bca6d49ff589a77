/*
 * Stacks horizontal spans into rows so that spans closer than a gap get different rows, and pulls
 * a dragged x onto a nearby target. Both placers visit the spans through by_left_end and remember
 * only the right end of the latest span in each row. That is enough because left ends never
 * decrease along the walk: a span that clears the latest one also clears those before it. Results
 * are stored at the span's input index, so the sorted order stays internal.
 */
#include "core/engines/flag_timeline/flag_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace flag_layout {

namespace {

// Indices of the spans by left end; equal left ends keep input order.
std::vector<std::size_t> by_left_end(const std::vector<Span>& spans)
{
    std::vector<std::size_t> order(spans.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&spans](std::size_t a, std::size_t b) { return spans[a].first < spans[b].first; });
    return order;
}

int floor_slot(const std::vector<double>& floors, std::size_t i)
{
    // The index test comes first, so the floor list may be shorter than the span list. NaN and
    // infinity also give 0 and never reach the cast to int, which is undefined for them. A floor
    // of 2.7 gives 2.
    if (i >= floors.size() || !std::isfinite(floors[i]) || floors[i] <= 0)
        return 0;
    // Slots this high are never drawn; the bound keeps the slot table small.
    return static_cast<int>(std::min(std::trunc(floors[i]), 1000.0));
}

} // namespace

double snap_content_x(double content_x, const std::vector<double>& targets, double tolerance)
{
    // Written as a negation so that a NaN tolerance also turns snapping off.
    if (!(tolerance > 0) || targets.empty())
        return content_x;
    const double* best = nullptr;
    double best_distance = 0;
    for (const double& target : targets) {
        const double d = std::abs(target - content_x);
        // The strict comparison keeps the earlier target on a tie: with x 10, targets 8 and 12 and
        // tolerance 2, the result is 8.
        if (!best || d < best_distance) {
            best = &target;
            best_distance = d;
        }
    }
    return best_distance <= tolerance ? *best : content_x;
}

std::vector<int> resolve_slots(const std::vector<Span>& spans, const std::vector<double>& floors, double gap)
{
    std::vector<int> result(spans.size(), 0);
    // The right end of the last span placed in each slot; unused: none.
    std::vector<std::optional<double>> last_right;
    for (const std::size_t i : by_left_end(spans)) {
        const auto [left, right] = spans[i];
        int slot = floor_slot(floors, i);
        // A slot that a higher floor skipped is still empty and counts as free. With no floors and
        // gap 3, spans (0,10), (5,15), (12,20) take slots 0, 1 and 2, since 10 + 3 is past 12;
        // with gap 0 the third returns to slot 0.
        while (static_cast<std::size_t>(slot) < last_right.size() && last_right[slot] && *last_right[slot] + gap > left)
            ++slot;
        if (static_cast<std::size_t>(slot) >= last_right.size())
            last_right.resize(static_cast<std::size_t>(slot) + 1);
        last_right[slot] = right;
        result[i] = slot;
    }
    return result;
}

std::vector<int> assign_lanes(const std::vector<Span>& spans, double gap)
{
    std::vector<int> lanes(spans.size(), 0);
    std::vector<double> last_right;
    for (const std::size_t i : by_left_end(spans)) {
        const auto [left, right] = spans[i];
        std::size_t lane = 0;
        while (lane < last_right.size() && last_right[lane] + gap > left)
            ++lane;
        // A lane is opened only when every existing one is blocked, so lane numbers have no holes
        // and lane_count can use the highest plus one.
        if (lane == last_right.size())
            last_right.push_back(right);
        else
            last_right[lane] = right;
        lanes[i] = static_cast<int>(lane);
    }
    return lanes;
}

int lane_count(const std::vector<Span>& spans, double gap)
{
    const std::vector<int> lanes = assign_lanes(spans, gap);
    return lanes.empty() ? 0 : *std::max_element(lanes.begin(), lanes.end()) + 1;
}

} // namespace flag_layout
