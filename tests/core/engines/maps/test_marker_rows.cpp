/*
 * Checks marker rows on their way to and from GeoJSON text, along with their default colours,
 * labels and path order. markers_to_geojson writes the rows that have both coordinates;
 * geojson_to_markers reads a collection, a single feature or a bare point. Import has two levels
 * of strictness: a feature it cannot use is skipped, while a text that is malformed, of the wrong
 * kind or over a limit throws GeoJsonError for the whole import. An imported row without a usable
 * order takes its index in the features list.
 */
#include "core/engines/maps/marker_rows.h"

#include <gtest/gtest.h>

using namespace maps;

namespace {

// Either coordinate may be std::nullopt for a row without a full position. An order left out stays
// empty, which sorts differently from 0.
MarkerRow row(std::optional<double> lon, std::optional<double> lat, const char* label = "", const char* color = "",
              std::optional<int> order = std::nullopt, QVariantList tags = {})
{
    MarkerRow r;
    r.lon = lon;
    r.lat = lat;
    r.label = QString::fromUtf8(label);
    r.color = QString::fromUtf8(color);
    r.order = order;
    r.tags = std::move(tags);
    return r;
}

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The message an import fails with, or "" when it does not fail.
QString import_error(const char* text)
{
    // The rows are discarded, and only GeoJsonError is caught, so an exception of another type
    // fails the test instead of passing for a message.
    try {
        geojson_to_markers(utf8(text));
    } catch (const GeoJsonError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(MarkerRows, ColoursCycleAndLabelsCountFromOne)
{
    // Six colours repeat, so 6 is 0 again and 7 is 1. Negative indexes count back from the end by
    // a floored remainder: -1 and -7 both give the sixth colour, where % would leave -1.
    EXPECT_EQ(color_for_index(0), QStringLiteral("#D32F2F"));
    EXPECT_EQ(color_for_index(6), QStringLiteral("#D32F2F"));
    EXPECT_EQ(color_for_index(7), QStringLiteral("#1976D2"));
    EXPECT_EQ(color_for_index(-1), QStringLiteral("#00838F"));
    EXPECT_EQ(color_for_index(-7), QStringLiteral("#00838F"));
    EXPECT_EQ(default_label(0), QStringLiteral("Location Pin 1"));
    EXPECT_EQ(default_label(11), QStringLiteral("Location Pin 12"));
}

TEST(MarkerRows, PathOrderIsByOrderThenInputPosition)
{
    const QList<MarkerRow> rows{row(1, 1, "c", "", 2),  row(2, 2, "none"),      row(3, 3, "a", "", 0),
                                row(4, 4, "b1", "", 1), row(5, 5, "b2", "", 1), row(6, 6, "none2")};
    QStringList labels;
    QList<qsizetype> positions;
    for (const auto& [position, r] : ordered(rows)) {
        labels << r.label;
        positions << position;
    }
    // Orders 0, 1, 1, 2 come first, the tied b1 and b2 keep their input order, and rows without an
    // order follow. The positions are indexes into the input list, not into the result.
    EXPECT_EQ(labels, (QStringList{"a", "b1", "b2", "c", "none", "none2"}));
    EXPECT_EQ(positions, (QList<qsizetype>{2, 3, 4, 0, 1, 5}));
}

TEST(MarkerRows, ConnectorJoinsPositionedRowsInPathOrder)
{
    // The row of order 0 would lead the path but has no longitude, so it is dropped and the line
    // runs from 10 to 30.
    const QList<LonLat> points = connector_points(
        {row(30, 3, "", "", 2), row(std::nullopt, 5, "", "", 0), row(10, 1, "", "", 1)});
    ASSERT_EQ(points.size(), 2);
    EXPECT_DOUBLE_EQ(points[0].lon, 10);
    EXPECT_DOUBLE_EQ(points[1].lon, 30);
    // Fewer than two usable points make no line, so the result is empty, not a single point.
    EXPECT_TRUE(connector_points({row(1, 2), row(std::nullopt, std::nullopt)}).isEmpty());
    EXPECT_TRUE(connector_points({row(1, 2)}).isEmpty());
}

TEST(MarkerRows, ExportOfNothingIsAnEmptyCollection)
{
    const QString expected = utf8("{\n  \"type\": \"FeatureCollection\",\n  \"features\": []\n}");
    EXPECT_EQ(markers_to_geojson({}), expected);
    EXPECT_EQ(markers_to_geojson({row(std::nullopt, 4, "no lon"), row(3, std::nullopt)}), expected);
}

TEST(MarkerRows, ExportLayout)
{
    const QString text = markers_to_geojson(
        {row(-74.0445, 40.0, "Gericht \"Süd\"\n", "#1976D2", 3, {QStringLiteral("scene"), 2}),
         row(0.00005, -1e16, "", "", std::nullopt, {})});
    // Whole coordinates keep a decimal part (40.0), very small and very large ones take an
    // exponent, and an absent order is written as 0. In this raw string \" and \n are two
    // characters each, the escapes JSON must contain, while ü is written as it is.
    const QString expected = utf8(R"({
  "type": "FeatureCollection",
  "features": [
    {
      "type": "Feature",
      "geometry": {
        "type": "Point",
        "coordinates": [
          -74.0445,
          40.0
        ]
      },
      "properties": {
        "label": "Gericht \"Süd\"\n",
        "color": "#1976D2",
        "order": 3,
        "tags": [
          "scene",
          2
        ]
      }
    },
    {
      "type": "Feature",
      "geometry": {
        "type": "Point",
        "coordinates": [
          5e-05,
          -1e+16
        ]
      },
      "properties": {
        "label": "",
        "color": "",
        "order": 0,
        "tags": []
      }
    }
  ]
})");
    EXPECT_EQ(text, expected);
    // No indentation at 0: the only spaces follow the colons.
    const QString flat = markers_to_geojson({row(1.5, 2)}, 0);
    // The row has no label, colour or tags, so no value can add a space of its own. Line breaks
    // remain at indent 0, as the next check shows.
    EXPECT_EQ(flat.count(QLatin1Char(' ')), flat.count(QLatin1String(": ")));
    EXPECT_TRUE(flat.startsWith(QLatin1String("{\n\"type\"")));
}

TEST(MarkerRows, NumbersAreWrittenShortestAndReadBackExactly)
{
    const double values[] = {0.1, 1.0 / 3, -179.99999999999997, 85.05112877980659, 1e-5, 123456789012345.6, 0.0001};
    for (const double v : values) {
        SCOPED_TRACE(v);
        const QList<MarkerRow> back = geojson_to_markers(markers_to_geojson({row(v, v)}));
        ASSERT_EQ(back.size(), 1);
        // Exact equality, not nearness: a digit too few in the text could come back as a
        // neighbouring double, as with -179.99999999999997, the last value before -180.
        EXPECT_EQ(*back[0].lon, v);
    }
    EXPECT_TRUE(markers_to_geojson({row(0.0001, 1)}).contains(QLatin1String("0.0001,")));
    // Compared as text because -0.0 == 0.0, which would hide a lost sign.
    EXPECT_TRUE(markers_to_geojson({row(-0.0, 1)}).contains(QLatin1String("-0.0,")));
}

TEST(MarkerRows, ExportThenImportGivesTheRowsBack)
{
    const QList<MarkerRow> rows{
        row(12.5, 41.9, "Courthouse", "#388E3C", 0, {QStringLiteral("court"), QStringLiteral("day 1")}),
        row(-0.1276, 51.5072, "Ünïcödé ✓", "#7B1FA2", 1), row(179.5, -85, "Edge", "#00838F", 2)};
    const QList<MarkerRow> back = geojson_to_markers(markers_to_geojson(rows));
    ASSERT_EQ(back.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].lon, rows[i].lon);
        EXPECT_EQ(back[i].lat, rows[i].lat);
        EXPECT_EQ(back[i].label, rows[i].label);
        EXPECT_EQ(back[i].color, rows[i].color);
        EXPECT_EQ(back[i].order, rows[i].order);
        EXPECT_EQ(back[i].tags, rows[i].tags);
    }
}

TEST(MarkerRows, ImportReadsWhatItCanOfEachFeature)
{
    // Of nine features, indexes 1, 2 and 8 give rows. Text coordinates are trimmed and converted,
    // a third coordinate is ignored, and true does not count as 1. label wins over name, and
    // properties that are not an object leave the defaults.
    const QList<MarkerRow> rows = geojson_to_markers(utf8(R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "geometry": {"type": "LineString", "coordinates": [[0, 0], [1, 1]]}},
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": [2.5, 95, 120]},
         "properties": {"name": "Courthouse", "tags": ["a", {"k": 1}]}},
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": ["12.5", " -3 "]},
         "properties": {"label": "Named", "name": "ignored", "color": "#F57C00", "order": "-2"}},
        "not a feature",
        {"type": "Feature", "geometry": null},
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": [true, 1]}},
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": [1]}},
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": ["east", 1]}},
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": [7, 8]}, "properties": [1, 2]}
    ]})"));
    ASSERT_EQ(rows.size(), 3);
    // The skipped line string still counts as a position.
    EXPECT_EQ(rows[0].label, QStringLiteral("Courthouse"));
    EXPECT_EQ(rows[0].order, 1);
    EXPECT_DOUBLE_EQ(*rows[0].lat, 95); // not range-checked
    EXPECT_EQ(rows[0].tags.size(), 2);
    EXPECT_EQ(rows[0].tags[1].toMap().value(QStringLiteral("k")).toInt(), 1);
    EXPECT_EQ(rows[1].label, QStringLiteral("Named"));
    EXPECT_DOUBLE_EQ(*rows[1].lon, 12.5);
    EXPECT_DOUBLE_EQ(*rows[1].lat, -3);
    EXPECT_EQ(rows[1].color, QStringLiteral("#F57C00"));
    EXPECT_EQ(rows[1].order, -2);
    EXPECT_EQ(rows[2].order, 8);
    EXPECT_TRUE(rows[2].label.isEmpty());
    EXPECT_TRUE(rows[2].tags.isEmpty());
}

TEST(MarkerRows, OrderFallsBackToThePositionUnlessWhole)
{
    struct Case
    {
        const char* order;
        int expected;
    };
    // What counts is how the value is spelled: 3 is whole, 3.0 and 1e2 are not. Text may hold
    // digits with one leading minus, but no plus or exponent. 99999999999 does not fit an int. The
    // refused ones give 0, the position of the only feature.
    const Case cases[] = {{"3", 3},       {"3.0", 0},     {"true", 0}, {"\"x\"", 0},      {"\"-2\"", -2},
                          {"\"--5\"", 0}, {"\"+5\"", 0},  {"null", 0}, {"-7", -7},        {"\"12\"", 12},
                          {"1e2", 0},     {"\"1e2\"", 0}, {"[1]", 0},  {"99999999999", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const QString text = utf8(R"({"type": "Point", "coordinates": [1, 2]})");
        const QString feature = QStringLiteral(R"({"type": "Feature", "geometry": %1, "properties": {"order": %2}})")
                                    .arg(text, utf8(c.order));
        const QList<MarkerRow> rows = geojson_to_markers(feature);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].order, c.expected);
    }
}

TEST(MarkerRows, BarePointIsOneRowWithDefaults)
{
    const QList<MarkerRow> rows = geojson_to_markers(utf8(R"({"type": "Point", "coordinates": [-74.0445, 40.6892]})"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(*rows[0].lon, -74.0445);
    EXPECT_DOUBLE_EQ(*rows[0].lat, 40.6892);
    EXPECT_EQ(rows[0].order, 0);
    EXPECT_TRUE(rows[0].label.isEmpty());
    EXPECT_TRUE(rows[0].color.isEmpty());
    EXPECT_TRUE(rows[0].tags.isEmpty());
}

TEST(MarkerRows, EmptyFeatureMembersAreNoFeatures)
{
    // An empty value of each JSON type counts as no features, not as an error. The last entry is a
    // real list whose feature lacks a geometry and is skipped.
    for (const char* features : {"null", "{}", "[]", "false", "0", "\"\"", "[{\"type\": \"Feature\"}]"}) {
        SCOPED_TRACE(features);
        const QString text = QStringLiteral(R"({"type": "FeatureCollection", "features": %1})").arg(utf8(features));
        EXPECT_TRUE(geojson_to_markers(text).isEmpty());
    }
    EXPECT_TRUE(geojson_to_markers(utf8(R"({"type": "FeatureCollection"})")).isEmpty());
}

TEST(MarkerRows, ImportFailuresSayWhatIsWrong)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // These texts are valid JSON with the wrong content. Unlike the empty values that pass as no
    // features, a non-empty object, text or number under features is refused; a missing type is
    // reported as ''.
    const Case cases[] = {
        {R"({"type": "FeatureCollection", "features": {"a": 1}})", "features must be a list"},
        {R"({"type": "FeatureCollection", "features": "points"})", "features must be a list"},
        {R"({"type": "FeatureCollection", "features": 3})", "features must be a list"},
        {R"([{"type": "Point", "coordinates": [1, 2]}])", "not a GeoJSON object"},
        {R"("FeatureCollection")", "not a GeoJSON object"},
        {"42", "not a GeoJSON object"},
        {R"({"type": "LineString", "coordinates": [[0, 0], [1, 1]]})", "unsupported GeoJSON type: 'LineString'"},
        {R"({"features": []})", "unsupported GeoJSON type: ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(import_error(c.text), utf8(c.message));
    }
    // The grammar is strict: one value with nothing after it, no leading zeros, no NaN, no single
    // quotes, no unknown escapes, no trailing comma. An empty text is an error as well.
    const char* broken_texts[] = {
        "",
        "{",
        R"({"type": })",
        "[1, 2] extra",
        "1, 2",
        R"({"a": 01})",
        R"({"a": NaN})",
        "{'a': 1}",
        R"({"a": "x\q"})",
        R"({"a": [1,]})",
        R"({"a": "open)",
    };
    for (const char* broken : broken_texts) {
        SCOPED_TRACE(broken);
        EXPECT_TRUE(import_error(broken).startsWith(QLatin1String("not valid JSON: ")));
    }
    // A byte-order mark is a character before the document, not JSON.
    try {
        geojson_to_markers(QChar(0xFEFF) + utf8(R"({"type": "Point", "coordinates": [1, 2]})"));
        // Reached only when nothing was thrown; without it the test would pass in that case.
        ADD_FAILURE() << "a leading byte-order mark was read";
    } catch (const GeoJsonError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("not valid JSON: expecting value at character 0"));
    }
    // A hostile file nested past any sensible depth is refused, not recursed into.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_EQ(import_error(deep.constData()).left(16), QStringLiteral("not valid JSON: "));
}

// One map takes as many points as the limit and no more; skipped features do
// not count, and a text longer than the size limit is refused unread.
TEST(MarkerRows, ImportRefusesMorePointsOrMoreTextThanTheLimits)
{
    // Puts the line strings before the points, so with 5 of them the last accepted point is the
    // 2005th feature. A limit on features instead of points would refuse it.
    const auto collection = [](qsizetype points, qsizetype lines) {
        QString text = QStringLiteral(R"({"type": "FeatureCollection", "features": [)");
        for (qsizetype i = 0; i < points + lines; ++i)
            text += QStringLiteral(R"(%1{"type": "Feature", "geometry": {"type": "%2", "coordinates": [1, 2]}})")
                        .arg(i ? QStringLiteral(",") : QString(),
                             i < lines ? QStringLiteral("LineString") : QStringLiteral("Point"));
        return text + QStringLiteral("]}");
    };
    EXPECT_EQ(geojson_to_markers(collection(MAX_GEOJSON_POINTS, 5)).size(), MAX_GEOJSON_POINTS);
    try {
        geojson_to_markers(collection(MAX_GEOJSON_POINTS + 1, 0));
        ADD_FAILURE() << "more points than the limit were read";
    } catch (const GeoJsonError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("the file holds more than 2000 points, the limit for one map"));
    }
    QString padded = QStringLiteral(R"({"type": "Point", "coordinates": [1, 2]})");
    // Trailing blanks are legal JSON, so the padded text stays valid and size alone decides. All
    // of it is ASCII, which makes its characters equal in number to its UTF-8 bytes.
    padded += QString(MAX_GEOJSON_BYTES - padded.size(), u' ');
    EXPECT_EQ(geojson_to_markers(padded).size(), 1) << "a text of exactly the limit is read";
    try {
        geojson_to_markers(padded + u' ');
        ADD_FAILURE() << "a text over the size limit was read";
    } catch (const GeoJsonError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("the file is larger than the limit of 16 MB"));
    }
}
