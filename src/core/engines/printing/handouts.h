#pragma once

// Several sources on one sheet, and how many sheets a job uses.

#include <QList>
#include <QMap>
#include <QRectF>

namespace qh::printing {

struct Grid
{
    int columns = 1;
    int rows = 1;
    friend bool operator==(const Grid&, const Grid&) = default;
};

// Sources per sheet to grid: 1, 2, 4, 6 and 9, nothing else.
const QMap<int, Grid>& GRIDS();

// The cells of one sheet in reading order, each inside `content`; none for
// an empty box or a gutter that leaves no room. Throws std::invalid_argument
// ("unsupported handout size: <n>") for a count that is not a grid.
QList<QRectF> cells(const QRectF& content, int per_sheet, double gutter = 0.0);
// Sheets for that many sources; throws as `cells` does.
int sheet_count(int sources, int per_sheet);
// Physical sheets of paper: half the sheets (rounded up) when duplex, times
// the copies.
int paper_sheets(int sheets, int copies = 1, bool duplex = false);

} // namespace qh::printing
