#include "core/engines/canvas/line_heads.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace line_heads {

double retract_factor(const QString& style)
{
    if (style == QLatin1String("triangle"))
        return 0.85;
    if (style == QLatin1String("circle"))
        return 0.8;
    if (style == QLatin1String("diamond"))
        return 0.95;
    return 0.0;
}

double head_size(double pen_width)
{
    const double w = pen_width > 0 ? std::floor(pen_width) : 2.0;
    return std::max(12.0, 3.0 * w + 8.0);
}

QLineF stroked_line(const QLineF& line, const QString& start_style, const QString& end_style, double size)
{
    const double length = line.length();
    const bool plain = (start_style.isEmpty() || start_style == QLatin1String("none")) &&
        (end_style.isEmpty() || end_style == QLatin1String("none"));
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
