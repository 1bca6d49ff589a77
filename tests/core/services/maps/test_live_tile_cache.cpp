#include "local_tile_server.h"
#include "map_pack_fixture.h"

#include "case_on_disk.h"
#include "config/config.h"
#include "core/diagnostics/logger.h"
#include "core/services/maps/live_tile_cache.h"
#include "core/services/maps/map_settings.h"
#include "wait.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

QByteArrayList& captured()
{
    static QByteArrayList lines;
    return lines;
}

void capture(const QByteArray& line) { captured().append(line); }

// A fetch function the test holds at the door: each call waits for a
// permit, counts itself and answers what the test set.
struct GatedFetch
{
    QSemaphore permits;
    std::atomic<int> calls{0};
    std::atomic<bool> answer_nothing{false};
    QByteArray body = png_tile(Qt::darkCyan);

    LiveTileCache::FetchFunction function()
    {
        return [this](int, int, int) -> std::optional<QByteArray> {
            ++calls;
            permits.acquire();
            if (answer_nothing)
                return std::nullopt;
            return body;
        };
    }
};

class LiveTileCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("Alder v Northwind/Maps/tiles"));
        cache.set_root_provider([this] { return root; });
        cache.set_fetch_function(fetch.function());
        qunsetenv("QH_MAP_ONLINE");
        map_settings::ONLINE_TILES.write(QStringLiteral("true"));
        captured().clear();
    }
    void TearDown() override
    {
        fetch.permits.release(100);
        cache.shutdown();
        qunsetenv("QH_MAP_ONLINE");
        map_settings::ONLINE_TILES.write(QStringLiteral("false"));
        set_log_sink_for_tests(nullptr);
    }

    QString file(int z, int x, int y) const { return LiveTileCache::tile_path(root, z, x, y); }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString root;
    GatedFetch fetch;
    LiveTileCache cache;
};

} // namespace

TEST_F(LiveTileCacheTest, FetchedTileLandsInTheCaseAndIsAnnouncedOnTheGuiThread)
{
    QSignalSpy ready(&cache, &LiveTileCache::tile_ready);
    QThread* announced_on = nullptr;
    QObject receiver;
    QObject::connect(&cache, &LiveTileCache::tile_ready, &receiver, [&] { announced_on = QThread::currentThread(); });

    fetch.permits.release();
    cache.request(12, 1205, 1539);
    WAIT_EQ(ready.count(), 1);
    EXPECT_EQ(announced_on, QCoreApplication::instance()->thread());
    EXPECT_TRUE(file(12, 1205, 1539).endsWith(QLatin1String("Maps/tiles/osm/12/1205/1539.png")));
    EXPECT_EQ(read(file(12, 1205, 1539)), fetch.body);
    EXPECT_EQ(cache.get(12, 1205, 1539), fetch.body);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(file(12, 1205, 1539)).absolutePath()).entryList(QDir::Files).size(), 1);
}

TEST_F(LiveTileCacheTest, SwitchedOffItFetchesNothingButStillReadsTheCache)
{
    map_settings::ONLINE_TILES.write(QStringLiteral("false"));
    EXPECT_FALSE(cache.enabled());
    QDir().mkpath(QFileInfo(file(5, 3, 4)).absolutePath());
    QFile cached(file(5, 3, 4));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write(fetch.body);
    cached.close();

    cache.request(5, 3, 4);
    cache.request(5, 3, 5);
    EXPECT_EQ(cache.get(5, 3, 4), fetch.body);
    EXPECT_FALSE(cache.get(5, 3, 5));
    EXPECT_FALSE(cache.is_in_flight(5, 3, 5));
    EXPECT_EQ(fetch.calls, 0);
}

TEST_F(LiveTileCacheTest, TheEnvironmentSwitchOverridesOnlyWhenExactlyOne)
{
    struct Case
    {
        const char* env; // nullptr: unset
        const char* setting;
        bool enabled;
    };
    const Case cases[] = {
        {"1", "false", true},      {"true", "false", false}, {"true", "true", true},     {nullptr, "true", true},
        {nullptr, "false", false}, {"0", "true", true},      {nullptr, "garbage", true}, {nullptr, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env ? c.env : "(unset)") + " / " + c.setting);
        if (c.env)
            qputenv("QH_MAP_ONLINE", c.env);
        else
            qunsetenv("QH_MAP_ONLINE");
        map_settings::ONLINE_TILES.write(QString::fromUtf8(c.setting));
        EXPECT_EQ(cache.enabled(), c.enabled);
    }
}

TEST_F(LiveTileCacheTest, OneFetchPerTileWhetherInFlightCachedOrFailed)
{
    cache.request(7, 10, 20);
    cache.request(7, 10, 20);
    WAIT_EQ(fetch.calls.load(), 1);
    EXPECT_TRUE(cache.is_in_flight(7, 10, 20));
    QSignalSpy ready(&cache, &LiveTileCache::tile_ready);
    fetch.permits.release();
    WAIT_EQ(ready.count(), 1);
    cache.request(7, 10, 20); // on disk now
    EXPECT_FALSE(cache.is_in_flight(7, 10, 20));

    fetch.answer_nothing = true;
    fetch.permits.release(10);
    cache.request(7, 10, 21);
    WAIT_TRUE(cache.has_failed(7, 10, 21));
    cache.request(7, 10, 21);
    // Shown not to happen: give a second fetch the chance to start.
    QTest::qWait(50);
    EXPECT_EQ(fetch.calls, 2);

    // Switching online tiles on again clears the mark.
    fetch.answer_nothing = false;
    cache.reset_failures();
    cache.request(7, 10, 21);
    WAIT_EQ(ready.count(), 2);
    EXPECT_EQ(fetch.calls, 3);
    EXPECT_EQ(cache.get(7, 10, 21), fetch.body);
}

TEST_F(LiveTileCacheTest, ATileLandsInTheCaseThatAskedForIt)
{
    const QString case_a = root;
    cache.request(4, 1, 1);
    WAIT_EQ(fetch.calls.load(), 1);
    root = dir.filePath(QStringLiteral("Other case/Maps/tiles"));
    QSignalSpy ready(&cache, &LiveTileCache::tile_ready);
    fetch.permits.release();
    WAIT_EQ(ready.count(), 1);
    EXPECT_EQ(read(LiveTileCache::tile_path(case_a, 4, 1, 1)), fetch.body);
    EXPECT_FALSE(QFileInfo::exists(file(4, 1, 1)));
    // Keys are per case: the same tile is fetched again for the other one.
    fetch.permits.release();
    cache.request(4, 1, 1);
    WAIT_EQ(ready.count(), 2);
    EXPECT_EQ(fetch.calls, 2);
}

TEST_F(LiveTileCacheTest, WriteFailuresAreLoggedWithoutPathsAndNotRemembered)
{
    set_log_sink_for_tests(&capture);
    // The cache root is a file: nothing can be written below it.
    QDir().mkpath(QFileInfo(root).absolutePath());
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("QUILLHARBOR_DEBUG", "1");
    fetch.permits.release(2);
    cache.request(3, 2, 1);
    WAIT_TRUE(!cache.is_in_flight(3, 2, 1) && fetch.calls == 1);
    EXPECT_FALSE(cache.has_failed(3, 2, 1));
    EXPECT_FALSE(cache.get(3, 2, 1));
    const QString log = QString::fromUtf8(captured().join('\n'));
    EXPECT_FALSE(log.contains(QLatin1String("Northwind"))) << log.toStdString();
    // A later paint asks again.
    cache.request(3, 2, 1);
    WAIT_EQ(fetch.calls.load(), 2);
    qunsetenv("QUILLHARBOR_DEBUG");
}

TEST_F(LiveTileCacheTest, ShutdownDropsQueuedFetchesAndKeepsRunningOnesQuiet)
{
    QSignalSpy ready(&cache, &LiveTileCache::tile_ready);
    for (int x = 0; x < LiveTileCache::MAX_FETCH_THREADS + 2; ++x)
        cache.request(6, x, 9);
    WAIT_EQ(fetch.calls.load(), LiveTileCache::MAX_FETCH_THREADS);
    // Let the running ones finish only once shutdown waits for them.
    std::thread releaser([this] {
        QThread::msleep(100);
        fetch.permits.release(LiveTileCache::MAX_FETCH_THREADS);
    });
    cache.shutdown();
    releaser.join();
    EXPECT_EQ(fetch.calls, LiveTileCache::MAX_FETCH_THREADS);
    for (int x = 0; x < LiveTileCache::MAX_FETCH_THREADS; ++x)
        EXPECT_EQ(read(file(6, x, 9)), fetch.body) << x;
    EXPECT_FALSE(QFileInfo::exists(file(6, LiveTileCache::MAX_FETCH_THREADS, 9)));
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.count(), 0);
    cache.request(6, 20, 9);
    EXPECT_FALSE(cache.is_in_flight(6, 20, 9));
}

TEST_F(LiveTileCacheTest, AddressesOutsideTheWorldAreIgnored)
{
    for (const auto& [z, x, y] : {std::tuple{-1, 0, 0}, {1, 2, 0}, {1, 0, -1}, {23, 0, 0}}) {
        cache.request(z, x, y);
        EXPECT_FALSE(cache.get(z, x, y));
    }
    EXPECT_EQ(fetch.calls, 0);
}

TEST(LiveTileCacheRoot, TheOpenCaseElseThePerUserFolder)
{
    const QString per_user = QDir(config::STATE_DIR()).filePath(QStringLiteral("tiles/online_cache"));
    EXPECT_EQ(LiveTileCache().cache_root(), per_user);
    auto disk = std::make_unique<CaseOnDisk>(QStringLiteral("Root Case"));
    ASSERT_TRUE(disk->is_valid());
    LiveTileCache cache(nullptr, &disk->db());
    EXPECT_EQ(cache.cache_root(), QDir(disk->folder()).filePath(QStringLiteral("Maps/tiles")));
    // Reading a cache that does not exist yet makes no folder in the case.
    EXPECT_FALSE(cache.get(1, 0, 0));
    EXPECT_FALSE(QFileInfo::exists(QDir(disk->folder()).filePath(QStringLiteral("Maps"))));
    disk.reset();
    EXPECT_EQ(cache.cache_root(), per_user) << "the case's manager gone: the per-user folder";
}

TEST(LiveTileCacheHttp, FetchesFromTheConfiguredServer)
{
    LocalTileServer server;
    ASSERT_TRUE(server.is_listening());
    const QByteArray tile = png_tile(Qt::magenta);
    server.answer("/2/1/3.png", {200, tile, {}});
    map_settings::TILE_SERVER.write(server.base());
    map_settings::ONLINE_TILES.write(QStringLiteral("true"));
    QTemporaryDir dir;
    LiveTileCache cache;
    cache.set_root_provider([&] { return dir.path(); });
    QSignalSpy ready(&cache, &LiveTileCache::tile_ready);
    cache.request(2, 1, 3);
    cache.request(2, 0, 0); // the server has none: failed, not written
    WAIT_EQ(ready.count(), 1);
    WAIT_TRUE(cache.has_failed(2, 0, 0));
    EXPECT_EQ(cache.get(2, 1, 3), tile);
    EXPECT_FALSE(QFileInfo::exists(LiveTileCache::tile_path(dir.path(), 2, 0, 0)));
    EXPECT_EQ(server.paths_asked().size(), 2);
    cache.shutdown();
    map_settings::ONLINE_TILES.write(QStringLiteral("false"));
    map_settings::TILE_SERVER.write(QString::fromUtf8(map_settings::TILE_SERVER.fallback));
}

// A repaint asks again for a tile whose fetch is landing: until its file is
// in place the tile still counts as in flight, so it is fetched only once.
TEST_F(LiveTileCacheTest, ATileAskedForAgainWhileItLandsIsFetchedOnce)
{
    fetch.permits.release(1000);
    constexpr int TILES = 40;
    for (int x = 0; x < TILES; ++x) {
        cache.request(9, x, 7);
        // As a map repaints while its tiles land.
        while (cache.is_in_flight(9, x, 7) || !QFileInfo::exists(file(9, x, 7)))
            cache.request(9, x, 7);
    }
    EXPECT_EQ(fetch.calls, TILES);
}
