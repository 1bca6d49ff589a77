/*
 * Keeps which resize handles an item shows as bits, and their squares as rectangles laid out
 * around its content. Layout must come before hit testing, since without it no handle is found.
 * Hit tests first rule out the inside of very small content and then take the first match in
 * handle order, so overlapping squares resolve the same way each time.
 */
#include "core/canvas/handle_set.h"

namespace {

// Relies on the frame handles having the lowest enum values, so that a value below their count is
// one of them.
bool is_frame_handle(ItemHandle handle)
{
    return static_cast<std::size_t>(handle) < handle_layout::FRAME_HANDLES.size();
}

// An object too small to hold its handles with room between them (less
// than two across or down) is moved by a press inside it: only the
// handles' outer parts resize it.
bool inside_small_content(const handle_layout::FrameHandleRects& rects, const QPointF& point)
{
    // The corner handles are centred on the content's corners, so their centres give the content
    // rectangle back without storing it.
    const QRectF content(rects[ItemHandle::TopLeft].center(), rects[ItemHandle::BottomRight].center());
    const double side = 2 * rects[ItemHandle::TopLeft].width();
    // With handles 10 wide the limit is 20, so content of 15 by 100 counts as small. The
    // comparisons with the point are strict: a point exactly on the content's edge can still hit a
    // handle.
    return (content.width() < side || content.height() < side) && point.x() > content.left() &&
        point.x() < content.right() && point.y() > content.top() && point.y() < content.bottom();
}

} // namespace

Qt::CursorShape HandleSet::cursor_for(const std::optional<ItemHandle>& handle)
{
    if (!handle)
        return Qt::ArrowCursor;
    switch (*handle) {
    case ItemHandle::Top:
    case ItemHandle::Bottom:
        return Qt::SizeVerCursor;
    case ItemHandle::Left:
    case ItemHandle::Right:
        return Qt::SizeHorCursor;
    case ItemHandle::TopLeft:
    case ItemHandle::BottomRight:
        return Qt::SizeFDiagCursor;
    case ItemHandle::TopRight:
    case ItemHandle::BottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void HandleSet::set_shown(const std::optional<QList<ItemHandle>>& handles)
{
    // Starting from zero makes this a replacement, not an addition. An empty list therefore shows
    // no handles, unlike no list at all, which shows the frame's.
    m_shown_bits = 0;
    if (!handles) {
        for (const ItemHandle handle : handle_layout::FRAME_HANDLES)
            m_shown_bits |= quint16(1u << unsigned(handle));
        return;
    }
    // The handle's value is its bit position, so value 3 sets 8. Values must stay below 16 to fit
    // the field.
    for (const ItemHandle handle : *handles)
        m_shown_bits |= quint16(1u << unsigned(handle));
}

QList<ItemHandle> HandleSet::shown() const
{
    QList<ItemHandle> handles;
    for (unsigned i = 0; i <= unsigned(ItemHandle::LineEnd); ++i)
        if (m_shown_bits & (1u << i))
            handles.append(ItemHandle(i));
    return handles;
}

void HandleSet::lay_out(const QRectF& content, double screen_scale)
{
    m_laid_out = !content.isEmpty();
    // Old rectangles may remain allocated here, but the flag keeps the lookups from reading them.
    if (!m_laid_out)
        return;
    if (!m_rects)
        m_rects = std::make_unique<handle_layout::FrameHandleRects>();
    for (const ItemHandle handle : handle_layout::FRAME_HANDLES)
        m_rects->set(handle, handle_layout::selection_handle_rect(content, screen_scale, handle));
}

std::optional<QRectF> HandleSet::rect(ItemHandle handle) const
{
    if (!m_laid_out || !is_frame_handle(handle))
        return std::nullopt;
    return (*m_rects)[handle];
}

std::optional<ItemHandle> HandleSet::at(const QPointF& point) const
{
    if (!m_laid_out || inside_small_content(*m_rects, point))
        return std::nullopt;
    for (const ItemHandle handle : handle_layout::FRAME_HANDLES) {
        if ((*m_rects)[handle].contains(point))
            return handle;
    }
    return std::nullopt;
}

std::optional<ItemHandle> HandleSet::shown_at(const QPointF& point) const
{
    if (m_laid_out && inside_small_content(*m_rects, point))
        return std::nullopt;
    for (unsigned i = 0; i <= unsigned(ItemHandle::LineEnd); ++i) {
        if (!(m_shown_bits & (1u << i)))
            continue;
        // A line end point can be marked as shown but has no rectangle here, so it never matches.
        if (const auto r = rect(ItemHandle(i)); r && r->contains(point))
            return ItemHandle(i);
    }
    return std::nullopt;
}
