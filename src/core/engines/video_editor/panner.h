#pragma once

// The thumb geometry of a panner strip over a viewport. The viewport offers
// the visible span, its maximum pan and its pan offset in one content unit
// (days for the flag timeline, ms for the video navigator).

#include <utility>

namespace qh::video_editor::panner {

inline constexpr double STRIP_HEIGHT = 22.0;

struct PanState
{
    double visible_span = 0.0;
    double max_pan = 0.0;
    double pan_offset = 0.0;
};

// Any viewport with visible_span_days(), max_pan(content) and pan_offset().
template <class Viewport>
PanState pan_state_of(const Viewport& viewport, double content_length)
{
    return {static_cast<double>(viewport.visible_span_days()), static_cast<double>(viewport.max_pan(content_length)),
            static_cast<double>(viewport.pan_offset())};
}

// (x0, x1) of the thumb.
std::pair<double, double> thumb_x_range(double strip_x, double strip_width, const PanState& view,
                                        double content_length);
// The new pan offset after the thumb moved by `delta_px`.
double pan_from_thumb_delta(double delta_px, double strip_width, const PanState& view, double content_length);

template <class Viewport>
std::pair<double, double> thumb_x_range(double strip_x, double strip_width, const Viewport& viewport,
                                        double content_length)
{
    return thumb_x_range(strip_x, strip_width, pan_state_of(viewport, content_length), content_length);
}

template <class Viewport>
double pan_from_thumb_delta(double delta_px, double strip_width, const Viewport& viewport, double content_length)
{
    return pan_from_thumb_delta(delta_px, strip_width, pan_state_of(viewport, content_length), content_length);
}

} // namespace qh::video_editor::panner
