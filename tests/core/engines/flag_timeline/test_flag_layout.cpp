/*
 * Tests the geometry that keeps timeline flags apart, using plain numbers and no widgets. Slots
 * and lanes are given out greedily from left to right, snapping pulls a position to a nearby
 * target, and swimlanes turn group membership into lane numbers and then into bands of the
 * available space. Results for spans come back in input order, whatever order they were visited
 * in.
 */
#include "core/engines/flag_timeline/flag_layout.h"
#include "core/engines/flag_timeline/flag_swimlane_layout.h"

#include <gtest/gtest.h>

using flag_layout::Span;

TEST(FlagLayout, ResolveSlotsTable)
{
    struct Case
    {
        const char* name;
        std::vector<Span> spans;
        // Lowest slot a span may take. The list may be shorter than the spans.
        std::vector<double> floors;
        double gap;
        std::vector<int> expected;
    };
    // With a gap of 6, a span starting at 106 may reuse the slot of one ending at 100, but a start
    // at 105 may not. In the last row the third span starts its search at floor 1, finds slots 0
    // and 1 busy and gets 2.
    const Case cases[] = {
        {"third starts exactly one gap after the first ends",
         {{0, 100}, {50, 150}, {106, 200}},
         {0, 0, 0},
         6,
         {0, 1, 0}},
        {"closer than the gap shares no slot", {{0, 100}, {105, 200}}, {0, 0}, 6, {0, 1}},
        {"floor is kept alone; an overlapping span may go below it", {{0, 100}, {50, 150}}, {3, 0}, 6, {3, 0}},
        {"equal left ends keep input order", {{10, 50}, {10, 90}}, {0, 0}, 0, {0, 1}},
        {"visited by left end, not input order", {{200, 300}, {0, 250}}, {0, 0}, 0, {1, 0}},
        {"fractional floors drop towards zero", {{0, 10}}, {2.9}, 0, {2}},
        {"negative or missing floors count as 0", {{0, 10}, {20, 30}}, {-4}, 0, {0, 0}},
        {"a floor never lowers a busy span", {{0, 100}, {10, 90}, {20, 80}}, {0, 0, 1}, 0, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flag_layout::resolve_slots(c.spans, c.floors, c.gap), c.expected) << c.name;
}

TEST(FlagLayout, TenOverlappingFlagsNeedTenSlots)
{
    std::vector<Span> spans(10, Span{0, 160});
    const std::vector<int> got = flag_layout::resolve_slots(spans, {}, 6);
    EXPECT_EQ(got.back(), 9) << "no upper bound in the engine";
}

TEST(FlagLayout, LanesAreTheFewestThatHoldTheSpans)
{
    // All three spans cover the stretch from 8 to 10, so two lanes can't hold them.
    EXPECT_EQ(flag_layout::lane_count({{0, 10}, {5, 15}, {8, 20}}), 3);
    EXPECT_EQ(flag_layout::lane_count({}), 0);
    // The span from 5 is placed second and opens lane 1; the one from 12 then finds lane 0 free
    // again.
    EXPECT_EQ(flag_layout::assign_lanes({{0, 10}, {12, 20}, {5, 15}}, 0), (std::vector<int>{0, 0, 1}));
    // The distance from 10 to 12 is 2, less than the gap of 3, so the second span needs its own
    // lane.
    EXPECT_EQ(flag_layout::lane_count({{0, 10}, {12, 20}}, 3), 2) << "the gap separates lanes too";
}

TEST(FlagLayout, SnapTable)
{
    struct Case
    {
        const char* name;
        double x;
        std::vector<double> targets;
        double tolerance;
        double expected;
    };
    // The values 10.25, 10.5 and 0.25 are exact in binary, so the first row is a true tie and also
    // shows that a distance equal to the tolerance still snaps. Without a hit, x comes back
    // unchanged.
    const Case cases[] = {
        {"tie goes to the first target", 10.25, {10, 10.5}, 0.25, 10},
        {"just out of reach", 10.25, {10, 10.5}, 0.2, 10.25},
        {"nearest wins", 10.4, {10, 10.5}, 1, 10.5},
        {"no tolerance", 10.1, {10}, 0, 10.1},
        {"negative tolerance", 10.1, {10}, -1, 10.1},
        {"no targets", 10.1, {}, 5, 10.1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(flag_layout::snap_content_x(c.x, c.targets, c.tolerance), c.expected) << c.name;
}

TEST(FlagSwimlanes, OneLanePerUsedGroupInGroupOrderThenUngrouped)
{
    using flag_swimlane_layout::FlagGroupRef;
    const QStringList order{QStringLiteral("grpA"), QStringLiteral("grpB"), QStringLiteral("grpC")};
    const auto plan = flag_swimlane_layout::assign_lanes(
        order,
        {FlagGroupRef{QStringLiteral("f1"), QStringLiteral("grpC")}, FlagGroupRef{QStringLiteral("f2"), std::nullopt},
         FlagGroupRef{QStringLiteral("f3"), QStringLiteral("grpA")},
         FlagGroupRef{QStringLiteral("f4"), QStringLiteral("grp_gone")}});
    // grpB has no flags and gets no lane, so grpC moves up to lane 1.
    EXPECT_EQ(plan.lane_keys,
              (QStringList{QStringLiteral("grpA"), QStringLiteral("grpC"), QString(flag_swimlane_layout::UNGROUPED)}));
    EXPECT_EQ(plan.lane_of.value(QStringLiteral("f1")), 1);
    EXPECT_EQ(plan.lane_of.value(QStringLiteral("f2")), 2);
    EXPECT_EQ(plan.lane_of.value(QStringLiteral("f3")), 0);
    EXPECT_EQ(plan.lane_of.value(QStringLiteral("f4")), 2) << "an unknown group falls into the ungrouped lane";

    const auto grouped = flag_swimlane_layout::assign_lanes(
        order, {FlagGroupRef{QStringLiteral("f1"), QStringLiteral("grpB")}});
    EXPECT_EQ(grouped.lane_keys, QStringList{QStringLiteral("grpB")}) << "no trailing lane without ungrouped flags";
}

TEST(FlagSwimlanes, BandsAndCentres)
{
    const auto bands = flag_swimlane_layout::lane_bands(4, 0, 100);
    ASSERT_EQ(bands.size(), 4u);
    // A band is a start and an end, not a start and a height: lane 1 of four runs from 25 to 50.
    EXPECT_EQ(bands[1], (std::pair<double, double>{25, 50}));
    EXPECT_TRUE(flag_swimlane_layout::lane_bands(0, 0, 100).empty());
    // Index 9 becomes 3, whose band 75 to 100 has its centre at 87.5.
    EXPECT_DOUBLE_EQ(flag_swimlane_layout::lane_center(4, 0, 100, 9), 87.5) << "index clamped to the last lane";
    EXPECT_DOUBLE_EQ(flag_swimlane_layout::lane_center(4, 0, 100, -3), 12.5);
    // With no lanes the centre of the whole area is returned, which avoids dividing by zero.
    EXPECT_DOUBLE_EQ(flag_swimlane_layout::lane_center(0, 0, 100, 0), 50);
}
