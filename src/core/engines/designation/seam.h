#pragma once

#include <QList>
#include <QtGlobal>

#include <utility>

// Windows that straddle a clip's two cut points, so a seam is heard from
// both sides. All values are milliseconds on the media's own clock.
namespace qh::designation::seam {

inline constexpr qint64 SEAM_LEAD_MS = 1500;
inline constexpr qint64 SEAM_TAIL_MS = 1500;

using Window = std::pair<qint64, qint64>;

// None, one (the two windows meet) or two windows in play order, each
// clamped into [0, duration]; windows without length are left out.
QList<Window> seam_windows(qint64 start_ms, qint64 end_ms, qint64 duration_ms, qint64 lead_ms = SEAM_LEAD_MS,
                           qint64 tail_ms = SEAM_TAIL_MS);

// Total preview time of the windows; a window never counts below zero.
qint64 seam_span_ms(const QList<Window>& windows);

} // namespace qh::designation::seam
