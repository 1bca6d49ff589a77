#pragma once

#include <QPointF>
#include <QRectF>

#include <utility>

// Pure grid arithmetic. Rounding is to the nearest whole number, halves to even.
namespace grid_utils {

double snap_to_grid(double value, double spacing);
QPointF snap_point(const QPointF& point, double spacing);
int get_grid_pos(double position, double spacing);
double get_pos_from_index(int index, double spacing);
double validate_spacing(double spacing);
// (rows, columns) of grid lines crossing the rectangle.
std::pair<int, int> calculate_rows_cols(const QRectF& rect, double spacing);
QRectF get_cell_rect(int row, int column, double spacing, const QPointF& origin = {});

} // namespace grid_utils
