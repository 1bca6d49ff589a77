#pragma once

#include <optional>
#include <utility>
#include <vector>

// Rectangles of the virtual desktop in logical pixels. Its origin is not
// (0, 0): a monitor left of or above the primary has negative coordinates.
namespace qh::snapshot {

inline constexpr int MIN_REGION_PX = 8;

struct Rect
{
    int x = 0;
    int y = 0;
    int w = 0; // never negative
    int h = 0;

    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool has_area() const { return w > 0 && h > 0; }
    bool operator==(const Rect&) const = default;
};

struct Point
{
    int x = 0;
    int y = 0;
};

// The rectangle between two drag points, whichever way the drag went.
Rect normalise(int x0, int y0, int x1, int y1);
bool is_usable(const Rect& rect, int least_side = MIN_REGION_PX);
// Rectangles without area are ignored; the empty rectangle when none is left.
Rect bounding_rect(const std::vector<Rect>& rects);
// Rectangles that only touch along an edge do not intersect.
bool intersects(const Rect& a, const Rect& b);
// Half-open: abutting screens never both claim their shared edge.
bool contains_point(const Rect& rect, int x, int y);
std::optional<Rect> screen_at(const std::vector<Rect>& screens, int x, int y);
// A screen that overlaps an excluded rectangle by one pixel is dropped whole.
std::vector<Rect> usable_screens(const std::vector<Rect>& screens,
                                 const std::vector<std::optional<Rect>>& excluded = {});
Rect clamp(const Rect& rect, const Rect& bounds);
Rect to_local(const Rect& rect, Point origin);
// Into the device pixels of a picture covering the widget at `origin`;
// rounds halves to even. Throws std::invalid_argument for a ratio <= 0.
Rect to_device(const Rect& rect, Point origin, double ratio);

} // namespace qh::snapshot
