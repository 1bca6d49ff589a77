/*
 * Checks the arithmetic that lays equal tiles into a grid: the width decides the columns, the
 * columns decide the rows, and the rows decide the height. One table asks for the three figures
 * together so that they cannot disagree, and further cases push the integers to their limits.
 */
#include "core/engines/palette/palette_density.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace palette_density;

namespace {

// The annotation strip's settings: spacings 10 and 3, margins 8, 2, 8, 2.
const GridSpec strip{9, 80, 40, 10, 3, 16, 4};

struct GridCase
{
    const char* name;
    GridSpec spec;
    int width;
    int columns;
    int rows;
    int height;
};

} // namespace

TEST(PaletteDensity, ArrangesTilesAtWidth)
{
    // The last tile needs no spacing after it, so columns are (width - 16 + 10) / 90 here: 186
    // gives exactly 2 and 185 only 1. Five rows are 5 * 40 + 4 * 3 + 4 = 216 high. There is at
    // least one column however narrow the width; without tiles only the margin of 4 remains. A
    // pitch of zero or less cannot divide, so the tiles go in one row.
    const GridCase cases[] = {
        {"two tiles fit exactly", strip, 186, 2, 5, 216},
        {"one pixel short of two", strip, 185, 1, 9, 388},
        {"two columns", strip, 200, 2, 5, 216},
        {"three columns", strip, 290, 3, 3, 130},
        {"narrower than one tile", strip, 10, 1, 9, 388},
        {"narrower than the margins", strip, 5, 1, 9, 388},
        {"negative width", strip, -500, 1, 9, 388},
        {"columns are not capped by the count", strip, 10000, 111, 1, 44},
        {"no tiles", GridSpec{0, 80, 40, 10, 3, 16, 4}, 300, 3, 0, 4},
        {"negative count", GridSpec{-3, 80, 40, 10, 3, 16, 4}, 300, 3, 0, 4},
        {"zero pitch", GridSpec{5, 0, 40, 0, 3, 0, 4}, 100, 5, 1, 44},
        {"negative pitch", GridSpec{5, 0, 40, -2, 3, 0, 4}, 100, 5, 1, 44},
        {"zero pitch, no tiles", GridSpec{0, 0, 40, 0, 3, 0, 4}, 100, 1, 0, 4},
        {"rows round up", GridSpec{7, 50, 10, 0, 0, 0, 0}, 150, 3, 3, 30},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(columns_at(c.spec, c.width), c.columns);
        EXPECT_EQ(rows_at(c.spec, c.width), c.rows);
        EXPECT_EQ(height_at(c.spec, c.width), c.height);
    }
}

TEST(PaletteDensity, ExtremeInputsStayFinite)
{
    // Tile width plus spacing already exceeds an int, and so does the height sum, which must stop
    // at INT_MAX instead of wrapping.
    const GridSpec huge{INT_MAX, 1, INT_MAX, INT_MAX, INT_MAX, 0, INT_MAX};
    EXPECT_EQ(columns_at(huge, INT_MAX), 1);
    EXPECT_EQ(height_at(huge, INT_MAX), INT_MAX);
    // INT_MAX is odd, so two columns need one row more than half; rounding up by first adding to
    // the count would overflow.
    EXPECT_EQ(rows_at(GridSpec{INT_MAX, 1, 1, 0, 0, 0, 0}, 2), INT_MAX / 2 + 1);
}

TEST(PaletteDensity, UniformTileWidths)
{
    const struct
    {
        QList<int> widths;
        bool uniform;
    } cases[] = {
        {{80, 80, 80}, true}, {{}, true}, {{42}, true}, {{80, 81}, false}, {{80, 80, 81, 80}, false},
    };
    // The cases carry no names, so the widths themselves label a failure. Empty and single lists
    // count as uniform.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.widths.begin(), c.widths.end())));
        EXPECT_EQ(fits_uniformly(c.widths), c.uniform);
    }
}
