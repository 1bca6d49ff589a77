/*
 * Places a panner thumb in its strip and turns a thumb drag back into a pan offset; both use one
 * visible fraction, so dragging through the free travel covers max_pan exactly.
 */
#include "core/engines/video_editor/panner.h"

#include <algorithm>

namespace qh::video_editor::panner {

namespace {

double visible_fraction(const PanState& view, double content_length)
{
    if (content_length <= 0.0)
        return 1.0;
    return std::min(1.0, view.visible_span / content_length);
}

} // namespace

std::pair<double, double> thumb_x_range(double strip_x, double strip_width, const PanState& view, double content_length)
{
    const double thumb = strip_width * visible_fraction(view, content_length);
    if (view.max_pan <= 0.0)
        return {strip_x, strip_x + thumb};
    const double t = std::clamp(view.pan_offset / view.max_pan, 0.0, 1.0);
    // With 25 of 100 visible on a 200 px strip the thumb is 50 wide; pan 30 of 75 gives t = 0.4
    // and puts it 60 px in.
    const double x0 = strip_x + t * (strip_width - thumb);
    return {x0, x0 + thumb};
}

double pan_from_thumb_delta(double delta_px, double strip_width, const PanState& view, double content_length)
{
    const double travel = strip_width * (1.0 - visible_fraction(view, content_length));
    if (travel <= 0.0)
        return view.pan_offset;
    return view.pan_offset + delta_px / travel * view.max_pan;
}

} // namespace qh::video_editor::panner
