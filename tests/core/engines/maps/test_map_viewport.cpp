/*
 * Checks the Web Mercator projection and the viewport built on it, which holds a centre, a zoom
 * and a frame size. World pixels grow from the north-west corner and double in span with each zoom
 * level; frame pixels start at the frame's top left, with the view's centre in the middle.
 * expect_invariants states what must hold after a move: the centre is wrapped and the frame stays
 * inside the world from north to south. The constructor does not establish this, so a new viewport
 * may break it until an operation such as clamp_center runs.
 */
#include "core/engines/maps/map_viewport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace maps;

namespace {

constexpr double EPS = 1e-9;

// Every invariant a caller may rely on after a moving operation.
void expect_invariants(const MapViewport& v)
{
    // Latitude may reach both ends, while longitude is half-open, so the date line has the single
    // value -180.
    EXPECT_GE(v.center_lat(), -MAX_LAT);
    EXPECT_LE(v.center_lat(), MAX_LAT);
    EXPECT_GE(v.center_lon(), -180.0);
    EXPECT_LT(v.center_lon(), 180.0);
    EXPECT_GE(v.zoom(), v.min_zoom());
    EXPECT_LE(v.zoom(), v.max_zoom());
    // A frame without height has no top or bottom edge to hold inside the world, so only the
    // ranges above apply.
    if (v.frame_h() > 0) {
        const double world = double(map_size(v.zoom()));
        const double cy = v.center_world_px().y();
        if (world <= v.frame_h()) {
            EXPECT_NEAR(cy, world / 2, 1e-6);
        } else {
            EXPECT_GE(cy - v.frame_h() / 2, -1e-6);
            EXPECT_LE(cy + v.frame_h() / 2, world + 1e-6);
        }
    }
}

// Distance between two longitudes round the globe.
double lon_gap(double a, double b) { return std::abs(floored_mod(a - b + 180.0, 360.0) - 180.0); }

} // namespace

TEST(WebMercator, ProjectsTheWorldCorners)
{
    const QPointF centre = lonlat_to_world_px(0, 0, 0);
    EXPECT_NEAR(centre.x(), 128, EPS);
    EXPECT_NEAR(centre.y(), 128, EPS);

    const LonLat north_west = world_px_to_lonlat(0, 0, 0);
    EXPECT_DOUBLE_EQ(north_west.lon, -180);
    EXPECT_NEAR(north_west.lat, MAX_LAT, 1e-12);
    // x = 256 is the right edge and gives +180, not -180, because projecting back does not wrap.
    const LonLat south_east = world_px_to_lonlat(256, 256, 0);
    EXPECT_DOUBLE_EQ(south_east.lon, 180);
    EXPECT_NEAR(south_east.lat, -MAX_LAT, 1e-12);

    // The pole is where the square ends; above the world is still its edge.
    EXPECT_NEAR(lonlat_to_world_px(10, 90, 3).y(), lonlat_to_world_px(10, MAX_LAT, 3).y(), EPS);
    EXPECT_NEAR(lonlat_to_world_px(10, MAX_LAT, 3).y(), 0, 1e-6);
    EXPECT_NEAR(world_px_to_lonlat(5, -40, 2).lat, MAX_LAT, 1e-12);
    // x is not wrapped either way.
    EXPECT_NEAR(world_px_to_lonlat(512, 0, 0).lon, 540, EPS);
    EXPECT_NEAR(lonlat_to_world_px(540, 0, 0).x(), 512, EPS);
    EXPECT_EQ(map_size(0), 256);
    EXPECT_EQ(map_size(19), qint64(256) << 19);
}

TEST(WebMercator, RoundTripsAtEveryZoom)
{
    for (int z = 0; z <= MAX_ZOOM; ++z) {
        SCOPED_TRACE(z);
        const QPointF p = lonlat_to_world_px(-74.0445, 40.6892, z);
        const LonLat back = world_px_to_lonlat(p.x(), p.y(), z);
        EXPECT_NEAR(back.lon, -74.0445, 1e-9);
        EXPECT_NEAR(back.lat, 40.6892, 1e-9);
    }
}

TEST(WebMercator, WrapsWithTheFlooredRemainder)
{
    // std::fmod would keep the sign and give -10 here. By the floored rule -185 shifts to -5, has
    // the remainder 355 and shifts back to 175.
    EXPECT_DOUBLE_EQ(floored_mod(-10.0, 360.0), 350);
    EXPECT_DOUBLE_EQ(wrap_lon(-185), 175);
    EXPECT_DOUBLE_EQ(wrap_lon(180), -180);
    EXPECT_DOUBLE_EQ(wrap_lon(-180), -180);
    EXPECT_DOUBLE_EQ(wrap_lon(540), -180);
    // A hair below -180 must not round up to +180.
    EXPECT_LT(wrap_lon(-180 - 1e-15), 180);
    EXPECT_EQ(floored_mod(qint64(-1), qint64(4)), 3);
}

TEST(MapViewport, ConstructionClampsOnlyLatitudeAndZoom)
{
    const MapViewport v(200, 89, 40, 640, 460, 2, 10);
    EXPECT_DOUBLE_EQ(v.center_lon(), 200); // not wrapped
    EXPECT_DOUBLE_EQ(v.center_lat(), MAX_LAT);
    EXPECT_EQ(v.zoom(), 10);
    EXPECT_EQ(MapViewport(0, 0, -3, 0, 0, 2, 10).zoom(), 2);
}

TEST(MapViewport, RecordHoldsCentreAndZoomOnly)
{
    const MapViewport v(-40, 20, 4, 640, 460);
    const QVariantMap record = v.to_dict();
    // QMap keeps its keys sorted, so the expected list is alphabetical. The frame size is left out
    // of the record and handed to from_dict instead.
    EXPECT_EQ(record.keys(),
              (QStringList{QStringLiteral("center_lat"), QStringLiteral("center_lon"), QStringLiteral("zoom")}));
    EXPECT_EQ(record.value(QStringLiteral("zoom")).typeId(), QMetaType::Int);
    const MapViewport back = MapViewport::from_dict(record, 300, 200);
    EXPECT_DOUBLE_EQ(back.center_lon(), -40);
    EXPECT_DOUBLE_EQ(back.center_lat(), 20);
    EXPECT_EQ(back.zoom(), 4);
    EXPECT_DOUBLE_EQ(back.frame_w(), 300);

    const MapViewport defaults = MapViewport::from_dict({}, 0, 0);
    EXPECT_DOUBLE_EQ(defaults.center_lon(), 0);
    EXPECT_EQ(defaults.zoom(), DEFAULT_ZOOM);
    // A stored fractional zoom truncates; junk reads as the default.
    EXPECT_EQ(MapViewport::from_dict({{QStringLiteral("zoom"), 7.9}}, 0, 0).zoom(), 7);
    // Each member falls back by itself: unreadable text for the longitude and a list for the zoom
    // give 0 and DEFAULT_ZOOM without failing the record.
    const MapViewport junk = MapViewport::from_dict(
        {{QStringLiteral("center_lon"), QStringLiteral("east")}, {QStringLiteral("zoom"), QVariantList{}}}, 0, 0);
    EXPECT_DOUBLE_EQ(junk.center_lon(), 0);
    EXPECT_EQ(junk.zoom(), DEFAULT_ZOOM);
}

TEST(MapViewport, ZoomFloorFollowsTheFrameHeight)
{
    struct Case
    {
        const char* name;
        double height;
        int min_fit;
    };
    // The floor is the lowest zoom whose world, 256 px doubled per level, is at least as tall as
    // the frame. For 1080 px, zoom 2 gives 1024, too short, so it is 3; 512 px is met exactly at
    // zoom 1.
    const Case cases[] = {
        {"460 px", 460, 1},     {"1080 px", 1080, 3},          {"one tile", 256, 0},
        {"less", 100, 0},       {"two tiles exactly", 512, 1}, {"just over two", 513, 2},
        {"not laid out", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapViewport(0, 0, 5, 640, c.height).min_fit_zoom(), c.min_fit);
    }
    // The viewport's own limits win: 100 px would allow zoom 0 but the minimum is 4, and 1e7 px
    // would need 16 but the maximum is 6.
    EXPECT_EQ(MapViewport(0, 0, 5, 640, 100, 4, 19).min_fit_zoom(), 4);
    EXPECT_EQ(MapViewport(0, 0, 5, 640, 1e7, 0, 6).min_fit_zoom(), 6);

    MapViewport v(0, 0, 1);
    v.set_frame_size(640, 1080);
    EXPECT_EQ(v.zoom(), 3);
    MapViewport untouched(0, 0, 1);
    untouched.set_frame_size(640, 0);
    EXPECT_EQ(untouched.zoom(), 1);
}

TEST(MapViewport, CentreClampKeepsTheFrameInsideTheWorld)
{
    // Near the pole at zoom 2 (world 1024 px) a 460 px frame is pulled south.
    MapViewport v(30, 84, 2, 640, 460);
    v.clamp_center();
    expect_invariants(v);
    // Latitude 84 lies about 31 px below the top edge, so the frame would reach some 199 px beyond
    // it; the nearest allowed centre is half a frame down, at 230.
    EXPECT_NEAR(v.center_world_px().y(), 230, 1e-6);
    EXPECT_DOUBLE_EQ(v.center_lon(), 30);

    // A world no taller than the frame sits on latitude 0.
    MapViewport small(30, 60, 1, 640, 600, 0, 1);
    small.clamp_center();
    EXPECT_NEAR(small.center_lat(), 0, 1e-9);

    MapViewport wrapped(190, 0, 4, 640, 460);
    wrapped.clamp_center();
    EXPECT_DOUBLE_EQ(wrapped.center_lon(), -170);
}

TEST(MapViewport, DefaultViewNeedsEightTiles)
{
    // The world is 4096 px wide and the centre lies at about x 1592.9, y 1815.7. The frame's left
    // edge is therefore 1272.9, inside column 4, which starts at 1024 and so is drawn at -248.9.
    // The bottom edge, 2045.7, stops just short of row 8 at 2048.
    const MapViewport v(-40, 20, 4, 640, 460);
    const QList<TileToDraw> tiles = v.tiles_to_draw();
    ASSERT_EQ(tiles.size(), 8);
    const int columns[] = {4, 4, 5, 5, 6, 6, 7, 7};
    const int rows[] = {6, 7, 6, 7, 6, 7, 6, 7};
    const double xs[] = {-248.9, 7.1, 263.1, 519.1};
    const double ys[] = {-49.7, 206.3};
    // Tiles come column by column, two rows each: i / 2 picks the column and i % 2 the row.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i].zoom, 4);
        EXPECT_EQ(tiles[i].column, columns[i]);
        EXPECT_EQ(tiles[i].row, rows[i]);
        EXPECT_NEAR(tiles[i].frame_x, xs[i / 2], 0.1);
        EXPECT_NEAR(tiles[i].frame_y, ys[i % 2], 0.1);
    }
}

TEST(MapViewport, SmallWorldRepeatsAcrossTheFrame)
{
    const MapViewport v(0, 0, 1, 640, 460);
    const QList<TileToDraw> tiles = v.tiles_to_draw();
    ASSERT_EQ(tiles.size(), 8);
    QList<int> columns;
    for (int i = 0; i < tiles.size(); i += 2)
        columns.append(tiles[i].column);
    // The frame spans x -64 to 576 of a 512 px world, which is columns -1 to 2; wrapped to the two
    // columns there are, they read 1, 0, 1, 0.
    EXPECT_EQ(columns, (QList<int>{1, 0, 1, 0}));
    // Same tile twice, a world's width apart in the frame.
    EXPECT_EQ(tiles[0].column, tiles[4].column);
    EXPECT_NEAR(tiles[4].frame_x - tiles[0].frame_x, 512, EPS);
    for (const TileToDraw& t : tiles) {
        EXPECT_GE(t.row, 0);
        EXPECT_LT(t.row, 2);
    }
    EXPECT_TRUE(MapViewport(0, 0, 1, 0, 460).tiles_to_draw().isEmpty());
}

TEST(MapViewport, TilesCoverTheWholeFrame)
{
    // Every frame pixel lies on some listed tile, at several views.
    const MapViewport views[] = {MapViewport(-40, 20, 4, 640, 460), MapViewport(179.9, -60, 3, 333, 277),
                                 MapViewport(0, 0, 0, 256, 256), MapViewport(12.5, 41.9, 12, 1000, 700)};
    for (const MapViewport& v : views) {
        const QList<TileToDraw> tiles = v.tiles_to_draw();
        // Samples sit at pixel centres. Neither 37 nor 29 divides the 256 px tile, so they fall at
        // shifting places within the tiles.
        for (double x = 0.5; x < v.frame_w(); x += 37)
            for (double y = 0.5; y < v.frame_h(); y += 29) {
                const bool covered = std::any_of(tiles.begin(), tiles.end(), [&](const TileToDraw& t) {
                    return x >= t.frame_x && x < t.frame_x + TILE_SIZE && y >= t.frame_y && y < t.frame_y + TILE_SIZE;
                });
                EXPECT_TRUE(covered) << x << "," << y;
            }
    }
}

TEST(MapViewport, LocalAndGeographicAgree)
{
    const MapViewport v(12.5, 41.9, 9, 640, 460);
    const QPointF centre = v.lonlat_to_local(12.5, 41.9);
    EXPECT_NEAR(centre.x(), 320, 1e-6);
    EXPECT_NEAR(centre.y(), 230, 1e-6);
    const LonLat p = v.local_to_lonlat(100, 400);
    const QPointF back = v.lonlat_to_local(p.lon, p.lat);
    EXPECT_NEAR(back.x(), 100, 1e-6);
    EXPECT_NEAR(back.y(), 400, 1e-6);
}

TEST(MapViewport, PointAcrossTheDateLineLandsBesideTheCentre)
{
    const MapViewport v(-179.5, 0, 3, 640, 460);
    const QPointF p = v.lonlat_to_local(179.5, 0);
    // One degree is 2048 / 360 = 5.69 px at zoom 3, so the nearer copy of the point is at 320 -
    // 5.69. Measured the long way, 359 degrees, it would land over 2000 px to the right.
    EXPECT_NEAR(p.x(), 314.3, 0.05);
    EXPECT_NEAR(p.y(), 230, 1e-6);
    // ...and the other way round.
    const MapViewport east(179.5, 0, 3, 640, 460);
    EXPECT_NEAR(east.lonlat_to_local(-179.5, 0).x(), 325.7, 0.05);
}

TEST(MapViewport, PanMovesContentWithTheDrag)
{
    MapViewport v(0, 0, 4, 640, 460);
    const QPointF before = v.lonlat_to_local(10, 10);
    // A drag to the right moves the centre left: 30 px at zoom 4 is 30 / 4096 * 360 = 2.6 degrees
    // west.
    v.pan_by_pixels(30, -20);
    const QPointF after = v.lonlat_to_local(10, 10);
    EXPECT_NEAR(after.x() - before.x(), 30, 1e-6);
    EXPECT_NEAR(after.y() - before.y(), -20, 1e-6);
    EXPECT_LT(v.center_lon(), 0); // centre went west

    // Round the globe and past the pole: invariants hold.
    for (int i = 0; i < 50; ++i) {
        // Fifty steps of 977 px cover 48850 px, almost twelve turns of the 4096 px world, while
        // the vertical part presses against the north edge.
        v.pan_by_pixels(-977, 613);
        expect_invariants(v);
    }
    v.pan_by_pixels(0, 1e9);
    expect_invariants(v);
}

TEST(MapViewport, ZoomKeepsTheAnchorPointFixed)
{
    MapViewport v(12.5, 41.9, 8, 640, 460);
    const LonLat under = v.local_to_lonlat(100, 120);
    v.zoom_to(10, 100.0, 120.0);
    EXPECT_EQ(v.zoom(), 10);
    const QPointF p = v.lonlat_to_local(under.lon, under.lat);
    EXPECT_NEAR(p.x(), 100, 1e-6);
    EXPECT_NEAR(p.y(), 120, 1e-6);
    expect_invariants(v);

    // Without an anchor the centre stays the centre.
    v.zoom_to(7);
    EXPECT_NEAR(v.center_lon(), v.local_to_lonlat(320, 230).lon, 1e-9);
    expect_invariants(v);
}

TEST(MapViewport, ZoomThatDoesNotChangeLevelMovesNothing)
{
    struct Case
    {
        const char* name;
        int start;
        int target;
    };
    const Case cases[] = {{"same level", 6, 6}, {"above the top", 19, 25}, {"below the floor", 1, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 460 px high: the floor is 1.
        MapViewport v(12.3, 45.6, c.start, 640, 460);
        v.zoom_to(c.target, 10.0, 10.0);
        // The target is limited before it counts as a change: 25 becomes 19 and -4 becomes 1. Even
        // the centre clamp must not run, since latitude 45.6 at zoom 1 lies at about y 183,
        // outside the 230 to 282 that a 460 px frame allows.
        EXPECT_EQ(v.zoom(), c.start);
        EXPECT_DOUBLE_EQ(v.center_lon(), 12.3);
        EXPECT_DOUBLE_EQ(v.center_lat(), 45.6);
    }
}

TEST(MapViewport, FitPicksTheHighestZoomThatShowsTheBox)
{
    MapViewport v(0, 0, 2, 640, 460);
    const GeoBox box{-74.3, 40.5, -73.7, 40.9};
    v.fit_bbox(box);
    // Padded by 1.15, the box takes about 502 by 442 px at zoom 10 and twice that at 11, so z is
    // 10.
    const int z = v.zoom();
    // The box fits at z with the padding and not at z + 1.
    const auto extent = [&](int zoom) {
        const QPointF a = lonlat_to_world_px(box.west, box.north, zoom);
        const QPointF b = lonlat_to_world_px(box.east, box.south, zoom);
        return QPointF(b.x() - a.x(), b.y() - a.y());
    };
    EXPECT_LE(extent(z).x() * 1.15, 640);
    EXPECT_LE(extent(z).y() * 1.15, 460);
    EXPECT_TRUE(extent(z + 1).x() * 1.15 > 640 || extent(z + 1).y() * 1.15 > 460);
    // Both corners are inside the frame.
    for (const QPointF p : {v.lonlat_to_local(box.west, box.north), v.lonlat_to_local(box.east, box.south)}) {
        EXPECT_GE(p.x(), 0);
        EXPECT_LE(p.x(), 640);
        EXPECT_GE(p.y(), 0);
        EXPECT_LE(p.y(), 460);
    }
    expect_invariants(v);

    // A box bigger than the world at every level takes the floor.
    MapViewport tiny_frame(0, 0, 9, 64, 300);
    // 340 degrees take 242 px even at zoom 0, against a frame 64 px wide.
    tiny_frame.fit_bbox({-170, -80, 170, 80});
    EXPECT_EQ(tiny_frame.zoom(), tiny_frame.effective_min_zoom());
}

TEST(MapViewport, FitAcrossTheDateLine)
{
    MapViewport v(0, 0, 2, 640, 460);
    v.fit_bbox({179.5, -0.5, -179.5, 0.5});
    EXPECT_NEAR(lon_gap(v.center_lon(), -180), 0, 1e-9);
    // Fitted as one degree wide, not as the rest of the world.
    EXPECT_GE(v.zoom(), 8);
    expect_invariants(v);
}

TEST(MapViewport, FitOfOnePointOnlyRecentres)
{
    MapViewport v(0, 0, 6, 640, 460);
    // A box without extent fits at every zoom and so decides none; the present zoom stays.
    v.fit_bbox({12.5, 41.9, 12.5, 41.9});
    EXPECT_EQ(v.zoom(), 6);
    EXPECT_DOUBLE_EQ(v.center_lon(), 12.5);
    EXPECT_DOUBLE_EQ(v.center_lat(), 41.9);

    MapViewport empty(3, 4, 6, 0, 0);
    // With no frame there is nothing to fit to, so even the centre stays.
    empty.fit_bbox({-10, -10, 10, 10});
    EXPECT_EQ(empty.zoom(), 6);
    EXPECT_DOUBLE_EQ(empty.center_lon(), 3);
    EXPECT_DOUBLE_EQ(empty.center_lat(), 4);
}
