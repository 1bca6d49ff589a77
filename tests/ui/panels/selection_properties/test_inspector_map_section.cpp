/*
 * Tests the map section of the selection panel: the list of pins and anchored media, the zoom,
 * search and link controls, GeoJSON import and export, the pin toggle and the setting for online
 * tiles. Tests give the section a map, or an object lying on one, then work its widgets and read
 * the result from the map. Imports finish after the click has returned to the event loop, so those
 * tests wait for pins or for a message box. File dialogs are replaced by callbacks that return a
 * path in a temporary folder.
 */
#include "canvas_item_fixture.h"

#include "core/canvas/geo_anchors.h"
#include "core/map_object/map_marker_item.h"
#include "core/map_object/map_object_item.h"
#include "core/canvas/slide_link.h"
#include "core/services/maps/map_settings.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/selection_properties/inspector_map_section.h"
#include "wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

class InspectorMap : public CanvasItemFixture
{
protected:
    void SetUp() override
    {
        CanvasItemFixture::SetUp();
        // Items reach the undo manager through the context and the section through its own
        // pointer. Both get the same one, so an action's steps can be counted in a single stack.
        context().undo_manager = &history;
        section.set_undo_manager(&history);
    }
    void TearDown() override
    {
        // Undo commands may refer to canvas items, so they are dropped before the base fixture is
        // torn down.
        history.clear();
        context().undo_manager = nullptr;
        CanvasItemFixture::TearDown();
    }

    MapObjectItem* new_map()
    {
        CanvasItemOptions o = MapObjectItem::map_options();
        // The registry has to be in the options before the item is made, as they are moved into it
        // on the next line. The registry itself stays with the fixture.
        o.registry = matrix.get();
        auto* map = make_canvas_item<MapObjectItem>(std::nullopt, std::move(o));
        scene.addItem(map);
        return map;
    }

    // Texts in the order the list shows them, so tests can check position and wording together.
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < section.contents_list()->count(); ++i)
            texts << section.contents_list()->item(i)->text();
        return texts;
    }

    // Declared before the section, and so destroyed after it, because the section keeps a pointer
    // to it.
    UndoManager history;
    InspectorMapSection section;
};

TEST_F(InspectorMap, ShowsWhereTheMapLooksAndListsPinsThenAnchoredMedia)
{
    MapObjectItem* map = new_map();
    section.set_item(map);
    EXPECT_EQ(section.location_label()->text(), QStringLiteral("Location: 20.0, -40.0"));
    EXPECT_FALSE(section.remove_button()->isEnabled()) << "nothing listed, nothing to remove";
    EXPECT_FALSE(section.export_button()->isEnabled());
    // add_marker takes longitude first, while the list prints latitude first: -74.0445, 40.6892 is
    // shown as "40.6892, -74.0445". The map was already selected, so the list must refresh by
    // itself.
    map->add_marker(-74.0445, 40.6892);
    BoxItem* shape = box();
    // The shape becomes the map's child before it is anchored, and it is listed after the pins.
    shape->setParentItem(map);
    map->anchor_child(shape);
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows().at(0), QStringLiteral("* Location Pin 1  40.6892, -74.0445"));
    EXPECT_TRUE(rows().at(1).startsWith(QStringLiteral("[shape] "))) << rows().at(1).toStdString();
    EXPECT_FALSE(section.contents_list()->item(1)->flags() & Qt::ItemIsDragEnabled) << "only pins are dragged";
    EXPECT_TRUE(section.remove_button()->isEnabled());
}

TEST_F(InspectorMap, ZoomButtonsFollowTheLimitsAndTheSearchRecentres)
{
    MapObjectItem* map = new_map();
    section.set_item(map);
    // The view is changed on the map and not through the buttons, so the section has to follow the
    // map. At 19 zooming in is disabled.
    map->set_view(0, 0, 19);
    EXPECT_FALSE(section.zoom_in_button()->isEnabled());
    EXPECT_EQ(section.zoom_label()->text(), QStringLiteral("19"));
    section.find_box()->setText(QStringLiteral("40.6892, -74.0445"));
    // Filling the box does not start a search; pressing Return does. The text is read as latitude,
    // then longitude.
    QTest::keyClick(section.find_box(), Qt::Key_Return);
    EXPECT_EQ(section.location_label()->text(), QStringLiteral("40.6892, -74.0445"));
    // Latitudes end at 90, so this is refused and the centre stays at the place found before.
    section.find_box()->setText(QStringLiteral("91 10"));
    QTest::keyClick(section.find_box(), Qt::Key_Return);
    EXPECT_NEAR(map->viewport().center_lat(), 40.6892, 1e-6) << "a latitude of 91 changes nothing";
}

TEST_F(InspectorMap, DraggingAPinBelowMediaCommitsOnlyThePinsOrder)
{
    MapObjectItem* map = new_map();
    MapMarkerItem* first = map->add_marker(1, 1);
    MapMarkerItem* second = map->add_marker(2, 2);
    section.set_item(map);
    // The list as a drag leaves it: the second pin moved above the first.
    QListWidget* list = section.contents_list();
    // The argument is evaluated first, so row 1 is taken out before it is inserted at the top,
    // giving the list the same removal and insertion a move consists of.
    list->insertItem(0, list->takeItem(1));
    // Runs the event loop until the new order arrives, since the map need not be updated within
    // the list change itself. Orders count from 0 and follow the rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->markers().first() == second; }));
    EXPECT_EQ(second->order(), 0);
    EXPECT_EQ(first->order(), 1);
}

TEST_F(InspectorMap, RemovingThePinIsOneUndoStepAndTheRestAreRenumbered)
{
    MapObjectItem* map = new_map();
    map->add_marker(1, 1);
    MapMarkerItem* last = map->add_marker(2, 2);
    section.set_item(map);
    section.contents_list()->setCurrentRow(0);
    section.remove_button()->click();
    ASSERT_EQ(map->markers(), QList<MapMarkerItem*>{last});
    // The remaining pin had order 1 and moves up to 0, so no gap is left.
    EXPECT_EQ(last->order(), 0);
    QUndoStack* stack = history.stack();
    // One step covers both the removal and the renumbering. It also shows that the two add_marker
    // calls pushed nothing, as they would be counted here.
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Remove marker"));
    stack->undo();
    EXPECT_EQ(map->markers().size(), 2) << "undo brings the pin back";
}

TEST_F(InspectorMap, AChosenRowOffersItsLinkAndShowsNoneForASlideNotInTheDeck)
{
    MapObjectItem* map = new_map();
    MapMarkerItem* pin = map->add_marker(1, 1);
    // Links the pin to a slide id that the deck does not have. The combo must then fall back to
    // its first entry and still be usable.
    slide_link::write_link(pin, QStringLiteral("slide_gone"));
    section.set_item(map);
    section.contents_list()->setCurrentRow(0);
    EXPECT_TRUE(section.link_combo()->isEnabled());
    EXPECT_EQ(section.link_combo()->currentIndex(), 0) << "(none)";
}

TEST_F(InspectorMap, ExportWritesTheMapsMarkersAndImportAddsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("markers.geojson"));
    MapObjectItem* map = new_map();
    map->add_marker(12.5, 41.9, QStringLiteral("Forum"));
    section.set_item(map);
    // Stands in for the save dialog and checks the file name it would have proposed.
    section.set_save_chooser([&](QWidget*, const QString&, const QString&, const QString& suggested) {
        EXPECT_EQ(suggested, QStringLiteral("markers.geojson"));
        return path;
    });
    section.export_button()->click();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\"Forum\"")));

    section.set_open_chooser([&](QWidget*, const QString&, const QString&, const QString&) { return path; });
    section.import_button()->click();
    // One pin was there and the file adds one, so 2 also shows that an import adds to the map
    // instead of replacing its pins. The pins arrive later, hence the wait.
    WAIT_EQ(map->markers().size(), 2);
    EXPECT_EQ(map->markers().last()->label(), QStringLiteral("Forum"));
    EXPECT_EQ(map->markers().last()->order(), 1) << "imported pins follow the ones there";
}

// A FeatureCollection of `points` points, each carrying `samples` readings
// that the import passes over, as a survey tool exports them.
QByteArray collection(int points, int samples = 0)
{
    QByteArray readings;
    for (int i = 0; i < samples; ++i)
        readings += i ? ",0" : "0";
    QByteArray text = "{\"type\": \"FeatureCollection\", \"features\": [";
    for (int i = 0; i < points; ++i) {
        if (i)
            text += ',';
        // The remainder keeps the longitude between 0 and 169, inside the valid range however many
        // points are asked for: point 171 gets longitude 1. Labels keep the full index and so stay
        // distinct.
        text += "{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [" +
            QByteArray::number(i % 170) + ", 10.5]}, \"properties\": {\"label\": \"P" + QByteArray::number(i) +
            "\", \"samples\": [" + readings + "]}}";
    }
    return text + "]}";
}

// The text of the next message box, which is closed as it opens (polled by
// a timer, which also runs inside the box's own loop).
std::shared_ptr<QString> read_next_message_box()
{
    // Shared by the caller and the timer's callback, so the string stays alive whichever of them
    // finishes first. It remains empty until a box has been seen.
    auto text = std::make_shared<QString>();
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the box is accepted, so one call handles one box. Deletion is deferred
        // because this code runs inside the timer's own signal, and deleting it at once would
        // destroy the running callback.
        poll->stop();
        poll->deleteLater();
        *text = box->text();
        // Ends the box's own event loop, which lets the code that opened it continue.
        box->accept();
    });
    poll->start();
    return text;
}

// A file over either limit is refused whole with the limit named, and the
// map is left as it was.
TEST_F(InspectorMap, AFileOverTheSizeOrPointLimitIsRefusedWithTheLimitNamed)
{
    struct Over
    {
        const char* name;
        std::function<void(QFile&)> write;
        QString message;
    };
    // Each case goes just past one limit. The first file is a single byte too long and holds no
    // GeoJSON, so its size must be refused before the content is parsed. The second has 2001
    // points for a limit of 2000.
    const Over cases[] = {
        {"larger than the size limit", [](QFile& f) { f.resize(maps::MAX_GEOJSON_BYTES + 1); },
         QStringLiteral("larger than the limit of 16 MB")},
        {"more points than the limit", [](QFile& f) { f.write(collection(int(maps::MAX_GEOJSON_POINTS) + 1)); },
         QStringLiteral("more than 2000 points")},
    };
    for (const Over& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("survey.geojson"));
        {
            // The inner block closes the file, so buffered data is written out before the import
            // reads it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            c.write(f);
        }
        // A fresh map per case, so the check for no markers cannot be affected by the case before.
        MapObjectItem* map = new_map();
        section.set_item(map);
        section.set_open_chooser([&](QWidget*, const QString&, const QString&, const QString&) { return path; });
        // Started before the click, because a modal box blocks the code that opens it and could
        // then be closed by nothing but the timer.
        const std::shared_ptr<QString> shown = read_next_message_box();
        section.import_button()->click();
        WAIT_TRUE_WITHIN(!shown->isEmpty(), 30000);
        EXPECT_TRUE(shown->startsWith(QStringLiteral("Could not import markers: "))) << shown->toStdString();
        EXPECT_TRUE(shown->contains(c.message)) << shown->toStdString();
        EXPECT_TRUE(map->markers().isEmpty());
        // The button becomes usable again when the import is over. Waiting for it keeps the next
        // case from starting too early and the temporary folder from vanishing during a read.
        WAIT_TRUE(section.import_button()->isEnabled());
    }
}

// A large file the limits allow is read while the window goes on: a timer
// keeps ticking through the read, a busy bar shows meanwhile, and the pins
// arrive afterwards.
TEST_F(InspectorMap, ALargeFileIsReadWhileTheWindowKeepsRunning)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("survey.geojson"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 51200 readings take 102399 bytes, so 120 points make a little over 12 million bytes:
        // enough work to measure, yet below the limit checked next.
        f.write(collection(120, 50 * 1024));
    }
    ASSERT_LT(QFileInfo(path).size(), maps::MAX_GEOJSON_BYTES);
    MapObjectItem* map = new_map();
    section.set_item(map);
    section.set_open_chooser([&](QWidget*, const QString&, const QString&, const QString&) { return path; });

    // Ticks while the busy bar shows: the read itself.
    QElapsedTimer clock;
    // -1 means that no tick has been seen yet. The first tick sets the start of the span, and gaps
    // are measured from the second one on.
    qint64 first_tick = -1;
    qint64 last_tick = -1;
    qint64 longest_gap = 0;
    int ticks_while_reading = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Looked up at every tick, since the bar may not exist before the import starts. Ticks
        // without a visible bar are left out, so they cannot hide a pause during the read.
        auto* busy = section.findChild<QProgressBar*>();
        if (!busy || !busy->isVisible())
            return;
        const qint64 now = clock.elapsed();
        if (last_tick >= 0)
            longest_gap = std::max(longest_gap, now - last_tick);
        else
            first_tick = now;
        last_tick = now;
        ++ticks_while_reading;
    });
    ticker.start();
    clock.start();
    section.import_button()->click();
    WAIT_EQ_WITHIN(map->markers().size(), 120, 60000);
    ticker.stop();
    EXPECT_GE(ticks_while_reading, 5) << "no busy bar, or the window stood still while the file was read";
    // The longest pause must stay under a third of the measured span. With 300 ms in all, a pause
    // of 90 ms passes (270 < 300) and one of 110 ms fails (330). A ratio holds on slow and fast
    // machines alike.
    EXPECT_LT(longest_gap * 3, last_tick - first_tick)
        << "longest pause " << longest_gap << " ms of " << last_tick - first_tick << " ms";
    auto* busy = section.findChild<QProgressBar*>();
    // Either outcome is accepted after the import: the bar is gone, or it is still there but not
    // visible.
    EXPECT_FALSE(busy && busy->isVisible());
    EXPECT_EQ(map->markers().last()->label(), QStringLiteral("P119"));
}

TEST_F(InspectorMap, UnpinningAndPinningAgainKeepsTheKindAndBaseZoom)
{
    MapObjectItem* map = new_map();
    BoxItem* shape = box();
    shape->setParentItem(map);
    // Longitude -40, latitude 20. The anchor alone does not move the shape; reproject_children()
    // below places it on the map from these values.
    geo_anchors::write_anchor(shape, maps::make_anchor(-40, 20, maps::AnchorKind::Ground, 9));
    map->reproject_children();
    section.set_item(shape);
    EXPECT_FALSE(section.pin_toggle()->isHidden()) << "an object on a map gets the pin toggle";
    EXPECT_TRUE(section.map_rows()->isHidden());
    EXPECT_TRUE(section.pin_toggle()->isChecked());
    // Unpinning deletes the anchor, so kind and base zoom can no longer be read from it and have
    // to be kept elsewhere until the object is pinned again.
    section.pin_toggle()->setChecked(false);
    EXPECT_FALSE(geo_anchors::read_anchor(shape));
    // Moves the shape 40 units to the right, which is east on the map, so the new anchor must have
    // a longitude above -40.
    shape->setPos(shape->pos() + QPointF(40, 0));
    section.pin_toggle()->setChecked(true);
    const std::optional<maps::GeoAnchor> again = geo_anchors::read_anchor(shape);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind, maps::AnchorKind::Ground);
    EXPECT_EQ(again->z0, 9);
    EXPECT_GT(again->lon, -40.0) << "the new place is taken";
}

TEST_F(InspectorMap, TheOnlineBoxIsTheUsersSettingForEveryMap)
{
    // A server has to be named before the map is selected, or the box would be disabled.
    map_settings::TILE_SERVER.write(QStringLiteral("https://tiles.example.org"));
    MapObjectItem* first = new_map();
    MapObjectItem* second = new_map();
    section.set_item(first);
    ASSERT_FALSE(section.online_box()->isChecked());
    section.online_box()->setChecked(true);
    EXPECT_TRUE(map_settings::online_tiles_on());
    section.set_item(second);
    EXPECT_TRUE(section.online_box()->isChecked()) << "the setting belongs to the user, not to one map";
    section.online_box()->setChecked(false);
    EXPECT_FALSE(map_settings::online_tiles_on());
    // The setting lives outside the fixture, so it is cleared here; the next test begins by
    // asserting that no server is set.
    map_settings::TILE_SERVER.write(QString());
}

// No outside server is built in: until an installation names one the box
// could switch nothing on, so it is greyed and says why.
TEST_F(InspectorMap, TheOnlineBoxIsGreyedUntilATileServerIsSetUp)
{
    MapObjectItem* map = new_map();
    ASSERT_FALSE(map_settings::tile_server_set()) << "nothing is built in";
    section.set_item(map);
    EXPECT_FALSE(section.online_box()->isEnabled());
    EXPECT_TRUE(section.online_box()->toolTip().contains(QStringLiteral("No map tile server")));

    map_settings::TILE_SERVER.write(QStringLiteral("https://tiles.example.org"));
    // The same map is set again on purpose: selecting it must read the server setting afresh, even
    // though the item has not changed.
    section.set_item(map);
    EXPECT_TRUE(section.online_box()->isEnabled());
    EXPECT_TRUE(section.online_box()->toolTip().startsWith(QStringLiteral("Fetch higher-detail")));
    map_settings::TILE_SERVER.write(QString());
}

} // namespace
