/*
 * Keeps a visible window inside a source's length and converts between times, window fractions and
 * lane pixels. Panning and zooming set the window first and then call clamp(), which enforces the
 * limits; the conversions read the window as it stands.
 */
#include "core/engines/video_editor/viewport.h"

#include <algorithm>

namespace qh::video_editor {

TimelineViewport::TimelineViewport(qint64 total) : total_ms(std::max<qint64>(0, total)), visible_span_ms(total_ms) {}

void TimelineViewport::set_total(qint64 ms)
{
    total_ms = std::max<qint64>(0, ms);
    // With no window yet, as after a total of 0, the whole new length becomes visible.
    if (visible_span_ms <= 0)
        visible_span_ms = total_ms;
    clamp();
}

void TimelineViewport::reset()
{
    visible_span_ms = total_ms;
    pan_offset_ms = 0;
}

qint64 TimelineViewport::min_span() const
{
    if (total_ms <= 0)
        return 0;
    // At least 1 ms, so the span stays a valid divisor for very short sources; 100000 ms allow a
    // span of 2000.
    return std::max<qint64>(1, static_cast<qint64>(static_cast<double>(total_ms) / MAX_ZOOM));
}

void TimelineViewport::clamp()
{
    if (total_ms <= 0) {
        visible_span_ms = 0;
        pan_offset_ms = 0;
        return;
    }
    // The span is settled first because it decides how far the window can pan.
    visible_span_ms = std::max(min_span(), std::min(visible_span_ms, total_ms));
    pan_offset_ms = std::max<qint64>(0, std::min(pan_offset_ms, total_ms - visible_span_ms));
}

double TimelineViewport::ms_to_frac(double ms) const
{
    if (visible_span_ms <= 0)
        return 0.0;
    return (ms - static_cast<double>(pan_offset_ms)) / static_cast<double>(visible_span_ms);
}

qint64 TimelineViewport::frac_to_ms(double frac) const
{
    return static_cast<qint64>(static_cast<double>(pan_offset_ms) + frac * static_cast<double>(visible_span_ms));
}

bool TimelineViewport::is_zoomed() const { return total_ms > 0 && visible_span_ms < total_ms; }

int TimelineViewport::ms_to_x(double ms, int width) const
{
    return static_cast<int>(static_cast<double>(width) * ms_to_frac(ms));
}

qint64 TimelineViewport::x_to_ms(double x, int width) const
{
    const qint64 ms = frac_to_ms(x / static_cast<double>(std::max(1, width)));
    return std::clamp<qint64>(ms, 0, total_ms);
}

void TimelineViewport::pan_by_ms(double delta)
{
    pan_offset_ms = static_cast<qint64>(static_cast<double>(pan_offset_ms) + delta);
    clamp();
}

void TimelineViewport::pan_by_fraction(double fraction) { pan_by_ms(fraction * static_cast<double>(visible_span_ms)); }

void TimelineViewport::zoom(double factor, double anchor_frac)
{
    if (total_ms <= 0 || factor <= 0)
        return;
    // The moment under the anchor is read before the span changes. With 10000 ms fully visible,
    // factor 2 and anchor 0.5 give anchor_ms 5000, span 5000 and offset 2500.
    const qint64 anchor_ms = frac_to_ms(anchor_frac);
    visible_span_ms = static_cast<qint64>(static_cast<double>(visible_span_ms) / factor);
    // Limits the span before the offset is derived from it; otherwise the anchored moment would
    // slip at the zoom limits.
    clamp();
    pan_offset_ms = static_cast<qint64>(static_cast<double>(anchor_ms) -
                                        anchor_frac * static_cast<double>(visible_span_ms));
    clamp();
}

double TimelineViewport::max_pan(double) const
{
    // The content length passed in is ignored: the limit comes from the viewport's own total.
    return std::max(0.0, static_cast<double>(total_ms - visible_span_ms));
}

} // namespace qh::video_editor
