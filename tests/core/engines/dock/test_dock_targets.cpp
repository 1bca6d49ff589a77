// Edge and split targets of a drag, case by case.
#include "core/engines/dock/dock_targets.h"

#include <gtest/gtest.h>

using namespace dock_targets;

namespace {

// One row of the edge table. top_bottom is the depth asked for a top or bottom strip; the rows
// that expect a side strip pass 130 and expect a width of 130. An empty want means that no strip
// is offered.
struct EdgeCase
{
    const char* name;
    QRect host;
    QPoint cursor;
    int top_bottom;
    std::optional<EdgeTarget> want;
};

// QRect::right() is 999 here, but the rows count x 1000 as inside and 1001 as outside, so
// distances run to x + width and y + height.
const QRect HOST(0, 0, 1000, 800);

} // namespace

// The distance from the cursor to the host's sides picks the strip, and 110 px is the furthest
// that still counts. At (60, 740) the left is 60 px away and the bottom 800 - 740 = 60, and the
// tie goes to the bottom. The depth is held between 1 and the host's height: 5000 becomes 800, and
// 0 gives a strip that starts at 800 - 1 = 799.
TEST(DockTargets, EdgeTargetsFollowTheNearestEdge)
{
    const EdgeCase cases[] = {
        {"top strip", HOST, {500, 50}, 130, EdgeTarget{Qt::TopDockWidgetArea, {0, 0, 1000, 130}}},
        {"middle is none", HOST, {500, 400}, 130, std::nullopt},
        {"left and top tie: top wins", HOST, {50, 50}, 130, EdgeTarget{Qt::TopDockWidgetArea, {0, 0, 1000, 130}}},
        {"right bound is inside", HOST, {1000, 400}, 130, EdgeTarget{Qt::RightDockWidgetArea, {870, 0, 130, 800}}},
        {"depth clamped to the host", HOST, {500, 50}, 5000, EdgeTarget{Qt::TopDockWidgetArea, {0, 0, 1000, 800}}},
        {"depth at least one", HOST, {500, 790}, 0, EdgeTarget{Qt::BottomDockWidgetArea, {0, 799, 1000, 1}}},
        {"outside is none", HOST, {1001, 400}, 130, std::nullopt},
        {"110 from the left is in", HOST, {110, 400}, 130, EdgeTarget{Qt::LeftDockWidgetArea, {0, 0, 130, 800}}},
        {"111 from the left is out", HOST, {111, 400}, 130, std::nullopt},
        {"bottom beats left on a tie", HOST, {60, 740}, 130, EdgeTarget{Qt::BottomDockWidgetArea, {0, 670, 1000, 130}}},
        {"offset host",
         QRect(100, 200, 400, 300),
         {120, 350},
         130,
         EdgeTarget{Qt::LeftDockWidgetArea, {100, 200, 130, 300}}},
    };
    for (const EdgeCase& c : cases)
        EXPECT_EQ(compute_dock_target(c.host, c.cursor, c.top_bottom), c.want) << c.name;
}

// Without a thickness the target takes half of the neighbour: 150 of 300 px beside, 50 of 100 px
// stacked. A previous place makes the choice between above and below sticky by 14 px around the
// middle at 50. From Above, y 60 holds and y 64 is the first to flip; from Below, y 40 holds
// because it is still past 50 - 14 = 36.
TEST(DockTargets, SplitTargetsBesideOrStacked)
{
    struct SplitCase
    {
        const char* name;
        QRect neighbour;
        QPoint cursor;
        std::optional<int> thickness;
        std::optional<SplitPlace> previous;
        std::optional<SplitTarget> want;
    };
    const QRect n(0, 0, 300, 100);
    const SplitCase cases[] = {
        {"left zone", n, {50, 50}, {}, {}, SplitTarget{SplitPlace::Left, {0, 0, 150, 100}}},
        {"right zone", n, {260, 50}, {}, {}, SplitTarget{SplitPlace::Right, {150, 0, 150, 100}}},
        {"below the middle", n, {150, 60}, {}, {}, SplitTarget{SplitPlace::Below, {0, 50, 300, 50}}},
        {"held above by hysteresis",
         n,
         {150, 60},
         {},
         SplitPlace::Above,
         SplitTarget{SplitPlace::Above, {0, 0, 300, 50}}},
        {"past the band flips", n, {150, 64}, {}, SplitPlace::Above, SplitTarget{SplitPlace::Below, {0, 50, 300, 50}}},
        {"held below", n, {150, 40}, {}, SplitPlace::Below, SplitTarget{SplitPlace::Below, {0, 50, 300, 50}}},
        {"thickness sets the depth", n, {150, 20}, 30, {}, SplitTarget{SplitPlace::Above, {0, 0, 300, 30}}},
        {"thickness clamped", n, {150, 80}, 500, {}, SplitTarget{SplitPlace::Below, {0, 0, 300, 100}}},
        {"outside", n, {301, 50}, {}, {}, std::nullopt},
        {"two pixels wide: no side zone",
         QRect(0, 0, 2, 100),
         {0, 10},
         {},
         {},
         SplitTarget{SplitPlace::Left, {0, 0, 1, 100}}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(compute_split_target(c.neighbour, c.cursor, c.thickness, c.previous), c.want) << c.name;
}

TEST(DockTargets, ShortNeighbourBandIsLimited)
{
    // 20 px high: half 10, band min(14, 9) = 9, so y 18 stays above.
    const QRect n(0, 0, 300, 20);
    // The middle is at 10, so the flip comes at 10 + 9 = 19. With the full 14 px it would come at
    // 24, beyond the neighbour's bottom, and the place could never change.
    EXPECT_EQ(compute_split_target(n, {150, 18}, {}, SplitPlace::Above)->place, SplitPlace::Above);
    EXPECT_EQ(compute_split_target(n, {150, 19}, {}, SplitPlace::Above)->place, SplitPlace::Below);
}
