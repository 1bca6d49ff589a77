/*
 * Exercises a map object and its pins from pointer input and direct calls down to what is stored.
 * The items' requests are written by the case document, which also records undo steps in the
 * history the fixture owns; section and camera read the stored values back, apart from the item's
 * live ones. Pins are children of the map that carry a geographic anchor: a camera change moves
 * the pin and keeps the anchor, while moving the pin itself renews it. Signals are counted with
 * spies, after the event loop has run where work may be deferred.
 */
#include "canvas_item_fixture.h"

#include "core/canvas/geo_anchors.h"
#include "core/canvas/hierarchy.h"
#include "core/canvas/identity/id_registry.h"
#include "core/document/case_document.h"
#include "core/map_object/map_marker_item.h"
#include "core/map_object/map_object_item.h"
#include "core/map_object/map_types.h"
#include "core/engines/maps/web_mercator.h"
#include "core/managers/hydrator.h"
#include "core/undo/undo_manager.h"

#include <QLineF>
#include <QSignalSpy>
#include <QUndoStack>

namespace {

// Puts one undo history into both the canvas context and the case document, so that whatever an
// item records lands on the stack the tests inspect.
class MapObject : public CanvasItemFixture
{
protected:
    void SetUp() override
    {
        CanvasItemFixture::SetUp();
        register_map_types(hydrator);
        context().undo_manager = &history;
        history.clear();
    }
    void TearDown() override
    {
        history.clear();
        // The context holds only a pointer to a member of this fixture and has to let go of it
        // before the member dies.
        context().undo_manager = nullptr;
        document.reset();
        CanvasItemFixture::TearDown();
    }
    // The case document the window hands the registry: the items' requests
    // are written through it.
    void registry_started() override
    {
        // Builds a new document on each call, since it is bound to the registry and database of
        // that moment.
        document = std::make_unique<CaseDocument>();
        CaseDocument::Collaborators with;
        with.database = db;
        with.registry = matrix.get();
        with.undo = &history;
        document->set_collaborators(with);
    }

    Hydrator hydrator{nullptr};
    // Declared ahead of the document, which keeps a pointer to it, and therefore destroyed after
    // it.
    UndoManager history;
    std::unique_ptr<CaseDocument> document;

    // Without a rect the map takes its default frame of 640 by 460. The scene owns the item; the
    // pointer returned is borrowed.
    MapObjectItem* new_map(std::optional<QRectF> rect = std::nullopt, const QString& id = {})
    {
        CanvasItemOptions o = MapObjectItem::map_options(id);
        o.registry = matrix.get();
        auto* map = make_canvas_item<MapObjectItem>(rect, std::move(o));
        scene.addItem(map);
        return map;
    }

    // Reads the stored camera, so comparing it with the viewport shows whether a change was
    // committed. A missing key gives an empty map.
    QVariantMap camera(const QString& id) const
    {
        return section(id, QStringLiteral("map")).value(QStringLiteral("map_viewport")).toMap();
    }
};

// No setter is called here: the defaults must be in storage as soon as the map exists.
TEST_F(MapObject, ANewMapStoresTheDefaultCameraAndTexts)
{
    MapObjectItem* map = new_map();
    EXPECT_EQ(map->bounding_rect(), QRectF(0, 0, 640, 460));
    const QVariantMap stored = section(map->object_id(), QStringLiteral("map"));
    const QVariantMap cam = stored.value(QStringLiteral("map_viewport")).toMap();
    EXPECT_DOUBLE_EQ(cam.value(QStringLiteral("center_lon")).toDouble(), -40.0);
    EXPECT_DOUBLE_EQ(cam.value(QStringLiteral("center_lat")).toDouble(), 20.0);
    EXPECT_EQ(cam.value(QStringLiteral("zoom")).toInt(), 4);
    EXPECT_EQ(stored.value(QStringLiteral("address")).toString(), QString());
    EXPECT_EQ(stored.value(QStringLiteral("name")).toString(), QString());
    EXPECT_EQ(stored.value(QStringLiteral("attribution")).toString(), QStringLiteral("© OpenStreetMap contributors"));
    EXPECT_TRUE(map->property("is_map").toBool());
}

TEST_F(MapObject, ZoomAtALimitCommitsOnlyWhenAskedAtAPoint)
{
    MapObjectItem* map = new_map();
    map->set_view(0, 0, 19);
    // Created after set_view, so only the zoom calls are counted; 19 is the highest zoom and
    // leaves them nothing to change.
    QSignalSpy changed(map, &MapObjectItem::view_changed);
    EXPECT_EQ(map->zoom_in(), 19);
    EXPECT_EQ(changed.count(), 0) << "a zoom step that changes nothing is not committed";
    EXPECT_FALSE(map->can_zoom_in());
    EXPECT_EQ(map->zoom_at(320, 230, 1), 19);
    EXPECT_EQ(changed.count(), 1) << "a zoom at a point commits even at the limit";
}

TEST_F(MapObject, PanStepMovesAQuarterOfTheFrameAndNothingForAnUnknownWay)
{
    MapObjectItem* map = new_map();
    const int z = map->zoom();
    // Measured in world pixels, because a pixel step covers a different number of degrees at each
    // latitude. World y grows to the south, so panning up lowers it, here by 460 / 4 = 115.
    const double y_before = maps::lonlat_to_world_px(map->viewport().center_lon(), map->viewport().center_lat(), z).y();
    QSignalSpy changed(map, &MapObjectItem::view_changed);
    EXPECT_TRUE(map->pan_step(QStringLiteral("up")));
    const double y_after = maps::lonlat_to_world_px(map->viewport().center_lon(), map->viewport().center_lat(), z).y();
    EXPECT_NEAR(y_before - y_after, 115.0, 1e-6) << "up shows 115 more world pixels of the north";
    // The stored latitude follows at once: a pan step commits the camera as well as moving it.
    EXPECT_NEAR(camera(map->object_id()).value(QStringLiteral("center_lat")).toDouble(), map->viewport().center_lat(),
                1e-9);
    EXPECT_FALSE(map->pan_step(QStringLiteral("sideways")));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MapObject, ATallerFrameRaisesTheZoomToTheWorldsFloor)
{
    MapObjectItem* map = new_map();
    map->set_view(0, 0, 1);
    ASSERT_EQ(map->zoom(), 1);
    // In Web Mercator with the usual 256-pixel tiles the world is 512 high at zoom 1, enough for a
    // frame of 460 but not for 600. At zoom 2 it is 1024, so the zoom rises to 2. The width sets
    // no such floor: 640 was already wider than 512.
    map->apply_rect_change(QRectF(0, 0, 640, 600));
    EXPECT_EQ(map->zoom(), 2);
    EXPECT_FALSE(map->can_zoom_out());
    EXPECT_EQ(camera(map->object_id()).value(QStringLiteral("zoom")).toInt(), 2);
}

// A map that gets no tile asks for a pack, and to zoom out only while it
// can: at its lowest zoom that advice would lead nowhere.
TEST_F(MapObject, TheNoDataHintOffersZoomingOutOnlyAboveTheLowestZoom)
{
    MapObjectItem* map = new_map();
    ASSERT_TRUE(map->can_zoom_out());
    EXPECT_EQ(map->no_data_hint(), QStringLiteral("No map data for this area — install a map pack or zoom out"));
    // Goes from the default zoom 4 to 1 in three steps and ends because can_zoom_out turns false
    // at the floor.
    while (map->can_zoom_out())
        map->zoom_out();
    EXPECT_EQ(map->zoom(), 1) << "a 460-unit frame is covered by the world from zoom 1";
    EXPECT_EQ(map->no_data_hint(), QStringLiteral("No map data for this area — install a map pack"));
}

TEST_F(MapObject, NameIsTrimmedAndAnnouncedOncePerChange)
{
    MapObjectItem* map = new_map();
    QSignalSpy named(map, &MapObjectItem::name_changed);
    map->set_name(QStringLiteral("  Harbour front  "));
    // Equal to the name the first call left after trimming, so there is nothing to announce.
    map->set_name(QStringLiteral("Harbour front"));
    ASSERT_EQ(named.count(), 1);
    EXPECT_EQ(named.first().first().toString(), QStringLiteral("Harbour front"));
    EXPECT_EQ(section(map->object_id(), QStringLiteral("map")).value(QStringLiteral("name")).toString(),
              QStringLiteral("Harbour front"));
}

// A name given is one undo step of the case document; its undo and redo
// are drawn from the record handed back, and drawing it stores nothing.
TEST_F(MapObject, ANameIsOneUndoStepWhoseUndoAndRedoTheMapDrawsFromTheRecord)
{
    MapObjectItem* map = new_map();
    const QString id = map->object_id();
    // The stage draws what the document announces, as the window's does.
    QObject::connect(document.get(), &CaseDocument::object_changed, map, [this, map, id](const QString& changed) {
        // The announcement covers whichever object changed, hence the test on the id. The record
        // is read back from the row, so the map draws what was stored and not what it remembers.
        if (changed == id)
            map->draw_record(IDRegistry::metadata_from_json(row(id).value(QStringLiteral("metadata_json"))).toMap());
    });
    QUndoStack* stack = history.stack();
    // Steps are counted from here, whatever creating the map may have recorded.
    const int steps = stack->count();
    QSignalSpy named(map, &MapObjectItem::name_changed);
    const auto stored_name = [&] {
        return section(id, QStringLiteral("map")).value(QStringLiteral("name")).toString();
    };

    map->set_name(QStringLiteral("Harbour front"));
    ASSERT_EQ(stack->count(), steps + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Rename map"));
    EXPECT_EQ(stored_name(), QStringLiteral("Harbour front"));
    const QVariantMap camera_before = camera(id);

    stack->undo();
    EXPECT_EQ(map->name(), QString());
    EXPECT_EQ(stored_name(), QString());
    // One signal from naming the map and one from the undo, although the undo reaches the map only
    // through draw_record.
    EXPECT_EQ(named.count(), 2) << "the inspector hears the name go back";
    stack->redo();
    EXPECT_EQ(map->name(), QStringLiteral("Harbour front"));
    EXPECT_EQ(stored_name(), QStringLiteral("Harbour front"));
    EXPECT_EQ(camera(id), camera_before) << "the camera stays as it was";
    EXPECT_EQ(stack->count(), steps + 1) << "drawing the record is no step of its own";
}

TEST_F(MapObject, SearchRecentresOnlyOnCoordinates)
{
    MapObjectItem* map = new_map();
    // The pair is read as latitude, then longitude, and the address is rewritten with a comma
    // between the two.
    const auto found = map->search(QStringLiteral("40.6892 -74.0445"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, maps::MapQuery::Kind::Coords);
    EXPECT_NEAR(map->viewport().center_lon(), -74.0445, 1e-6);
    EXPECT_EQ(map->address(), QStringLiteral("40.6892, -74.0445"));
    const QVariantMap before = camera(map->object_id());
    // A place is recognised and handed back to the caller, but it has no coordinates to centre on,
    // so the camera stays.
    const auto place = map->search(QStringLiteral("/map statue of liberty"));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->kind, maps::MapQuery::Kind::Place);
    // A latitude ends at 90, so 95 makes the pair invalid and the answer is empty.
    EXPECT_FALSE(map->search(QStringLiteral("95 10")));
    EXPECT_EQ(camera(map->object_id()), before) << "a place name or a pair out of range moves nothing";
}

TEST_F(MapObject, AStoredMapComesBackWithItsCameraFrameAndOlderKey)
{
    MapObjectItem* map = new_map(QRectF(0, 0, 500, 300));
    map->set_view(12.5, 41.9, 9, QStringLiteral("Rome"));
    map->set_name(QStringLiteral("Forum"));
    const QString id = map->object_id();
    // From here on only the id is carried over; the old map pointer is not used again.
    reopen();
    auto* back = make_canvas_item<MapObjectItem>(std::nullopt, [&] {
        CanvasItemOptions o = MapObjectItem::map_options(id);
        o.registry = matrix.get();
        return o;
    }());
    scene.addItem(back);
    // The camera and the texts come back through this call, fed with the stored section; building
    // the item with its old id is only the first half.
    back->restore_map_meta(section(id, QStringLiteral("map")));
    EXPECT_NEAR(back->viewport().center_lon(), 12.5, 1e-9);
    EXPECT_EQ(back->zoom(), 9);
    EXPECT_EQ(back->address(), QStringLiteral("Rome"));
    EXPECT_EQ(back->name(), QStringLiteral("Forum"));

    back->restore_map_meta({{QStringLiteral("viewport"),
                             QVariantMap{{QStringLiteral("center_lon"), 2.35},
                                         {QStringLiteral("center_lat"), 48.85},
                                         {QStringLiteral("zoom"), 7}}}});
    EXPECT_NEAR(back->viewport().center_lon(), 2.35, 1e-9) << "the older key still names the camera";
    EXPECT_EQ(back->zoom(), 7);
    EXPECT_EQ(back->name(), QStringLiteral("Forum")) << "a missing key keeps its value";
}

TEST_F(MapObject, TheEditorsFloodIsNeverStored)
{
    MapObjectItem* map = new_map();
    const QVariantMap transform_before = section(map->object_id(), QStringLiteral("transform"));
    map->enter_fill(1600, 900);
    EXPECT_EQ(map->bounding_rect().size(), QSizeF(1600, 900));
    // While the map is filled, bounding_rect is the flooded area and item_rect remains the frame
    // that belongs in storage.
    EXPECT_EQ(map->item_rect()->size(), QSizeF(640, 460)) << "the stored frame is the authored one";
    EXPECT_FALSE(map->controls_visible()) << "the editor brings its own bar";
    // The second call arrives while the map is already filling. If it stashed the frame again it
    // would keep 1600 by 900, and exit_fill would put that back in place of 640 by 460.
    map->enter_fill(1700, 950);
    map->exit_fill();
    EXPECT_EQ(map->bounding_rect(), QRectF(0, 0, 640, 460)) << "leaving puts the first stash back";
    EXPECT_EQ(section(map->object_id(), QStringLiteral("transform")), transform_before);
}

// The cluster of a 640 by 460 frame at the origin, as laid out for a user.
TEST_F(MapObject, OnMapControlsStandWhereTheyAreDrawn)
{
    MapObjectItem* map = new_map();
    const MapObjectItem::ControlRects c = map->control_geometry();
    // The column stacks with gaps of 3: plus ends at 332, the slider runs from 335 to 399 and
    // minus starts at 402. Its right edge, 628, is 12 short of the frame's.
    EXPECT_EQ(c.plus, QRectF(600, 304, 28, 28));
    EXPECT_EQ(c.slider, QRectF(600, 335, 28, 64));
    EXPECT_EQ(c.minus, QRectF(600, 402, 28, 28));
    // The four arrows form a cross with the same gaps of 3, centred at height 367 like the zoom
    // column, whose span is 304 to 430.
    EXPECT_EQ(c.up, QRectF(535, 322, 28, 28));
    EXPECT_EQ(c.left, QRectF(504, 353, 28, 28));
    EXPECT_EQ(c.right, QRectF(566, 353, 28, 28));
    EXPECT_EQ(c.down, QRectF(535, 384, 28, 28));
    // The buttons together span 504 to 628 across and 304 to 430 down; the bounds add 9 on each
    // side.
    EXPECT_EQ(c.bounds, QRectF(QPointF(495, 295), QPointF(637, 439)));
}

TEST_F(MapObject, ControlsShowOnlyOnASelectedMapLargeEnough)
{
    MapObjectItem* map = new_map();
    EXPECT_FALSE(map->controls_visible());
    matrix->select(map->object_id(), true);
    EXPECT_TRUE(map->controls_visible());
    // The map is still selected, so its size alone hides the controls now.
    map->apply_rect_change(QRectF(0, 0, 199, 300));
    EXPECT_FALSE(map->controls_visible());
    // control_geometry answers for hidden controls too, so a press must be checked against
    // controls_visible and not just against these rectangles.
    const QPointF where_plus = map->control_geometry().plus.center();
    const int zoom = map->zoom();
    EXPECT_FALSE(map->begin_pointer_gesture(where_plus, Qt::LeftButton, Qt::NoModifier))
        << "a press where hidden controls would be is no control hit";
    EXPECT_EQ(map->zoom(), zoom);
}

struct GestureCase
{
    const char* name;
    bool selected;
    // Stands for a map open in the editor; the test sets the flag on the item directly, with no
    // controller involved.
    bool focused;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    // True expects a Pan gesture, false expects no gesture at all.
    bool pans;
};

class MapGestures : public MapObject, public ::testing::WithParamInterface<GestureCase>
{
};

TEST_P(MapGestures, APressPansOnlyWhereTheMapIsBeingWorkedOn)
{
    const GestureCase& g = GetParam();
    MapObjectItem* map = new_map();
    if (g.selected)
        matrix->select(map->object_id(), true);
    map->is_focused = g.focused;
    // The point lies well clear of the control cluster, which starts at x 495, so the press meets
    // the map itself.
    const std::optional<MapObjectItem::Gesture> answer = map->begin_pointer_gesture(QPointF(100, 100), g.button,
                                                                                    g.modifiers);
    EXPECT_EQ(answer == MapObjectItem::Gesture::Pan, g.pans);
    // Needed beside the line above, which alone would let a row that must not pan pass with some
    // other gesture, such as Tap.
    EXPECT_EQ(!answer.has_value(), !g.pans);
    if (g.pans) {
        const double lon = map->viewport().center_lon();
        // The map follows the pointer 40 units to the right, so its centre moves west and the
        // longitude falls.
        map->drag_pointer_gesture(QPointF(140, 100));
        map->end_pointer_gesture();
        EXPECT_LT(map->viewport().center_lon(), lon) << "a drag to the right shows more of the west";
    }
}

// On a selected map a plain left press is not claimed; Shift or the middle button is needed to
// pan, and neither works without the selection. In the editor the plain left press pans even
// though the map is not selected.
INSTANTIATE_TEST_SUITE_P(
    Table, MapGestures,
    ::testing::Values(GestureCase{"SelectedLeft", true, false, Qt::LeftButton, Qt::NoModifier, false},
                      GestureCase{"SelectedShiftLeft", true, false, Qt::LeftButton, Qt::ShiftModifier, true},
                      GestureCase{"SelectedMiddle", true, false, Qt::MiddleButton, Qt::NoModifier, true},
                      GestureCase{"UnselectedShiftLeft", false, false, Qt::LeftButton, Qt::ShiftModifier, false},
                      GestureCase{"UnselectedMiddle", false, false, Qt::MiddleButton, Qt::NoModifier, false},
                      GestureCase{"EditorLeft", false, true, Qt::LeftButton, Qt::NoModifier, true}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

TEST_F(MapObject, AnArmedPressDropsOnePinUnderThePointerAsOneUndoStep)
{
    MapObjectItem* map = new_map();
    // Arming lasts for one press. The map is neither selected nor focused, so once it is disarmed
    // an ordinary left press gets no answer, which is what the second press below shows.
    map->set_marker_armed(true);
    const QPointF at(210, 170);
    EXPECT_EQ(map->begin_pointer_gesture(at, Qt::LeftButton, Qt::NoModifier), MapObjectItem::Gesture::Tap);
    ASSERT_EQ(map->markers().size(), 1);
    MapMarkerItem* pin = map->markers().first();
    // The pin's origin is its tip, so its position in the map can be compared with the press
    // directly.
    EXPECT_LT((pin->pos() - at).manhattanLength(), 1e-6) << "the tip stands under the pointer";
    EXPECT_FALSE(map->marker_armed());
    QUndoStack* stack = history.stack();
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Add marker"));
    EXPECT_FALSE(map->begin_pointer_gesture(at, Qt::LeftButton, Qt::NoModifier)) << "the next press is normal";
    EXPECT_EQ(map->markers().size(), 1);
}

TEST_F(MapObject, ZoomButtonsAndSliderActThroughTheCluster)
{
    MapObjectItem* map = new_map();
    // Only a selected map shows its controls, and hidden ones take no press.
    matrix->select(map->object_id(), true);
    const MapObjectItem::ControlRects c = map->control_geometry();
    EXPECT_EQ(map->begin_pointer_gesture(c.plus.center(), Qt::LeftButton, {}), MapObjectItem::Gesture::Tap);
    EXPECT_EQ(map->zoom(), 5);
    // The usable track is inset by 6 at both ends, here from 341 to 393: its top stands for zoom
    // 19 and its bottom for 0.
    EXPECT_EQ(map->begin_pointer_gesture(QPointF(c.slider.center().x(), c.slider.top() + 6), Qt::LeftButton, {}),
              MapObjectItem::Gesture::Slider);
    EXPECT_EQ(map->zoom(), 19) << "the top of the inner track is the highest zoom";
    map->drag_pointer_gesture(QPointF(c.slider.center().x(), c.slider.bottom() - 6));
    map->end_pointer_gesture();
    // Zoom 0 is below what a frame 460 high allows, so the drag to the bottom stops at the floor.
    EXPECT_EQ(map->zoom(), map->viewport().effective_min_zoom()) << "the bottom is zoom 0, raised to the floor";
    map->set_view(0, 0, 19);
    EXPECT_EQ(map->begin_pointer_gesture(c.plus.center(), Qt::LeftButton, {}), MapObjectItem::Gesture::Tap);
    EXPECT_EQ(map->zoom(), 19) << "a disabled plus takes the press and changes nothing";
}

TEST_F(MapObject, MarkersAreNumberedAfterTheHighestAndColouredByOrder)
{
    MapObjectItem* map = new_map();
    MapMarkerItem* a = map->add_marker(1, 1);
    MapMarkerItem* b = map->add_marker(2, 2);
    MapMarkerItem* c = map->add_marker(3, 3);
    // Leaves the orders 0, 1 and 5 with a gap, so that counting the pins and looking for the
    // highest order give different answers.
    c->set_order(5);
    b->set_order(1);
    a->set_order(0);
    MapMarkerItem* d = map->add_marker(4, 4);
    // One past the highest order, 5 + 1 = 6, and not the count of 3. The colour is picked by 6 mod
    // 6 = 0, the first one again, and the label counts from one, hence 7.
    EXPECT_EQ(d->order(), 6);
    EXPECT_EQ(d->color(), QStringLiteral("#D32F2F")) << "six colours cycle";
    EXPECT_EQ(d->label(), QStringLiteral("Location Pin 7"));
    const QVariantMap stored = section(d->object_id(), QStringLiteral("marker"));
    EXPECT_EQ(stored.value(QStringLiteral("marker_order")).toInt(), 6);
    const std::optional<maps::GeoAnchor> anchor = geo_anchors::read_anchor(d);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->kind, maps::AnchorKind::Screen);
    // The anchor remembers the zoom the map had when the pin was added.
    EXPECT_EQ(anchor->z0, map->zoom());
}

TEST_F(MapObject, ReorderingAnnouncesOnlyARealChange)
{
    MapObjectItem* map = new_map();
    MapMarkerItem* a = map->add_marker(1, 1);
    MapMarkerItem* b = map->add_marker(2, 2);
    QSignalSpy markers(map, &MapObjectItem::markers_changed);
    // This is the order the pins already have, so there is nothing to announce.
    map->reorder_markers({a, b});
    EXPECT_EQ(markers.count(), 0);
    map->reorder_markers({b, a});
    EXPECT_EQ(markers.count(), 1);
    EXPECT_EQ(map->markers(), (QList<MapMarkerItem*>{b, a}));
}

TEST_F(MapObject, RemovingAMarkerRenumbersTheRestAndAnnouncesOnce)
{
    MapObjectItem* map = new_map();
    map->add_marker(1, 1);
    MapMarkerItem* middle = map->add_marker(2, 2);
    map->add_marker(3, 3);
    QSignalSpy markers(map, &MapObjectItem::markers_changed);
    EXPECT_TRUE(map->remove_marker(middle));
    // Lets deferred work of the removal run first, so a second announcement would be seen by the
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(markers.count(), 1);
    QList<int> orders;
    for (MapMarkerItem* m : map->markers())
        orders << m->order();
    // The pins left had orders 0 and 2; the gap is closed.
    EXPECT_EQ(orders, (QList<int>{0, 1}));
}

TEST_F(MapObject, FitToChildrenNeedsAnAnchoredChildAndFramesTheDateLineNarrowly)
{
    MapObjectItem* map = new_map();
    const QVariantMap before = camera(map->object_id());
    // With no anchored child there is nothing to frame: the answer is false and the stored camera
    // is untouched.
    EXPECT_FALSE(map->fit_to_children());
    EXPECT_EQ(camera(map->object_id()), before);
    // The two pins are 1 degree apart across the date line but 359 degrees the other way round, so
    // a plain minimum and maximum of the longitudes would frame almost the whole world.
    map->add_marker(179.5, 10);
    map->add_marker(-179.5, 11);
    EXPECT_TRUE(map->has_anchored_children());
    EXPECT_TRUE(map->fit_to_children());
    EXPECT_GE(map->zoom(), 6) << "two degrees across the antimeridian, not the whole world";
    // The centre may come out near 180 or near -180, which are the same meridian, so the sign is
    // dropped.
    EXPECT_NEAR(std::abs(map->viewport().center_lon()), 180.0, 1.0);
}

TEST_F(MapObject, APinMovedByTheUserReanchorsWhileAPanLeavesItsAnchor)
{
    MapObjectItem* map = new_map();
    MapMarkerItem* pin = map->add_marker(-40, 20);
    const QVariantMap geo_before = section(pin->object_id(), QStringLiteral("geo"));
    map->pan_by_pixels(50, 0);
    EXPECT_EQ(section(pin->object_id(), QStringLiteral("geo")), geo_before) << "panning only moves the pin";
    // The map also repositions its pins when it pans, so the pin has to tell that from a move of
    // its own; only the latter may write a new anchor.
    pin->setPos(pin->pos() + QPointF(30, 0));
    const std::optional<maps::GeoAnchor> moved = geo_anchors::read_anchor(pin);
    ASSERT_TRUE(moved);
    EXPECT_GT(moved->lon, -40.0);
    // The zoom of 4 is the default the map had when the pin was added.
    EXPECT_EQ(moved->z0, 4) << "a dragged pin keeps its base zoom";
}

TEST_F(MapObject, ReparentingOntoOffAndBetweenMapsKeepsTheAnchorInStep)
{
    // Two maps over the same frame looking at different places: whatever
    // stands at the frame's centre stands at each map's own centre.
    MapObjectItem* first = new_map();
    MapObjectItem* second = new_map();
    second->set_view(10, 50, 7);
    const QPointF centre = first->bounding_rect().center();
    auto anchored_at = [&](CanvasObjectItem* child, double lon, double lat, int z0) {
        // Lets deferred work of the reparenting run before the anchor is read.
        QCoreApplication::processEvents();
        const std::optional<maps::GeoAnchor> anchor = geo_anchors::read_anchor(child);
        // A failure here leaves only this lambda; the test goes on with the next reparenting.
        ASSERT_TRUE(anchor);
        EXPECT_NEAR(anchor->lon, lon, 1e-6);
        EXPECT_NEAR(anchor->lat, lat, 1e-6);
        EXPECT_EQ(anchor->z0, z0) << "anchored afresh on the map it stands on";
        const QVariantMap stored = section(child->object_id(), QStringLiteral("geo"));
        EXPECT_NEAR(stored.value(QStringLiteral("lon")).toDouble(), lon, 1e-6);
        EXPECT_LT(QLineF(child->scenePos(), centre).length(), 1e-6) << "re-anchoring does not move it";
    };

    BoxItem* drawing = box();
    // Both maps stand at the scene's origin with the same frame, so this one point is the centre
    // of each. On the first map it means -40, 20 at zoom 4, on the second 10, 50 at zoom 7.
    drawing->setPos(centre);
    ASSERT_TRUE(hierarchy::reparent_item(drawing, first));
    anchored_at(drawing, -40.0, 20.0, 4);
    ASSERT_TRUE(hierarchy::reparent_item(drawing, second));
    anchored_at(drawing, 10.0, 50.0, 7);
    // A null parent takes the drawing off the maps, and its anchor has to go from the item and
    // from storage alike.
    ASSERT_TRUE(hierarchy::reparent_item(drawing, nullptr));
    QCoreApplication::processEvents();
    EXPECT_FALSE(geo_anchors::read_anchor(drawing)) << "off the map, no anchor";
    EXPECT_TRUE(section(drawing->object_id(), QStringLiteral("geo")).isEmpty());

    MapMarkerItem* pin = first->add_marker(-40.0, 20.0);
    ASSERT_LT(QLineF(pin->scenePos(), centre).length(), 1e-6);
    ASSERT_TRUE(hierarchy::reparent_item(pin, second));
    anchored_at(pin, 10.0, 50.0, 7);
    // The new place and base zoom do not change the kind of anchor a pin has.
    EXPECT_EQ(geo_anchors::read_anchor(pin)->kind, maps::AnchorKind::Screen);
}

TEST_F(MapObject, APinKeepsItsShapeAndStoredValues)
{
    MapObjectItem* map = new_map();
    MapMarkerItem* pin = map->add_marker(0, 0);
    pin->apply_rect_change(QRectF(0, 0, 200, 200));
    // The resize is ignored: the pin stays 18 wide and 26 high, with its tip at the origin,
    // centred across and at the lower edge.
    EXPECT_EQ(pin->bounding_rect(), QRectF(-9, -26, 18, 26));
    pin->set_label(QString());
    // An empty colour falls back to the first of the cycle, whereas the empty label above is kept
    // as given.
    pin->set_color(QString());
    // Tags of mixed types are stored as strings, so the number 1 comes back as "1".
    pin->set_tags({1, QStringLiteral("a")});
    const QVariantMap stored = section(pin->object_id(), QStringLiteral("marker"));
    EXPECT_EQ(stored.value(QStringLiteral("marker_label")).toString(), QString())
        << "no default replaces an empty label";
    EXPECT_EQ(stored.value(QStringLiteral("marker_color")).toString(), QStringLiteral("#D32F2F"));
    EXPECT_EQ(stored.value(QStringLiteral("marker_tags")).toStringList(), (QStringList{"1", "a"}));
    // From zoom 4 to 12 the map itself grows by 2 to the power of 8, or 256 times, while the pin
    // stays at scale 1.
    map->set_view(0, 0, 12);
    EXPECT_DOUBLE_EQ(pin->scale(), 1.0) << "a pin keeps its size at every zoom";
}

} // namespace
