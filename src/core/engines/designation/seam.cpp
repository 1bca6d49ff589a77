/*
 * Turns a clip's two cut points into one short preview window around each, or a single joined
 * window when they meet. The cut points may come in either order, and negative lead, tail or
 * duration count as zero. With the defaults, a clip from 10000 to 20000 in long media gives
 * 8500-11500 and 18500-21500.
 */
#include "core/engines/designation/seam.h"

#include <algorithm>

namespace qh::designation::seam {

QList<Window> seam_windows(qint64 start_ms, qint64 end_ms, qint64 duration_ms, qint64 lead_ms, qint64 tail_ms)
{
    const qint64 duration = std::max<qint64>(duration_ms, 0);
    if (duration == 0)
        return {};
    const qint64 lo = std::min(start_ms, end_ms);
    const qint64 hi = std::max(start_ms, end_ms);
    const qint64 lead = std::max<qint64>(lead_ms, 0);
    const qint64 tail = std::max<qint64>(tail_ms, 0);
    // Clamping each end replaces every special case near 0 and the duration.
    const auto clamp = [duration](qint64 a, qint64 b) {
        return Window{std::clamp<qint64>(a, 0, duration), std::clamp<qint64>(b, 0, duration)};
    };
    const auto has_length = [](const Window& w) { return w.second > w.first; };
    const Window head = clamp(lo - lead, lo + tail);
    const Window foot = clamp(hi - lead, hi + tail);
    QList<Window> out;
    // Touching counts as meeting, so no moment plays twice: cuts at 10000 and 12000 give
    // 8500-11500 and 10500-13500, joined into 8500-13500.
    if (foot.first <= head.second) {
        const Window both = clamp(head.first, foot.second);
        if (has_length(both))
            out.append(both);
        return out;
    }
    if (has_length(head))
        out.append(head);
    if (has_length(foot))
        out.append(foot);
    return out;
}

qint64 seam_span_ms(const QList<Window>& windows)
{
    qint64 total = 0;
    for (const Window& w : windows)
        total += std::max<qint64>(w.second - w.first, 0);
    return total;
}

} // namespace qh::designation::seam
