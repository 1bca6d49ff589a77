/*
 * Converts character positions in a line of text into milliseconds to cut from that line's time
 * span, assuming time runs evenly across the characters, and applies such cuts to a clip. Lines
 * without text or duration yield no trim.
 */
#include "core/engines/designation/trim.h"

#include <algorithm>
#include <cmath>

namespace qh::designation::trim {

namespace {

qint64 share(qint64 span_ms, qint64 part, qint64 whole)
{
    // Halves to even under the default rounding mode.
    return qint64(std::nearbyint(double(span_ms) * (double(part) / double(whole))));
}

} // namespace

qint64 head_trim_ms(qint64 col, qint64 text_len, qint64 span_ms)
{
    if (span_ms <= 0 || text_len <= 0 || col <= 0)
        return 0;
    if (col >= text_len)
        return span_ms;
    return share(span_ms, col, text_len);
}

// Measures from the column to the end of the line: column 30 of 40 over 4000 ms leaves 10
// characters, so 1000 ms is cut.
qint64 tail_trim_ms(qint64 col, qint64 text_len, qint64 span_ms)
{
    if (span_ms <= 0 || text_len <= 0 || col >= text_len)
        return 0;
    if (col <= 0)
        return span_ms;
    return share(span_ms, text_len - col, text_len);
}

std::pair<qint64, qint64> trim_for_selection(qint64 first_col, qint64 first_len, qint64 first_span_ms, qint64 last_col,
                                             qint64 last_len, qint64 last_span_ms)
{
    return {head_trim_ms(first_col, first_len, first_span_ms), tail_trim_ms(last_col, last_len, last_span_ms)};
}

std::pair<qint64, qint64> applied_span(qint64 start_ms, qint64 end_ms, std::optional<qint64> start_trim,
                                       std::optional<qint64> end_trim)
{
    const qint64 lo = std::min(start_ms, end_ms);
    const qint64 hi = std::max(start_ms, end_ms);
    // Clamp before adding so absurd trims cannot overflow.
    const qint64 width = hi - lo;
    const qint64 head = std::clamp<qint64>(start_trim.value_or(0), 0, width);
    const qint64 tail = std::clamp<qint64>(end_trim.value_or(0), 0, width);
    const qint64 start = lo + head;
    const qint64 end = hi - tail;
    // Trims that overlap collapse to an empty span at the trimmed start: 10000-14000 with 3000 off
    // both ends gives 13000-13000, never a reversed range.
    return {start, std::max(start, end)};
}

} // namespace qh::designation::trim
