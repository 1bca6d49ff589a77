/*
 * Checks the path point type and the geometry helpers used to edit paths. Points are built, copied
 * and sent through records, then the helpers are run on tables of small integer coordinates whose
 * distances can be worked out by hand. Much of the weight is on ties and degenerate input, such as
 * empty lists, zero-length segments and exact half steps, where the result depends on a rule and
 * not on the geometry.
 */
#include "core/engines/drawing/path_geometry.h"

#include <gtest/gtest.h>
#include <QLineF>
#include <cmath>
#include <numbers>

namespace {

// An offset, not a position: callers add it to their reference point. Angles start at the positive
// x axis, and 90 is downward in Qt's coordinates.
QPointF at_degrees(double degrees, double d = 10.0)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return {std::cos(a) * d, std::sin(a) * d};
}

QList<PathPoint> anchors(std::initializer_list<QPointF> points)
{
    QList<PathPoint> out;
    for (const QPointF& p : points)
        out.append(PathPoint(p));
    return out;
}

} // namespace

TEST(PathPoint, AnchorOnlyHasNoHandlesAndOwnsItsCopies)
{
    QPointF given(3, 4);
    const PathPoint p(given);
    // Changing the source after construction must not reach the point, which holds its own values.
    given.setX(99);
    EXPECT_EQ(p.anchor, QPointF(3, 4));
    EXPECT_EQ(p.handle_in, p.anchor);
    EXPECT_EQ(p.handle_out, p.anchor);
    EXPECT_FALSE(p.has_handles());
    // One handle away from the anchor is enough; a handle equal to the anchor counts as absent.
    EXPECT_TRUE(PathPoint({0, 0}, {0, 0}, {1, 0}).has_handles());
}

TEST(PathPoint, CopyKeepsFlagsAndIsIndependent)
{
    PathPoint p({1, 2}, {0, 2}, {2, 2}, true, true);
    PathPoint c = p.copy();
    EXPECT_TRUE(c.is_smooth);
    EXPECT_TRUE(c.is_move_to);
    c.anchor = {7, 7};
    EXPECT_EQ(p.anchor, QPointF(1, 2));
}

TEST(PathPoint, RecordRoundTripAndLenientReading)
{
    const PathPoint p({1.5, -2}, {0, 1}, {3, 4}, true, false);
    PathPoint back;
    ASSERT_TRUE(PathPoint::from_record(p.to_record(), &back));
    EXPECT_EQ(back, p);
    // A QVariantMap keeps its keys sorted, hence the alphabetical order.
    EXPECT_EQ(p.to_record().keys(), (QStringList{"anchor", "handle_in", "handle_out", "is_move_to", "is_smooth"}));

    // Clipboard records may carry null handles and omit flags.
    QVariantMap sparse{{"anchor", QVariantList{5, 6}}, {"handle_in", QVariant()}};
    ASSERT_TRUE(PathPoint::from_record(sparse, &back));
    EXPECT_EQ(back, PathPoint(QPointF(5, 6)));

    // Unlike the handles, the anchor is required. Null, a single coordinate, text and NaN each
    // make the whole record fail.
    for (const QVariant& bad : {QVariant(), QVariant(QVariantList{1}), QVariant(QVariantList{"x", 2}),
                                QVariant(QVariantList{std::nan(""), 1.0})}) {
        EXPECT_FALSE(PathPoint::from_record({{"anchor", bad}}, &back));
    }
}

// The angle is rounded to a multiple of 45 and the distance is kept. 50 / 45 = 1.11 goes to step
// 1, and 112.5 / 45 = 2.5 goes to the even step 2, which is 90.
TEST(SnapToStraight, SnapsToNearestStepKeepingDistance)
{
    struct Case
    {
        double degrees;
        double expected;
    };
    // Exact halves go to the even step, i.e. the neighbouring multiple of 90.
    const Case cases[] = {{50, 45}, {100, 90}, {22.5, 0}, {112.5, 90}, {-50, -45}, {179, 180}, {0, 0}};
    const QPointF ref(5, 5);
    for (const Case& c : cases) {
        const QPointF got = snap_to_straight(ref + at_degrees(c.degrees), ref);
        const QPointF want = ref + at_degrees(c.expected);
        EXPECT_NEAR(got.x(), want.x(), 1e-9) << c.degrees;
        EXPECT_NEAR(got.y(), want.y(), 1e-9) << c.degrees;
        EXPECT_NEAR(QLineF(ref, got).length(), 10.0, 1e-9);
    }
    // At zero distance there is no direction to snap, so the reference point comes back.
    EXPECT_EQ(snap_to_straight(ref, ref), ref);
}

TEST(DistToSegment, MeasuresToNearestPointOfSegment)
{
    struct Case
    {
        QPointF p, a, b;
        double expected;
    };
    // The last two rows need the projection held to the segment: the endless line through a and b
    // is only 4 away, but the end point is sqrt(3 * 3 + 4 * 4) = 5 away.
    const Case cases[] = {
        {{0, 5}, {0, 0}, {0, 0}, 5.0}, // a == b
        {{5, 3}, {0, 0}, {10, 0}, 3.0}, // over the middle
        {{-3, 4}, {0, 0}, {10, 0}, 5.0}, // beyond a
        {{13, 4}, {0, 0}, {10, 0}, 5.0}, // beyond b
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(dist_to_segment(c.p, c.a, c.b), c.expected);
}

// An empty list gives -1, so callers must test the index before using it.
TEST(FindClosestPoint, ManhattanDistanceLowerIndexWinsTies)
{
    EXPECT_EQ(find_closest_point({}, {0, 0}), -1);
    const auto pts = anchors({{0, 0}, {10, 0}, {0, 10}});
    EXPECT_EQ(find_closest_point(pts, {9, 1}), 1);
    EXPECT_EQ(find_closest_point(pts, {5, 5}), 0); // all three at 10: the first wins
    EXPECT_EQ(find_closest_point(anchors({{2, 0}, {0, 2}}), {0, 0}), 0);
    // Manhattan, not Euclidean: (3,3) is 6 away, (5,0) is 5 away.
    EXPECT_EQ(find_closest_point(anchors({{3, 3}, {5, 0}}), {0, 0}), 1);
}

// The result is the index at which a new point goes into the list, one past the start of the
// nearest chord. For the open square, (-1, 5) is sqrt(26) from both the first and the third chord,
// and the first gives 1. Closed, the chord from the last point back to the first is 1 away and
// gives 4, which appends.
TEST(FindClosestSegment, InsertionIndexOnNearestChord)
{
    const auto square = anchors({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case
    {
        QList<PathPoint> pts;
        QPointF pos;
        bool closed;
        int expected;
    };
    const Case cases[] = {
        {{}, {1, 1}, false, 0},
        {anchors({{0, 0}}), {1, 1}, true, 1},
        {square, {5, -1}, false, 1},
        {square, {11, 5}, false, 2},
        {square, {1, 11}, false, 3},
        {square, {-1, 5}, false, 1}, // open: the closing chord is never measured; first of equals
        {square, {-1, 5}, true, 4}, // closed: the closing chord is strictly nearest
        {anchors({{0, 0}, {10, 0}}), {5, 1}, true, 1}, // two points: no closing chord
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_closest_segment(c.pts, c.pos, c.closed), c.expected) << c.pos.x() << "," << c.pos.y();
    // Handles do not bend the chord.
    auto curved = square;
    // The handle pulls the drawn curve far upward, yet the straight chord at y 0 is still 1 away
    // from (5, 1).
    curved[0].handle_out = {5, -50};
    EXPECT_EQ(find_closest_segment(curved, {5, 1}), 1);
}
