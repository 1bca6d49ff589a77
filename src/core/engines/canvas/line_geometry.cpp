/*
 * Writes the segment as start + t · (end − start), solves t for each border line, and accepts a
 * hit when t lies in 0 to 1 and the point lies within that edge.
 */
#include "core/engines/canvas/line_geometry.h"

namespace line_geometry {

QPointF rect_edge_intersection(const QRectF& rect, const QPointF& start, const QPointF& end)
{
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    if (dx == 0.0 && dy == 0.0)
        return start;

    const double left = rect.left();
    const double right = rect.right();
    const double top = rect.top();
    const double bottom = rect.bottom();

    // A vertical segment would divide by zero here.
    if (dx != 0.0) {
        for (const double edge_x : {left, right}) {
            // For a rectangle from (0, 0) to (10, 10) and a segment from (5, 5) to (25, 5), left
            // gives t = −0.25 and is refused; right gives 0.25, so (10, 5).
            const double t = (edge_x - start.x()) / dx;
            const double y = start.y() + t * dy;
            if (t >= 0.0 && t <= 1.0 && y >= top && y <= bottom)
                return QPointF(edge_x, y);
        }
    }
    if (dy != 0.0) {
        for (const double edge_y : {top, bottom}) {
            const double t = (edge_y - start.y()) / dy;
            const double x = start.x() + t * dx;
            if (t >= 0.0 && t <= 1.0 && x >= left && x <= right)
                return QPointF(x, edge_y);
        }
    }
    return start;
}

} // namespace line_geometry
