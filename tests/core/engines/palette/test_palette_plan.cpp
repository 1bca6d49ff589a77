#include "core/engines/palette/palette_plan.h"

#include <gtest/gtest.h>

#include <map>

using namespace palette_plan;

namespace {

// Twelve tiles 52 wide, margins 16, spacing 10; the compact level halves
// the tile height. The strip's chrome around one tile is 8 px.
Content grid_strip()
{
    const palette_density::GridSpec full{12, 52, 60, 10, 4, 16, 4};
    palette_density::GridSpec compact = full;
    compact.tile_h = 30;
    Content c;
    c.column_w = 8 + 16 + 52;
    c.levels = 2;
    c.grid = full;
    c.height_at = [full, compact](int width, std::optional<int> level) {
        return palette_density::height_at(level.value_or(0) == 1 ? compact : full, width - 8);
    };
    return c;
}

// Content measured from a table of heights by column count.
Content table_strip(std::map<int, int> heights)
{
    Content c;
    c.column_w = 50;
    c.height_at = [heights](int width, std::optional<int>) { return heights.at(width / 50); };
    return c;
}

} // namespace

TEST(PalettePlan, WidthForColumnsAddsTilesToAGridAndRepeatsOtherContent)
{
    Content grid;
    grid.column_w = 76;
    grid.grid = palette_density::GridSpec{9, 52, 40, 10, 3, 16, 4};
    Content plain;
    plain.column_w = 76;
    EXPECT_EQ(width_for_columns(grid, 2), 138);
    EXPECT_EQ(width_for_columns(plain, 2), 152);
    EXPECT_EQ(width_for_columns(grid, 1), 76);
    EXPECT_EQ(width_for_columns(plain, 0), 76) << "at least one column";
}

TEST(PalettePlan, StripsAddColumnsBeforeTheyDropLabels)
{
    const Content c = grid_strip();
    // One column: 12 rows of 60 + 11 gaps of 4 + 4 = 768 high; two: 6 rows, 384.
    struct Case
    {
        const char* name;
        int available_h;
        int width_limit;
        Plan expected;
    };
    const Case cases[] = {
        {"tall enough for one column", 800, 1000, {76, 0}},
        {"two columns with labels", 400, 1000, {138, 0}},
        {"three columns with labels", 260, 1000, {200, 0}},
        {"too narrow to widen: compact", 400, 100, {76, 1}},
        // Five compact columns are as tall as four: the widening stops at four.
        {"nothing fits: the shortest seen", 10, 1000, {262, 1}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(plan_for(c, k.available_h, k.width_limit), k.expected) << k.name;
}

TEST(PalettePlan, AColumnThatLowersNothingEndsTheWidening)
{
    // 3 and 4 columns measure alike: the fourth is never taken, and with
    // nothing fitting the first of the equally short wins.
    const Content c = table_strip({{1, 500}, {2, 300}, {3, 200}, {4, 200}, {5, 100}, {6, 100}});
    EXPECT_EQ(plan_for(c, 150, 1000).width, 150);
    EXPECT_EQ(plan_for(c, 200, 1000).width, 150);
}

TEST(PalettePlan, ADockedStripKeepsItsWidthUnlessTheNarrowerPlanHoldsWithHeadroom)
{
    const Content c = grid_strip();
    // 390 px high takes two columns (384); 28 px less needs three, so a
    // strip at three columns keeps them, and widening is immediate.
    EXPECT_EQ(fit_plan(c, 390, 1000, 200), (Plan{200, 0}));
    EXPECT_EQ(fit_plan(c, 420, 1000, 200), (Plan{138, 0})) << "two columns still fit with 28 px less";
    EXPECT_EQ(fit_plan(c, 260, 1000, 138), (Plan{200, 0}));
    EXPECT_EQ(fit_plan(c, 390, 1000, std::nullopt), (Plan{138, 0}));
}

TEST(PalettePlan, DensityFollowsTheActualWidth)
{
    const Content c = grid_strip();
    EXPECT_EQ(density_for(c, 76, 800), 0) << "a widened strip shows its labels again";
    EXPECT_EQ(density_for(c, 76, 500), 1);
    EXPECT_EQ(density_for(c, 76, 10), 1) << "the densest when none fits";
    Content none = table_strip({{1, 500}});
    none.levels = 0;
    EXPECT_EQ(density_for(none, 50, 10), 0) << "no levels counts as one";
}
