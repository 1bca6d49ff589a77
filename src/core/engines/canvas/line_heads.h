#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

class QPainter;

// Arrow ends of straight lines: their size and how far the stroke stops short
// of a styled end, so a thick round cap never pokes through a head's tip.
// The end of a line, in picker order. `Other` is a stored style this program
// does not know: it paints nothing and retracts nothing.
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

// The stable keys of the six styles, in picker order, their labels and
// retract factors; keys are stored as they are and never translated.
const QStringList& head_styles();
const QStringList& head_labels();

// (start, end) directions in radians, screen convention: the end head
// points from p1 to p2, the start head the other way.
std::pair<double, double> head_dirs(const QPointF& p1, const QPointF& p2);

// The outline of a filled or open triangle head at `tip` pointing along
// `direction` (radians): tip, left, right.
std::array<QPointF, 3> triangle_corners(const QPointF& tip, double direction, double size);

// Paints one end at the tip, pointing along the direction of travel towards
// it; "none" and unknown styles paint nothing.
void paint_head(QPainter* painter, const QPointF& tip, double direction, ArrowHead style, double size,
                const QColor& colour);

} // namespace line_heads
