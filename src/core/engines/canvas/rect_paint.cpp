#include "core/engines/canvas/rect_paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace rect_paint {

namespace {

bool is_opaque_solid(const QBrush& brush) { return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255; }

} // namespace

bool paint_outlined_rect(QPainter* painter, const QRectF& rect, const QPen& pen, const QBrush& fill)
{
    const QTransform transform = painter->transform();
    if (transform.type() > QTransform::TxScale || pen.style() != Qt::SolidLine || !is_opaque_solid(pen.brush()) ||
        !rect.isValid())
        return false;
    if (fill.style() != Qt::NoBrush && fill.style() != Qt::SolidPattern)
        return false;
    // Half the pen in item units: a cosmetic pen's width is in device pixels.
    const double width = pen.widthF() > 0 ? pen.widthF() : 1.0;
    const bool cosmetic = pen.isCosmetic() || pen.widthF() == 0;
    const double sx = std::abs(transform.m11());
    const double sy = std::abs(transform.m22());
    if (cosmetic && (sx <= 0 || sy <= 0))
        return false;
    const double hx = cosmetic ? width / (2 * sx) : width / 2;
    const double hy = cosmetic ? width / (2 * sy) : width / 2;
    // Filled bands have square corners: exact for a mitred pen; a round or
    // bevelled join cuts its corners by half the pen, which is under a device
    // pixel only for pens up to two pixels wide. Wider ones keep the stroker.
    if (pen.joinStyle() != Qt::MiterJoin && std::max(hx * sx, hy * sy) > 1.0 + 1e-9)
        return false;
    // A rectangle narrower than its pen is all outline: drawRect keeps it.
    if (rect.width() <= 2 * hx || rect.height() <= 2 * hy)
        return false;
    const QRectF outer = rect.adjusted(-hx, -hy, hx, hy);
    const QRectF inner = rect.adjusted(hx, hy, -hx, -hy);
    const QColor ink = pen.color();
    if (painter->opacity() >= 1.0 && is_opaque_solid(fill)) {
        // Both opaque: the band is the outer rectangle left around the inner.
        painter->fillRect(outer, ink);
        painter->fillRect(inner, fill.color());
        return true;
    }
    // As drawRect paints it: the fill under the whole rectangle, the band
    // over its edge (a translucent fill shows under a translucent band).
    if (fill.style() == Qt::SolidPattern)
        painter->fillRect(rect, fill.color());
    QPainterPath band;
    band.setFillRule(Qt::OddEvenFill);
    band.addRect(outer);
    band.addRect(inner);
    painter->fillPath(band, ink);
    return true;
}

} // namespace rect_paint
