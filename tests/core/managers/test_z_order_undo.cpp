/*
 * Checks that an arrange step run through ZOrderCommand becomes one entry on the undo stack, and
 * that undo and redo carry both the live stack and the stored z_index values with them. The undo
 * history is a singleton, so the fixture empties it around each test. Each test builds a slide of
 * known order, selects, runs a step and compares the live stack with the one read back from
 * storage.
 */
#include "registry_fixture.h"

#include "core/undo/undo_manager.h"
#include "core/undo/z_order_command.h"

#include <QUndoStack>

namespace {

class ZOrderUndo : public RegistryFixture
{
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        UndoManager::get_instance().clear();
    }
    void TearDown() override
    {
        // The commands were given the registry as a plain pointer, so the history is emptied
        // before the base fixture is torn down.
        UndoManager::get_instance().clear();
        RegistryFixture::TearDown();
    }

    void stack_of(const QStringList& ids)
    {
        for (const QString& id : ids)
            matrix->register_clone(id, rect_item(id));
        ASSERT_EQ(matrix->get_z_stack(), ids);
    }

    // The stack as the rows and the hierarchy sections store it.
    QStringList stored_stack(const QStringList& ids)
    {
        // Starts with one empty slot per id and puts each id at its stored z_index. Two ids
        // sharing an index leave a slot empty, so the caller's comparison fails; an index outside
        // the list is skipped instead of written past its end.
        QStringList out(ids.size());
        for (const QString& id : ids) {
            const int z = row(id)["z_index"].toInt();
            EXPECT_EQ(stored_metadata(id)["hierarchy"].toMap()["z_index"].toInt(), z) << id.toStdString();
            if (z >= 0 && z < out.size())
                out[z] = id;
        }
        return out;
    }
};

} // namespace

TEST_F(ZOrderUndo, EachStepUndoesAndRedoesAsOneStep)
{
    struct Case
    {
        const char* name;
        ZOrderStep step;
        QStringList selected;
        QStringList after;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"bring to front", ZOrderStep::BringToFront, {"A", "B"}, {"C", "D", "A", "B"}, "Bring to Front"},
        {"bring forward", ZOrderStep::BringForward, {"B"}, {"A", "C", "B", "D"}, "Bring Forward"},
        {"send backward", ZOrderStep::SendBackward, {"C"}, {"A", "C", "B", "D"}, "Send Backward"},
        {"send to back", ZOrderStep::SendToBack, {"D", "C"}, {"C", "D", "A", "B"}, "Send to Back"},
    };
    const QStringList before{"A", "B", "C", "D"};
    UndoManager& undo = UndoManager::get_instance();
    for (const Case& c : cases) {
        matrix->nuclear_purge();
        IDRegistry::clear();
        // Starts the count from zero, so that the one entry expected below is this case's own.
        undo.clear();
        for (const QString& id : before)
            store.delete_object(id);
        stack_of(before);
        matrix->set_selection(c.selected);

        ASSERT_TRUE(ZOrderCommand::run(matrix.get(), c.step)) << c.name;
        EXPECT_EQ(matrix->get_z_stack(), c.after) << c.name;
        EXPECT_EQ(undo.stack()->count(), 1) << c.name;
        EXPECT_EQ(undo.stack()->undoText(), QLatin1String(c.text)) << c.name;

        undo.undo();
        EXPECT_EQ(matrix->get_z_stack(), before) << c.name;
        EXPECT_EQ(stored_stack(before), before) << c.name << ": the rows are back as they were";

        undo.redo();
        EXPECT_EQ(matrix->get_z_stack(), c.after) << c.name;
        EXPECT_EQ(stored_stack(before), c.after) << c.name;
    }
}

TEST_F(ZOrderUndo, AStepThatMovesNothingIsNotRecorded)
{
    stack_of({"A", "B", "C"});
    matrix->set_selection({"C"});
    // C is at the front already, so neither forward step can change the stack: run answers false
    // and pushes nothing. The third run does the same for an empty selection.
    EXPECT_FALSE(ZOrderCommand::run(matrix.get(), ZOrderStep::BringToFront));
    EXPECT_FALSE(ZOrderCommand::run(matrix.get(), ZOrderStep::BringForward));
    matrix->clear_selection();
    EXPECT_FALSE(ZOrderCommand::run(matrix.get(), ZOrderStep::SendToBack));
    EXPECT_EQ(UndoManager::get_instance().stack()->count(), 0);
}

// An object drawn after the step is not in its record: the undo puts the
// others back around it and leaves it where it is.
TEST_F(ZOrderUndo, AnObjectAddedSinceKeepsItsPlace)
{
    stack_of({"A", "B", "C"});
    matrix->set_selection({"A"});
    ASSERT_TRUE(ZOrderCommand::run(matrix.get(), ZOrderStep::BringToFront));
    ASSERT_EQ(matrix->get_z_stack(), (QStringList{"B", "C", "A"}));
    // N lands on top at index 3, a place none of the three recorded objects held, so the undo can
    // put A, B and C back at 0 to 2 around it.
    matrix->register_clone("N", rect_item("N"));
    ASSERT_EQ(matrix->get_z_stack(), (QStringList{"B", "C", "A", "N"}));

    UndoManager::get_instance().undo();
    EXPECT_EQ(matrix->get_z_stack(), (QStringList{"A", "B", "C", "N"}));
    EXPECT_EQ(stored_stack({"A", "B", "C", "N"}), (QStringList{"A", "B", "C", "N"}));
}
