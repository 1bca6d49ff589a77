#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

// A handle of a selected item: the eight frame handles, then a line's two
// end points.
enum class ItemHandle {
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Top,
    Bottom,
    Left,
    Right,
    LineStart,
    LineEnd,
};

// Where the resize handles of a selected object lie.
namespace handle_layout {

inline constexpr double DEFAULT_HANDLE_SIZE = 8.0;

// The eight frame handles in hit-test order: corners first, then edges.
inline constexpr std::array<ItemHandle, 8> FRAME_HANDLES{
    ItemHandle::TopLeft, ItemHandle::TopRight, ItemHandle::BottomLeft, ItemHandle::BottomRight,
    ItemHandle::Top,     ItemHandle::Bottom,   ItemHandle::Left,       ItemHandle::Right,
};

// One rectangle per frame handle, found by the handle; a line's end points
// have none (an empty rectangle, nothing stored).
class FrameHandleRects
{
public:
    QRectF operator[](ItemHandle handle) const;
    void set(ItemHandle handle, const QRectF& rect);

private:
    std::array<QRectF, FRAME_HANDLES.size()> m_rects{};
};

// The handle's name ("top-left", ..., "right", "p1", "p2") and back; the
// names are the only strings handles have.
const QString& handle_name(ItemHandle handle);
std::optional<ItemHandle> handle_from_name(const QString& name);

// Which edges a frame handle moves (a corner moves two, an edge one; line
// end points none).
bool moves_left(ItemHandle handle);
bool moves_right(ItemHandle handle);
bool moves_top(ItemHandle handle);
bool moves_bottom(ItemHandle handle);
bool is_corner(ItemHandle handle);
// The handle on the other side after the cursor crossed the opposite edge.
ItemHandle flipped_horizontally(ItemHandle handle);
ItemHandle flipped_vertically(ItemHandle handle);
// Where a frame handle sits on a rectangle; none for a line end point.
std::optional<QPointF> handle_point(const QRectF& rect, ItemHandle handle);

// One frame handle's square (see selection_handle_rects).
QRectF selection_handle_rect(const QRectF& rect, double zoom_scale, ItemHandle handle,
                             double handle_size = DEFAULT_HANDLE_SIZE);

// Each frame handle's square of handle_size / zoom_scale (handle_size itself
// at zoom 0) centred on its corner or edge midpoint. Passing the item's
// local-to-screen scale keeps handles the same on screen at any zoom.
FrameHandleRects selection_handle_rects(const QRectF& rect, double zoom_scale,
                                        double handle_size = DEFAULT_HANDLE_SIZE);

} // namespace handle_layout
