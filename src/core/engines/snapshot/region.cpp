/*
 * Does the integer geometry for choosing a screen region: ordering drag points, testing overlap,
 * picking screens and converting to device pixels. Right and bottom edges are exclusive
 * throughout, which the strict comparisons depend on. The functions share no state, and a result
 * without area stands for "nothing".
 */
#include "core/engines/snapshot/region.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qh::snapshot {

Rect normalise(int x0, int y0, int x1, int y1)
{
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

bool is_usable(const Rect& rect, int least_side) { return rect.w >= least_side && rect.h >= least_side; }

Rect bounding_rect(const std::vector<Rect>& rects)
{
    // Stays unset until a rectangle with area turns up. Starting from an empty Rect instead would
    // pull the origin into every union.
    std::optional<Rect> out;
    for (const Rect& r : rects) {
        if (!r.has_area())
            continue;
        if (!out) {
            out = r;
            continue;
        }
        const int left = std::min(out->x, r.x);
        const int top = std::min(out->y, r.y);
        const int right = std::max(out->right(), r.right());
        const int bottom = std::max(out->bottom(), r.bottom());
        out = Rect{left, top, right - left, bottom - top};
    }
    return out.value_or(Rect{});
}

bool intersects(const Rect& a, const Rect& b)
{
    if (!a.has_area() || !b.has_area())
        return false;
    // Strict comparisons keep neighbours apart: a screen ending at x = 1920 does not intersect one
    // starting there.
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

bool contains_point(const Rect& rect, int x, int y)
{
    return x >= rect.x && x < rect.right() && y >= rect.y && y < rect.bottom();
}

std::optional<Rect> screen_at(const std::vector<Rect>& screens, int x, int y)
{
    for (const Rect& screen : screens)
        if (contains_point(screen, x, y))
            return screen;
    return std::nullopt;
}

std::vector<Rect> usable_screens(const std::vector<Rect>& screens, const std::vector<std::optional<Rect>>& excluded)
{
    // Unset and empty exclusions are dropped first, so they block no screen.
    std::vector<Rect> blocked;
    for (const std::optional<Rect>& r : excluded)
        if (r && r->has_area())
            blocked.push_back(*r);
    std::vector<Rect> out;
    for (const Rect& screen : screens)
        if (std::none_of(blocked.begin(), blocked.end(), [&](const Rect& b) { return intersects(screen, b); }))
            out.push_back(screen);
    return out;
}

Rect clamp(const Rect& rect, const Rect& bounds)
{
    const int left = std::max(rect.x, bounds.x);
    const int top = std::max(rect.y, bounds.y);
    const int right = std::min(rect.right(), bounds.right());
    const int bottom = std::min(rect.bottom(), bounds.bottom());
    // Disjoint or merely touching rectangles give the empty Rect, which keeps negative sides from
    // escaping.
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

Rect to_local(const Rect& rect, Point origin) { return {rect.x - origin.x, rect.y - origin.y, rect.w, rect.h}; }

Rect to_device(const Rect& rect, Point origin, double ratio)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(ratio > 0.0))
        throw std::invalid_argument("device-pixel ratio must be positive");
    // The origin is subtracted before scaling, since device pixels count from the widget's corner.
    // At ratio 1.5, x = 110 with origin 100 gives 15.
    const Rect local = to_local(rect, origin);
    // nearbyint under the default rounding mode sends halves to even.
    const auto scaled = [ratio](int v) { return int(std::nearbyint(v * ratio)); };
    return {scaled(local.x), scaled(local.y), scaled(local.w), scaled(local.h)};
}

} // namespace qh::snapshot
