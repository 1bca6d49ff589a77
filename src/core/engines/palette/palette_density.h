#pragma once

#include <QList>

// How a wrapped grid of identical tiles arranges itself at a width, computed
// rather than measured: asking a live layout would re-enter the sizing policy
// that is asking. Valid only when every tile has the same width.
namespace palette_density {

struct GridSpec
{
    int count = 0;
    int tile_w = 0;
    int tile_h = 0;
    int h_spacing = 0;
    int v_spacing = 0;
    int margin_w = 0; // left and right margins together
    int margin_h = 0; // top and bottom margins together
};

// Tiles in one row, never less than 1.
int columns_at(const GridSpec& spec, int width);
// Rows, 0 for no tiles.
int rows_at(const GridSpec& spec, int width);
// Total height including the margins.
int height_at(const GridSpec& spec, int width);
// Whether height_at may be trusted for tiles of these widths (at most one
// distinct width); mixed widths wrap on their accumulated width instead.
bool fits_uniformly(const QList<int>& tile_widths);

} // namespace palette_density
