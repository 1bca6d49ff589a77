/*
 * Drives the map tool with simulated mouse input and checks the item, the undo stack and the
 * stored state that result. Each test arms the map mode first, then sends a click or drag in view
 * pixels and looks for map items in the scene. Sizes are given in scene units, so they pass
 * through the view's scale before a drag and are compared with a tolerance.
 */
#include "tool_rig.h"

#include "core/map_object/map_object_item.h"
#include "core/image_tools/tools/map_tool.h"
#include "core/modes/app_mode.h"

namespace {

class MapToolTest : public ToolRig
{
protected:
    void arm() { modes->set_mode(ApplicationMode::Map); }
    // Scans the whole scene, nested items included, so a map wrongly placed inside a page is found
    // too.
    QList<MapObjectItem*> maps() const
    {
        QList<MapObjectItem*> found;
        for (QGraphicsItem* item : scene.items())
            if (auto* map = dynamic_cast<MapObjectItem*>(item))
                found.append(map);
        return found;
    }
    // A free spot of the stage beside the page, in view pixels.
    QPoint free_spot() const { return on_scene(QPointF(150, 150)); }
};

// A default-constructed drag size is empty and stands for a plain click.
struct DragCase
{
    const char* name;
    QSizeF drag; // in scene units
    QSizeF frame;
};

class MapToolSizes : public MapToolTest, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(MapToolSizes, ABoxUnderTheMinimumGivesTheDefaultMapAndOneUndoStep)
{
    const DragCase& c = GetParam();
    arm();
    const QPointF start(100, 120);
    // Mouse events take whole pixels: each scene length is multiplied by the zoom and cut to an
    // int, hence the tolerance of 2 below.
    const double scale = view->transform().m11();
    const QPoint from = on_scene(start);
    const QPoint to = from + QPoint(int(c.drag.width() * scale), int(c.drag.height() * scale));
    if (c.drag.isEmpty())
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, from);
    else
        drag(from, to);
    ASSERT_EQ(maps().size(), 1);
    MapObjectItem* map = maps().first();
    EXPECT_NEAR(map->bounding_rect().width(), c.frame.width(), 2.0);
    EXPECT_NEAR(map->bounding_rect().height(), c.frame.height(), 2.0);
    EXPECT_TRUE(!map->parentItem() || map->parentItem() == view->canvas_item())
        << "a map stands on the stage, never inside a page";
    EXPECT_FALSE(map->is_draft());
    // Absolute count, not a difference: it relies on the undo stack starting empty.
    ASSERT_EQ(commands(), 1);
    EXPECT_EQ(undo->stack()->text(0), QStringLiteral("Add Map"));
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_TRUE(matrix->is_selected(map->object_id()));
    const QVariantMap stored = section(map->object_id(), QStringLiteral("transform"));
    EXPECT_NEAR(stored.value(QStringLiteral("width")).toDouble(), c.frame.width(), 2.0) << "the frame is stored";
}

// One short side is enough to replace both: 300 by 100 becomes 640 by 460, while 250 by 160 is
// kept as drawn.
INSTANTIATE_TEST_SUITE_P(Table, MapToolSizes,
                         ::testing::Values(DragCase{"Click", QSizeF(), QSizeF(640, 460)},
                                           DragCase{"ThreeHundredByOneHundred", QSizeF(300, 100), QSizeF(640, 460)},
                                           DragCase{"TwoFiftyByOneSixty", QSizeF(250, 160), QSizeF(250, 160)}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(MapToolTest, ADragTowardTheTopLeftSpansFromTheReleaseToThePress)
{
    arm();
    const double scale = view->transform().m11();
    const QPoint from = on_scene(QPointF(400, 400));
    drag(from, from - QPoint(int(300 * scale), int(200 * scale)));
    ASSERT_EQ(maps().size(), 1);
    // Mapped to the scene because the item's own rectangle doesn't show its position; press (400,
    // 400) minus (300, 200) puts the top left at (100, 200).
    const QRectF frame = maps().first()->mapRectToScene(maps().first()->bounding_rect());
    EXPECT_NEAR(frame.left(), 100, 3);
    EXPECT_NEAR(frame.top(), 200, 3);
    EXPECT_NEAR(frame.right(), 400, 3);
}

TEST_F(MapToolTest, ARightPressCreatesNothing)
{
    arm();
    QTest::mouseClick(viewport(), Qt::RightButton, {}, free_spot());
    EXPECT_TRUE(maps().isEmpty());
    EXPECT_EQ(commands(), 0);
}

// The canvas holds mode changes while a gesture runs; what ends one from
// outside (Escape, a slide switch) is the tool's cancel.
TEST_F(MapToolTest, ACancelledDragDropsTheDraftAndRecordsNothing)
{
    arm();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, free_spot());
    QTest::mouseMove(viewport(), free_spot() + QPoint(200, 150));
    // The draft is already in the scene before any release.
    ASSERT_EQ(maps().size(), 1);
    // Read before the cancel, which destroys the item.
    const QString id = maps().first()->object_id();
    EXPECT_TRUE(controller->tool(ApplicationMode::Map)->cancel_drawing());
    QCoreApplication::processEvents();
    flush_deletes();
    EXPECT_TRUE(maps().isEmpty());
    EXPECT_FALSE(matrix->has_object(id)) << "the draft leaves no row";
    EXPECT_EQ(commands(), 0);
}

} // namespace
