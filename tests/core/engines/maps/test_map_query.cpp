/*
 * Checks how parse_query sorts typed text into a coordinate pair, a place name or nothing. An
 * optional /map prefix in any case is dropped, outer blanks are trimmed, and the rest is a pair
 * only when it is exactly two numbers.
 */
#include "core/engines/maps/map_query.h"

#include <gtest/gtest.h>

using namespace maps;

TEST(MapQuery, ReadsCoordinatePairsLatitudeFirst)
{
    struct Case
    {
        const char* text;
        double lon;
        double lat;
    };
    // The first number is the latitude, and a comma separates: "40,5" is latitude 40 and longitude
    // 5, not 40.5. The limits 90 and 180 are themselves accepted.
    const Case cases[] = {
        {"40.6892 -74.0445", -74.0445, 40.6892},
        {"40.6892,-74.0445", -74.0445, 40.6892},
        {"+40 , -74", -74, 40},
        {"/MAP 40.6892, -74.0445", -74.0445, 40.6892},
        {"  /map   -33.86\t151.21  ", 151.21, -33.86},
        {"90 180", 180, 90},
        {"-90 -180", -180, -90},
        {"40,5", 5, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto q = parse_query(QString::fromUtf8(c.text));
        ASSERT_TRUE(q);
        EXPECT_EQ(q->kind, MapQuery::Kind::Coords);
        EXPECT_DOUBLE_EQ(q->lon, c.lon);
        EXPECT_DOUBLE_EQ(q->lat, c.lat);
    }
}

TEST(MapQuery, GivesNothingForEmptyTextAndPairsOutOfRange)
{
    // A well-formed pair out of range, such as 95 10, does not fall back to a place.
    for (const char* text : {"", "   ", "/map", "/Map   ", "95 10", "10 181", "-90.5 0"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_query(QString::fromUtf8(text)));
    }
}

TEST(MapQuery, AnythingElseIsAPlace)
{
    struct Case
    {
        const char* text;
        const char* place;
    };
    // A number needs digits on both sides of its point, so ".5" and "40." do not count; a second
    // comma or a third number also leaves the text a place.
    const Case cases[] = {
        {"statue of liberty", "statue of liberty"},
        {"/map  Courthouse Square ", "Courthouse Square"},
        {".5 3", ".5 3"},
        {"40. -74", "40. -74"},
        {"40 , , -74", "40 , , -74"},
        {"40 -74 12", "40 -74 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto q = parse_query(QString::fromUtf8(c.text));
        ASSERT_TRUE(q);
        EXPECT_EQ(q->kind, MapQuery::Kind::Place);
        EXPECT_EQ(q->text, QString::fromUtf8(c.place));
    }
}
