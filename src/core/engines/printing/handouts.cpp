/*
 * Splits a sheet's content box into equal cells and counts the sheets and paper a job uses. Both
 * cells and sheet_count look the count up in the grid table before anything else, so an
 * unsupported count throws even with an empty box or no sources.
 */
#include "core/engines/printing/handouts.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qh::printing {

namespace {

Grid grid_for(int per_sheet)
{
    const auto it = GRIDS().constFind(per_sheet);
    if (it == GRIDS().constEnd())
        throw std::invalid_argument("unsupported handout size: " + std::to_string(per_sheet));
    return *it;
}

} // namespace

const QMap<int, Grid>& GRIDS()
{
    static const QMap<int, Grid> grids = {{1, {1, 1}}, {2, {1, 2}}, {4, {2, 2}}, {6, {2, 3}}, {9, {3, 3}}};
    return grids;
}

QList<QRectF> cells(const QRectF& content, int per_sheet, double gutter)
{
    const Grid grid = grid_for(per_sheet);
    if (content.isEmpty())
        return {};
    const double space = gutter > 0.0 ? gutter : 0.0;
    // Gutters lie between cells, not at the box's edge: three columns in 540 points with a gutter
    // of 18 give (540 - 36) / 3 = 168.
    const double width = (content.width() - space * (grid.columns - 1)) / grid.columns;
    const double height = (content.height() - space * (grid.rows - 1)) / grid.rows;
    if (!(width > 0.0) || !(height > 0.0))
        return {};
    QList<QRectF> out;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const double x = content.left() + c * (width + space);
            const double y = content.top() + r * (height + space);
            // Rounding must not push the last cell past the box's edge.
            out.append(QRectF(x, y, std::min(width, content.right() - x), std::min(height, content.bottom() - y)));
        }
    }
    return out;
}

int sheet_count(int sources, int per_sheet)
{
    grid_for(per_sheet);
    if (sources <= 0)
        return 0;
    // Rounds up: 9 sources at 4 a sheet give 12 / 4 = 3.
    return (sources + per_sheet - 1) / per_sheet;
}

int paper_sheets(int sheets, int copies, bool duplex)
{
    if (sheets <= 0 || copies <= 0)
        return 0;
    // Rounded per copy, before multiplying, so no two copies share a piece of paper: 5 sheets
    // duplex in 2 copies take 3 * 2 = 6, not 5.
    const int per_copy = duplex ? (sheets + 1) / 2 : sheets;
    return per_copy * copies;
}

} // namespace qh::printing
