#pragma once

#include <QBrush>
#include <QPen>
#include <QRectF>

class QPainter;

// An outlined rectangle painted as filled rectangles. Stroking a rectangle
// with a round-joined antialiased pen cost about 10 us in the raster engine
// (the joins are flattened arcs), most of the repaint of a slide of ten
// thousand rectangles; filling the same band is a fraction of it.
namespace rect_paint {

// Paints `rect` with `fill` (may be Qt::NoBrush) and `pen` centred on its
// edge as drawRect would, when the painter's transform only scales and
// translates and the pen is a plain solid line; answers false, painting
// nothing, otherwise. The outer corners are square where a round join
// would round them by half the pen width.
bool paint_outlined_rect(QPainter* painter, const QRectF& rect, const QPen& pen, const QBrush& fill);

} // namespace rect_paint
