/*
 * Turns a cursor position into a docking side and the preview rectangle to show for it. Both
 * functions reject a cursor outside their rectangle, choose the side from distances to its edges,
 * then clamp the preview depth to the space available. Nothing is stored between calls; the split
 * function gets its memory from the caller through the previous answer.
 */
#include "core/engines/dock/dock_targets.h"

#include <algorithm>

namespace dock_targets {

namespace {
// QRect::right() and bottom() give the last pixel inside, one less than these.
int right_of(const QRect& r) { return r.x() + r.width(); }
int bottom_of(const QRect& r) { return r.y() + r.height(); }
} // namespace

bool contains(const QRect& rect, const QPoint& point)
{
    return point.x() >= rect.x() && point.x() <= right_of(rect) && point.y() >= rect.y() &&
        point.y() <= bottom_of(rect);
}

std::optional<EdgeTarget> compute_dock_target(const QRect& host, const QPoint& cursor, int top_bottom_thickness,
                                              int left_right_thickness)
{
    if (!contains(host, cursor))
        return std::nullopt;
    const int left = cursor.x() - host.x();
    const int right = right_of(host) - cursor.x();
    const int top = cursor.y() - host.y();
    const int bottom = bottom_of(host) - cursor.y();
    // For a host of 800 by 600 at the origin and a cursor at (100, 300), left is nearest with 100,
    // within the zone, and the default strip is 130 wide and 600 high.
    const int nearest = std::min({left, right, top, bottom});
    if (nearest > EDGE_ZONE)
        return std::nullopt;
    const int depth_v = std::max(1, std::min(top_bottom_thickness, host.height()));
    const int depth_h = std::max(1, std::min(left_right_thickness, host.width()));
    // The order of these tests settles ties, so a cursor equally near the top and the left docks
    // at the top.
    if (top == nearest)
        return EdgeTarget{Qt::TopDockWidgetArea, QRect(host.x(), host.y(), host.width(), depth_v)};
    if (bottom == nearest)
        return EdgeTarget{Qt::BottomDockWidgetArea, QRect(host.x(), bottom_of(host) - depth_v, host.width(), depth_v)};
    if (left == nearest)
        return EdgeTarget{Qt::LeftDockWidgetArea, QRect(host.x(), host.y(), depth_h, host.height())};
    return EdgeTarget{Qt::RightDockWidgetArea, QRect(right_of(host) - depth_h, host.y(), depth_h, host.height())};
}

std::optional<SplitTarget> compute_split_target(const QRect& n, const QPoint& cursor, std::optional<int> thickness,
                                                std::optional<SplitPlace> previous)
{
    if (!contains(n, cursor))
        return std::nullopt;
    // Capped at a third of the width so a narrow neighbour keeps a middle for above and below: a
    // width of 150 gives side zones of 50. The sides are tested first and so win in the corners.
    const int side_zone = std::min(SIDE_ZONE, n.width() / 3);
    const int half_width = std::max(1, n.width() / 2);
    if (cursor.x() - n.x() <= side_zone)
        return SplitTarget{SplitPlace::Left, QRect(n.x(), n.y(), half_width, n.height())};
    if (right_of(n) - cursor.x() <= side_zone)
        return SplitTarget{SplitPlace::Right, QRect(right_of(n) - half_width, n.y(), half_width, n.height())};
    const int half_height = n.height() / 2;
    const int middle = n.y() + half_height;
    // The previous answer holds for a band past the middle, which stops flicker there. With height
    // 200 and top 0, Above lasts until y reaches 114 and Below until it falls to 86. The cap keeps
    // both switches reachable in a short neighbour.
    const int band = std::min(SPLIT_HYSTERESIS, std::max(0, half_height - 1));
    SplitPlace place;
    if (previous == SplitPlace::Above && cursor.y() < middle + band)
        place = SplitPlace::Above;
    else if (previous == SplitPlace::Below && cursor.y() > middle - band)
        place = SplitPlace::Below;
    else
        place = cursor.y() < middle ? SplitPlace::Above : SplitPlace::Below;
    const int depth = thickness ? std::max(1, std::min(*thickness, n.height())) : half_height;
    if (place == SplitPlace::Above)
        return SplitTarget{place, QRect(n.x(), n.y(), n.width(), depth)};
    return SplitTarget{place, QRect(n.x(), bottom_of(n) - depth, n.width(), depth)};
}

} // namespace dock_targets
