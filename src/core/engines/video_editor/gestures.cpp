/*
 * Follows one pointer gesture from press through move to release and turns its pixels into a span
 * of milliseconds, with clip_drag doing the arithmetic for bands and their edges. A marquee is
 * live exactly while the press position is set, and release or cancel ends it. The settled
 * selection is stored apart from the marquee: release only reports a span, and the caller passes
 * it to set_selection if it is to stay.
 */
#include "core/engines/video_editor/gestures.h"

#include <algorithm>
#include <cmath>

namespace qh::video_editor {

BandGestures::BandGestures(std::function<qint64(double)> x_to_ms) : m_x_to_ms(std::move(x_to_ms)) {}

void BandGestures::set_blade(bool on)
{
    m_blade = on;
    if (on)
        cancel();
}

BandGestures::Press BandGestures::press(double x)
{
    // With the blade armed nothing is recorded, so the move and release that follow return none.
    if (m_blade)
        return Press::Blade;
    m_press_x = x;
    m_current_x = x;
    return Press::Marquee;
}

std::optional<MsSpan> BandGestures::move(double x)
{
    if (!m_press_x)
        return std::nullopt;
    m_current_x = x;
    return live_span();
}

std::optional<BandGestures::Release> BandGestures::release(double x)
{
    if (!m_press_x)
        return std::nullopt;
    const double from = *m_press_x;
    // The start is copied out first because cancel clears it.
    cancel();
    // The threshold is in pixels, so a click that slips by 2 px clears at every zoom level.
    if (std::abs(x - from) < MARQUEE_MIN_PX)
        return Release{Outcome::Clear, 0, 0};
    const MsSpan span = span_between(from, x);
    return Release{Outcome::Commit, span.first, span.second};
}

void BandGestures::cancel()
{
    m_press_x.reset();
    m_current_x.reset();
}

std::optional<MsSpan> BandGestures::live_span() const
{
    if (!m_press_x || !m_current_x)
        return std::nullopt;
    return span_between(*m_press_x, *m_current_x);
}

std::optional<std::pair<int, int>> BandGestures::marquee_px() const
{
    if (!m_press_x || !m_current_x)
        return std::nullopt;
    const auto [lo, hi] = std::minmax(*m_press_x, *m_current_x);
    return std::pair{static_cast<int>(lo), static_cast<int>(hi)};
}

void BandGestures::set_selection(std::optional<qint64> in, std::optional<qint64> out)
{
    // Half a span is no selection: a missing end clears the whole.
    if (!in || !out)
        m_selection.reset();
    else
        m_selection = MsSpan{*in, *out};
}

QStringList BandGestures::clip_ids_within(const QList<ClipRef>& clips, qint64 in, qint64 out)
{
    QStringList ids;
    // Clips that only touch the span stay out: 0..100 does not overlap 100..200.
    for (const ClipRef& c : clips)
        if (!c.clip_id.isEmpty() && c.in_ms < out && c.out_ms > in)
            ids << c.clip_id;
    return ids;
}

MsSpan BandGestures::span_between(double a, double b) const
{
    const qint64 ma = m_x_to_ms ? m_x_to_ms(a) : 0;
    const qint64 mb = m_x_to_ms ? m_x_to_ms(b) : 0;
    // Ordered after the mapping, so a leftward drag still gives the lower time first. The
    // references std::minmax returns are copied into the span before ma and mb go away.
    return std::minmax(ma, mb);
}

namespace clip_drag {

std::optional<Part> hit_test(double x, double x_in, double x_out, double tolerance)
{
    const double d_in = std::abs(x - x_in);
    const double d_out = std::abs(x - x_out);
    // The tolerance reaches outside the band too. For a band from 100 to 106, x 96 and x 102 both
    // hit In, and x 104 hits Out.
    if (std::min(d_in, d_out) <= tolerance)
        return d_in <= d_out ? Part::In : Part::Out;
    if (x_in < x && x < x_out)
        return Part::Body;
    return std::nullopt;
}

QList<MsSpan> split_at(const QList<MsSpan>& pieces, qint64 ms, qint64 minimum)
{
    QList<MsSpan> out;
    out.reserve(pieces.size() + 1);
    bool split = false;
    for (const MsSpan& p : pieces) {
        const auto [a, b] = p;
        // A piece that contains ms but would leave a half below the minimum is copied whole.
        // Cutting 0..1000 at 950 with a minimum of 100 changes nothing.
        if (!split && a < ms && ms < b && ms - a >= minimum && b - ms >= minimum) {
            out << MsSpan{a, ms} << MsSpan{ms, b};
            split = true;
        } else {
            out << p;
        }
    }
    return out;
}

MsSpan apply_drag(qint64 in, qint64 out, std::optional<Part> mode, double delta_ms, qint64 total, qint64 minimum)
{
    const auto delta = static_cast<qint64>(std::nearbyint(delta_ms));
    const std::optional<qint64> limit = total > 0 ? std::optional<qint64>(total) : std::nullopt;
    if (!mode)
        return {in, out};
    switch (*mode) {
    case Part::Body: {
        const qint64 span = out - in;
        // The band keeps its length and stops at the limits: 800..1000 moved by 50 under a total
        // of 1000 stays put. A band longer than the total starts at 0.
        qint64 start = std::max<qint64>(0, in + delta);
        if (limit)
            start = std::min(start, std::max<qint64>(0, *limit - span));
        return {start, start + span};
    }
    case Part::In: {
        const qint64 start = std::max<qint64>(0, in + delta);
        // Dragging the in point of 200..500 by 400 asks for 600 and lands on 400, the minimum of
        // 100 before the out point.
        return {std::min(start, out - minimum), out};
    }
    case Part::Out: {
        qint64 end = out + delta;
        if (limit)
            end = std::min(end, *limit);
        return {in, std::max(end, in + minimum)};
    }
    }
    return {in, out};
}

} // namespace clip_drag

} // namespace qh::video_editor
