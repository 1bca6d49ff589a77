/*
 * Computes and paints the progress band, and supplies the pen and rectangle for the rim. The
 * painting function takes its geometry from progress_band_rect, so an empty rectangle from there
 * means nothing is drawn.
 */
#include "core/engines/canvas/overlay_paint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace overlay_paint {

QRectF progress_band_rect(const QRectF& rect, double value, double device_scale, bool done)
{
    if (rect.isEmpty())
        return {};
    double fraction = 1.0;
    if (!done) {
        if (value <= 0 || value >= 100)
            return {};
        fraction = value / 100.0;
    }
    // Dividing by the scale keeps the band 2 device pixels high: at scale 4 it is 0.5 units.
    const double scale = device_scale > 0 ? device_scale : 1.0;
    return {rect.left(), rect.top(), rect.width() * fraction, BAR_HEIGHT_PX / scale};
}

void paint_progress_band(QPainter* painter, const QRectF& rect, double value, double device_scale, bool done)
{
    const QRectF band = progress_band_rect(rect, value, device_scale, done);
    if (!painter || band.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(band, done ? GREEN : BLUE);
    painter->restore();
}

QPen rim_pen(double opacity)
{
    QColor colour = DROP_TARGET_RGB;
    // Clamped before scaling so that alpha stays in 0 to 255; 0.5 gives 128.
    colour.setAlpha(static_cast<int>(std::lround(255.0 * std::clamp(opacity, 0.0, 1.0))));
    QPen pen(colour, 2.0);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QRectF rim_rect(const QRectF& bounds, double inset) { return bounds.adjusted(inset, inset, -inset, -inset); }

} // namespace overlay_paint
