#include "ui/widgets/start_screen/capacity_segments.h"

#include <algorithm>

namespace start_screen {

namespace {

// width * part / total to the nearest integer, halves to even, in exact
// integer arithmetic (byte counts of large volumes lose digits as doubles, and
// width * part can pass 64 bits). Long multiplication over the bits of width
// keeps the remainder below total, so nothing wider than 64 bits is needed.
// Needs width >= 0, 0 <= part <= total and total > 0.
qint64 scaled(qint64 width, qint64 part, qint64 total)
{
    const auto t = static_cast<quint64>(total);
    const auto p = static_cast<quint64>(part);
    const auto w = static_cast<quint64>(width);
    quint64 q = 0;
    quint64 r = 0; // width * part == q * total + r, r < total, for the bits seen
    for (int bit = 63; bit >= 0; --bit) {
        q <<= 1;
        // r < t < 2^63, so neither r + r nor r + p (p <= t) can wrap.
        r <<= 1;
        if (r >= t) {
            r -= t;
            ++q;
        }
        if ((w >> bit) & 1U) {
            r += p;
            if (r >= t) {
                r -= t;
                ++q;
            }
        }
    }
    const quint64 rest = t - r; // twice_r compared with total, without doubling r
    if (r > rest || (r == rest && (q & 1U) != 0))
        ++q;
    return static_cast<qint64>(q);
}

} // namespace

Segments segment_widths(qint64 total, qint64 used, qint64 incoming, int width, int min_px)
{
    if (width <= 0 || total <= 0)
        return {};
    used = std::clamp<qint64>(used, 0, total);
    incoming = std::max<qint64>(incoming, 0);

    Segments s;
    if (used + incoming > total) {
        const qint64 u = std::min<qint64>(scaled(width, used, total), std::max(0, width - min_px));
        s.used = static_cast<int>(std::max<qint64>(u, 0));
        s.incoming = width - s.used;
        s.free = 0;
        s.overflows = true;
        return s;
    }
    qint64 u = scaled(width, used, total);
    qint64 in = scaled(width, incoming, total);
    if (incoming > 0)
        in = std::max<qint64>(in, min_px);
    u = std::min<qint64>(u, width);
    in = std::min<qint64>(in, width - u);
    s.used = static_cast<int>(u);
    s.incoming = static_cast<int>(in);
    s.free = width - s.used - s.incoming;
    return s;
}

} // namespace start_screen
