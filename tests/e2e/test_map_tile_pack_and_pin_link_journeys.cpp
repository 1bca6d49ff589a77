#include "map_journey_support.h"

#include "app/app_main_window.h"
#include "config/config.h"
#include "core/map_object/map_marker_item.h"
#include "core/canvas/slide_link.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_paths.h"
#include "core/presentation_projector/projector_window.h"
#include "core/presentation_service/slide_link_navigator.h"
#include "core/runtime/app_context.h"
#include "core/services/maps/map_tile_service.h"
#include "core/storage/sqlite_connection.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/selection_properties/inspector_map_section.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QUndoStack>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// A region pack as a tile tool writes one (rows counted from the south):
// every tile of zooms 0 to 4 one flat colour, and a "maxzoom" above the
// world base pack's, as a region's detail goes deeper than the world's.
const QColor PACK_COLOUR(196, 32, 150);

void install_region_pack(const QString& path)
{
    const QByteArray png = flat_tile_png(PACK_COLOUR);
    QDir().mkpath(QFileInfo(path).absolutePath());
    SqliteConnection db;
    db.open(path);
    db.exec("CREATE TABLE metadata (name TEXT, value TEXT)");
    db.exec("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)");
    db.exec("INSERT INTO metadata VALUES ('name', 'Harbour district'), ('minzoom', '0'), ('maxzoom', '14'), "
            "('attribution', 'Harbour survey')");
    db.exec("BEGIN");
    for (int z = 0; z <= 4; ++z)
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y)
                db.prepare("INSERT INTO tiles VALUES (?, ?, ?, ?)").bind(1, z).bind(2, x).bind(3, y).bind(4, png).run();
    db.exec("COMMIT");
    db.exec("PRAGMA journal_mode=DELETE");
    db.close();
}

} // namespace

// A region pack copied into the user's tiles folder is what a new map
// paints: the pack's colour fills the map's box on screen, not the grey
// stand-in of a map without tiles.
TEST(Map1Journey, AMapPaintsTheTilesOfAPackInstalledInTheUsersFolder)
{
    install_region_pack(QDir(config::STATE_DIR()).filePath(QStringLiteral("tiles/harbour.mbtiles")));
    StartedCase started(QStringLiteral("Marsh v. Tideway"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    MapObjectItem* map = place_map(w, view, QSize(340, 220));
    ASSERT_NE(map, nullptr) << "the map tool leaves one map";
    const QString map_id = map->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(map_id).has_value(); })) << "the case file holds the map";
    EXPECT_EQ(file.object(map_id)->value("object_type").toString(), QStringLiteral("Map"));

    const QRect on_screen = view_rect_of(view, map);
    ASSERT_GT(on_screen.width(), 100);
    double share = 0;
    EXPECT_TRUE(wait_for([&] {
        share = share_of_colour(view->viewport()->grab().toImage(), on_screen, PACK_COLOUR);
        return share > 0.9;
    })) << "the pack's tiles fill the map: "
        << share;
    EXPECT_LT(share_of_colour(view->viewport()->grab().toImage(), on_screen, MapObjectItem::PLACEHOLDER_BG), 0.05)
        << "no stand-in squares";
}

// A fresh install, with no pack of the user's: a new map paints the world
// base installed with the program at every zoom from its lowest to 5,
// land and sea where they are, never the grey stand-ins of a map without
// data, and credits the base's shorelines.
TEST(Map1Journey, ANewMapShowsTheInstalledWorldBaseAtEveryZoom)
{
    // The colours of land and sea, read from the installed pack itself:
    // central Africa and the middle of the Pacific on its one zoom-0 tile.
    SqliteConnection pack;
    pack.open(app_paths::resource_path({"core", "resources", "maps", "world_base.mbtiles"}),
              SqliteConnection::Mode::Immutable);
    SqliteStatement zoom0 = pack.prepare("SELECT tile_data FROM tiles WHERE zoom_level = 0");
    ASSERT_TRUE(zoom0.step()) << "the build installs the world base";
    const QImage world = QImage::fromData(zoom0.column(0).toByteArray());
    ASSERT_EQ(world.size(), QSize(256, 256)) << "the build installs the world base";
    const QColor land = world.pixelColor(141, 117);
    const QColor sea = world.pixelColor(21, 128);
    ASSERT_GT(std::abs(land.red() - sea.red()) + std::abs(land.blue() - sea.blue()), 60);

    StartedCase started(QStringLiteral("Garth v. Lowmoor"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    MapObjectItem* map = place_map(w, view, QSize(340, 220));
    ASSERT_NE(map, nullptr) << "the map tool leaves one map";
    const QRect on_screen = view_rect_of(view, map);
    QAbstractButton* zoom_out = nullptr;
    QAbstractButton* zoom_in = nullptr;
    ASSERT_TRUE(wait_for([&] {
        zoom_out = button_with_tip(w, QStringLiteral("Zoom out"));
        zoom_in = button_with_tip(w, QStringLiteral("Zoom in"));
        return zoom_out && zoom_in;
    })) << "Selection Properties shows the map's zoom";
    while (zoom_out->isEnabled())
        click(zoom_out);
    const int lowest = map->zoom();
    ASSERT_LE(lowest, 2) << "the world covers the map's height from zoom 2";
    EXPECT_FALSE(map->can_zoom_out());
    for (int zoom = lowest; zoom <= 5; ++zoom) {
        if (zoom > lowest)
            click(zoom_in);
        ASSERT_EQ(map->zoom(), zoom);
        const auto share = [&](const QColor& colour) {
            return share_of_colour(view->viewport()->grab().toImage(), on_screen, colour);
        };
        EXPECT_TRUE(wait_for([&] { return share(MapObjectItem::PLACEHOLDER_BG) < 0.02; }))
            << "zoom " << zoom << ": stand-ins " << share(MapObjectItem::PLACEHOLDER_BG);
        EXPECT_GT(share(sea), 0.2) << "zoom " << zoom << ": the Atlantic";
        // Centred on the mid-Atlantic, the map's box reaches the Americas
        // and Africa up to zoom 3.
        if (zoom <= 3) {
            EXPECT_GT(share(land), 0.02) << "zoom " << zoom << ": the continents";
        }
    }
    EXPECT_TRUE(map->tile_services().store && map->tile_services().store->attributions().join(' ').contains("GSHHG"))
        << "the base's attribution is the map's";
}

// While the courtroom projector is dark a press on a linked pin selects it;
// while it shows (F5), the same press switches the deck to the linked slide.
TEST(Map1Journey, AMarkersSlideLinkSwitchesTheSlideInTheLiveShow)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Pryor v. Lantern"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty(); }));
    const QString first = current_slide();
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(wait_for([&] { return current_slide() == second; }));

    MapObjectItem* map = place_map(w, view, QSize(340, 220));
    ASSERT_NE(map, nullptr);
    // The map editor's ribbon page arms a pin; a click on the map drops it.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, map).center());
    ASSERT_TRUE(wait_for([&] { return map->is_filling(); })) << "the map editor opens";
    QAbstractButton* arm = button(w, QStringLiteral("+ Marker"));
    ASSERT_NE(arm, nullptr);
    click(arm);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->rect().center());
    MapMarkerItem* pin = nullptr;
    ASSERT_TRUE(wait_for([&] { return !map->markers().isEmpty() && (pin = map->markers().first()); }));
    const QString pin_id = pin->object_id();
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); })) << "Esc leaves the map editor";

    // The link as the inspector's link picker stores it.
    slide_link::write_link(pin, first);
    ASSERT_TRUE(wait_for([&] {
        return section_of(*file.object(pin_id), "link").value("slide_id").toString() == first;
    })) << "the case file holds the pin's link";

    // The pin is read where it shows after each click aside: the ribbon's
    // page follows the selection, and the canvas's room with it.
    const QPoint aside = view->viewport()->rect().topLeft() + QPoint(30, 30);
    click_at(view->viewport(), aside);
    ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));
    click_at(view->viewport(), view_rect_of(view, pin).center());
    EXPECT_TRUE(wait_for([&] { return context().matrix->is_selected(pin_id); })) << "authoring selects the pin";
    EXPECT_EQ(current_slide(), second);
    click_at(view->viewport(), aside);
    ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return context().projector_manager && context().projector_manager->is_showing(); }));
    click_at(view->viewport(), view_rect_of(view, pin).center());
    EXPECT_TRUE(wait_for([&] { return current_slide() == first; })) << "the press follows the pin's link";
    EXPECT_TRUE(context().matrix->get_selection().isEmpty()) << "and selects nothing";
    auto* links = qobject_cast<SlideLinkNavigator*>(context().slide_link_navigator.data());
    ASSERT_NE(links, nullptr);
    EXPECT_TRUE(links->can_go_back()) << "the link keeps the way back";
    // Escape on the courtroom display hides it, and that showing's way back ends.
    QTest::keyClick(context().projector_manager->window(), Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return !context().projector_manager->is_showing(); }));
    EXPECT_FALSE(links->can_go_back()) << "the way back outlives the showing";
}

// The link a user picks for a pin in the inspector is one undo step: the
// case file holds it, Ctrl+Z takes it away from the file and from the pin
// (the picker and the show's press follow), Ctrl+Shift+Z brings it back.
TEST(Map1Journey, APinsSlideLinkPickedInTheInspectorIsOneUndoStep)
{
    StartedCase started(QStringLiteral("Quarry v. Marsh"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty(); }));
    const QString first = current_slide();
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(wait_for([&] { return current_slide() == second; }));

    MapObjectItem* map = place_map(w, view, QSize(340, 220));
    ASSERT_NE(map, nullptr);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, map).center());
    ASSERT_TRUE(wait_for([&] { return map->is_filling(); })) << "the map editor opens";
    QAbstractButton* arm = button(w, QStringLiteral("+ Marker"));
    ASSERT_NE(arm, nullptr);
    click(arm);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->rect().center());
    MapMarkerItem* pin = nullptr;
    ASSERT_TRUE(wait_for([&] { return !map->markers().isEmpty() && (pin = map->markers().first()); }));
    const QString pin_id = pin->object_id();
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); })) << "Esc leaves the map editor";

    // The map selected, its section lists the pin; the pin's row picked,
    // the link picker offers the deck's slides.
    click_at(view->viewport(), view_rect_of(view, map).topLeft() + QPoint(12, 12));
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(map->object_id()); })) << "the map is selected";
    InspectorMapSection* section = nullptr;
    QListWidget* list = nullptr;
    QComboBox* picker = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (InspectorMapSection* each : w->findChildren<InspectorMapSection*>())
            if (each->isVisible())
                section = each;
        if (!section)
            return false;
        list = section->findChild<QListWidget*>();
        for (QComboBox* combo : section->findChildren<QComboBox*>())
            if (combo->toolTip().contains(QStringLiteral("jumps to the chosen slide")))
                picker = combo;
        return list && picker && list->count() >= 1;
    })) << "the inspector shows the map's section with its pin";
    click_at(list->viewport(), list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(wait_for([&] { return picker->isEnabled() && picker->findData(first) >= 0; }))
        << "the picker offers the first slide";

    auto stored_link = [&] { return section_of(*file.object(pin_id), "link").value("slide_id").toString(); };
    const int steps = context().undo_manager->stack()->index();
    picker->setFocus(Qt::MouseFocusReason);
    while (picker->currentData().toString() != first && picker->currentIndex() < picker->count() - 1)
        QTest::keyClick(picker, Qt::Key_Down);
    ASSERT_EQ(picker->currentData().toString(), first);
    EXPECT_TRUE(wait_for([&] { return stored_link() == first; })) << "the case file holds the pin's link";
    EXPECT_EQ(slide_link::read_link(pin), first);
    EXPECT_EQ(context().undo_manager->stack()->index(), steps + 1) << "one undo step";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(wait_for([&] { return stored_link().isEmpty(); })) << "undone, the case file holds no link";
        EXPECT_TRUE(slide_link::read_link(pin).isEmpty()) << "nor does the pin";
        EXPECT_EQ(context().undo_manager->stack()->index(), steps);
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(wait_for([&] { return stored_link() == first; })) << "redone, the link is back";
        EXPECT_EQ(slide_link::read_link(pin), first);
        EXPECT_EQ(context().undo_manager->stack()->index(), steps + 1);
    }
}
