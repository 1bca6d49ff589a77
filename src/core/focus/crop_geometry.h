#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>

// The arithmetic of the focus crop frame, apart from any scene: where its
// eight handles lie, what a handle drag or a move makes of the rectangle,
// and when two rectangles count as the same crop.
namespace focus_crop {

enum class CropHandle { TopLeft, TopRight, BottomLeft, BottomRight, Top, Bottom, Left, Right };

inline constexpr double CORNER_SIZE = 12.0;
inline constexpr double BAR_THICKNESS = 6.0;
inline constexpr double BAR_LENGTH = 30.0;
inline constexpr double MIN_SIDE = 10.0;

// In the order presses are tested: corners win over bars where they overlap.
std::array<QRectF, 8> handle_rects(const QRectF& rect);
std::optional<CropHandle> handle_at(const std::array<QRectF, 8>& handles, const QPointF& point);

// The rectangle after `handle` was dragged to `point`: normalised (a drag
// past the opposite side flips it), cut to the constraint, then raised to
// MIN_SIDE, so a dragged frame is never smaller than 10 x 10.
QRectF drag_handle(const QRectF& rect, CropHandle handle, const QPointF& point,
                   const std::optional<QRectF>& constraint);

// A rectangle set from outside: raised to MIN_SIDE first, then cut to the
// constraint (which may leave it smaller).
QRectF constrain_set_rect(const QRectF& rect, const std::optional<QRectF>& constraint);

// The top-left at which `rect` (moved to `proposed`) stays inside the
// constraint: pushed back left edge first, then right, top, then bottom.
QPointF clamp_move(const QRectF& rect, const QPointF& proposed, const std::optional<QRectF>& constraint);

// Every one of x, y, width and height within `tolerance`.
bool same_rect(const QRectF& a, const QRectF& b, double tolerance);

} // namespace focus_crop
