/*
 * Checks how map tiles are found and painted: an exact tile is used whole, a missing one is cut
 * from an ancestor and asked for once, and what has no image becomes a placeholder. Fake keeps
 * tiles in maps and hands them out through the callbacks of a TileSources. Some tests call
 * tile_source() for one tile and look at its source rectangle; the others let paint_tiles() draw
 * on a QImage and compare pixels.
 */
#include "core/map_object/map_object_item.h"
#include "core/map_object/map_tile_layer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using Key = std::tuple<int, int, int>;

// A world tile whose left half is red and right half blue, so the square a
// tile takes of its ancestor shows in the colour it paints.
QByteArray halves_png()
{
    // The image starts uninitialised; the two fills cover all of it, columns 0 to 127 red and 128
    // to 255 blue.
    QImage image(256, 256, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 128, 256, Qt::red);
    p.fillRect(128, 0, 128, 256, Qt::blue);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The callbacks capture this, so a Fake must outlive the TileSources it gave out and stay in place
// meanwhile. A key is zoom, column, row. The request callback only records the key and delivers no
// tile.
struct Fake
{
    std::map<Key, QByteArray> packs;
    std::map<Key, QByteArray> cache;
    std::vector<Key> requested;

    TileSources sources()
    {
        TileSources s;
        s.packs = [this](int z, int x, int y) -> std::optional<QByteArray> {
            const auto it = packs.find({z, x, y});
            return it == packs.end() ? std::nullopt : std::optional<QByteArray>(it->second);
        };
        s.cached = [this](int z, int x, int y) -> std::optional<QByteArray> {
            const auto it = cache.find({z, x, y});
            return it == cache.end() ? std::nullopt : std::optional<QByteArray>(it->second);
        };
        s.request = [this](int z, int x, int y) { requested.push_back({z, x, y}); };
        s.zoom_range = [] { return std::pair{0, 6}; };
        return s;
    }
};

TEST(MapTileLayer, AMissingTileIsAskedForOnceAndDrawnFromItsAncestorsSquare)
{
    Fake fake;
    fake.packs[{0, 0, 0}] = halves_png();
    // Zoom 1, column 1, row 0: the right half of the world tile.
    const std::optional<map_tiles::TileImage> tile = map_tiles::tile_source(fake.sources(), 1, 1, 0, 0);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->source);
    // The world tile holds two zoom 1 tiles per side, each 256 / 2 = 128 pixels wide, so column 1
    // starts at x = 128.
    EXPECT_EQ(*tile->source, QRectF(128, 0, 128, 128));
    ASSERT_EQ(fake.requested.size(), 1u) << "only the exact tile is asked for, never its ancestors";
    EXPECT_EQ(fake.requested.front(), Key(1, 1, 0));
}

TEST(MapTileLayer, AZoom12TileTakesAFourPixelSquareOfItsZoom6Ancestor)
{
    Fake fake;
    fake.packs[{6, 18, 25}] = halves_png();
    const std::optional<map_tiles::TileImage> tile = map_tiles::tile_source(fake.sources(), 12, 18 * 64 + 5,
                                                                            25 * 64 + 7, 0);
    ASSERT_TRUE(tile && tile->source);
    // Six levels apart means 64 tiles per side of the ancestor, each taking 256 / 64 = 4 pixels.
    // Column 1157 is 18 * 64 + 5, which leaves 5 and x = 20; row 1607 leaves 7 and y = 28.
    EXPECT_EQ(*tile->source, QRectF(5 * 4, 7 * 4, 4, 4));
}

TEST(MapTileLayer, TheDiskCacheIsReadBeforeAnythingIsAskedFor)
{
    Fake fake;
    fake.cache[{3, 2, 1}] = halves_png();
    const std::optional<map_tiles::TileImage> tile = map_tiles::tile_source(fake.sources(), 3, 2, 1, 0);
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->source) << "the exact tile is drawn whole";
    EXPECT_TRUE(fake.requested.empty());
}

TEST(MapTileLayer, PaintCountsRealTilesAndLeavesPlaceholdersElsewhere)
{
    Fake fake;
    fake.packs[{1, 0, 0}] = halves_png();
    fake.packs[{1, 1, 0}] = QByteArray("not an image");
    maps::MapViewport view(0, 0, 1, 512, 512);
    QImage canvas(512, 512, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const int drawn = map_tiles::paint_tiles(painter, QRectF(0, 0, 512, 512), view, fake.sources());
    painter.end();
    // Columns 0, 1 and (across the frame's right edge) 0 again; the
    // undecodable tile is no tile.
    EXPECT_EQ(drawn, 2);
    // x = 64 lies in the red half of column 0, x = 300 in column 1, and y = 400 in row 1, which
    // has no pack of its own.
    EXPECT_EQ(canvas.pixelColor(64, 128), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(300, 100), MapObjectItem::PLACEHOLDER_BG) << "an undecodable tile is a placeholder";
    EXPECT_EQ(canvas.pixelColor(100, 400), MapObjectItem::PLACEHOLDER_BG) << "no ancestor below zoom 0 either";
}

// A map drawn at the canvas's zoom (a slide shown at 37 %, tiles landing on
// fractions of a pixel): the tiles of one flat pack join without a line of
// the background between any two of them.
TEST(MapTileLayer, TilesDrawnAtAFractionalScaleLeaveNoSeam)
{
    QImage flat(256, 256, QImage::Format_RGB32);
    flat.fill(QColor(20, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    flat.save(&buffer, "PNG");
    Fake fake;
    // All 256 tiles of zoom 4 are present, so no placeholder can be mistaken for a seam.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            fake.packs[{4, x, y}] = png;
    for (const double scale : {0.37, 0.5, 0.6667, 1.3}) {
        maps::MapViewport view(-40, 3, 4, 1300, 900);
        QImage canvas(int(1300 * scale) + 2, int(900 * scale) + 2, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // As the canvas view paints its items.
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(0.3, 0.7);
        painter.scale(scale, scale);
        EXPECT_GT(map_tiles::paint_tiles(painter, QRectF(0, 0, 1300, 900), view, fake.sources()), 0);
        painter.end();
        int background = 0;
        // Two pixels along each border are left out, as the shifted outer edge may blend with the
        // white canvas. PNG is lossless, so one blended pixel inside is enough to fail.
        for (int y = 2; y < int(900 * scale) - 2; ++y)
            for (int x = 2; x < int(1300 * scale) - 2; ++x)
                background += canvas.pixelColor(x, y) != QColor(20, 120, 200) ? 1 : 0;
        EXPECT_EQ(background, 0) << "scale " << scale;
    }
}

TEST(MapTileLayer, WithoutSourcesEveryTileIsAPlaceholder)
{
    maps::MapViewport view(-40, 20, 4, 640, 460);
    // The canvas is not filled first, so the placeholder colour checked below has to come from
    // paint_tiles().
    QImage canvas(640, 460, QImage::Format_RGB32);
    QPainter painter(&canvas);
    EXPECT_EQ(map_tiles::paint_tiles(painter, QRectF(0, 0, 640, 460), view, TileSources{}), 0);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(320, 200), MapObjectItem::PLACEHOLDER_BG);
}

} // namespace
