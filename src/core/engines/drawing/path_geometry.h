#pragma once

#include "core/engines/drawing/path_point.h"

#include <QList>
#include <QPointF>

// Point-and-segment helpers of the pen tool and the path item.
namespace path_geometry {

// The point turned about the reference to the nearest multiple of 45 degrees
// (an exact half goes to the even step), keeping its distance.
QPointF snap_to_straight(QPointF point, QPointF reference);

// Distance from p to the segment a–b.
double dist_to_segment(QPointF p, QPointF a, QPointF b);

// Index of the vertex whose anchor is nearest (Manhattan) to pos; the lower
// index wins a tie; -1 for no vertices.
int find_closest_point(const QList<PathPoint>& points, QPointF pos);

// Where a new vertex for pos is inserted: on the nearest straight chord.
int find_closest_segment(const QList<PathPoint>& points, QPointF pos, bool is_closed = false);

} // namespace path_geometry

using path_geometry::dist_to_segment;
using path_geometry::find_closest_point;
using path_geometry::find_closest_segment;
using path_geometry::snap_to_straight;
