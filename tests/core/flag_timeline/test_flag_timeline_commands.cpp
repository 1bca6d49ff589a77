/*
 * Checks that changes to a timeline's flags become undo steps and that undo and redo restore both
 * the items and their stored rows. Adds and moves are made on the timeline first and recorded
 * afterwards, a move with a snapshot taken before it; removals and text edits are carried out by
 * the record call itself. Flags are looked up by id after undo or redo, because a step may build a
 * new item.
 */
#include "canvas_item_fixture.h"
#include "flag_case_fixture.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_commands.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/services/flag_groups/flag_group_service.h"
#include "core/undo/undo_manager.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QUndoStack>

using namespace flag_undo;

#include <memory>

namespace {

class FlagUndoTest : public FlagCaseFixture
{
protected:
    void SetUp() override
    {
        FlagCaseFixture::SetUp();
        context().database_manager = db;
        group_service = std::make_unique<FlagGroupService>(db);
        undo = &history;
        undo->clear();
        context().undo_manager = undo;
        // The view decides whether history is kept: with an interactive one the changes are
        // recorded, with a read-only one they are not.
        view = std::make_unique<QGraphicsView>(&scene);
        t = make_canvas_item<FlagTimelineItem>(*group_service,
                                               options(QString::fromLatin1(FlagTimelineItem::ELEMENT_NAME)));
        scene.addItem(t);
        anchor = t->create_anchor_flag();
    }
    void TearDown() override
    {
        // The steps go first, while the timeline and the services are still there. Deferred
        // deletions are then run at once, so that no item outlives the view, the undo manager or
        // the database set in the context.
        undo->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.reset();
        context().undo_manager = nullptr;
        FlagCaseFixture::TearDown();
        // The timeline was built with a reference to this service, so it is released only after
        // the base class has torn down.
        group_service.reset();
        context().database_manager = nullptr;
    }

    // The case's flag groups, as the window holds them.
    std::unique_ptr<FlagGroupService> group_service;

    int entries() const { return undo->stack()->count(); }
    // index() points at the next step to redo, so the last one done is at index() - 1. With
    // nothing done, the stack gives an empty text.
    QString last_text() const { return undo->stack()->text(undo->stack()->index() - 1); }
    FlagItem* flag_with(const QString& id) const
    {
        for (FlagItem* f : t->flags())
            if (f->object_id() == id)
                return f;
        return nullptr;
    }
    bool stored(const QString& id) const { return rows->get_object(id).has_value(); }

    UndoManager history;
    UndoManager* undo = nullptr;
    std::unique_ptr<QGraphicsView> view;
    FlagTimelineItem* t = nullptr;
    FlagItem* anchor = nullptr;
};

} // namespace

TEST_F(FlagUndoTest, AnAddedFlagIsUndoneAndRedoneWithItsIdAndPlace)
{
    FlagItem* flag = t->add_flag_of_type(QStringLiteral("Banner"), 3.5);
    t->set_flag_placement(flag, t->axis_y() + 60); // below, slot 3
    flag->set_display_name(QStringLiteral("Call to 911"));
    // Taken after the type, place and name are set, so the comparison after redo covers all of
    // them and not just the id.
    const FlagSnapshot placed = capture_flag_state(*flag);
    ASSERT_EQ(record_flag_add(t, flag), flag);
    ASSERT_EQ(entries(), 1);
    EXPECT_EQ(last_text(), QStringLiteral("Add flag"));

    undo->undo();
    EXPECT_EQ(flag_with(placed.object_id), nullptr);
    EXPECT_FALSE(stored(placed.object_id));
    // Created after the undo, so that it counts only the signals of the redo.
    QSignalSpy changed(t, &FlagTimelineItem::flags_changed);
    undo->redo();
    FlagItem* back = flag_with(placed.object_id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(capture_flag_state(*back), placed);
    EXPECT_TRUE(stored(placed.object_id));
    EXPECT_GE(changed.count(), 1);
}

TEST_F(FlagUndoTest, ARemovedFlagComesBackAndTheAnchorIsNeverRemoved)
{
    FlagItem* flag = t->add_flag(8);
    // The id is copied now because the command removes the item, and the pointer must not be used
    // after that.
    const QString id = flag->object_id();
    ASSERT_TRUE(record_flag_remove(t, flag));
    EXPECT_EQ(last_text(), QStringLiteral("Remove flag"));
    EXPECT_EQ(flag_with(id), nullptr) << "the command removes it";
    undo->undo();
    ASSERT_NE(flag_with(id), nullptr);
    EXPECT_DOUBLE_EQ(flag_with(id)->content_x(), 8);
    undo->redo();
    EXPECT_EQ(flag_with(id), nullptr);

    const int before = entries();
    // The anchor and a null flag are refused, and a refusal must leave the history as it was.
    EXPECT_FALSE(record_flag_remove(t, anchor));
    EXPECT_FALSE(record_flag_remove(t, nullptr));
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(flag_with(anchor->object_id()), anchor);
}

TEST_F(FlagUndoTest, AMoveIsOneStepAndAMoveBackToTheStartIsNone)
{
    FlagItem* flag = t->add_flag(2);
    const FlagSnapshot before = capture_flag_state(*flag);
    t->set_flag_content_x(flag, 5);
    t->set_flag_content_x(flag, 2);
    // The current state is compared with the snapshot: 2 to 5 and back to 2 is no change, however
    // many moves lay between.
    EXPECT_FALSE(record_flag_move(t, flag, before)) << "ended where it began";
    EXPECT_EQ(entries(), 0);

    // Position and pole change separately but are recorded once, so a single undo has to restore
    // both.
    t->set_flag_content_x(flag, 9);
    t->set_flag_pole_position(flag, 4);
    ASSERT_TRUE(record_flag_move(t, flag, before));
    EXPECT_EQ(last_text(), QStringLiteral("Move flag"));
    undo->undo();
    EXPECT_DOUBLE_EQ(flag->content_x(), 2);
    EXPECT_EQ(flag->pole_position(), 1);
    undo->redo();
    EXPECT_DOUBLE_EQ(flag->content_x(), 9);
    EXPECT_EQ(flag->pole_position(), 4);
}

// Undoing the add destroys the item that the move was recorded on. The move step must therefore
// find its flag by id; a kept pointer would be invalid at the second redo.
TEST_F(FlagUndoTest, AMoveStepFindsAFlagRebuiltByAnotherStep)
{
    FlagItem* flag = t->add_flag(2);
    record_flag_add(t, flag);
    const FlagSnapshot before = capture_flag_state(*flag);
    t->set_flag_content_x(flag, 6);
    record_flag_move(t, flag, before);
    undo->undo(); // the move
    undo->undo(); // the add: the item goes
    undo->redo(); // a new item with the same id
    undo->redo(); // the move finds it by its id
    FlagItem* rebuilt = flag_with(before.object_id);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_DOUBLE_EQ(rebuilt->content_x(), 6);
}

TEST_F(FlagUndoTest, ATextEditIsOneStepUnlessTheTextIsTheSame)
{
    FlagItem* flag = t->add_flag(4);
    const FlagPartId header = FlagPartId::header();
    // Equal old and new texts are refused before a step is made.
    EXPECT_FALSE(record_flag_part_text(flag, header, QString(), QString()));
    EXPECT_EQ(entries(), 0);
    ASSERT_TRUE(record_flag_part_text(flag, header, QString(), QStringLiteral("Alarm")));
    EXPECT_EQ(last_text(), QStringLiteral("Edit flag text"));
    EXPECT_EQ(flag->display_name(), QStringLiteral("Alarm"));
    undo->undo();
    EXPECT_EQ(flag->display_name(), QString());
    // The undo has to reach the stored row too, not only the item on the timeline.
    EXPECT_EQ(section(flag->object_id(), QStringLiteral("flag"))
                  .value(QStringLiteral("flag_skeleton"))
                  .toMap()
                  .value(QStringLiteral("header_text"))
                  .toString(),
              QString());
}

TEST_F(FlagUndoTest, ATimelineShownOnlyReadOnlyTakesChangesWithoutHistory)
{
    view->setInteractive(false);
    FlagItem* flag = t->add_flag(3);
    record_flag_add(t, flag);
    const FlagSnapshot before = capture_flag_state(*flag);
    t->set_flag_content_x(flag, 7);
    record_flag_move(t, flag, before);
    const QString id = flag->object_id();
    // True means that the flag was removed, not that a step was recorded: the history stays empty
    // here.
    EXPECT_TRUE(record_flag_remove(t, flag));
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(flag_with(id), nullptr) << "the removal still takes effect";
}

TEST_F(FlagUndoTest, ARebuiltFlagInTheEditorShowsTheEditView)
{
    // The undo creates a new item, which has to take its edit view from the timeline's focus mode.
    t->set_focus_mode(true);
    FlagItem* flag = t->add_flag(5);
    const QString id = flag->object_id();
    ASSERT_TRUE(record_flag_remove(t, flag));
    undo->undo();
    ASSERT_NE(flag_with(id), nullptr);
    EXPECT_EQ(flag_with(id)->render_mode(), FlagRenderMode::Edit);
}
