#include "ui/widgets/start_screen/capacity_segments.h"

#include <algorithm>

namespace start_screen {

namespace {

// width * part / total to the nearest integer, halves to even, in exact
// integer arithmetic (byte counts of large volumes lose digits as doubles).
qint64 scaled(qint64 width, qint64 part, qint64 total)
{
    const __int128 n = static_cast<__int128>(width) * part;
    __int128 q = n / total;
    const __int128 twice_r = (n % total) * 2;
    if (twice_r > total || (twice_r == total && (q % 2) != 0))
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
