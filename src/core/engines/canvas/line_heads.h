#pragma once

#include <QLineF>
#include <QString>

// Arrow ends of straight lines: their size and how far the stroke stops short
// of a styled end, so a thick round cap never pokes through a head's tip.
namespace line_heads {

// "none", "triangle", "open", "barb", "circle", "diamond"; unknown styles
// retract by 0.
double retract_factor(const QString& style);
// max(12, 3 * whole pen width + 8); a pen width of 0 or less counts as 2.
double head_size(double pen_width);
// The segment actually stroked between the two (possibly styled) ends.
QLineF stroked_line(const QLineF& line, const QString& start_style, const QString& end_style, double size);
// Directions in degrees with the y axis pointing up: the end head points
// along the line, the start head the opposite way.
double end_direction(const QLineF& line);
double start_direction(const QLineF& line);

} // namespace line_heads
