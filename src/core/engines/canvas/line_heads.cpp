/*
 * Computes and paints the ends of a line. head_size() turns a pen width into a head's size,
 * stroked_line() shortens the stroke by that size, and paint_head() draws the shape over the gap.
 * Angles have y pointing up, so each conversion to or from painter coordinates negates y.
 */
#include "core/engines/canvas/line_heads.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace line_heads {

double retract_factor(ArrowHead head)
{
    // Each factor is slightly less than the depth of the shape paint_head() fills (triangle about
    // 0.87, circle 0.84, diamond 1.0 of the size), so the stroke ends inside the fill without a
    // gap. Change the two together.
    switch (head) {
    case ArrowHead::Triangle:
        return 0.85;
    case ArrowHead::Circle:
        return 0.8;
    case ArrowHead::Diamond:
        return 0.95;
    default:
        return 0.0;
    }
}

double head_size(double pen_width)
{
    // The fraction is cut off first: a width of 4.7 counts as 4 and gives 20, while 1.5 counts as
    // 1 and gives the minimum of 12.
    const double w = pen_width > 0 ? std::floor(pen_width) : 2.0;
    return std::max(12.0, 3.0 * w + 8.0);
}

QLineF stroked_line(const QLineF& line, ArrowHead start_style, ArrowHead end_style, double size)
{
    const double length = line.length();
    const bool plain = start_style == ArrowHead::None && end_style == ArrowHead::None;
    if (plain || length == 0)
        return line;
    const QPointF u = (line.p2() - line.p1()) / length;
    // The cap keeps the two ends from crossing on a short line: with length 10, size 20 and two
    // triangles, 17 becomes 4.5 at each end, leaving a stroke of 1.
    const double r1 = std::min(retract_factor(start_style) * size, 0.45 * length);
    const double r2 = std::min(retract_factor(end_style) * size, 0.45 * length);
    return {line.p1() + u * r1, line.p2() - u * r2};
}

// A line going straight up the screen has a negative dy and gives 90.
double end_direction(const QLineF& line) { return std::atan2(-(line.dy()), line.dx()) * 180.0 / std::numbers::pi; }

// Not brought back into −180 to 180: a line pointing left gives 360.
double start_direction(const QLineF& line) { return end_direction(line) + 180.0; }

const QStringList& head_styles()
{
    // Kept in step with head_labels(): the same position in both lists means the same style.
    static const QStringList styles{QStringLiteral("none"), QStringLiteral("triangle"), QStringLiteral("open"),
                                    QStringLiteral("barb"), QStringLiteral("circle"),   QStringLiteral("diamond")};
    return styles;
}

const QStringList& head_labels()
{
    static const QStringList labels{QStringLiteral("None"), QStringLiteral("Filled"), QStringLiteral("Open"),
                                    QStringLiteral("Barb"), QStringLiteral("Circle"), QStringLiteral("Diamond")};
    return labels;
}

std::pair<double, double> head_dirs(const QPointF& p1, const QPointF& p2)
{
    // In radians, unlike end_direction() and start_direction(), which return degrees.
    const double end = std::atan2(-(p2.y() - p1.y()), p2.x() - p1.x());
    return {end + std::numbers::pi, end};
}

namespace {

// The point at `angle` (radians, y up) and distance `r` from `from`.
QPointF polar(const QPointF& from, double angle, double r)
{
    return {from.x() + std::cos(angle) * r, from.y() - std::sin(angle) * r};
}

} // namespace

std::array<QPointF, 3> triangle_corners(const QPointF& tip, double direction, double size)
{
    // The two rear corners lie `size` from the tip, 30 degrees either side of straight back. For
    // tip (0, 0), direction 0 and size 12 they are about (−10.4, −6) and (−10.4, 6).
    const double back = direction + std::numbers::pi;
    const double spread = std::numbers::pi / 6;
    return {tip, polar(tip, back - spread, size), polar(tip, back + spread, size)};
}

void paint_head(QPainter* painter, const QPointF& tip, double direction, ArrowHead style, double size,
                const QColor& colour)
{
    if (!painter || style == ArrowHead::None || style == ArrowHead::Other)
        return;
    const double back = direction + std::numbers::pi;
    const auto corners = triangle_corners(tip, direction, size);
    const QPolygonF triangle{corners[0], corners[1], corners[2]};
    QPen outline(colour, std::max(1.0, 0.16 * size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Pen, brush and render hint are put back by restore() at the end, so a case must leave by
    // break, not return.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    switch (style) {
    case ArrowHead::Triangle:
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawPolygon(triangle);
        break;
    case ArrowHead::Open:
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawPolygon(triangle);
        break;
    case ArrowHead::Barb:
        // Two strokes from the tip, without the rear edge that Open closes.
        painter->setPen(outline);
        painter->drawLine(corners[0], corners[1]);
        painter->drawLine(corners[0], corners[2]);
        break;
    case ArrowHead::Circle: {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        const double r = 0.42 * size;
        // The centre lies one radius behind the tip, so the rim just touches it.
        painter->drawEllipse(polar(tip, back, r), r, r);
        break;
    }
    case ArrowHead::Diamond: {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        const QPointF back_point = polar(tip, back, size);
        const QPointF mid = polar(tip, back, 0.5 * size);
        const double perpendicular = back + std::numbers::pi / 2;
        const double half = 0.42 * size;
        const QPointF side1(mid.x() + std::cos(perpendicular) * half, mid.y() - std::sin(perpendicular) * half);
        const QPointF side2(mid.x() - std::cos(perpendicular) * half, mid.y() + std::sin(perpendicular) * half);
        // The corners go round the outline in turn; listing both sides next to each other would
        // make it cross itself.
        painter->drawPolygon(QPolygonF{tip, side1, back_point, side2});
        break;
    }
    default:
        break;
    }
    painter->restore();
}

} // namespace line_heads
