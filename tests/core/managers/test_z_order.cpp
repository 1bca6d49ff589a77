/*
 * Runs the arrange moves of MatrixSlideObjects against a stored case and checks the resulting
 * stack, the z_index stored for each object and which objects were written. A stack lists its ids
 * back first, so an id's index in it is the z_index expected in both its row and its hierarchy
 * section. The table test rebuilds the slide for each case; the other two look at the signals of a
 * move of two objects and at the predicate z_order::can_move.
 */
#include "case_fixture.h"

#include "core/managers/z_order_manager.h"

#include <QSignalSpy>

#include <functional>

// A real case file, the registry over it and the case document storing the
// places the z-order asks for (without edit requests: each move is stored
// with no step of its own, as a drawn callout brought to the front is).
class ZOrder : public CaseFixture
{
};

TEST_F(ZOrder, MovesRestackAndPersistOnlyWhatMoved)
{
    using Move = std::function<void(MatrixSlideObjects&)>;
    struct Case
    {
        const char* name;
        QStringList stack;
        // The order of this list carries no meaning: selecting B, then A and bringing them to the
        // front still gives C, A, B, as they stood in the stack.
        QStringList selected;
        Move move;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"step forward past the next unselected",
         {"A", "B", "C", "D"},
         {"B", "D"},
         [](MatrixSlideObjects& m) { m.move_selection_forward(); },
         {"A", "C", "B", "D"}},
        {"a run steps forward keeping its order",
         {"A", "B", "C"},
         {"A", "B"},
         [](MatrixSlideObjects& m) { m.move_selection_forward(); },
         {"C", "A", "B"}},
        {"everything selected cannot step",
         {"A", "B", "C"},
         {"A", "B", "C"},
         [](MatrixSlideObjects& m) { m.move_selection_forward(); },
         {"A", "B", "C"}},
        {"step backward",
         {"A", "B", "C", "D"},
         {"C"},
         [](MatrixSlideObjects& m) { m.move_selection_backward(); },
         {"A", "C", "B", "D"}},
        {"bring the selection to the front",
         {"A", "B", "C"},
         {"B", "A"},
         [](MatrixSlideObjects& m) { m.bring_selection_to_front(); },
         {"C", "A", "B"}},
        {"send the selection to the back",
         {"A", "B", "C"},
         {"C", "B"},
         [](MatrixSlideObjects& m) { m.send_selection_to_back(); },
         {"B", "C", "A"}},
        {"bring one object to the front",
         {"A", "B", "C"},
         {},
         [](MatrixSlideObjects& m) { m.bring_to_front("A"); },
         {"B", "C", "A"}},
        {"an unknown id changes nothing",
         {"A", "B", "C"},
         {},
         [](MatrixSlideObjects& m) { m.bring_to_front("Z"); },
         {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        // The cases reuse the same ids, so the registry, the id list and the stored rows of the
        // coming stack are emptied first; the assertion on the starting stack relies on it.
        matrix->nuclear_purge();
        matrix->ids().clear();
        for (const QString& id : c.stack) {
            db->objects().delete_object(id);
            add_rect(id);
        }
        ASSERT_EQ(matrix->get_z_stack(), c.stack) << c.name;
        matrix->set_selection(c.selected);
        const int steps = undo->stack()->count();

        QStringList written;
        // Ends the connection with each iteration. It is declared after the list the lambda
        // appends to and so destroyed before it, which keeps a later case from writing into a dead
        // list.
        QObject context;
        QObject::connect(&document, &CaseDocument::object_changed, &context,
                         [&](const QString& id, ChangedFlags) { written.append(id); });
        QSignalSpy stacks(matrix.get(), &MatrixSlideObjects::z_stack_changed);
        c.move(*matrix);
        EXPECT_EQ(matrix->get_z_stack(), c.expected) << c.name;

        QStringList moved;
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            const QString& id = c.expected.at(i);
            ASSERT_TRUE(row(id).has_value()) << c.name << " " << id.toStdString();
            EXPECT_EQ(row(id)->value("z_index").toInt(), i) << c.name << " " << id.toStdString();
            EXPECT_EQ(stored_section(id, "hierarchy").value("z_index").toInt(), i) << c.name;
            // An object counts as moved when its index changed. From A, B, C, D to A, C, B, D that
            // is B and C; A and D must not be written.
            if (c.stack.indexOf(id) != i)
                moved.append(id);
        }
        // An object may be announced more than once and in any order, so duplicates go and both
        // lists are sorted before they are compared.
        written.removeDuplicates();
        written.sort();
        moved.sort();
        EXPECT_EQ(written, moved) << c.name << ": only moved objects are written";
        EXPECT_EQ(undo->stack()->count(), steps) << c.name << ": no step of its own";
        if (moved.isEmpty()) {
            EXPECT_EQ(stacks.count(), 0) << c.name << ": nothing moved, nothing announced";
        }
    }
}

TEST_F(ZOrder, AnnouncesTheStackAfterEachResync)
{
    for (const char* id : {"A", "B", "C"})
        add_rect(QString::fromLatin1(id));
    matrix->set_selection({"A", "B"});
    QSignalSpy stacks(matrix.get(), &MatrixSlideObjects::z_stack_changed);
    matrix->bring_selection_to_front();
    ASSERT_EQ(stacks.count(), 2) << "one resync per single move";
    // The first signal was sent between the two single moves, so only the last one carries the
    // finished stack.
    EXPECT_EQ(stacks.last()[0].toStringList(), (QStringList{"C", "A", "B"}));
}

// Whether an arrange step moves anything, for a stack listed back first.
TEST(ZOrderCanMove, AStepMovesOnlyPastAnUnselectedNeighbour)
{
    struct Case
    {
        QStringList stack;
        QStringList selected;
        // Expected answer for a step to the front: true when some selected object has an
        // unselected one in front of it.
        bool front;
        // The same for a step to the back, looking at unselected objects behind a selected one.
        bool back;
    };
    const std::vector<Case> cases{
        {{"a"}, {"a"}, false, false}, // alone on its slide
        {{"a", "b", "c"}, {"c"}, false, true}, // in front already
        {{"a", "b", "c"}, {"a"}, true, false}, // at the back already
        {{"a", "b", "c"}, {"b"}, true, true}, // between two
        {{"a", "b", "c"}, {"b", "c"}, false, true}, // the front two together
        {{"a", "b", "c"}, {"a", "c"}, true, true}, // one gap between them
        {{"a", "b"}, {}, false, false}, // nothing selected
    };
    for (const Case& c : cases) {
        // can_move learns the selection through a predicate. With a and c selected out of a, b, c,
        // the unselected b lets a go forward and c go back, so both answers are true.
        const auto selected = [&](const QString& id) { return c.selected.contains(id); };
        EXPECT_EQ(z_order::can_move(c.stack, selected, true), c.front)
            << c.stack.join(',').toStdString() << " / " << c.selected.join(',').toStdString();
        EXPECT_EQ(z_order::can_move(c.stack, selected, false), c.back)
            << c.stack.join(',').toStdString() << " / " << c.selected.join(',').toStdString();
    }
}
