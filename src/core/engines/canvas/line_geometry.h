#pragma once

#include <QPointF>
#include <QRectF>

// Where a callout's connector leaves the callout's rectangle.
namespace line_geometry {

// The first point, checking the left, right, top and bottom edges in that
// order, where the segment from start to end crosses the rectangle's border;
// the start point when the segment has no length or crosses no edge (it ends
// inside). A segment through a corner is answered by the left or right edge.
QPointF rect_edge_intersection(const QRectF& rect, const QPointF& start, const QPointF& end);

} // namespace line_geometry
