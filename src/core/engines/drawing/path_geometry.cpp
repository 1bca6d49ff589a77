/*
 * Geometry on plain points for snapping, hit-testing and choosing where a vertex goes. The vertex
 * searches read anchors only and ignore handles.
 */
#include "core/engines/drawing/path_geometry.h"

#include <QLineF>
#include <cmath>
#include <numbers>

namespace path_geometry {

QPointF snap_to_straight(QPointF point, QPointF reference)
{
    const QPointF v = point - reference;
    const double d = std::hypot(v.x(), v.y());
    // Coinciding points have no direction to snap.
    if (d == 0.0)
        return point;
    const double step = std::numbers::pi / 4.0;
    // For an offset of (10, 4) the angle is about 21.8 degrees, or 0.48 steps, which rounds to 0
    // and gives (10.77, 0).
    const double k = std::nearbyint(std::atan2(v.y(), v.x()) / step);
    return reference + QPointF(std::cos(k * step) * d, std::sin(k * step) * d);
}

double dist_to_segment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double l2 = QPointF::dotProduct(ab, ab);
    if (l2 == 0.0)
        return QLineF(p, a).length();
    // Clamping keeps the foot on the segment: p (5, 3) against (0, 0)–(4, 0) gives 1.25, cut to 1,
    // so the distance is taken to b.
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / l2, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

int find_closest_point(const QList<PathPoint>& points, QPointF pos)
{
    int best = -1;
    double best_d = 0.0;
    for (int i = 0; i < points.size(); ++i) {
        const double d = (pos - points.at(i).anchor).manhattanLength();
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

// Returns an insertion index, one past the start of the nearest chord; earlier chords win ties.
int find_closest_segment(const QList<PathPoint>& points, QPointF pos, bool is_closed)
{
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return 0;
    if (n == 1)
        return 1;
    int best = 1;
    double best_d = dist_to_segment(pos, points.at(0).anchor, points.at(1).anchor);
    for (int i = 1; i + 1 < n; ++i) {
        const double d = dist_to_segment(pos, points.at(i).anchor, points.at(i + 1).anchor);
        if (d < best_d) {
            best_d = d;
            best = i + 1;
        }
    }
    // With two points the closing chord would repeat the first one. Index n appends after the last
    // vertex.
    if (is_closed && n > 2) {
        const double d = dist_to_segment(pos, points.at(n - 1).anchor, points.at(0).anchor);
        if (d < best_d)
            best = n;
    }
    return best;
}

} // namespace path_geometry
