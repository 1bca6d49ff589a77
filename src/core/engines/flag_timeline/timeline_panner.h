#pragma once

#include "core/engines/flag_timeline/timeline_viewport.h"

#include <optional>
#include <utility>

// The scroll strip along the bottom of a flag timeline and the wider bar of
// the editor's dock share this geometry: a thumb dragged across its whole
// travel pans across the whole pannable range, whatever the strip's width.
namespace timeline_panner {

inline constexpr double STRIP_HEIGHT = 22.0;

enum class Zone { Thumb, Track };

// The share of the range the viewport shows, 0..1 (1 for an empty range).
double visible_fraction(const TimelineViewport& viewport, double total_days);
// The thumb's left and right x.
std::pair<double, double> thumb_x_range(double strip_x, double strip_width, const TimelineViewport& viewport,
                                        double total_days);
// Bounds inclusive; none outside the strip.
std::optional<Zone> hit_zone(double x, double y, double strip_x, double strip_y, double strip_width,
                             const TimelineViewport& viewport, double total_days);
// The pan offset after a thumb drag of dx pixels; unclamped.
double pan_from_thumb_delta(double dx, double strip_width, const TimelineViewport& viewport, double total_days);

} // namespace timeline_panner
