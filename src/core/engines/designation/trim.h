#pragma once

#include <QtGlobal>

#include <optional>
#include <utility>

// Trims estimated from a character selection, assuming a uniform speaking
// rate across a line (nothing read carries word timing), and the span a
// designation plays once its trims are taken off.
namespace qh::designation::trim {

qint64 head_trim_ms(qint64 col, qint64 text_len, qint64 span_ms);
qint64 tail_trim_ms(qint64 col, qint64 text_len, qint64 span_ms);

// (start trim in the first line, end trim in the last line).
std::pair<qint64, qint64> trim_for_selection(qint64 first_col, qint64 first_len, qint64 first_span_ms, qint64 last_col,
                                             qint64 last_len, qint64 last_span_ms);

// Always within the span; negative or absent trims count as 0, so bad data
// never widens a clip.
std::pair<qint64, qint64> applied_span(qint64 start_ms, qint64 end_ms, std::optional<qint64> start_trim = {},
                                       std::optional<qint64> end_trim = {});

} // namespace qh::designation::trim
