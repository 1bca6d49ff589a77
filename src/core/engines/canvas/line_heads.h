#pragma once

#include <QLineF>
#include <QString>

// Arrow ends of straight lines: their size and how far the stroke stops short
// of a styled end, so a thick round cap never pokes through a head's tip.
// The end of a line. `Other` is a stored style this program does not know:
// it is drawn as a plain filled head and retracts nothing.
enum class ArrowHead {
    None,
    Triangle,
    Open,
    Barb,
    Circle,
    Diamond,
    Other,
};

namespace line_heads {

// Triangle, circle and diamond ends retract; the others by 0.
double retract_factor(ArrowHead head);
// max(12, 3 * whole pen width + 8); a pen width of 0 or less counts as 2.
double head_size(double pen_width);
// The segment actually stroked between the two (possibly styled) ends.
QLineF stroked_line(const QLineF& line, ArrowHead start, ArrowHead end, double size);
// Directions in degrees with the y axis pointing up: the end head points
// along the line, the start head the opposite way.
double end_direction(const QLineF& line);
double start_direction(const QLineF& line);

} // namespace line_heads
