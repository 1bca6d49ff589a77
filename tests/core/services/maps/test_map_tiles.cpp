#include "map_pack_fixture.h"

#include "config/config.h"
#include "core/diagnostics/logger.h"
#include "core/services/maps/map_pack_service.h"
#include "core/services/maps/map_tile_service.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

QByteArrayList& captured()
{
    static QByteArrayList lines;
    return lines;
}

void capture(const QByteArray& line) { captured().append(line); }

class MapTiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        installed = dir.filePath(QStringLiteral("Alder v Northwind/resources/maps"));
        user = dir.filePath(QStringLiteral("Alder v Northwind/user/tiles"));
        captured().clear();
        set_log_sink_for_tests(&capture);
    }
    void TearDown() override { set_log_sink_for_tests(nullptr); }

    QString joined_log() const { return QString::fromUtf8(captured().join('\n')); }

    QTemporaryDir dir;
    QString installed;
    QString user;
};

const QByteArray BLUE = png_tile(Qt::blue);
const QByteArray RED = png_tile(Qt::red);
const QByteArray GREEN = png_tile(Qt::green);

} // namespace

TEST_F(MapTiles, RowsAreFlippedBetweenTheMapAndThePack)
{
    const QString pack = installed + QStringLiteral("/world_base.mbtiles");
    write_pack(pack, {{"minzoom", QStringLiteral("0")}, {"maxzoom", QStringLiteral("1")}},
               {{0, 0, 0, GREEN}, {1, 0, 0, BLUE}, {1, 0, 1, RED}});
    // Stored rows, read straight from the file: XYZ row 0 at zoom 1 is row 1.
    {
        SqliteConnection raw;
        raw.open(pack, SqliteConnection::Mode::Immutable);
        EXPECT_EQ(
            raw.prepare("SELECT tile_data FROM tiles WHERE zoom_level = 1 AND tile_row = 1").scalar().toByteArray(),
            BLUE);
    }
    MapTileService store;
    ASSERT_TRUE(store.mount_pack(pack));
    EXPECT_EQ(store.get_tile(1, 0, 0), BLUE);
    EXPECT_EQ(store.get_tile(1, 0, 1), RED);
    EXPECT_EQ(store.get_tile(0, 0, 0), GREEN);
    EXPECT_FALSE(store.get_tile(1, 1, 0));
    EXPECT_FALSE(store.get_tile(5, 3, 3));
    EXPECT_FALSE(store.get_tile(-1, 0, 0));
}

TEST_F(MapTiles, DetailedPacksShadowTheWorldBase)
{
    write_pack(installed + QStringLiteral("/world_base.mbtiles"),
               {{"maxzoom", QStringLiteral("6")}, {"attribution", QStringLiteral("Base © makers")}},
               {{3, 2, 3, BLUE}, {3, 5, 5, BLUE}});
    write_pack(user + QStringLiteral("/city.mbtiles"),
               {{"minzoom", QStringLiteral("2")},
                {"maxzoom", QStringLiteral("14")},
                {"attribution", QStringLiteral("City survey")}},
               {{3, 2, 3, RED}});
    // No "maxzoom": listed with 0, so mounted first and asked last.
    write_pack(user + QStringLiteral("/old.mbtiles"), {{"attribution", QStringLiteral("Base © makers")}},
               {{3, 2, 3, GREEN}, {3, 5, 5, GREEN}, {3, 7, 7, GREEN}});

    MapPackService packs({installed, user});
    const QList<MapPackService::InstalledPack> listed = packs.installed_packs();
    ASSERT_EQ(listed.size(), 3);
    EXPECT_TRUE(listed[0].path.endsWith(QLatin1String("old.mbtiles")));
    EXPECT_EQ(listed[0].max_zoom, 0);
    EXPECT_EQ(listed[1].max_zoom, 6);
    EXPECT_EQ(listed[2].max_zoom, 14);

    MapTileService store;
    EXPECT_EQ(packs.mount_all(store), 3);
    EXPECT_EQ(store.get_tile(3, 2, 3), RED);
    EXPECT_EQ(store.get_tile(3, 5, 5), BLUE);
    EXPECT_EQ(store.get_tile(3, 7, 7), GREEN);
    EXPECT_EQ(store.zoom_range(), std::make_pair(0, 22)); // the pack without members reads 0..22
    EXPECT_EQ(store.attributions(), (QStringList{QStringLiteral("City survey"), QStringLiteral("Base © makers")}));
}

TEST_F(MapTiles, EqualMaxZoomLetsTheLaterPackWin)
{
    write_pack(installed + QStringLiteral("/world_base.mbtiles"), {{"maxzoom", QStringLiteral("5")}},
               {{2, 1, 1, BLUE}});
    write_pack(user + QStringLiteral("/a.mbtiles"), {{"maxzoom", QStringLiteral("5")}}, {{2, 1, 1, GREEN}});
    write_pack(user + QStringLiteral("/b.mbtiles"), {{"maxzoom", QStringLiteral("5")}}, {{2, 1, 1, RED}});
    MapTileService store;
    MapPackService({installed, user}).mount_all(store);
    EXPECT_EQ(store.get_tile(2, 1, 1), RED);
}

TEST_F(MapTiles, ANullTileIsNotFoundAndTheNextPackAnswers)
{
    write_pack(installed + QStringLiteral("/world_base.mbtiles"), {{"maxzoom", QStringLiteral("4")}},
               {{2, 1, 1, BLUE}});
    write_pack(user + QStringLiteral("/hole.mbtiles"), {{"maxzoom", QStringLiteral("9")}}, {{2, 1, 1, QByteArray()}});
    MapTileService store;
    MapPackService({installed, user}).mount_all(store);
    EXPECT_EQ(store.get_tile(2, 1, 1), BLUE);
}

// The largest resident set the process has had, in KiB.
static qint64 peak_resident_kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

TEST_F(MapTiles, ATileOverTheCapIsSkippedUnreadAndTheNextPackAnswers)
{
    write_pack(installed + QStringLiteral("/world_base.mbtiles"), {{"maxzoom", QStringLiteral("4")}},
               {{2, 1, 1, BLUE}});
    const QString region = user + QStringLiteral("/region.mbtiles");
    write_pack(region, {{"maxzoom", QStringLiteral("9")}}, {{2, 1, 1, RED}});
    // A damaged or hostile pack: 64 MiB where a tile belongs, written by
    // the sqlite3 tool.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {region, QStringLiteral("UPDATE tiles SET tile_data = zeroblob(64 * 1024 * 1024)")});
    ASSERT_TRUE(sqlite.waitForFinished(60000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    ASSERT_GT(QFileInfo(region).size(), 64 * 1024 * 1024);

    MapTileService store;
    MapPackService({installed, user}).mount_all(store);
    const qint64 before = peak_resident_kib();
    ASSERT_GT(before, 0);
    EXPECT_EQ(store.get_tile(2, 1, 1), BLUE);
    EXPECT_LT(peak_resident_kib() - before, 16 * 1024) << "the blob was read";
    // Every paint asks again: the same answer, one warning.
    EXPECT_EQ(store.get_tile(2, 1, 1), BLUE);
    EXPECT_EQ(joined_log().count(QLatin1String("larger than")), 1) << joined_log().toStdString();
    EXPECT_FALSE(joined_log().contains(QLatin1String("region")));
}

TEST_F(MapTiles, OnlyReadableLowerCasePacksAreListed)
{
    write_pack(user + QStringLiteral("/good.mbtiles"), {{"maxzoom", QStringLiteral("3")}}, {});
    write_pack(user + QStringLiteral("/SHOUT.MBTILES"), {{"maxzoom", QStringLiteral("3")}}, {});
    write_pack(user + QStringLiteral("/bad_zoom.mbtiles"), {{"maxzoom", QStringLiteral("high")}}, {});
    QFile text(user + QStringLiteral("/notes.mbtiles"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are not tiles, just a note about the Northwind site\n");
    text.close();
    QDir(user).mkpath(QStringLiteral("online_cache/osm/1/0"));
    write_pack(user + QStringLiteral("/online_cache/inner.mbtiles"), {{"maxzoom", QStringLiteral("3")}}, {});

    const QList<MapPackService::InstalledPack> listed = MapPackService({installed, user}).installed_packs();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].path.endsWith(QLatin1String("/good.mbtiles")));
    const QString log = joined_log();
    EXPECT_EQ(log.count(QLatin1String("unreadable map pack")), 2) << log.toStdString();
    // Paths reach the log as bare names only.
    EXPECT_FALSE(log.contains(QLatin1String("Northwind"))) << log.toStdString();
}

TEST_F(MapTiles, NoPacksMeansNoTilesAndNoErrors)
{
    MapPackService packs({installed, user});
    EXPECT_TRUE(packs.installed_packs().isEmpty());
    MapTileService store;
    EXPECT_EQ(packs.mount_all(store), 0);
    EXPECT_FALSE(store.get_tile(0, 0, 0));
    EXPECT_EQ(store.zoom_range(), std::make_pair(0, 0));
    EXPECT_TRUE(store.attributions().isEmpty());

    EXPECT_FALSE(store.mount_pack(dir.filePath(QStringLiteral("Alder v Northwind/missing.mbtiles"))));
    EXPECT_FALSE(store.mount_pack(QString()));
    EXPECT_TRUE(joined_log().contains(QLatin1String("map pack not found, skipping")));
    EXPECT_FALSE(joined_log().contains(QLatin1String("Northwind")));
}

TEST_F(MapTiles, EnsureMountedMountsOnce)
{
    write_pack(user + QStringLiteral("/city.mbtiles"), {{"maxzoom", QStringLiteral("3")}}, {{1, 1, 1, RED}});
    MapPackService packs({installed, user});
    MapTileService store;
    packs.ensure_mounted(store);
    packs.ensure_mounted(store);
    packs.ensure_mounted(store);
    EXPECT_EQ(store.pack_count(), 1);
    EXPECT_EQ(store.get_tile(1, 1, 1), RED);
}

TEST_F(MapTiles, DefaultFoldersAreTheInstalledMapsAndTheUsersTiles)
{
    const QStringList folders = MapPackService::default_pack_folders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_TRUE(folders[0].endsWith(QLatin1String("core/resources/maps")));
    EXPECT_EQ(folders[1], QDir(config::STATE_DIR()).filePath(QStringLiteral("tiles")));
}

// The world base pack the build installs: every tile of zooms 0 to 5, with
// land where the continents are and sea where the oceans are at each zoom,
// and its attribution.
TEST_F(MapTiles, TheInstalledWorldBaseShowsLandAndSeaAtEveryZoom)
{
    const QString folder = MapPackService::default_pack_folders().value(0);
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/world_base.mbtiles"))) << "installed with the program";
    MapPackService packs({folder});
    MapTileService store;
    ASSERT_EQ(packs.mount_all(store), 1);
    EXPECT_EQ(store.zoom_range(), std::make_pair(0, 5));
    ASSERT_EQ(store.attributions().size(), 1);
    EXPECT_TRUE(store.attributions().first().contains(QLatin1String("GSHHG")));

    // (lon, lat): the middle of Chad, Kansas, the Gobi and Australia; the
    // middle of the Pacific, the South and North Atlantic and the Indian Ocean.
    const QList<QPointF> land{{19.0, 15.0}, {-99.0, 38.5}, {105.0, 44.0}, {134.0, -24.0}};
    const QList<QPointF> sea{{-150.0, 0.0}, {-25.0, -30.0}, {-40.0, 40.0}, {80.0, -20.0}};
    const auto colour_at = [&](const QPointF& lonlat, int zoom) -> std::optional<QRgb> {
        const double world = 256.0 * (1 << zoom);
        const double lat = lonlat.y() * std::numbers::pi / 180.0;
        const double x = (lonlat.x() + 180.0) / 360.0 * world;
        const double y = (1.0 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2.0 * world;
        const std::optional<QByteArray> bytes = store.get_tile(zoom, int(x / 256), int(y / 256));
        if (!bytes)
            return std::nullopt;
        const QImage tile = QImage::fromData(*bytes);
        if (tile.size() != QSize(256, 256))
            return std::nullopt;
        return tile.pixel(int(x) % 256, int(y) % 256);
    };
    const auto apart = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    for (int zoom = 0; zoom <= 5; ++zoom) {
        int tiles = 0;
        for (int x = 0; x < (1 << zoom); ++x)
            for (int y = 0; y < (1 << zoom); ++y)
                tiles += store.get_tile(zoom, x, y).has_value() ? 1 : 0;
        EXPECT_EQ(tiles, 1 << (2 * zoom)) << "zoom " << zoom << " is whole";
        const std::optional<QRgb> ground = colour_at(land.first(), zoom);
        const std::optional<QRgb> water = colour_at(sea.first(), zoom);
        ASSERT_TRUE(ground && water) << "zoom " << zoom;
        EXPECT_GT(apart(*ground, *water), 60) << "land and sea differ at zoom " << zoom;
        for (const QPointF& p : land)
            EXPECT_LT(apart(*colour_at(p, zoom), *ground), 12)
                << "land at " << p.x() << ", " << p.y() << " zoom " << zoom;
        for (const QPointF& p : sea)
            EXPECT_LT(apart(*colour_at(p, zoom), *water), 12)
                << "sea at " << p.x() << ", " << p.y() << " zoom " << zoom;
    }
}
