/*
 * Checks how a map anchor is read from a stored record, written back and scaled with zoom, and how
 * points are enclosed in a box. Reading goes through parse_anchor, which gives an empty result for
 * an unusable position or z0 but falls back to Ground for an unknown kind. The round trip runs
 * make_anchor, to_record and parse_anchor in turn. The tables name their cases, and SCOPED_TRACE
 * adds that name to a failure.
 */
#include "core/engines/maps/geo_anchor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace maps;

namespace {

QVariantMap rec(std::initializer_list<std::pair<QString, QVariant>> members)
{
    QVariantMap m;
    for (const auto& [k, v] : members)
        m.insert(k, v);
    return m;
}

const QString LON = QStringLiteral("lon");
const QString LAT = QStringLiteral("lat");
const QString KIND = QStringLiteral("anchor");
const QString Z0 = QStringLiteral("z0");

} // namespace

TEST(GeoAnchor, ParsesStoredRecords)
{
    struct Case
    {
        const char* name;
        QVariant stored;
        GeoAnchor expected;
    };
    const Case cases[] = {
        {"bare position", rec({{LON, 12.5}, {LAT, 41}}), {12.5, 41, AnchorKind::Ground, 0}},
        {"unknown kind",
         rec({{LON, 12.5}, {LAT, 41}, {KIND, QStringLiteral("pin")}}),
         {12.5, 41, AnchorKind::Ground, 0}},
        {"screen", rec({{LON, 1}, {LAT, 2}, {KIND, QStringLiteral("screen")}, {Z0, 7}}), {1, 2, AnchorKind::Screen, 7}},
        {"fractional z0 truncates", rec({{LON, 1}, {LAT, 2}, {Z0, 12.9}}), {1, 2, AnchorKind::Ground, 12}},
        {"numbers as text",
         rec({{LON, QStringLiteral(" -3.25 ")}, {LAT, QStringLiteral("4")}}),
         {-3.25, 4, AnchorKind::Ground, 0}},
        // Not wrapped or clamped on reading: the projection clamps.
        {"out of range kept", rec({{LON, 190}, {LAT, 95}}), {190, 95, AnchorKind::Ground, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto anchor = parse_anchor(c.stored);
        // An empty result must end the test here, since the next line dereferences it; ASSERT also
        // skips the cases that follow.
        ASSERT_TRUE(anchor);
        EXPECT_EQ(*anchor, c.expected);
    }
}

TEST(GeoAnchor, RefusesWhatIsNotAnAnchor)
{
    // A missing z0 reads as 0, but a z0 that is present and null or not a number refuses the whole
    // record. NaN and the text "inf" both make a double, so converting is not enough and the value
    // must also be finite.
    const std::pair<const char*, QVariant> cases[] = {
        {"no latitude", rec({{LON, 12.5}})},
        {"no longitude", rec({{LAT, 12.5}})},
        {"null", QVariant()},
        {"empty record", QVariantMap()},
        {"a list", QVariantList{1, 2}},
        {"text longitude", rec({{LON, QStringLiteral("east")}, {LAT, 2}})},
        {"null latitude", rec({{LON, 1}, {LAT, QVariant()}})},
        {"nested record", rec({{LON, QVariantMap()}, {LAT, 2}})},
        {"bad z0", rec({{LON, 1}, {LAT, 2}, {Z0, QStringLiteral("high")}})},
        {"null z0", rec({{LON, 1}, {LAT, 2}, {Z0, QVariant()}})},
        {"not finite", rec({{LON, std::nan("")}, {LAT, 2}})},
        {"infinite text", rec({{LON, QStringLiteral("inf")}, {LAT, 2}})},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(parse_anchor(stored));
    }
}

TEST(GeoAnchor, RecordCarriesAllFourMembersAndReadsBack)
{
    const GeoAnchor a = make_anchor(-73.98, 40.75, AnchorKind::Screen, 14);
    const QVariantMap r = a.to_record();
    EXPECT_EQ(r.size(), 4);
    EXPECT_EQ(r.value(KIND).toString(), QStringLiteral("screen"));
    EXPECT_EQ(r.value(Z0).typeId(), QMetaType::Int);
    EXPECT_EQ(parse_anchor(r), a);
    EXPECT_EQ(to_string(AnchorKind::Ground), QStringLiteral("ground"));
    // Kind names match by case: "SCREEN" is unknown and falls back to Ground.
    EXPECT_EQ(anchor_kind_from_string(QStringLiteral("SCREEN")), AnchorKind::Ground);
}

TEST(GeoAnchor, GroundScalesWithZoomAndScreenDoesNot)
{
    // Ground scales by 2 to the power zoom minus z0: zoom 4 with z0 14 gives 2^-10, zoom 16 gives
    // 2^2 = 4.
    EXPECT_DOUBLE_EQ(scale_for(AnchorKind::Ground, 4, 14), std::ldexp(1.0, -10));
    EXPECT_DOUBLE_EQ(scale_for(AnchorKind::Ground, 16, 14), 4.0);
    EXPECT_DOUBLE_EQ(scale_for(AnchorKind::Ground, 9, 9), 1.0);
    for (int zoom : {0, 7, 19})
        EXPECT_DOUBLE_EQ(scale_for(AnchorKind::Screen, zoom, 3), 1.0);
    // A 200 px shape at zoom 4 drawn at 14 is far below the visible size.
    EXPECT_LT(200 * scale_for(AnchorKind::Ground, 4, 14), MIN_VISIBLE_PX);
}

TEST(GeoAnchor, BoxTakesTheTightestIntervalRoundTheGlobe)
{
    struct Case
    {
        const char* name;
        QList<LonLat> points;
        GeoBox expected;
    };
    // Latitudes take the plain minimum and maximum; longitudes leave out the largest gap. For 170,
    // -170 and 175 the gaps are 340 from -170 to 170, then 5 to 175, then 15 across the line, so
    // the box runs from 170 east to -170. A west greater than east means the box crosses the date
    // line.
    const Case cases[] = {
        {"across the date line", {{179.5, 1}, {-179.5, -2}}, {179.5, -2, -179.5, 1}},
        {"plain interval", {{20, 5}, {10, 6}, {30, 4}}, {10, 4, 30, 6}},
        {"one point", {{12.5, 41.9}}, {12.5, 41.9, 12.5, 41.9}},
        {"repeated longitude", {{12.5, 1}, {12.5, 3}}, {12.5, 1, 12.5, 3}},
        {"cluster near the line", {{170, 0}, {-170, 0}, {175, 0}}, {170, 0, -170, 0}},
        // Equal largest gaps: the first in ascending order of its start wins.
        {"equal gaps", {{-90, 0}, {90, 0}}, {90, 0, -90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = bbox_of(c.points);
        ASSERT_TRUE(box);
        EXPECT_DOUBLE_EQ(box->west, c.expected.west);
        EXPECT_DOUBLE_EQ(box->south, c.expected.south);
        EXPECT_DOUBLE_EQ(box->east, c.expected.east);
        EXPECT_DOUBLE_EQ(box->north, c.expected.north);
    }
    EXPECT_FALSE(bbox_of({}));
}
