#include "app/window_fit.h"

#include <algorithm>

namespace window_fit {

QRect fit_rect(const QRect& available, const QSize& minimum, double fraction)
{
    const int avail_w = std::max(1, available.width());
    const int avail_h = std::max(1, available.height());
    const int target_w = std::min(avail_w, static_cast<int>(avail_w * fraction));
    const int target_h = std::min(avail_h, static_cast<int>(avail_h * fraction));
    const int w = std::max(target_w, minimum.width());
    const int h = std::max(target_h, minimum.height());

    QRect rect(0, 0, w, h);
    rect.moveCenter(available.center());
    // Clamp to the work area; when larger, the left/top edge wins.
    const int left = std::max(available.left(), std::min(rect.left(), available.right() - w + 1));
    const int top = std::max(available.top(), std::min(rect.top(), available.bottom() - h + 1));
    rect.moveTopLeft(QPoint(left, top));
    return rect;
}

bool fits_on_screen(const QRect& available, const QRect& rect) { return available.contains(rect); }

} // namespace window_fit
