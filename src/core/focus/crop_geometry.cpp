/*
 * Works out the crop frame's handles, hit tests, resizes and moves from its arguments alone, with
 * no state kept between calls. handle_rects fills its array in the order of CropHandle and
 * handle_at casts the index back to that enum, so the two orders must change together. A
 * constraint of nullopt means the frame is not limited.
 */
#include "core/focus/crop_geometry.h"

#include <algorithm>
#include <cmath>

namespace focus_crop {

namespace {

QRectF centred(const QPointF& centre, double width, double height)
{
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

// Grows to the right and downwards, as setWidth and setHeight keep the top-left: a 4 x 50 frame at
// x 20 then spans 20 to 30.
QRectF raised(QRectF r)
{
    if (r.width() < MIN_SIDE)
        r.setWidth(MIN_SIDE);
    if (r.height() < MIN_SIDE)
        r.setHeight(MIN_SIDE);
    return r;
}

} // namespace

std::array<QRectF, 8> handle_rects(const QRectF& r)
{
    const double across = std::min(BAR_LENGTH, 0.8 * r.width());
    const double down = std::min(BAR_LENGTH, 0.8 * r.height());
    const QPointF c = r.center();
    return {centred(r.topLeft(), CORNER_SIZE, CORNER_SIZE),
            centred(r.topRight(), CORNER_SIZE, CORNER_SIZE),
            centred(r.bottomLeft(), CORNER_SIZE, CORNER_SIZE),
            centred(r.bottomRight(), CORNER_SIZE, CORNER_SIZE),
            centred(QPointF(c.x(), r.top()), across, BAR_THICKNESS),
            centred(QPointF(c.x(), r.bottom()), across, BAR_THICKNESS),
            centred(QPointF(r.left(), c.y()), BAR_THICKNESS, down),
            centred(QPointF(r.right(), c.y()), BAR_THICKNESS, down)};
}

std::optional<CropHandle> handle_at(const std::array<QRectF, 8>& handles, const QPointF& point)
{
    for (std::size_t i = 0; i < handles.size(); ++i)
        if (handles[i].contains(point))
            return static_cast<CropHandle>(i);
    return std::nullopt;
}

// Each case moves only the dragged edges and the opposite ones stay. With a frame from 0 to 100,
// dragging Left to 130 gives a width of -30, which normalising turns into 100 to 130.
QRectF drag_handle(const QRectF& rect, CropHandle handle, const QPointF& p, const std::optional<QRectF>& constraint)
{
    QRectF r = rect;
    switch (handle) {
    case CropHandle::TopLeft:
        r.setTopLeft(p);
        break;
    case CropHandle::TopRight:
        r.setTopRight(p);
        break;
    case CropHandle::BottomLeft:
        r.setBottomLeft(p);
        break;
    case CropHandle::BottomRight:
        r.setBottomRight(p);
        break;
    case CropHandle::Top:
        r.setTop(p.y());
        break;
    case CropHandle::Bottom:
        r.setBottom(p.y());
        break;
    case CropHandle::Left:
        r.setLeft(p.x());
        break;
    case CropHandle::Right:
        r.setRight(p.x());
        break;
    }
    // Has to come before raised(), which would take the negative width for one that is too small
    // and set it to 10.
    r = r.normalized();
    if (constraint)
        r = r.intersected(*constraint);
    // The minimum wins over the constraint: a frame cut to 4 wide comes back 10 wide.
    return raised(r);
}

QRectF constrain_set_rect(const QRectF& rect, const std::optional<QRectF>& constraint)
{
    const QRectF r = raised(rect);
    return constraint ? r.intersected(*constraint) : r;
}

// The proposed point is added to the rectangle's own top-left. For a rectangle at x 5, 100 wide,
// and a constraint from 0 to 300, a proposed x of 250 would span 255 to 355, so 195 is returned
// and it spans 200 to 300.
QPointF clamp_move(const QRectF& rect, const QPointF& proposed, const std::optional<QRectF>& constraint)
{
    if (!constraint)
        return proposed;
    QPointF at = proposed;
    const QRectF moved(at + rect.topLeft(), rect.size());
    if (moved.left() < constraint->left())
        at.rx() += constraint->left() - moved.left();
    else if (moved.right() > constraint->right())
        at.rx() -= moved.right() - constraint->right();
    if (moved.top() < constraint->top())
        at.ry() += constraint->top() - moved.top();
    else if (moved.bottom() > constraint->bottom())
        at.ry() -= moved.bottom() - constraint->bottom();
    return at;
}

// The comparison is strict, so a tolerance of 0 matches nothing, not even equal rectangles.
bool same_rect(const QRectF& a, const QRectF& b, double tolerance)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance &&
        std::abs(a.width() - b.width()) < tolerance && std::abs(a.height() - b.height()) < tolerance;
}

} // namespace focus_crop
