#pragma once

#include <QtGlobal>

namespace start_screen {

inline constexpr int MIN_SEGMENT_PX = 4;

// Pixel widths of a capacity bar, left to right. Apart from the all-zero
// answer for an unknown bar they always add up to the bar's width.
struct Segments
{
    int used = 0;
    int incoming = 0;
    int free = 0;
    bool overflows = false;

    int total() const { return used + incoming + free; }
    bool operator==(const Segments&) const = default;
};

// Bytes to pixels; halves round to even. No side effects.
Segments segment_widths(qint64 total, qint64 used, qint64 incoming, int width, int min_px = MIN_SEGMENT_PX);

} // namespace start_screen
