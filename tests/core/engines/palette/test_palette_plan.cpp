/*
 * Checks how a docked palette picks its column count and label density, and when it gives width
 * back. Contents are modelled by a function from width and density level to height, which the
 * planner queries as it widens. The remaining tests cover decisions made from rectangles alone:
 * which docks share a column or band, and on which side of the central widget a dock lies. Most
 * cases sit exactly on a limit, so that an off-by-one in a comparison shows.
 */
#include "core/engines/palette/palette_plan.h"

#include <gtest/gtest.h>

#include <QRect>

#include <map>

using namespace palette_plan;

namespace {

// Twelve tiles 52 wide, margins 16, spacing 10; the compact level halves
// the tile height. The strip's chrome around one tile is 8 px.
Content grid_strip()
{
    // Each row adds 60 + 4, with the margin standing in for the missing last gap: 1, 2, 3 and 4
    // columns are 768, 384, 256 and 192 high. Compact rows add 34, giving 408, 204, 136 and 102.
    const palette_density::GridSpec full{12, 52, 60, 10, 4, 16, 4};
    palette_density::GridSpec compact = full;
    compact.tile_h = 30;
    Content c;
    c.column_w = 8 + 16 + 52;
    c.levels = 2;
    c.grid = full;
    // Both specs are captured by value because the function outlives this scope. The 8 px of
    // chrome come off before the grid is asked, and a missing level means the full one.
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
    // The map throws for a column count it does not hold, so a search that widened past the table
    // would fail the test.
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
    // A grid grows by one tile and one gap, 76 + 52 + 10 = 138, because chrome and margins are
    // there once. Other content repeats its whole column: 2 * 76 = 152.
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
    // The widths 76, 138, 200 and 262 stand for one to four columns. At 260 high three columns of
    // 256 fit with labels. With the width limit of 100 no second column is possible, and the
    // compact column is 408 high, still over 400: it is chosen as the shortest seen, not because
    // it fits.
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
    // Five columns would be 100 high and fit into 150, but the search ends at the fourth, which is
    // no lower than the third. The result is therefore 3 * 50 = 150.
    EXPECT_EQ(plan_for(c, 150, 1000).width, 150);
    // A height equal to the room available counts as fitting.
    EXPECT_EQ(plan_for(c, 200, 1000).width, 150);
}

TEST(PalettePlan, ADockedStripKeepsItsWidthUnlessTheNarrowerPlanHoldsWithHeadroom)
{
    const Content c = grid_strip();
    // 390 px high takes two columns (384); 28 px less needs three, so a
    // strip at three columns keeps them, and widening is immediate.
    EXPECT_EQ(fit_plan(c, 390, 1000, 200), (Plan{200, 0}));
    // 420 - 28 = 392 still holds the 384 of two columns, so the strip may narrow.
    EXPECT_EQ(fit_plan(c, 420, 1000, 200), (Plan{138, 0})) << "two columns still fit with 28 px less";
    // The 28 px headroom is not asked of a wider plan: three columns need 256, which fits 260 but
    // would not fit 232.
    EXPECT_EQ(fit_plan(c, 260, 1000, 138), (Plan{200, 0}));
    // Without a current width there is nothing to hold on to, and the plain plan applies.
    EXPECT_EQ(fit_plan(c, 390, 1000, std::nullopt), (Plan{138, 0}));
}

TEST(PalettePlan, DensityFollowsTheActualWidth)
{
    const Content c = grid_strip();
    EXPECT_EQ(density_for(c, 76, 800), 0) << "a widened strip shows its labels again";
    // One column is 768 high with labels and 408 compact, so 500 leaves only the compact level.
    EXPECT_EQ(density_for(c, 76, 500), 1);
    EXPECT_EQ(density_for(c, 76, 10), 1) << "the densest when none fits";
    Content none = table_strip({{1, 500}});
    none.levels = 0;
    EXPECT_EQ(density_for(none, 50, 10), 0) << "no levels counts as one";
}

TEST(PalettePlan, ANarrowerPlanGivesBackOnlyTheWidthThePolicyImposed)
{
    struct Case
    {
        const char* name;
        Release release;
        std::optional<int> expected;
    };
    // The five values are the planned width, the floor, the current width, the width last imposed
    // and the fresh-start flag. A settled dock gives way only while it is within the slack of the
    // imposed width: 202 against 200 passes, 203 is taken as the user's own choice. The target is
    // the larger of plan and floor, max(76, 108) = 108, and must be narrower than the current
    // width.
    const Case cases[] = {
        {"fresh start: any narrower plan takes the width", {76, 0, 200, std::nullopt, true}, 76},
        {"settled at the imposed width", {76, 0, 200, 200, false}, 76},
        {"settled within the slack", {76, 0, 202, 200, false}, 76},
        {"widened by the user past the slack", {76, 0, 203, 200, false}, std::nullopt},
        {"settled, nothing imposed yet", {76, 0, 200, std::nullopt, false}, std::nullopt},
        {"not narrower than it is", {200, 0, 200, 200, false}, std::nullopt},
        {"the column's widest minimum holds", {76, 108, 200, 200, false}, 108},
        {"a floor at the current width keeps it", {76, 200, 200, 200, true}, std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(release_target(k.release), k.expected) << k.name;
}

TEST(PalettePlan, DocksOfOneColumnAndOneBandAreFoundByOverlap)
{
    // Covers x from 0 to 137, so the neighbour starting at 138 and the one ending at -1 only touch
    // it. Their minimums of 400 and 500 would show in the result if touching counted.
    const QRect self(0, 100, 138, 400);
    // Stacked below in the same column, beside it, and sharing only an edge.
    const QList<Neighbour> column = {
        {QRect(0, 500, 120, 200), 108, 90}, {QRect(138, 100, 300, 400), 400, 400}, {QRect(-50, 0, 50, 100), 500, 500}};
    EXPECT_EQ(column_floor(self, column), 108) << "only docks overlapping it horizontally";
    EXPECT_EQ(column_floor(self, {}), 0);
    EXPECT_EQ(column_floor(self, {{QRect(10, 0, 50, 50), 40, 70}}), 70) << "the larger of minimum and hint";

    const QRect bar(0, 0, 600, 40);
    struct Case
    {
        const char* name;
        QList<QRect> others;
        QList<int> expected;
    };
    // The results are indices into others. The bar spans y from 0 to 39, so a rectangle starting
    // at 40 is out, while one from -5 to 0 shares a single row of pixels and is in.
    const Case cases[] = {
        {"a bar beside it", {QRect(600, 0, 400, 40)}, {0}},
        {"a taller bar overlapping part of it", {QRect(600, 20, 400, 80)}, {0}},
        {"a bar below, edge to edge", {QRect(0, 40, 600, 40)}, {}},
        {"a bar above, edge to edge", {QRect(0, -40, 600, 40)}, {}},
        {"mixed", {QRect(0, 40, 10, 10), QRect(700, 10, 10, 10), QRect(0, -5, 10, 6)}, {1, 2}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(band_members(bar, k.others), k.expected) << k.name;
}

TEST(PalettePlan, GeometryDecidesTheSideWhereItCan)
{
    const QRect central(100, 100, 800, 600);
    const auto bar = Side::Bar;
    const auto strip = Side::Strip;
    struct Case
    {
        const char* name;
        SideInput input;
        SideDecision expected;
    };
    // Above or below is decided before left or right: the dock ending at 99, 89 lies both above
    // and left of the centre, and becomes a bar against both the area and the memory. Where
    // geometry is unclear the remembered side wins over the area. If there is none, or a rectangle
    // is missing or invalid, the area decides and the memory passes through unchanged, so a guess
    // is not remembered.
    const Case cases[] = {
        {"above, edge to edge", {QRect(0, 60, 1000, 40), central, strip, {}}, {bar, bar}},
        {"below, edge to edge", {QRect(100, 700, 800, 40), central, strip, {}}, {bar, bar}},
        // Qt may report the left area for a dock split below a bar.
        {"above though the area says left", {QRect(0, 0, 100, 90), central, strip, strip}, {bar, bar}},
        {"left, edge to edge", {QRect(0, 100, 100, 600), central, bar, {}}, {strip, strip}},
        {"right, taller than the centre", {QRect(900, 0, 120, 800), central, bar, {}}, {strip, strip}},
        {"overlapping both keeps the remembered side", {QRect(150, 150, 50, 50), central, bar, strip}, {strip, strip}},
        // As before the first layout pass, when every widget sits at the origin.
        {"overlapping both, nothing remembered", {QRect(150, 150, 50, 50), central, strip, {}}, {strip, {}}},
        {"overlapping both, a bar by area", {QRect(150, 150, 50, 50), central, bar, {}}, {bar, {}}},
        {"no central widget: the area", {QRect(0, 0, 100, 600), std::nullopt, strip, bar}, {strip, bar}},
        {"invalid centre: the area", {QRect(0, 0, 100, 600), QRect(), strip, {}}, {strip, {}}},
        {"invalid dock: the area", {QRect(), central, bar, strip}, {bar, strip}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(side_of(k.input), k.expected) << k.name;
}

TEST(PalettePlan, BarsOfOneBandTakeTheTallestContent)
{
    const QRect self(0, 0, 600, 40);
    struct Case
    {
        const char* name;
        QRect self;
        QList<BandPeer> peers;
        int expected;
    };
    // Peers count only if they overlap the bar vertically, so the 120 high bar below it is
    // ignored. Without a valid rectangle on either side no overlap can be judged, and the bar's
    // own 40 stands.
    const Case cases[] = {
        {"alone", self, {}, 40},
        {"a taller bar beside it", self, {{QRect(600, 0, 400, 90), 90}}, 90},
        {"a shorter bar beside it", self, {{QRect(600, 0, 400, 30), 30}}, 40},
        {"a taller bar below, edge to edge", self, {{QRect(0, 40, 600, 120), 120}}, 40},
        {"a peer without geometry", self, {{QRect(), 300}}, 40},
        {"the tallest of several", self, {{QRect(600, 0, 10, 50), 50}, {QRect(700, 10, 10, 70), 70}}, 70},
        {"own geometry not valid yet", QRect(), {{QRect(600, 0, 400, 90), 90}}, 40},
    };
    for (const Case& k : cases)
        EXPECT_EQ(band_content_height(k.self, 40, k.peers), k.expected) << k.name;
}
