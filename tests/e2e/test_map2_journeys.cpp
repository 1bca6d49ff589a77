/*
 * Drives the main window through one long session on a single map, with mouse, wheel and key
 * events, and checks the outcome both on the canvas items and in the rows stored in the case file.
 * The stored rows may lag behind the canvas, so they are polled with wait_for before they are
 * read. The steps build on each other: the pan needs the map still selected after placing, and the
 * wheel and the pin need the map editor open. Ids, camera and positions are taken as values before
 * the reopening, because the reopened case is checked through newly looked-up items.
 */
#include "map_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/map_object/map_marker_item.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace user;

namespace {

// A missing section or key gives an empty map here, and its numbers then read as 0 instead of
// failing.
QVariantMap camera_of(const QVariantMap& row) { return section_of(row, "map").value("map_viewport").toMap(); }

// A wheel turn over a point of the canvas viewport, as a mouse gives it.
void wheel_at(GlobalStageCanvas* view, QPoint at, int delta)
{
    QWidget* port = view->viewport();
    // The turn goes in as an angle delta in eighths of a degree, so 120 is 15 degrees, one notch
    // of a common mouse wheel. The pixel delta stays empty.
    QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once and takes no ownership, which an event on the stack needs;
    // processEvents then runs what the handler queued.
    QCoreApplication::sendEvent(port, &wheel);
    QCoreApplication::processEvents();
}

} // namespace

// The map tool places a map; a Shift drag pans it, the map editor's wheel
// zooms it, its ribbon page drops a pin; the case file holds the map and the
// pin, and after reopening the case both are back at the same place.
TEST(Map2Journey, APlacedMapPannedZoomedAndPinnedComesBackAfterReopening)
{
    StartedCase started(QStringLiteral("Harrow v. Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    MapObjectItem* map = place_map(w, view, QSize(300, 200));
    ASSERT_NE(map, nullptr) << "the Map tool is offered and its drag leaves one map";
    const QString map_id = map->object_id();
    EXPECT_EQ(mode(), QStringLiteral("select")) << "the tool puts itself down";
    // The row is optional, so it has to be there before the next line dereferences it.
    ASSERT_TRUE(wait_for([&] { return file.object(map_id).has_value(); }));
    const QVariantMap placed = camera_of(*file.object(map_id));
    EXPECT_DOUBLE_EQ(placed.value("center_lon").toDouble(), -40.0);
    EXPECT_EQ(placed.value("zoom").toInt(), 4);

    // The new map is selected: a Shift drag pans its camera, not its box.
    const QPointF box_before = map->scenePos();
    const QPoint middle = view_rect_of(view, map).center();
    drag_on_view(view, middle, middle + QPoint(120, 0), Qt::ShiftModifier);
    EXPECT_EQ(map->scenePos(), box_before) << "panning does not move the map's box";
    ASSERT_TRUE(wait_for([&] { return camera_of(*file.object(map_id)).value("center_lon").toDouble() < -41.0; }))
        << "a drag to the right shows more of the west, and the case file follows";

    // A double-click opens the map editor, whose wheel zooms the map.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, map).center());
    ASSERT_TRUE(wait_for([&] { return map->is_filling(); })) << "the map editor floods the canvas";
    const int zoom_before = map->zoom();
    wheel_at(view, view->viewport()->rect().center(), 120);
    ASSERT_TRUE(wait_for([&] { return map->zoom() == zoom_before + 1; }));
    ASSERT_TRUE(wait_for([&] { return camera_of(*file.object(map_id)).value("zoom").toInt() == zoom_before + 1; }));

    // The ribbon's map page arms one pin; a click on the map drops it there.
    QAbstractButton* arm = button(w, QStringLiteral("+ Marker"));
    ASSERT_NE(arm, nullptr) << "the map page offers a marker";
    click(arm);
    ASSERT_TRUE(map->marker_armed());
    // The drop is off centre on purpose of the check below: a pin put at the centre would miss by
    // 40 + 30 = 70 pixels.
    const QPoint drop = view->viewport()->rect().center() + QPoint(40, 30);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, drop);
    MapMarkerItem* pin = nullptr;
    // The emptiness test must come first, since first() may not be called on an empty list.
    ASSERT_TRUE(wait_for([&] { return !map->markers().isEmpty() && (pin = map->markers().first()); }));
    EXPECT_FALSE(map->marker_armed()) << "one pin per arming";
    EXPECT_FALSE(arm->isChecked()) << "the button lets go after the pin is placed";
    // Converted while the editor still fills the canvas, as the pointer's scene position holds
    // only for the view as it stands now.
    const QPointF tip = view->mapToScene(drop);
    EXPECT_LT((pin->scenePos() - tip).manhattanLength(), 2.0) << "the pin's tip stands under the pointer";
    const QString pin_id = pin->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(pin_id).has_value(); }));
    const QVariantMap pin_row = *file.object(pin_id);
    EXPECT_EQ(pin_row.value("parent_id").toString(), map_id) << "the pin is stored on the map";
    const QVariantMap geo = section_of(pin_row, "geo");
    EXPECT_EQ(geo.value("anchor").toString(), QStringLiteral("screen"));
    EXPECT_EQ(section_of(pin_row, "marker").value("marker_label").toString(), QStringLiteral("Location Pin 1"));

    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); })) << "Esc leaves the map editor";
    // The reference values are taken after the editor has closed, so both sides of the later
    // comparison are measured in the normal canvas layout.
    const QVariantMap camera = camera_of(*file.object(map_id));
    const QPointF pin_place = pin->scenePos();
    const QPointF map_place = map->scenePos();
    const QRectF map_frame = map->bounding_rect();

    ASSERT_TRUE(reopen(s, QStringLiteral("Harrow v. Quay"), QStringLiteral("Lyle Works"), project));
    MapObjectItem* back = nullptr;
    // Looked up afresh through s.view() on each try, and accepted only once the pin has been
    // loaded as well.
    ASSERT_TRUE(wait_for([&] { return (back = only_map(s.view())) != nullptr && !back->markers().isEmpty(); }))
        << "the map and its pin come back";
    EXPECT_EQ(back->object_id(), map_id);
    EXPECT_NEAR(back->viewport().center_lon(), camera.value("center_lon").toDouble(), 1e-9);
    EXPECT_NEAR(back->viewport().center_lat(), camera.value("center_lat").toDouble(), 1e-9);
    EXPECT_EQ(back->zoom(), camera.value("zoom").toInt());
    MapMarkerItem* pin_back = back->markers().first();
    EXPECT_EQ(pin_back->object_id(), pin_id);
    EXPECT_EQ(pin_back->label(), QStringLiteral("Location Pin 1"));
    EXPECT_EQ(back->scenePos(), map_place) << "the map's box is where it was";
    EXPECT_EQ(back->bounding_rect(), map_frame)
        << QJsonDocument::fromVariant(section_of(*file.object(map_id), "transform")).toJson().toStdString();
    // Polled, unlike the map's own box, so the pin may still settle after it has appeared.
    EXPECT_TRUE(wait_for([&] { return (pin_back->scenePos() - pin_place).manhattanLength() < 1.0; }))
        << "the pin stands on the same place of the map: " << pin_back->scenePos().x() << ","
        << pin_back->scenePos().y() << " against " << pin_place.x() << "," << pin_place.y();
}
