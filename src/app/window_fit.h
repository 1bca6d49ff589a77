#pragma once

#include <QRect>
#include <QSize>

namespace window_fit {

inline constexpr double DEFAULT_FRACTION = 0.9;

// The start-up geometry: `fraction` of the work area, at least `minimum`,
// centred, with the top-left kept on the work area so the title bar stays reachable.
QRect fit_rect(const QRect& available, const QSize& minimum, double fraction = DEFAULT_FRACTION);
bool fits_on_screen(const QRect& available, const QRect& rect);

} // namespace window_fit
