/*
 * Paints the start screen's icons as vector strokes, so they fit any rectangle and take any
 * colour. draw_icon checks the key, sets one pen and no brush, then draws the shape from fractions
 * of the rectangle's width and height. Solid parts switch the brush on for themselves and put it
 * back, because the outlines drawn afterwards rely on there being none.
 */
#include "ui/widgets/start_screen/start_screen_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace start_screen {

namespace {

// Straight strokes end on whole pixels so thin icons stay crisp.
void line(QPainter& p, double x1, double y1, double x2, double y2)
{
    // With x = 20 and a width of 24, a stroke at 0.06 of the width falls at 21.44 and is drawn
    // from 21.
    p.drawLine(QPointF(std::trunc(x1), std::trunc(y1)), QPointF(std::trunc(x2), std::trunc(y2)));
}

// Only the brush changes; the current pen still strokes the edge, so the shape grows by half a pen
// width and gets rounded corners.
void filled(QPainter& p, const QColor& color, const QPolygonF& polygon)
{
    p.save();
    p.setBrush(color);
    p.drawPolygon(polygon);
    p.restore();
}

// Two arcs of 110 degrees run from 40 to 150 and from 220 to 330, each with an arrowhead at its
// end. The radius comes from the width alone, so the heads sit on the arcs only in a square
// rectangle.
void draw_sync(QPainter& p, const QColor& color, double x, double y, double w, double h, double pen_width)
{
    const double m = 0.12 * w;
    const QRectF box(x + m, y + m, w - 2 * m, h - 2 * m);
    for (const int start : {40, 220})
        p.drawArc(box, start * 16, 110 * 16);
    const double r = (w - 2 * m) / 2.0;
    const QPointF centre(x + w / 2.0, y + h / 2.0);
    const double s = 2.2 * pen_width;
    for (const double deg : {150.0, 330.0}) {
        const double a = deg * std::numbers::pi / 180.0;
        // The sine is negated because y grows downwards on screen.
        const QPointF pt = centre + r * QPointF(std::cos(a), -std::sin(a));
        // f points along the arc in the direction of growing angle and n points outwards. The
        // head's tip lies 1.5 s ahead of the arc's end, its base 0.3 s behind and s to either
        // side.
        const QPointF f(-std::sin(a), -std::cos(a));
        const QPointF n(std::cos(a), -std::sin(a));
        filled(p, color, QPolygonF({pt + 1.5 * s * f, pt - 0.3 * s * f + s * n, pt - 0.3 * s * f - s * n}));
    }
}

} // namespace

// The lower limit holds up to a width of about 25.7; at 40 the pen is 2.8 wide.
double icon_pen_width(double width) { return std::max(1.8, 0.07 * width); }

void draw_icon(QPainter& p, const QString& key, const QRectF& rect, const QColor& color)
{
    // A new key needs an entry here as well as a branch below. The test comes before save(), so an
    // unknown key leaves the painter untouched.
    static const QStringList known{ICON_NEW, ICON_IMPORT, ICON_SYNC, ICON_OPEN, ICON_EXPORT, ICON_PURGE, ICON_CANVAS};
    if (!known.contains(key))
        return;
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double cx = x + w / 2.0;
    const double pen_width = icon_pen_width(w);

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(color, pen_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);

    if (key == ICON_NEW) {
        p.drawRoundedRect(QRectF(x + 0.3 * w, y + 0.06 * h, 0.4 * w, 0.2 * h), 2, 2);
        p.drawRoundedRect(QRectF(x + 0.06 * w, y + 0.24 * h, 0.88 * w, 0.68 * h), 3, 3);
        line(p, x + 0.06 * w, y + 0.51 * h, x + 0.94 * w, y + 0.51 * h);
    } else if (key == ICON_IMPORT) {
        // The shaft ends at 0.54, inside the head that begins at 0.51, so no gap shows between
        // them.
        line(p, cx, y + 0.06 * h, cx, y + 0.54 * h);
        filled(p, color,
               QPolygonF({QPointF(cx, y + 0.71 * h), QPointF(cx - 0.27 * w, y + 0.51 * h),
                          QPointF(cx + 0.27 * w, y + 0.51 * h)}));
        line(p, x + 0.1 * w, y + 0.88 * h, x + 0.9 * w, y + 0.88 * h);
    } else if (key == ICON_SYNC) {
        draw_sync(p, color, x, y, w, h, pen_width);
    } else if (key == ICON_OPEN) {
        p.drawRect(QRectF(x + 0.05 * w, y + 0.19 * h, 0.3 * w, 0.14 * h));
        p.drawRoundedRect(QRectF(x + 0.05 * w, y + 0.3 * h, 0.9 * w, 0.58 * h), 2, 2);
        const double ax = x + 0.72 * w;
        line(p, ax, y + 0.70 * h, ax, y + 0.52 * h);
        filled(p, color,
               QPolygonF({QPointF(ax, y + 0.44 * h), QPointF(ax - 0.1 * w, y + 0.56 * h),
                          QPointF(ax + 0.1 * w, y + 0.56 * h)}));
    } else if (key == ICON_EXPORT) {
        line(p, cx, y + 0.38 * h, cx, y + 0.88 * h);
        filled(p, color,
               QPolygonF({QPointF(cx, y + 0.16 * h), QPointF(cx - 0.27 * w, y + 0.43 * h),
                          QPointF(cx + 0.27 * w, y + 0.43 * h)}));
        line(p, x + 0.1 * w, y + 0.88 * h, x + 0.9 * w, y + 0.88 * h);
    } else if (key == ICON_PURGE) {
        p.drawRect(QRectF(x + 0.08 * w, y + 0.06 * h, 0.84 * w, 0.26 * h));
        p.save();
        p.setBrush(color);
        p.drawRect(QRectF(x + 0.08 * w, y + 0.28 * h, 0.84 * w, 0.07 * h));
        p.restore();
        const double sw = 0.08 * w;
        // Five strokes and four gaps fill 0.84 of the width. At a width of 100 a stroke's share is
        // 8 and a gap 11, which puts the centres at 12, 31, 50, 69 and 88.
        const double g = (0.84 * w - 5 * sw) / 4.0;
        for (int i = 0; i < 5; ++i) {
            const double sx = x + 0.08 * w + i * (sw + g) + sw / 2.0;
            line(p, sx, y + 0.4 * h, sx, y + 0.92 * h);
        }
    } else if (key == ICON_CANVAS) {
        p.drawRect(QRectF(x + 0.1 * w, y + 0.1 * h, 0.65 * w, 0.72 * h));
        // Drawn without a brush, so the edge of the rectangle behind it stays visible through the
        // shape.
        p.drawPolygon(QPolygonF({QPointF(x + 0.62 * w, y + 0.75 * h), QPointF(x + 0.9 * w, y + 0.52 * h),
                                 QPointF(x + 0.8 * w, y + 0.44 * h), QPointF(x + 0.52 * w, y + 0.67 * h)}));
        line(p, x + 0.62 * w, y + 0.75 * h, x + 0.56 * w, y + 0.88 * h);
    }
    p.restore();
}

} // namespace start_screen
