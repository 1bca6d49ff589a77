/*
 * Draws flag timelines with real mouse events on a view and checks the item on the stage, its row,
 * its stored transform and the undo stack. The tests arm the tool, click or drag, and then compare
 * the live items from the scene with the rows, since a drawing has to exist or vanish in both. The
 * fixture moves the page out of the way first, so the events land on the bare stage.
 */
#include "tool_rig.h"

#include "core/flag_timeline/flag_timeline_item.h"
#include "core/image_tools/tools/flag_timeline_tool.h"
#include "core/services/flag_groups/flag_group_service.h"

#include <memory>

namespace {

// Adds to the rig what the timeline tool needs: a flag group service and the database in the
// shared context. The tool gets a plain pointer to the service, and the fixture stays its owner.
class FlagTimelineToolTest : public ToolRig
{
protected:
    void SetUp() override
    {
        // Comes first, because db, controller and page used below are set up by the rig.
        ToolRig::SetUp();
        context().database_manager = db;
        group_service = std::make_unique<FlagGroupService>(db);
        if (auto* tool = qobject_cast<FlagTimelineTool*>(controller->tool(ApplicationMode::FlagTimeline)))
            tool->set_flag_groups(group_service.get());
        // Away from the page: timelines stand on the stage.
        page->setPos(3000, 3000);
    }
    void TearDown() override
    {
        // The rig goes down before the service, as its tool still holds the pointer to it. The
        // context lets go of the database last.
        ToolRig::TearDown();
        group_service.reset();
        context().database_manager = nullptr;
    }

    // The case's flag groups, as the window holds them.
    std::unique_ptr<FlagGroupService> group_service;

    // Needed before every drawing, because placing a timeline puts the mode back to Select.
    void arm() { modes->set_mode(ApplicationMode::FlagTimeline); }

    // Finds the live items by type. The scene returns them in stacking order, so a position in
    // this list does not tell which was drawn last.
    QList<FlagTimelineItem*> timelines() const
    {
        QList<FlagTimelineItem*> found;
        for (QGraphicsItem* item : scene.items())
            if (auto* t = dynamic_cast<FlagTimelineItem*>(item))
                found.append(t);
        return found;
    }
    QStringList timeline_rows() const
    {
        QStringList ids;
        for (const QVariantMap& r : rows->get_all_objects())
            if (r.value(QStringLiteral("object_type")).toString() == QLatin1String(FlagTimelineItem::ELEMENT_NAME))
                ids.append(r.value(QStringLiteral("object_id")).toString());
        return ids;
    }
    // Reads the row from the case file and not from the item, so a size that was never saved would
    // show up here.
    QVariantMap stored_transform(const QString& id) const
    {
        return IDRegistry::metadata_from_json(file_row(id).value(QStringLiteral("metadata_json")))
            .toMap()
            .value(QStringLiteral("transform"))
            .toMap();
    }
};

} // namespace

TEST_F(FlagTimelineToolTest, ABareClickPlacesADefaultTimelineAtThePointAsOneStep)
{
    ASSERT_NE(qobject_cast<FlagTimelineTool*>(controller->tool(ApplicationMode::FlagTimeline)), nullptr);
    arm();
    const int before = commands();
    const QPointF at(120, 80);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on_scene(at));
    QCoreApplication::processEvents();

    // Stops the test if there is no timeline, since front() on an empty list is undefined.
    ASSERT_EQ(timelines().size(), 1);
    FlagTimelineItem* t = timelines().front();
    EXPECT_EQ(t->frame(), QRectF(0, 0, 600, 340));
    EXPECT_NEAR(t->scenePos().x(), at.x(), 1.0);
    EXPECT_NEAR(t->scenePos().y(), at.y(), 1.0);
    EXPECT_FALSE(t->is_draft());
    EXPECT_EQ(t->parentItem(), nullptr) << "a stage object";
    EXPECT_EQ(commands(), before + 1);
    // The stack's index counts the steps in effect, so the last one done is at index - 1.
    EXPECT_EQ(undo->stack()->text(undo->stack()->index() - 1), QStringLiteral("Add Flag Timeline"));
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_DOUBLE_EQ(stored_transform(t->object_id()).value(QStringLiteral("width")).toDouble(), 600);

    undo->undo();
    QCoreApplication::processEvents();
    EXPECT_TRUE(timeline_rows().isEmpty()) << "undo removes it from the case";
    undo->redo();
    QCoreApplication::processEvents();
    EXPECT_EQ(timeline_rows().size(), 1);
}

// A drag that is too small in one direction gets the default size in both: 800 by 100 becomes 600
// by 340, not 800 by 340.
TEST_F(FlagTimelineToolTest, DraggedBoxesKeepTheirSizeUnlessTooSmallInEitherDirection)
{
    struct Case
    {
        const char* name;
        QSizeF drag;
        QSizeF frame;
    };
    const Case cases[] = {
        {"large enough", {900, 400}, {900, 400}},
        {"too low", {800, 100}, {600, 340}},
        {"too narrow", {200, 500}, {600, 340}},
    };
    QPointF at(100, 100);
    for (const Case& c : cases) {
        arm();
        drag(on_scene(at), on_scene(at + QPointF(c.drag.width(), c.drag.height())));
        // Takes the last row as the newest. With no rows the index is -1, value() gives an empty
        // string and the ASSERT below fails instead of reading out of range.
        const QString id = timeline_rows().value(timeline_rows().size() - 1);
        FlagTimelineItem* t = nullptr;
        for (FlagTimelineItem* each : timelines())
            if (each->object_id() == id)
                t = each;
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_NEAR(t->frame().width(), c.frame.width(), 2.0) << c.name;
        EXPECT_NEAR(t->frame().height(), c.frame.height(), 2.0) << c.name;
        EXPECT_NEAR(t->scenePos().x(), at.x(), 1.0) << c.name << ": the top-left corner stays";
        EXPECT_NEAR(stored_transform(id).value(QStringLiteral("width")).toDouble(), c.frame.width(), 2.0) << c.name;
        // Moves well below the tallest frame, so the next press lands on empty stage and not on
        // the timeline just drawn.
        at += QPointF(0, 1200);
    }
    // 900 wide shows 840 / 45 days of space: the 12-day range does not fill it.
    FlagTimelineItem* wide = nullptr;
    // Picks the first case: it is 900 wide, while the other two fell back to 600.
    for (FlagTimelineItem* each : timelines())
        if (each->frame().width() > 800)
            wide = each;
    ASSERT_NE(wide, nullptr);
    // 840 / 45 is about 18.7 days, more than the 12 in the range, and the scale still stays at 45
    // with no pan.
    EXPECT_DOUBLE_EQ(wide->viewport().content_scale(), 45);
    EXPECT_DOUBLE_EQ(wide->viewport().pan_offset(), 0);
}

TEST_F(FlagTimelineToolTest, ACancelledDrawingLeavesNothingBehind)
{
    arm();
    const int before = commands();
    // Press and move are sent one by one, so the test can stop in the middle of the drawing.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, on_scene(QPointF(100, 100)));
    QTest::mouseMove(viewport(), on_scene(QPointF(500, 400)));
    ASSERT_EQ(timeline_rows().size(), 1) << "the draft has its row while it is drawn";
    ASSERT_TRUE(controller->tool(ApplicationMode::FlagTimeline)->cancel_drawing());
    // The button still comes up after the cancel, and this late release must not place a timeline.
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, on_scene(QPointF(500, 400)));
    QCoreApplication::processEvents();
    // Carries out pending deletions, so that a draft waiting to be deleted is not counted on the
    // scene.
    flush_deletes();
    EXPECT_TRUE(timelines().isEmpty());
    EXPECT_TRUE(timeline_rows().isEmpty());
    EXPECT_EQ(commands(), before);
}
