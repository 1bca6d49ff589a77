#include "map_journey_support.h"

#include "../core/services/maps/local_tile_server.h"
#include "app/app_main_window.h"
#include "app/shell_services.h"
#include "core/services/maps/live_tile_cache.h"
#include "core/services/maps/map_settings.h"
#include "core/settings/app_settings.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Every tile the server hands out is one flat colour, unlike any face of
// the program, so the map shows it only where a served tile is drawn.
const QColor SERVED_COLOUR(24, 168, 120);

QStringList cached_tiles(const QString& project)
{
    QStringList files;
    const QString root = QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Maps/tiles/osm"));
    QDirIterator it(root, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// The zoom the journey works at: past the world base pack installed with
// the program (zooms 0 to 5), so its tiles are the server's to give.
constexpr int DETAIL_ZOOM = 6;

// Whether a fetch of the map's zoom is still queued or running: a settle
// condition only, the user sees the tiles.
bool fetching_at_detail_zoom(const AppMainWindow* window)
{
    const LiveTileCache* cache = window->services().live_tiles.data();
    if (!cache)
        return false;
    for (int x = 0; x < (1 << DETAIL_ZOOM); ++x)
        for (int y = 0; y < (1 << DETAIL_ZOOM); ++y)
            if (cache->is_in_flight(DETAIL_ZOOM, x, y))
                return true;
    return false;
}

bool online_setting()
{
    const std::unique_ptr<QSettings> settings = app_settings();
    return settings && settings->value(QLatin1String(map_settings::ONLINE_TILES.key)).toBool();
}

} // namespace

// Zoomed in past the world base pack, a placed map shows the base enlarged
// until the user ticks "Load detailed tiles online" in Selection
// Properties: then the map paints the tiles the installation's server
// sends, which land as files of the case. Unticked, and after the case is
// opened again, the map still shows them from the case's cache without
// asking the server again.
TEST(Map3Journey, TickingOnlineTilesPaintsServedTilesCachedInTheCaseAndShownOfflineAfterReopening)
{
    LocalTileServer server;
    ASSERT_TRUE(server.is_listening());
    const QByteArray tile = flat_tile_png(SERVED_COLOUR);
    for (int x = 0; x < (1 << DETAIL_ZOOM); ++x)
        for (int y = 0; y < (1 << DETAIL_ZOOM); ++y)
            server.answer(QStringLiteral("/%1/%2/%3.png").arg(DETAIL_ZOOM).arg(x).arg(y).toLatin1(), {200, tile, {}});
    // The installation's tile server: a deployment setting, here on this machine.
    map_settings::TILE_SERVER.write(server.base());
    map_settings::ONLINE_TILES.write(QStringLiteral("false"));

    StartedCase started(QStringLiteral("Quarry v. Saltmarsh"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    MapObjectItem* map = place_map(w, view, QSize(340, 220));
    ASSERT_NE(map, nullptr) << "the map tool leaves one map";
    const QString map_id = map->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(map_id).has_value(); })) << "the case file holds the map";

    const QRect on_screen = view_rect_of(view, map);
    ASSERT_GT(on_screen.width(), 100);
    // Selection Properties' "+" zooms the map in past the base pack.
    QAbstractButton* zoom_in = nullptr;
    ASSERT_TRUE(wait_for([&] { return (zoom_in = button_with_tip(w, QStringLiteral("Zoom in"))) != nullptr; }));
    while (map->zoom() < DETAIL_ZOOM && zoom_in->isEnabled())
        click(zoom_in);
    ASSERT_EQ(map->zoom(), DETAIL_ZOOM);
    const auto stand_ins = [&] {
        return share_of_colour(view->viewport()->grab().toImage(), on_screen, MapObjectItem::PLACEHOLDER_BG);
    };
    EXPECT_TRUE(wait_for([&] { return stand_ins() < 0.05; }))
        << "the installed world base shows enlarged, not stand-ins: " << stand_ins();
    EXPECT_LT(share_of_colour(view->viewport()->grab().toImage(), on_screen, SERVED_COLOUR), 0.05);
    EXPECT_TRUE(server.paths_asked().isEmpty()) << "nothing is fetched while online tiles are off";

    QAbstractButton* online = nullptr;
    ASSERT_TRUE(wait_for([&] { return (online = button(w, QStringLiteral("Load detailed tiles online"))) != nullptr; }))
        << "Selection Properties shows the placed map's online box";
    EXPECT_FALSE(online->isChecked());
    click(online);
    EXPECT_TRUE(online->isChecked());
    EXPECT_TRUE(online_setting()) << "the choice is stored as the user's setting";

    double share = 0;
    EXPECT_TRUE(wait_for([&] {
        share = share_of_colour(view->viewport()->grab().toImage(), on_screen, SERVED_COLOUR);
        return share > 0.9;
    })) << "the served tiles fill the map: "
        << share;
    EXPECT_TRUE(server.last_user_agent().startsWith("QuillHarbor/")) << server.last_user_agent().toStdString();

    // One request per tile, each landing once as a file of the case.
    ASSERT_TRUE(wait_for([&] {
        return !fetching_at_detail_zoom(w) && !server.paths_asked().isEmpty() &&
            cached_tiles(project).size() == server.paths_asked().size();
    })) << cached_tiles(project).size()
        << " files for the requests " << server.paths_asked().join(' ').toStdString();
    for (const QString& path : cached_tiles(project)) {
        QFile cached(path);
        ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
        EXPECT_EQ(cached.readAll(), tile) << path.toStdString();
    }
    const QString one = QStringLiteral("/") +
        QDir(QFileInfo(project).absolutePath())
            .relativeFilePath(cached_tiles(project).first())
            .section(QLatin1Char('/'), 3);
    EXPECT_TRUE(server.paths_asked().contains(one.toLatin1())) << "stored under its own z/x/y: " << one.toStdString();

    click(online);
    EXPECT_FALSE(online->isChecked());
    EXPECT_FALSE(online_setting());
    const qsizetype asked = server.paths_asked().size();

    ASSERT_TRUE(reopen(s, QStringLiteral("Quarry v. Saltmarsh"), QStringLiteral("Fenby Works"), project));
    MapObjectItem* back = nullptr;
    ASSERT_TRUE(wait_for([&] { return (back = only_map(s.view())) != nullptr; })) << "the map comes back";
    const QRect again = view_rect_of(s.view(), back);
    EXPECT_TRUE(wait_for([&] {
        share = share_of_colour(s.view()->viewport()->grab().toImage(), again, SERVED_COLOUR);
        return share > 0.9;
    })) << "the case's cached tiles paint the map offline: "
        << share;
    EXPECT_EQ(server.paths_asked().size(), asked) << "nothing more was fetched";
    map_settings::TILE_SERVER.write(QString());
}
