/*
 * Stateless conversions between positions, grid indices and cells, where snapping, indexing and
 * counting check for a spacing of zero or less before they divide.
 */
#include "core/grid_system/grid_utils.h"

#include <algorithm>
#include <cmath>

namespace grid_utils {

double snap_to_grid(double value, double spacing)
{
    if (spacing <= 0)
        return value;
    // At spacing 50, 75 is 1.5 steps and goes to 100; 125 is 2.5 steps and goes to 100 too.
    return std::nearbyint(value / spacing) * spacing;
}

QPointF snap_point(const QPointF& point, double spacing)
{
    if (spacing <= 0)
        return point;
    return {snap_to_grid(point.x(), spacing), snap_to_grid(point.y(), spacing)};
}

int get_grid_pos(double position, double spacing)
{
    if (spacing <= 0)
        return 0;
    return static_cast<int>(std::nearbyint(position / spacing));
}

double get_pos_from_index(int index, double spacing) { return index * spacing; }

// NaN also gives 1, because std::max keeps its first argument when the comparison is false.
double validate_spacing(double spacing) { return std::max(1.0, spacing); }

std::pair<int, int> calculate_rows_cols(const QRectF& rect, double spacing)
{
    if (spacing <= 0)
        return {0, 0};
    // The extra one counts the starting line: a width of 120 at spacing 50 gives 2 + 1 = 3.
    const int cols = static_cast<int>(rect.width() / spacing) + 1;
    const int rows = static_cast<int>(rect.height() / spacing) + 1;
    return {rows, cols};
}

QRectF get_cell_rect(int row, int column, double spacing, const QPointF& origin)
{
    return {origin.x() + column * spacing, origin.y() + row * spacing, spacing, spacing};
}

} // namespace grid_utils
