/*
 * Checks the index arithmetic behind moving through rows of slides by key. Moves within a row
 * return an empty optional when there is nowhere to go, and so does the search for another row
 * with slides in it. Once a row is found, entry_index or landing_index gives the position inside
 * it.
 */
#include "core/engines/presentation/timeline_nav.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace timeline_nav;

TEST(TimelineNav, NextIndexTable)
{
    struct Case
    {
        int current;
        const char* key;
        int count;
        std::optional<int> expected;
    };
    // A current index of -1 means no tile is selected: "next" then gives -1 + 1 = 0, while "prev"
    // gives nothing. A negative count is treated like an empty deck.
    const Case cases[] = {
        {0, "first", 0, std::nullopt}, // an empty deck gives nothing, not 0
        {3, "first", 5, 0},
        {4, "next", 5, std::nullopt}, // no wrap at the end
        {-1, "next", 5, 0}, // no current tile: the first slide
        {2, "next", 5, 3},
        {0, "prev", 5, std::nullopt}, // no wrap at the start
        {-1, "prev", 5, std::nullopt},
        {3, "prev", 5, 2},
        {0, "next", -2, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(next_index(c.current, QString::fromLatin1(c.key), c.count), c.expected)
            << c.current << " " << c.key << " " << c.count;
}

TEST(TimelineNav, UnknownKeyIsAProgrammingError)
{
    try {
        next_index(0, QStringLiteral("down"), 3);
        FAIL() << "expected a throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unknown key: 'down'");
    }
    // Also on an empty deck: the key is checked first.
    EXPECT_THROW(next_index(0, QStringLiteral("last"), 0), std::invalid_argument);
}

TEST(TimelineNav, RowSearchSkipsEmptyRowsAndStopsAtTheEnds)
{
    // The flag gives the direction, true towards higher rows. The starting row itself is not a
    // candidate: from row 3 going up nothing is found, although row 3 holds two slides.
    EXPECT_EQ(next_nonempty_row({3, 0, 0, 2}, 0, true), 3);
    EXPECT_EQ(next_nonempty_row({3, 0, 0, 2}, 3, false), 0);
    EXPECT_EQ(next_nonempty_row({0, 0}, 1, false), std::nullopt);
    EXPECT_EQ(next_nonempty_row({3, 0, 0, 2}, 3, true), std::nullopt);
    EXPECT_EQ(next_nonempty_row({}, 0, true), std::nullopt);
    // Moving forward enters a row at its first slide, moving backward at its last, 4 - 1 = 3.
    EXPECT_EQ(entry_index(4, true), 0);
    EXPECT_EQ(entry_index(4, false), 3);
}

TEST(TimelineNav, LandingClampsIntoTheTargetRow)
{
    EXPECT_EQ(landing_index(5, 2), 1);
    EXPECT_EQ(landing_index(0, 2), 0);
    EXPECT_EQ(landing_index(1, 4), 1);
    EXPECT_EQ(landing_index(3, 0), 0); // an empty target
}

TEST(TimelineNav, SelectedIdsAreInDeckOrderWithoutGaps)
{
    const QStringList ids{"a", "b", "", "d"};
    // The indexes are sorted and the repeated 3 counts once.
    EXPECT_EQ(selected_slide_ids({3, 1, 3}, ids), (QStringList{"b", "d"}));
    // 9 and -1 lie outside the list and index 2 has an empty id, so only "a" remains.
    EXPECT_EQ(selected_slide_ids({9, 0, -1, 2}, ids), (QStringList{"a"}));
    EXPECT_TRUE(selected_slide_ids({}, ids).isEmpty());
}

TEST(TimelineNav, PlaceholderOnlyInAnEmptyExpandedRow)
{
    EXPECT_TRUE(placeholder_visible(0, true));
    EXPECT_FALSE(placeholder_visible(0, false));
    EXPECT_FALSE(placeholder_visible(1, true));
    EXPECT_FALSE(placeholder_visible(1, false));
}
