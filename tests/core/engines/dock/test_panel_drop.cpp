// The drop decision of a dragged panel group, case by case.
#include "core/engines/dock/panel_drop.h"

#include <gtest/gtest.h>

using namespace panel_drop;

namespace {

const QRect HOST(0, 0, 1600, 1000);

// A docked group in the right column and one in the middle of the left one.
Candidate right_group() { return {QStringLiteral("right_q1"), QRect(1200, 0, 400, 28), QRect(1200, 0, 400, 500)}; }
// Fills the host's corner, so a cursor just below its bottom side at y 60 is near a group side and
// the host corner at once.
Candidate top_left_group() { return {QStringLiteral("top"), QRect(0, 0, 300, 28), QRect(0, 0, 300, 60)}; }
// Its left side lies 3 px from the host's, which is too close to be offered for an insert.
Candidate hugging_group() { return {QStringLiteral("hug"), QRect(3, 300, 300, 28), QRect(3, 300, 300, 400)}; }
Candidate left_group() { return {QStringLiteral("left"), QRect(5, 300, 300, 28), QRect(5, 300, 300, 400)}; }

// Like the helpers below, sets the fields that belong to its kind and leaves the rest at their
// defaults, so an expected value carries no stray side, corner or area.
Decision regroup(const QString& id, QRect strip)
{
    Decision d;
    d.kind = Kind::Regroup;
    d.group_id = id;
    d.rect = strip;
    return d;
}

// seam is a 4 px marker that starts 3 px before the group's side: 1200 - 3 = 1197 for a left side,
// 60 - 3 = 57 for a bottom one.
Decision insert(const QString& id, Side side, QRect seam)
{
    Decision d;
    d.kind = Kind::Insert;
    d.group_id = id;
    d.side = side;
    d.rect = seam;
    return d;
}

Decision corner(Corner c, QRect rect)
{
    Decision d;
    d.kind = Kind::Corner;
    d.corner = c;
    d.rect = rect;
    return d;
}

Decision edge(Qt::DockWidgetArea area, QRect rect)
{
    Decision d;
    d.kind = Kind::Edge;
    d.area = area;
    d.rect = rect;
    return d;
}

} // namespace

// The order is tab strip, group side, host corner, host edge, then float, which is a default
// Decision. The first cursor is in the strip and also 10 px from the group's left side; the second
// is 10 px below a group and also within the host's corner. A group side reaches 26 px outward:
// 1200 - 1174 = 26 inserts, 27 does not.
TEST(PanelDrop, DecisionsInPriorityOrder)
{
    struct Case
    {
        const char* name;
        QPoint cursor;
        QList<Candidate> candidates;
        // Differs only in the last row, where a width of 170 leaves the cursor 80 px from the left
        // and 90 px from the right. Both are in reach, and the left one gives the corner.
        QRect host;
        Decision want;
    };
    const Case cases[] = {
        {"tab strip beats a side insert",
         {1210, 10},
         {right_group()},
         HOST,
         regroup(QStringLiteral("right_q1"), QRect(1200, 0, 400, 28))},
        {"internal edge beats a host corner",
         {50, 70},
         {top_left_group()},
         HOST,
         insert(QStringLiteral("top"), Side::Bottom, QRect(0, 57, 300, 4))},
        {"26 px outside the left edge inserts",
         {1174, 250},
         {right_group()},
         HOST,
         insert(QStringLiteral("right_q1"), Side::Left, QRect(1197, 0, 4, 500))},
        {"27 px outside is no insert", {1173, 250}, {right_group()}, HOST, Decision{}},
        {"a side 3 px from the host edge is not offered",
         {10, 500},
         {hugging_group()},
         HOST,
         edge(Qt::LeftDockWidgetArea, QRect(0, 0, 130, 1000))},
        {"the bottom seam of a group",
         {150, 690},
         {left_group()},
         HOST,
         insert(QStringLiteral("left"), Side::Bottom, QRect(5, 697, 300, 4))},
        {"a host corner", {40, 40}, {}, HOST, corner(Corner::TopLeft, QRect(0, 0, 800, 500))},
        {"the bottom right corner", {1590, 990}, {}, HOST, corner(Corner::BottomRight, QRect(800, 500, 800, 500))},
        {"left edge strip at 100 px", {100, 500}, {}, HOST, edge(Qt::LeftDockWidgetArea, QRect(0, 0, 130, 1000))},
        {"float at 111 px", {111, 500}, {}, HOST, Decision{}},
        {"outside the host floats", {1700, 500}, {}, HOST, Decision{}},
        {"narrow host: both sides near, top-left",
         {80, 30},
         {},
         QRect(0, 0, 170, 600),
         corner(Corner::TopLeft, QRect(0, 0, 85, 300))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_panel_drop(c.cursor, c.candidates, c.host), c.want) << c.name;
}

// At x 10 the cursor is 5 px from the left side of g and 7 px from that of near, so both are in
// reach. Only the gap to the host decides: 5 px inserts, 3 px falls through to the host's edge
// strip.
TEST(PanelDrop, ALeftSideFiveFromTheHostEdgeIsOffered)
{
    const Candidate g{QStringLiteral("g"), QRect(5, 300, 300, 28), QRect(5, 300, 300, 400)};
    const Candidate near{QStringLiteral("n"), QRect(3, 300, 300, 28), QRect(3, 300, 300, 400)};
    // Inside g, yet at least 105 px from its sides and 200 px from the host's. Being over a
    // group's body is not enough to join it, so the result is a float.
    const QPoint cursor(200, 500);
    // Far from every other side, so only the left one could be taken.
    const Decision at5 = resolve_panel_drop({10, 500}, {g}, HOST);
    EXPECT_EQ(at5.kind, Kind::Insert);
    EXPECT_EQ(at5.side, Side::Left);
    EXPECT_EQ(resolve_panel_drop({10, 500}, {near}, HOST).kind, Kind::Edge);
    EXPECT_EQ(resolve_panel_drop(cursor, {g}, HOST).kind, Kind::Float);
}

TEST(PanelDrop, NearestInsertWinsAndTiesGoToTheEarlierGroup)
{
    // The right side of a is at 400 + 200 = 600. Measured to QRect::right(), which is 599, the
    // cursor at 610 would be 11 px from a and 10 px from b, and the tie would be gone.
    const Candidate a{QStringLiteral("a"), QRect(400, 100, 200, 28), QRect(400, 100, 200, 300)};
    const Candidate b{QStringLiteral("b"), QRect(620, 100, 200, 28), QRect(620, 100, 200, 300)};
    // 10 px right of a, 10 px left of b: a tie, the earlier candidate.
    EXPECT_EQ(resolve_panel_drop({610, 250}, {a, b}, HOST).group_id, QStringLiteral("a"));
    // 15 px from a and 5 px from b: distance goes before the order in the list.
    EXPECT_EQ(resolve_panel_drop({615, 250}, {a, b}, HOST).group_id, QStringLiteral("b"));
}
