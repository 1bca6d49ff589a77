/*
 * Checks what the stage panel's X and Y fields mean for different selected items: longitude and
 * latitude for a marker anchored to a map, nothing for the map itself, scene coordinates for an
 * unanchored child. Selection runs from the fixture's manager to the panel, and typed values run
 * back either into the marker's anchor and stored metadata or out through the coordinates_changed
 * signal. The fixture's matrix serves as the registry for both the items and the selection
 * manager, so it has to exist before either.
 */
#include "canvas_item_fixture.h"

#include "core/canvas/geo_anchors.h"
#include "core/map_object/map_marker_item.h"
#include "core/map_object/map_object_item.h"
#include "core/selection/selection_manager.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "wait.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

class CanvasStageMapPosition : public CanvasItemFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the selection manager is built on its matrix.
        CanvasItemFixture::SetUp();
        selection = std::make_unique<SelectionManager>(matrix.get());
    }
    void TearDown() override
    {
        // The manager was given a raw pointer to the matrix, so it goes before the base class
        // tears its own state down.
        selection.reset();
        CanvasItemFixture::TearDown();
    }

    MapObjectItem* new_map()
    {
        CanvasItemOptions o = MapObjectItem::map_options();
        // The registry must be in the options before they are moved into the item.
        o.registry = matrix.get();
        auto* map = make_canvas_item<MapObjectItem>(std::nullopt, std::move(o));
        scene.addItem(map);
        return map;
    }

    // Registers the item before selecting it, then sends the notification explicitly, as that is
    // what the connected panel listens to.
    void select(CanvasObjectItem* item)
    {
        selection->register_item(item);
        selection->select_item(item);
        selection->notify_selection();
    }

    static void type_and_enter(QLineEdit* x_field, QLineEdit* y_field, const QString& x, const QString& y)
    {
        // Y is filled first because Return in the X field commits both values at once; the other
        // order of typing would work, but Return has to come last.
        y_field->setText(y);
        x_field->setText(x);
        QTest::keyClick(x_field, Qt::Key_Return);
    }

    std::unique_ptr<SelectionManager> selection;
};

} // namespace

// A pinned marker reads as its longitude and latitude; typing new ones moves
// its pin on the earth, so the map keeps it where it belongs.
TEST_F(CanvasStageMapPosition, APinnedChildShowsAndTakesLongitudeAndLatitude)
{
    UICanvasStage panel;
    panel.connect_to_manager(selection.get());
    QSignalSpy moved(&panel, &UICanvasStage::coordinates_changed);
    MapObjectItem* map = new_map();
    MapMarkerItem* pin = map->add_marker(-74.0445, 40.6892);
    ASSERT_NE(pin, nullptr);
    // A copy of the anchor, kept to compare its kind and reference zoom after the move.
    const maps::GeoAnchor before = *geo_anchors::read_anchor(pin);

    select(pin);
    // Geographic values read with five decimals. The wait allows for a panel that updates after
    // the notification instead of during it.
    WAIT_EQ(panel.lineEdit_Xaxis->text(), QStringLiteral("-74.04450"));
    EXPECT_EQ(panel.lineEdit_Yaxis->text(), QStringLiteral("40.68920"));

    const QPointF where = pin->pos();
    type_and_enter(panel.lineEdit_Xaxis, panel.lineEdit_Yaxis, "-40.5", "20.25");
    EXPECT_EQ(moved.count(), 0) << "a pinned child is re-pinned, not moved on the stage";
    const std::optional<maps::GeoAnchor> after = geo_anchors::read_anchor(pin);
    ASSERT_TRUE(after.has_value());
    EXPECT_DOUBLE_EQ(after->lon, -40.5);
    EXPECT_DOUBLE_EQ(after->lat, 20.25);
    EXPECT_EQ(after->kind, before.kind) << "the anchor kind stays";
    EXPECT_EQ(after->z0, before.z0) << "the reference zoom stays";
    EXPECT_NE(pin->pos(), where) << "the map re-projected the pin";
    // A missing record or key falls back to an empty map, whose lon and lat read as 0.0, so the
    // comparisons below fail instead of crashing.
    const QVariantMap stored =
        matrix->get_metadata(pin->object_id()).value_or(QVariantMap()).value(QStringLiteral("geo")).toMap();
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("lon")).toDouble(), -40.5);
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("lat")).toDouble(), 20.25);
    // The typed "-40.5" comes back as "-40.50000", which shows that the field was rewritten from
    // the new anchor.
    WAIT_EQ(panel.lineEdit_Xaxis->text(), QStringLiteral("-40.50000"));
}

// The map itself shows no position; a child of a map without an anchor, and
// any other object, shows and takes scene coordinates.
TEST_F(CanvasStageMapPosition, TheMapIsBlankAndAnUnpinnedChildMovesOnTheStage)
{
    UICanvasStage panel;
    panel.connect_to_manager(selection.get());
    QSignalSpy moved(&panel, &UICanvasStage::coordinates_changed);
    MapObjectItem* map = new_map();
    select(map);
    // Planted text proves that the fields are actively cleared and were not merely empty from the
    // start.
    panel.lineEdit_Xaxis->setText(QStringLiteral("stale"));
    panel.show_item_position(map);
    EXPECT_TRUE(panel.lineEdit_Xaxis->text().isEmpty());
    EXPECT_TRUE(panel.lineEdit_Yaxis->text().isEmpty());

    BoxItem* shape = box();
    shape->setParentItem(map);
    select(shape);
    // The shape is a child of the map, so pos() would be relative to the map; the field shows the
    // scene position, with two decimals.
    const QPointF at = shape->scenePos();
    WAIT_EQ(panel.lineEdit_Xaxis->text(), QString::number(at.x(), 'f', 2));
    type_and_enter(panel.lineEdit_Xaxis, panel.lineEdit_Yaxis, "12", "34");
    // Without an anchor the typed pair leaves as one signal with x as its first argument, and no
    // anchor is created on the way.
    ASSERT_EQ(moved.count(), 1);
    EXPECT_DOUBLE_EQ(moved.at(0).at(0).toDouble(), 12.0);
    EXPECT_FALSE(geo_anchors::read_anchor(shape).has_value());
}
