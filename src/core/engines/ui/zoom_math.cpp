/*
 * Computes zoom factors, fitted rectangles and slider positions from plain numbers, with no state.
 * A wheel step passes through wheel_target and then clamp_wheel_target, which also decides whether
 * there is anything to apply. The slider pair converts both ways over two linear halves that meet
 * at zoom 1.0.
 */
#include "core/engines/ui/zoom_math.h"

#include <algorithm>
#include <cmath>

namespace zoom_math {

double effective_scale(double scale) { return scale == 0.0 ? 1.0 : scale; }

double wheel_target(double current, double delta)
{
    const double base = effective_scale(current);
    if (delta > 0)
        return base * WHEEL_STEP;
    if (delta < 0)
        return base * WHEEL_STEP_OUT;
    return base;
}

std::optional<double> clamp_wheel_target(double current, double target)
{
    // NaN would pass through std::clamp unchanged, so it is stopped here.
    if (!std::isfinite(target))
        return std::nullopt;
    const double clamped = std::clamp(target, WHEEL_MIN, WHEEL_MAX);
    // At scale 12 a further step in targets 13.8, clamps back to 12 and ends here as no change.
    if (std::abs(clamped - effective_scale(current)) <= ZOOM_EPSILON)
        return std::nullopt;
    return clamped;
}

double fit_height_zoom(double viewport_height, double target_height)
{
    const double zoom = target_height > 0 ? (viewport_height - 20.0) / target_height : 1.0;
    return std::clamp(zoom, FIT_HEIGHT_MIN, FIT_HEIGHT_MAX);
}

QRectF grow_for_item_fit(const QRectF& united)
{
    const double margin = united.width() * 0.1;
    return united.adjusted(-margin, -margin, margin, margin);
}

QRectF grow_for_canvas_fit(const QRectF& canvas_rect) { return canvas_rect.adjusted(-10, -10, 10, 10); }

QSize viewport_at(const QSize& room, const QSizeF& scene, double scale, int bar)
{
    const double width = scene.width() * scale;
    const double height = scene.height() * scale;
    bool horizontal = width > room.width();
    bool vertical = height > room.height();
    // A bar narrows the room for the other direction. With room 100 x 100, a scaled scene of 95 x
    // 120 and a bar of 10, the height needs a vertical bar, the 95 no longer fits in 90, and the
    // result is 90 x 90. One pass is enough, since a bar added by either test answers one that is
    // already there.
    if (horizontal && height > room.height() - bar)
        vertical = true;
    if (vertical && width > room.width() - bar)
        horizontal = true;
    return {room.width() - (vertical ? bar : 0), room.height() - (horizontal ? bar : 0)};
}

double fit_scale(const QSize& viewport, const QSizeF& target)
{
    constexpr double AIR = 2.0;
    const double width = viewport.width() - 2 * AIR;
    const double height = viewport.height() - 2 * AIR;
    // An empty target also gives 0, which keeps the divisions below away from zero.
    if (width <= 0 || height <= 0 || target.width() <= 0 || target.height() <= 0)
        return 0.0;
    return std::min(width / target.width(), height / target.height());
}

QRectF scene_rect_for(const QRectF& canvas_rect, bool focus_active)
{
    const QRectF base = canvas_rect.isEmpty() ? QRectF(0, 0, DEFAULT_WIDTH, DEFAULT_HEIGHT) : canvas_rect;
    const double margin = focus_active ? 500.0 : 10.0;
    return base.adjusted(-margin, -margin, margin, margin);
}

double slider_to_zoom(int value)
{
    const int v = std::clamp(value, SLIDER_MIN, SLIDER_MAX);
    // Slider 50 gives 0.55 and 150 gives 5.5; both formulas give 1.0 at 100.
    if (v <= 100)
        return 0.1 + 0.9 * (v / 100.0);
    return 1.0 + 9.0 * ((v - 100) / 100.0);
}

int zoom_to_slider(double zoom)
{
    // Rounding needs a finite number, so anything else rests at the slider position for zoom 1.0.
    if (!std::isfinite(zoom))
        return 100;
    double value = 0;
    if (zoom <= 1.0)
        value = (zoom - 0.1) / 0.9 * 100.0;
    else
        value = 100.0 + (zoom - 1.0) / 9.0 * 100.0;
    // Zooms beyond the slider's range stop at its ends: 12 works out at 222 and becomes 200.
    return std::clamp(static_cast<int>(std::lround(value)), SLIDER_MIN, SLIDER_MAX);
}

double step_without_slider(double zoom, int direction)
{
    // A direction of 0 counts as zooming in.
    const double next = zoom + (direction >= 0 ? STEP_WITHOUT_SLIDER : -STEP_WITHOUT_SLIDER);
    return std::max(WHEEL_MIN, next);
}

int clamp_canvas_size(long long value)
{
    // Clamped while still a long long, so 5000000000 becomes 100000 instead of being cut down to
    // an int first.
    return static_cast<int>(std::clamp<long long>(value, CANVAS_SIZE_MIN, CANVAS_SIZE_MAX));
}

} // namespace zoom_math
