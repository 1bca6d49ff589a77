/*
 * Computes the vertices of each shape from the edges, centre and size of its rectangle, with y
 * growing downwards. Straight shapes pass plain positions through one helper, while the ellipse
 * and rounded rectangle also place Bézier handles. Symbols made of several strokes stay one flat
 * list, in which a point with is_move_to set begins a new sub-path. Offsets are fractions of width
 * and height, apart from the corner radius, so shapes stretch with their rectangle. Order matters
 * throughout: neighbours in the list are joined, and some code addresses points by index.
 */
#include "core/engines/drawing/shape_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Wraps bare positions as points without handles, keeping their order.
QList<PathPoint> corners(std::initializer_list<QPointF> points)
{
    QList<PathPoint> out;
    out.reserve(qsizetype(points.size()));
    for (const QPointF& p : points)
        out.append(PathPoint(p));
    return out;
}

// A straight segment on one side and a curve on the other: the handle on the straight side sits on
// the anchor itself. This one curves on arrival, with_out on departure.
PathPoint with_in(QPointF anchor, QPointF in) { return PathPoint(anchor, in, anchor); }

PathPoint with_out(QPointF anchor, QPointF out) { return PathPoint(anchor, anchor, out); }

} // namespace

QList<PathPoint> ShapeMath::get_rect_points(const QRectF& r)
{
    return corners({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
}

QList<PathPoint> ShapeMath::get_rounded_rect_points(const QRectF& rect, double radius)
{
    const double L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    // A negative radius would turn the corners inside out.
    const double r = std::max(0.0, std::min({radius, rect.width() / 2.0, rect.height() / 2.0}));
    // Distance of a handle from the rectangle's corner, not from the anchor. For r = 10 it is
    // about 4.48, which leaves the handle 5.52 away from its anchor.
    const double c = r * (1.0 - K);
    // Two points per corner, starting after the top-left one. That corner's arc runs from the last
    // point to the first, so it exists only once the outline is closed.
    return {
        with_in({L + r, T}, {L + c, T}),  with_out({R - r, T}, {R - c, T}), with_in({R, T + r}, {R, T + c}),
        with_out({R, B - r}, {R, B - c}), with_in({R - r, B}, {R - c, B}),  with_out({L + r, B}, {L + c, B}),
        with_in({L, B - r}, {L, B - c}),  with_out({L, T + r}, {L, T + c}),
    };
}

QList<PathPoint> ShapeMath::get_ellipse_points(const QRectF& rect)
{
    const double L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    const double cx = rect.center().x(), cy = rect.center().y();
    // Handle lengths for a quarter arc: a width of 100 gives 50 * 0.5523, about 27.6. The two
    // handles of an anchor lie opposite each other along the tangent, which keeps the curve smooth
    // there.
    const double kx = rect.width() / 2.0 * K, ky = rect.height() / 2.0 * K;
    return {
        PathPoint({cx, T}, {cx - kx, T}, {cx + kx, T}, true),
        PathPoint({R, cy}, {R, cy - ky}, {R, cy + ky}, true),
        PathPoint({cx, B}, {cx + kx, B}, {cx - kx, B}, true),
        PathPoint({L, cy}, {L, cy + ky}, {L, cy - ky}, true),
    };
}

QList<PathPoint> ShapeMath::get_hexagon_points(const QRectF& rect)
{
    const QPointF c = rect.center();
    const double rx = rect.width() / 2.0, ry = rect.height() / 2.0;
    QList<PathPoint> out;
    for (int i = 0; i < 6; ++i) {
        // The quarter turn taken off puts the first vertex at the top, and each step adds 60
        // degrees. The side vertices reach only cos(30°) = 0.866 of the half width, so a 100 wide
        // rectangle is filled to 43.3 on either side of the centre.
        const double a = 2.0 * std::numbers::pi * i / 6.0 - std::numbers::pi / 2.0;
        out.append(PathPoint(QPointF(c.x() + rx * std::cos(a), c.y() + ry * std::sin(a))));
    }
    return out;
}

QList<PathPoint> ShapeMath::get_star_points(const QRectF& rect, int tips)
{
    // Fewer than two tips is no star; keep the generator total.
    const int n = std::max(2, tips);
    const QPointF c = rect.center();
    const double rx = rect.width() / 2.0, ry = rect.height() / 2.0;
    QList<PathPoint> out;
    // Tips and notches alternate, so five tips give ten points 36 degrees apart. Even indexes lie
    // on the full radii and odd ones at 0.4 of them.
    for (int i = 0; i < 2 * n; ++i) {
        const double a = std::numbers::pi * i / n - std::numbers::pi / 2.0;
        const double f = (i % 2 == 0) ? 1.0 : 0.4;
        out.append(PathPoint(QPointF(c.x() + f * rx * std::cos(a), c.y() + f * ry * std::sin(a))));
    }
    return out;
}

QList<PathPoint> ShapeMath::get_trapezoid_points(const QRectF& r)
{
    // The top edge is inset on both sides: in a width of 100 it runs from 20 to 80, while the
    // bottom keeps the full width.
    const double o = 0.2 * r.width();
    return corners({{r.left() + o, r.top()}, {r.right() - o, r.top()}, r.bottomRight(), r.bottomLeft()});
}

QList<PathPoint> ShapeMath::get_parallelogram_points(const QRectF& r)
{
    // Top and bottom are inset at opposite ends, so for a width of 100 they run from 20 to 100 and
    // from 0 to 80.
    const double o = 0.2 * r.width();
    return corners({{r.left() + o, r.top()}, r.topRight(), {r.right() - o, r.bottom()}, r.bottomLeft()});
}

QList<PathPoint> ShapeMath::get_diamond_points(const QRectF& r)
{
    const QPointF c = r.center();
    return corners({{c.x(), r.top()}, {r.right(), c.y()}, {c.x(), r.bottom()}, {r.left(), c.y()}});
}

QList<PathPoint> ShapeMath::get_triangle_points(const QRectF& r)
{
    return corners({{r.center().x(), r.top()}, r.bottomRight(), r.bottomLeft()});
}

QList<PathPoint> ShapeMath::get_right_triangle_points(const QRectF& r)
{
    // The right angle is at the bottom left.
    return corners({r.topLeft(), r.bottomRight(), r.bottomLeft()});
}

QList<PathPoint> ShapeMath::get_plus_points(const QRectF& r)
{
    const double L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    // Each arm is 0.3 of its own dimension thick: 35 to 65 in a width of 100. In a rectangle that
    // is not square the two bars therefore differ in thickness.
    const double x1 = L + 0.35 * r.width(), x2 = L + 0.65 * r.width();
    const double y1 = T + 0.35 * r.height(), y2 = T + 0.65 * r.height();
    return corners({{x1, T},
                    {x2, T},
                    {x2, y1},
                    {R, y1},
                    {R, y2},
                    {x2, y2},
                    {x2, B},
                    {x1, B},
                    {x1, y2},
                    {L, y2},
                    {L, y1},
                    {x1, y1}});
}

QList<PathPoint> ShapeMath::get_minus_points(const QRectF& r)
{
    const double y1 = r.top() + 0.4 * r.height(), y2 = r.top() + 0.6 * r.height();
    return corners({{r.left(), y1}, {r.right(), y1}, {r.right(), y2}, {r.left(), y2}});
}

QList<PathPoint> ShapeMath::get_multiply_points(const QRectF& r)
{
    const double L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    const double w = r.width(), h = r.height(), s = 0.2;
    const double cx = r.center().x(), cy = r.center().y();
    // Goes round the cross from the upper left arm, alternating two arm corners with one inner
    // notch. In a 100 by 100 rectangle it starts (0,20), (20,0), (50,30), (80,0).
    return corners({{L, T + s * h},
                    {L + s * w, T},
                    {cx, cy - s * h},
                    {R - s * w, T},
                    {R, T + s * h},
                    {cx + s * w, cy},
                    {R, B - s * h},
                    {R - s * w, B},
                    {cx, cy + s * h},
                    {L + s * w, B},
                    {L, B - s * h},
                    {cx - s * w, cy}});
}

QList<PathPoint> ShapeMath::get_equals_points(const QRectF& r)
{
    const double L = r.left(), R = r.right(), T = r.top(), h = r.height();
    const double y1 = T + 0.2 * h, y2 = T + 0.4 * h, y3 = T + 0.6 * h, y4 = T + 0.8 * h;
    // Two bars of five points, each repeating its first vertex so that it closes itself.
    QList<PathPoint> out = corners(
        {{L, y1}, {R, y1}, {R, y2}, {L, y2}, {L, y1}, {L, y3}, {R, y3}, {R, y4}, {L, y4}, {L, y3}});
    // Index 5 is the first vertex of the lower bar. Without the flag a line would join the bars,
    // and inserting points before it means moving this index.
    out[5].is_move_to = true;
    return out;
}

QList<PathPoint> ShapeMath::get_arrow_shape_points(const QRectF& r)
{
    const double L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    const double w = r.width(), h = r.height();
    // The shaft fills the middle 40% of the height and the head the last 40% of the width, with
    // its tip halfway down the right edge.
    return corners({{L, T + 0.3 * h},
                    {L + 0.6 * w, T + 0.3 * h},
                    {L + 0.6 * w, T},
                    {R, T + 0.5 * h},
                    {L + 0.6 * w, B},
                    {L + 0.6 * w, B - 0.3 * h},
                    {L, B - 0.3 * h}});
}

QList<PathPoint> ShapeMath::get_checkmark_points(const QRectF& r)
{
    return corners({{r.left(), r.top() + 0.6 * r.height()}, {r.left() + 0.4 * r.width(), r.bottom()}, r.topRight()});
}

QList<PathPoint> ShapeMath::get_not_equals_points(const QRectF& r)
{
    QList<PathPoint> out = get_equals_points(r);
    // The slash is a third sub-path, added after the ten points of the two bars so that their
    // indexes stay valid.
    PathPoint stroke_start(r.topRight());
    stroke_start.is_move_to = true;
    out.append(stroke_start);
    out.append(PathPoint(r.bottomLeft()));
    return out;
}

QList<PathPoint> ShapeMath::get_prohibited_points(const QRectF& r)
{
    QList<PathPoint> out = get_ellipse_points(r);
    // Repeating the top point closes the ring explicitly. The bar below starts a new sub-path, so
    // closing the end of the list would no longer close the ellipse.
    out.append(out.first().copy());
    const QPointF c = r.center();
    const double rx = r.width() / 2.0, ry = r.height() / 2.0;
    // The bar ends sit just inside the ring, since 0.7² + 0.7² = 0.98 is below 1. It falls from
    // upper right to lower left.
    PathPoint bar_start(QPointF(c.x() + 0.7 * rx, c.y() - 0.7 * ry));
    bar_start.is_move_to = true;
    out.append(bar_start);
    out.append(PathPoint(QPointF(c.x() - 0.7 * rx, c.y() + 0.7 * ry)));
    return out;
}
