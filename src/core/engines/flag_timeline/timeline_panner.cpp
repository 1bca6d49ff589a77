/*
 * Computes where the thumb of a scroll strip lies, what a point on the strip hits and which pan a
 * drag leads to. The visible share of the range sets the thumb's width, and the rest of the strip
 * is its travel. thumb_x_range maps the pan onto that travel, and pan_from_thumb_delta applies the
 * inverse ratio to a distance.
 */
#include "core/engines/flag_timeline/timeline_panner.h"

#include <algorithm>

namespace timeline_panner {

double visible_fraction(const TimelineViewport& viewport, double total_days)
{
    if (total_days <= 0)
        return 1.0;
    return std::min(1.0, viewport.visible_span_days() / total_days);
}

std::pair<double, double> thumb_x_range(double strip_x, double strip_width, const TimelineViewport& viewport,
                                        double total_days)
{
    const double thumb_w = strip_width * visible_fraction(viewport, total_days);
    const double max_pan = viewport.max_pan(total_days);
    double start = strip_x;
    // With nothing to pan, the thumb stays at the strip's left end and the division by zero is
    // avoided. For 10 of 40 days on a 200 px strip the thumb is 50 px wide; a pan of 15 out of 30
    // puts it 75 px along.
    if (max_pan > 0) {
        const double fraction = std::clamp(viewport.pan_offset() / max_pan, 0.0, 1.0);
        start = strip_x + fraction * (strip_width - thumb_w);
    }
    return {start, start + thumb_w};
}

std::optional<Zone> hit_zone(double x, double y, double strip_x, double strip_y, double strip_width,
                             const TimelineViewport& viewport, double total_days)
{
    if (y < strip_y || y > strip_y + STRIP_HEIGHT || x < strip_x || x > strip_x + strip_width)
        return std::nullopt;
    const auto [left, right] = thumb_x_range(strip_x, strip_width, viewport, total_days);
    return x >= left && x <= right ? Zone::Thumb : Zone::Track;
}

double pan_from_thumb_delta(double dx, double strip_width, const TimelineViewport& viewport, double total_days)
{
    const double travel = strip_width * (1.0 - visible_fraction(viewport, total_days));
    // No travel means the thumb fills the strip, so the pan is kept. With 150 px of travel and a
    // maximum pan of 30 days, a 75 px drag adds 15 days.
    if (travel <= 0)
        return viewport.pan_offset();
    return viewport.pan_offset() + dx / travel * viewport.max_pan(total_days);
}

} // namespace timeline_panner
