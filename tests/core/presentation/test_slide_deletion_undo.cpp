/*
 * Deletes a slide through an undo command and checks that undo brings it back whole, with its
 * place among the slides, its objects, its thumbnail, title and viewport. The command works
 * through the manager, which removes the slide and later announces its return. Undo is also tried
 * after another case has been opened, when the saved rows no longer belong to the open file.
 */
#include "presentation_fixture.h"

#include "core/presentation/delete_slide_command.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"
#include "core/undo/undo_manager.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

class SlideDeletionUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        history.clear();
        a = f.add_stored_slide("d1", "Opening");
        b = f.add_stored_slide("d1", "Middle");
        c = f.add_stored_slide("d2");
        f.add_object("obj_a", b->id);
        f.add_object("obj_b", b->id);
        f.add_object("obj_other", c->id);
        // obj_other belongs to c but is also placed on b. Deleting b has to take this placement
        // away and leave the object itself on c.
        f.db().objects().upsert_placement("obj_other", b->id, {{"rel_x", 0.5}});
        f.db().slides().save_slide_thumbnail(b->id, QByteArray("\x89PNG-bytes"));
        b->state.zoom = 1.25;
        // The zoom was changed in the model alone, so the row is saved again to hold it. Order 1
        // keeps b between a and c.
        f.db().slides().save_slide(b->id, slide_rows_record(b, 1));
    }
    void TearDown() override { history.clear(); }

    static SlideRecord slide_rows_record(const SlidePtr& s, qint64 order)
    {
        SlideRecord r;
        r.deck_id = s->deck_id;
        r.title = s->title;
        r.slide_order = order;
        r.state_json = s->state.to_json_text();
        return r;
    }

    // Declared before history and so destroyed after it: the commands on the stack were given a
    // pointer to this fixture's manager.
    PresentationFixture f;
    SlidePtr a, b, c;
    UndoManager history;
};

} // namespace

TEST_F(SlideDeletionUndo, UndoBringsBackRowsAndPlace)
{
    UndoManager& undo = history;
    QSignalSpy restored(&f.manager(), &PresentationManager::slide_restored);
    // The push itself carries out the deletion, so no separate call to the manager is needed.
    undo.push(new DeleteSlideCommand(&f.manager(), b->id));
    EXPECT_EQ(f.manager().slides(), (QList<SlidePtr>{a, c}));
    EXPECT_TRUE(f.stored_object_ids(b->id).isEmpty());
    EXPECT_FALSE(f.db().objects().get_placement("obj_other", b->id).has_value());
    EXPECT_EQ(undo.stack()->undoText(), "Delete slide");

    undo.undo();
    ASSERT_EQ(restored.count(), 1);
    EXPECT_EQ(f.manager().slides(), (QList<SlidePtr>{a, b, c}));
    f.reopen();
    EXPECT_EQ(f.stored_slide_ids(), (QStringList{a->id, b->id, c->id}));
    QStringList objects = f.stored_object_ids(b->id);
    objects.sort();
    EXPECT_EQ(objects, (QStringList{"obj_a", "obj_b"}));
    const auto row = f.db().objects().get_object("obj_a");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("metadata_json").toString(), R"({"label":"A"})");
    EXPECT_DOUBLE_EQ(row->value("rel_x").toDouble(), 0.25);
    EXPECT_TRUE(f.db().objects().get_placement("obj_other", b->id).has_value());
    EXPECT_EQ(f.db().slides().get_slide_thumbnail(b->id), QByteArray("\x89PNG-bytes"));
    const QVariantMap slide_row = f.db().slides().get_ordered_slides().at(1).toMap();
    EXPECT_EQ(slide_row.value("title").toString(), "Middle");
    EXPECT_EQ(CanvasStateNode::from_json_text(slide_row.value("state_json").toString()).zoom, 1.25);

    undo.redo();
    f.reopen();
    EXPECT_EQ(f.stored_slide_ids(), (QStringList{a->id, c->id}));
    EXPECT_TRUE(f.stored_object_ids(b->id).isEmpty());
    EXPECT_EQ(f.stored_object_ids(c->id), QStringList{"obj_other"});
}

TEST_F(SlideDeletionUndo, UnknownSlideLeavesNoCommand)
{
    UndoManager& undo = history;
    undo.push(new DeleteSlideCommand(&f.manager(), "slide_unknown"));
    // A command kept here would give the user an undo step that does nothing.
    EXPECT_EQ(undo.stack()->count(), 0);
    EXPECT_EQ(f.manager().slides().size(), 3);
}

TEST_F(SlideDeletionUndo, UndoAfterTheCaseChangedWritesNothing)
{
    UndoManager& undo = history;
    undo.push(new DeleteSlideCommand(&f.manager(), b->id));
    const QString other = f.db().create_case_project("Other", QFileInfo(f.case_path()).dir().absolutePath() + "/..");
    f.db().open_project(other);
    QSignalSpy restored(&f.manager(), &PresentationManager::slide_restored);
    // The saved rows came from the first case. Writing them now would put a foreign slide into the
    // case that is open.
    undo.undo();
    EXPECT_EQ(restored.count(), 0);
    EXPECT_TRUE(f.stored_slide_ids().isEmpty());
    EXPECT_TRUE(f.stored_object_ids(b->id).isEmpty());
    EXPECT_EQ(f.manager().get_slide(b->id), nullptr);
}
