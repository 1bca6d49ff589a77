/*
 * Calculates how equal tiles wrap at a given width, without touching a widget. height_at builds on
 * rows_at, which builds on columns_at. Sums are done in long long and clamped to int at the end,
 * so extreme inputs saturate.
 */
#include "core/engines/palette/palette_density.h"

#include <algorithm>
#include <climits>

namespace palette_density {

namespace {

long long floor_div(long long a, long long b)
{
    const long long q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int clamp_int(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

} // namespace

// With margins 10, tiles 20 and gaps 5, width 100 leaves 90 usable, and (90 + 5) / 25 rounds down
// to 3 columns.
int columns_at(const GridSpec& spec, int width)
{
    const long long usable = static_cast<long long>(width) - spec.margin_w;
    const long long pitch = static_cast<long long>(spec.tile_w) + spec.h_spacing;
    // Tiles that take no room all fit in one row; this also avoids dividing by zero.
    if (pitch <= 0)
        return std::max(1, spec.count);
    // One extra spacing: n tiles fit when n*tile + (n-1)*gap <= usable.
    return clamp_int(std::max<long long>(1, floor_div(usable + spec.h_spacing, pitch)));
}

int rows_at(const GridSpec& spec, int width)
{
    if (spec.count <= 0)
        return 0;
    const int columns = columns_at(spec, width);
    // Rounds up so a partly filled last row counts: 7 tiles in 3 columns need 3 rows.
    return clamp_int((static_cast<long long>(spec.count) + columns - 1) / columns);
}

int height_at(const GridSpec& spec, int width)
{
    const long long rows = rows_at(spec, width);
    if (rows == 0)
        return spec.margin_h;
    return clamp_int(rows * spec.tile_h + (rows - 1) * spec.v_spacing + spec.margin_h);
}

bool fits_uniformly(const QList<int>& tile_widths)
{
    return std::adjacent_find(tile_widths.begin(), tile_widths.end(), std::not_equal_to<>()) == tile_widths.end();
}

} // namespace palette_density
