#include "core/stage/piecewise_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A viewport of 600 x 500 whose page (where the items lie) is its middle
// 300 rows.
const QRect VIEWPORT(0, 0, 600, 500);
const QRect PAGE(50, 100, 500, 300);

// Takes bands as the canvas does, each turn offering what is owed, until
// nothing is; the bands in order.
std::vector<QRegion> bands_of(PiecewisePaint& plan, const QRegion& dirty, int items)
{
    std::vector<QRegion> bands{plan.take(dirty, items, PAGE)};
    while (plan.owes() && bands.size() < 100)
        bands.push_back(plan.take(plan.owed(), items, PAGE));
    return bands;
}

TEST(PiecewisePaint, ASlideOfNormalSizeIsPaintedWholeInOneTurn)
{
    for (const int items : {0, 1, 500, PiecewisePaint::WHOLE_PAINT_ITEMS - 1}) {
        PiecewisePaint plan;
        EXPECT_EQ(plan.take(QRegion(VIEWPORT), items, PAGE), QRegion(VIEWPORT)) << items;
        EXPECT_FALSE(plan.owes()) << items;
        EXPECT_FALSE(plan.in_bands()) << items;
    }
}

TEST(PiecewisePaint, ALargeSlideIsPaintedInBandsThatCoverTheRegionOnceTopToBottom)
{
    struct Case
    {
        const char* name;
        int items;
        QRegion dirty;
        size_t min_bands;
    };
    const std::vector<Case> cases{
        {"whole viewport, 10k items", 10000, QRegion(VIEWPORT), 5},
        {"whole viewport, just large", PiecewisePaint::WHOLE_PAINT_ITEMS, QRegion(VIEWPORT), 2},
        {"two separate rectangles", 8000, QRegion(0, 0, 600, 150) | QRegion(0, 300, 600, 200), 3},
        {"page only", 10000, QRegion(PAGE), 5},
    };
    for (const Case& c : cases) {
        PiecewisePaint plan;
        const std::vector<QRegion> bands = bands_of(plan, c.dirty, c.items);
        EXPECT_FALSE(plan.owes()) << c.name;
        EXPECT_FALSE(plan.in_bands()) << c.name;
        EXPECT_GE(bands.size(), c.min_bands) << c.name;
        QRegion covered;
        int last_top = -1;
        for (const QRegion& band : bands) {
            ASSERT_FALSE(band.isEmpty()) << c.name;
            EXPECT_TRUE((covered & band).isEmpty()) << c.name << ": a band painted twice";
            EXPECT_GT(band.boundingRect().top(), last_top) << c.name;
            // No band takes more than its share of the page's rows.
            const QRect on_page = band.boundingRect().intersected(PAGE);
            const int share = PAGE.height() * PiecewisePaint::ITEMS_PER_BAND / c.items + 1;
            EXPECT_LE(on_page.height(), std::max(share, PiecewisePaint::MIN_BAND_HEIGHT)) << c.name;
            last_top = band.boundingRect().top();
            covered |= band;
        }
        EXPECT_EQ(covered, c.dirty) << c.name;
    }
}

TEST(PiecewisePaint, OnlyTheExposedRegionIsPaintedAndTheRestStaysOwed)
{
    PiecewisePaint plan;
    const QRegion first = plan.take(QRegion(VIEWPORT), 10000, PAGE);
    ASSERT_TRUE(plan.owes());
    // A small update far below the band (a hovered item): painted whole in
    // its own event, the band owed above it still owed.
    const QRect hover(100, 350, 60, 40);
    ASSERT_FALSE(first.intersects(hover));
    const QRegion owed_before = plan.owed();
    const QRegion now = plan.take(QRegion(hover), 10000, PAGE);
    EXPECT_TRUE(now.isEmpty() || QRegion(hover).contains(now.boundingRect()));
    EXPECT_EQ(plan.owed() | now, owed_before);
    // Whatever the order, everything dirty is painted in the end.
    QRegion covered = first | now;
    while (plan.owes())
        covered |= plan.take(plan.owed(), 10000, PAGE);
    EXPECT_EQ(covered, QRegion(VIEWPORT));
}

TEST(PiecewisePaint, AScrollMovesWhatIsOwedWithThePixels)
{
    PiecewisePaint plan;
    plan.take(QRegion(VIEWPORT), 10000, PAGE);
    const QRegion owed = plan.owed();
    plan.scrolled(0, -40);
    EXPECT_EQ(plan.owed(), owed.translated(0, -40));
    plan.clear();
    EXPECT_FALSE(plan.owes());
    EXPECT_FALSE(plan.in_bands());
}

// Owed pixels scrolled or resized out of the viewport can never be painted:
// they are dropped, and with nothing left the bands end.
TEST(PiecewisePaint, WhatLeavesTheViewportIsOwedNoMore)
{
    struct Case
    {
        const char* name;
        QPoint scroll;
        QRect viewport_after;
        bool still_owes;
    };
    const Case cases[] = {
        {"scrolled a little", {0, -40}, VIEWPORT, true},
        {"scrolled right past the edge", {VIEWPORT.width(), 0}, VIEWPORT, false},
        {"scrolled down past the bottom", {0, VIEWPORT.height()}, VIEWPORT, false},
        {"viewport narrowed to the left half", {0, 0}, QRect(0, 0, 300, 500), true},
        {"viewport shrunk above the owed rows", {0, 0}, QRect(0, 0, 600, 20), false},
    };
    for (const Case& c : cases) {
        PiecewisePaint plan;
        const QRegion first = plan.take(QRegion(VIEWPORT), 10000, PAGE);
        ASSERT_TRUE(plan.owes()) << c.name;
        const QRegion owed = plan.owed().translated(c.scroll);
        plan.scrolled(c.scroll.x(), c.scroll.y());
        plan.keep_within(c.viewport_after);
        EXPECT_EQ(plan.owed(), owed & c.viewport_after) << c.name;
        EXPECT_EQ(plan.owes(), c.still_owes) << c.name;
        EXPECT_EQ(plan.in_bands(), c.still_owes) << c.name;
        // Whatever is left is painted to the end, inside the viewport.
        QRegion covered;
        for (int turns = 0; plan.owes() && turns < 100; ++turns)
            covered |= plan.take(plan.owed(), 10000, PAGE);
        EXPECT_FALSE(plan.owes()) << c.name;
        EXPECT_TRUE(c.viewport_after.contains(covered.boundingRect()) || covered.isEmpty()) << c.name;
        EXPECT_FALSE(first.isEmpty()) << c.name;
    }
}

TEST(PiecewisePaint, SlowBandsShrinkTheNextAndQuickOnesGrowThem)
{
    const auto second_band_height = [](double first_ms) {
        PiecewisePaint plan;
        plan.take(QRegion(VIEWPORT), 10000, PAGE);
        plan.painted(first_ms);
        return plan.take(plan.owed(), 10000, PAGE).boundingRect().height();
    };
    const int steady = second_band_height(PiecewisePaint::BAND_BUDGET_MS);
    EXPECT_LT(second_band_height(4 * PiecewisePaint::BAND_BUDGET_MS), steady);
    EXPECT_GT(second_band_height(PiecewisePaint::BAND_BUDGET_MS / 4), steady);
    // However slow, a band keeps some rows, so the paint always ends.
    PiecewisePaint plan;
    const std::vector<QRegion> bands = [&] {
        std::vector<QRegion> out{plan.take(QRegion(VIEWPORT), 10000, PAGE)};
        while (plan.owes() && out.size() < 200) {
            plan.painted(1000.0);
            out.push_back(plan.take(plan.owed(), 10000, PAGE));
        }
        return out;
    }();
    EXPECT_FALSE(plan.owes());
    ASSERT_GE(bands.size(), 2u);
    for (size_t i = 0; i + 1 < bands.size(); ++i)
        EXPECT_GE(bands[i].boundingRect().height(), PiecewisePaint::MIN_BAND_HEIGHT) << i;
}

} // namespace
