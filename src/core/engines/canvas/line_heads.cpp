#include "core/engines/canvas/line_heads.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace line_heads {

double retract_factor(ArrowHead head)
{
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
    const double r1 = std::min(retract_factor(start_style) * size, 0.45 * length);
    const double r2 = std::min(retract_factor(end_style) * size, 0.45 * length);
    return {line.p1() + u * r1, line.p2() - u * r2};
}

double end_direction(const QLineF& line) { return std::atan2(-(line.dy()), line.dx()) * 180.0 / std::numbers::pi; }

double start_direction(const QLineF& line) { return end_direction(line) + 180.0; }

} // namespace line_heads
