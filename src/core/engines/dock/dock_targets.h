#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// Where a dragged palette or panel group would dock, from plain geometry in
// global coordinates. A rectangle's right is x + width and its bottom y +
// height (one past the last pixel), and a point on an edge counts as inside.
namespace dock_targets {

inline constexpr int EDGE_ZONE = 110;
inline constexpr int PREVIEW_THICKNESS = 130;
inline constexpr int SIDE_ZONE = 90;
inline constexpr int SPLIT_HYSTERESIS = 14;

struct EdgeTarget
{
    Qt::DockWidgetArea area = Qt::NoDockWidgetArea;
    QRect rect;
    bool operator==(const EdgeTarget&) const = default;
};

enum class SplitPlace { Left, Right, Above, Below };

struct SplitTarget
{
    SplitPlace place = SplitPlace::Above;
    QRect rect;
    bool operator==(const SplitTarget&) const = default;
};

// True when x <= px <= right and y <= py <= bottom.
bool contains(const QRect& rect, const QPoint& point);

// The host edge nearest the cursor within EDGE_ZONE (ties: top, bottom,
// left, right) and a strip of the given depths along it; none outside the
// host or in its middle.
std::optional<EdgeTarget> compute_dock_target(const QRect& host, const QPoint& cursor,
                                              int top_bottom_thickness = PREVIEW_THICKNESS,
                                              int left_right_thickness = PREVIEW_THICKNESS);

// Beside or stacked over a docked neighbour. `previous` is what the same
// neighbour answered last during this drag; it damps above/below only.
std::optional<SplitTarget> compute_split_target(const QRect& neighbour, const QPoint& cursor,
                                                std::optional<int> thickness = std::nullopt,
                                                std::optional<SplitPlace> previous = std::nullopt);

} // namespace dock_targets
