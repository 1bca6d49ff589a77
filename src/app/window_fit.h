#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace window_fit {

inline constexpr double DEFAULT_FRACTION = 0.9;

// The start-up geometry: `fraction` of the work area, at least `minimum`,
// centred, with the top-left kept on the work area so the title bar stays reachable.
QRect fit_rect(const QRect& available, const QSize& minimum, double fraction = DEFAULT_FRACTION);
bool fits_on_screen(const QRect& available, const QRect& rect);
// `frame` moved, not resized, back onto the work area; when larger, the
// left/top edge wins.
QRect kept_inside(const QRect& available, const QRect& frame);
// From now on, a window that grows past its screen's work area (a panel
// asking for more room) is moved back onto it, unless maximised, full
// screen or minimised.
void keep_on_screen(QWidget* window);

} // namespace window_fit
