#include "local_tile_server.h"
#include "map_pack_fixture.h"

#include "core/services/maps/tile_fetcher.h"

#include <gtest/gtest.h>

using namespace tile_fetcher;

TEST(TileFetcher, BuildsTileAddressesOnlyForSafeServers)
{
    struct Case
    {
        const char* server;
        int z, x, y;
        const char* url; // "" for refused
    };
    const Case cases[] = {
        {"https://tile.openstreetmap.org", 12, 1205, 1539, "https://tile.openstreetmap.org/12/1205/1539.png"},
        {"https://tiles.example.org/osm/", 3, 1, 2, "https://tiles.example.org/osm/3/1/2.png"},
        {"http://127.0.0.1:8080", 0, 0, 0, "http://127.0.0.1:8080/0/0/0.png"},
        {"http://localhost:9", 1, 1, 1, "http://localhost:9/1/1/1.png"},
        {"http://tile.openstreetmap.org", 1, 0, 0, ""}, // plain http off this machine
        {"ftp://127.0.0.1", 1, 0, 0, ""},
        {"file:///etc", 1, 0, 0, ""},
        {"https://user:secret@tiles.example.org", 1, 0, 0, ""},
        {"https://tiles.example.org/?key=1", 1, 0, 0, ""},
        {"not a url", 1, 0, 0, ""},
        {"https://tile.openstreetmap.org", 1, 2, 0, ""}, // column outside the world
        {"https://tile.openstreetmap.org", 2, 0, -1, ""},
        {"https://tile.openstreetmap.org", 23, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(tile_url(QString::fromUtf8(c.server), c.z, c.x, c.y).toString(), QString::fromUtf8(c.url));
    }
}

TEST(TileFetcher, AcceptsOnlyModestImages)
{
    EXPECT_TRUE(is_tile_image(png_tile(Qt::blue)));
    EXPECT_TRUE(is_tile_image(png_tile(Qt::blue, 512)));
    EXPECT_FALSE(is_tile_image(png_tile(Qt::blue, 2048))); // small file, huge picture
    EXPECT_FALSE(is_tile_image(QByteArray("<html>rate limited</html>")));
    EXPECT_FALSE(is_tile_image(png_tile(Qt::blue).left(60)));
    EXPECT_FALSE(is_tile_image({}));
}

TEST(TileFetcher, FetchesFromTheServerAndChecksTheAnswer)
{
    LocalTileServer server;
    ASSERT_TRUE(server.is_listening());
    const QByteArray tile = png_tile(Qt::darkGreen);
    server.answer("/3/1/2.png", {200, tile, {}});
    server.answer("/3/1/3.png", {200, {}, {}});
    server.answer("/3/1/4.png", {200, QByteArray("<html>no</html>"), {}});
    server.answer("/3/1/5.png", {500, tile, {}});
    server.answer("/3/1/6.png", {200, QByteArray(3 * 1024 * 1024, 'x'), {}});
    server.answer("/3/1/7.png", {302, {}, server.base().toUtf8() + "/3/1/2.png"});

    EXPECT_EQ(fetch(server.base(), 3, 1, 2), tile);
    EXPECT_TRUE(server.last_user_agent().startsWith("QuillHarbor/"));
    EXPECT_FALSE(fetch(server.base(), 3, 1, 3)); // empty body
    EXPECT_FALSE(fetch(server.base(), 3, 1, 4)); // not an image
    EXPECT_FALSE(fetch(server.base(), 3, 1, 5)); // error status
    EXPECT_FALSE(fetch(server.base(), 3, 1, 6)); // too large
    EXPECT_FALSE(fetch(server.base(), 3, 0, 0)); // 404
    EXPECT_EQ(fetch(server.base(), 3, 1, 7), tile); // redirect followed
    const qsizetype asked = server.paths_asked().size();
    EXPECT_FALSE(fetch(server.base(), 3, 9, 0)); // outside the world: never asked
    EXPECT_EQ(server.paths_asked().size(), asked);
}

TEST(TileFetcher, NothingListeningIsNoTile)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    EXPECT_FALSE(fetch(QStringLiteral("http://127.0.0.1:%1").arg(port), 1, 0, 0));
}
