/*
 * Maps handles to names, edges, mirrored partners and squares on a rectangle. The enum's numeric
 * values carry much of this: they index both the stored rectangles and the name table, so the
 * enum, FRAME_HANDLES and the names must keep one order. Squares are built from handle_point()
 * through selection_handle_rect(), and selection_handle_rects() gathers them for the whole frame.
 */
#include "core/engines/canvas/handle_layout.h"

#include <algorithm>

namespace handle_layout {

namespace {

QRectF centred_square(const QPointF& centre, double side)
{
    return QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
}

// The frame handles lead the enum in FRAME_HANDLES order, so a frame
// handle's place in either is the same.
constexpr bool frame_handles_lead()
{
    // Evaluated by the static_assert below, so reordering the enum or the array alone stops the
    // build instead of mixing up rectangles.
    for (std::size_t i = 0; i < FRAME_HANDLES.size(); ++i)
        if (static_cast<std::size_t>(FRAME_HANDLES[i]) != i)
            return false;
    return true;
}
static_assert(frame_handles_lead());

// Guards the array index: Right is 7 and passes, LineStart is 8 and does not.
bool is_frame(ItemHandle handle) { return static_cast<std::size_t>(handle) < FRAME_HANDLES.size(); }

} // namespace

QRectF FrameHandleRects::operator[](ItemHandle handle) const
{
    return is_frame(handle) ? m_rects[static_cast<std::size_t>(handle)] : QRectF();
}

void FrameHandleRects::set(ItemHandle handle, const QRectF& rect)
{
    // A line end point is dropped silently, since the array has no slot for it.
    if (is_frame(handle))
        m_rects[static_cast<std::size_t>(handle)] = rect;
}

const QString& handle_name(ItemHandle handle)
{
    // Listed in enum order, because the handle's value is the index. The array is static so that
    // the returned reference stays valid after the call.
    static const std::array<QString, 10> names{
        QStringLiteral("top-left"),     QStringLiteral("top-right"), QStringLiteral("bottom-left"),
        QStringLiteral("bottom-right"), QStringLiteral("top"),       QStringLiteral("bottom"),
        QStringLiteral("left"),         QStringLiteral("right"),     QStringLiteral("p1"),
        QStringLiteral("p2"),
    };
    return names[static_cast<std::size_t>(handle)];
}

std::optional<ItemHandle> handle_from_name(const QString& name)
{
    // LineEnd must stay the last enumerator: one added after it would never be found here. The
    // match is exact and case-sensitive, and an unknown or empty name gives none.
    for (int i = 0; i <= static_cast<int>(ItemHandle::LineEnd); ++i) {
        const auto handle = static_cast<ItemHandle>(i);
        if (handle_name(handle) == name)
            return handle;
    }
    return std::nullopt;
}

bool moves_left(ItemHandle h)
{
    return h == ItemHandle::TopLeft || h == ItemHandle::BottomLeft || h == ItemHandle::Left;
}

bool moves_right(ItemHandle h)
{
    return h == ItemHandle::TopRight || h == ItemHandle::BottomRight || h == ItemHandle::Right;
}

bool moves_top(ItemHandle h) { return h == ItemHandle::TopLeft || h == ItemHandle::TopRight || h == ItemHandle::Top; }

bool moves_bottom(ItemHandle h)
{
    return h == ItemHandle::BottomLeft || h == ItemHandle::BottomRight || h == ItemHandle::Bottom;
}

bool is_corner(ItemHandle h)
{
    return h == ItemHandle::TopLeft || h == ItemHandle::TopRight || h == ItemHandle::BottomLeft ||
        h == ItemHandle::BottomRight;
}

ItemHandle flipped_horizontally(ItemHandle h)
{
    // Swaps left and right and keeps the vertical part. Top, Bottom and the line end points have
    // no horizontal side and come back unchanged, so flipping twice gives the first handle again.
    switch (h) {
    case ItemHandle::TopLeft:
        return ItemHandle::TopRight;
    case ItemHandle::TopRight:
        return ItemHandle::TopLeft;
    case ItemHandle::BottomLeft:
        return ItemHandle::BottomRight;
    case ItemHandle::BottomRight:
        return ItemHandle::BottomLeft;
    case ItemHandle::Left:
        return ItemHandle::Right;
    case ItemHandle::Right:
        return ItemHandle::Left;
    default:
        return h;
    }
}

ItemHandle flipped_vertically(ItemHandle h)
{
    // The same swap for top and bottom; here Left, Right and the line end points stay as they are.
    switch (h) {
    case ItemHandle::TopLeft:
        return ItemHandle::BottomLeft;
    case ItemHandle::BottomLeft:
        return ItemHandle::TopLeft;
    case ItemHandle::TopRight:
        return ItemHandle::BottomRight;
    case ItemHandle::BottomRight:
        return ItemHandle::TopRight;
    case ItemHandle::Top:
        return ItemHandle::Bottom;
    case ItemHandle::Bottom:
        return ItemHandle::Top;
    default:
        return h;
    }
}

std::optional<QPointF> handle_point(const QRectF& r, ItemHandle handle)
{
    switch (handle) {
    case ItemHandle::TopLeft:
        return r.topLeft();
    case ItemHandle::TopRight:
        return r.topRight();
    case ItemHandle::BottomLeft:
        return r.bottomLeft();
    case ItemHandle::BottomRight:
        return r.bottomRight();
    case ItemHandle::Top:
        return QPointF(r.center().x(), r.top());
    case ItemHandle::Bottom:
        return QPointF(r.center().x(), r.bottom());
    case ItemHandle::Left:
        return QPointF(r.left(), r.center().y());
    case ItemHandle::Right:
        return QPointF(r.right(), r.center().y());
    default:
        return std::nullopt;
    }
}

QRectF selection_handle_rect(const QRectF& rect, double zoom_scale, ItemHandle handle, double handle_size)
{
    // The square is in the item's own units, so the zoom is divided out: size 8 at zoom 2 gives a
    // side of 4, which is drawn 8 wide. Zoom 0 skips the division.
    const double h = zoom_scale != 0.0 ? handle_size / zoom_scale : handle_size;
    const std::optional<QPointF> at = handle_point(rect, handle);
    return at ? centred_square(*at, h) : QRectF();
}

FrameHandleRects selection_handle_rects(const QRectF& rect, double zoom_scale, double handle_size)
{
    // Starts with empty rectangles; the loop fills each slot, as FRAME_HANDLES covers them all.
    FrameHandleRects out;
    for (const ItemHandle handle : FRAME_HANDLES)
        out.set(handle, selection_handle_rect(rect, zoom_scale, handle, handle_size));
    return out;
}

} // namespace handle_layout
