/*
 * Drives the add, delete, move, resize, rename and replace steps through the undo stack and checks
 * three places after them: the item on the scene, its row in the case file, and the selection. A
 * push runs the step's redo at once, so the tests set up and snapshot the old state first and
 * check the new state straight after the push. The later tests turn to ownership. An item off the
 * scene is held by the step that removed it, and QPointers show when dropping that step frees it.
 */
#include "case_fixture.h"

#include "core/undo/add_item_command.h"
#include "core/undo/delete_item_command.h"
#include "core/undo/item_command_steps.h"
#include "core/undo/move_item_command.h"
#include "core/undo/replace_item_command.h"
#include "core/undo/resize_item_command.h"

#include <QGraphicsView>
#include <QSignalSpy>

using item_command_steps::current_name;
using item_command_steps::is_renamable;

class ItemCommands : public CaseFixture
{
};

TEST_F(ItemCommands, AddOfADrawnItemSelectsItAndUndoRedoRemovesAndRestoresItsRow)
{
    EditablePage* page = add_page(QStringLiteral("pdf_1"));
    EditableRect* box = add_rect(QStringLiteral("box_1"), QRectF(0, 0, 50, 20), page);
    // Counted after add_rect has already put the box under the page, so an unchanged total after
    // the push shows that the command left an item with a scene where it was.
    const qsizetype items_before = scene.items().size();
    QSignalSpy pushed(undo, &UndoManager::command_pushed);

    undo->push(new AddItemCommand({box}, &scene, selection.get(), QStringLiteral("Add Highlight Box")));

    EXPECT_EQ(scene.items().size(), items_before) << "a drawn item is not added a second time";
    ASSERT_EQ(pushed.count(), 1);
    EXPECT_EQ(pushed.first().first().toString(), QStringLiteral("Add Highlight Box"));
    // The selection is checked twice, as items in the selection manager and as ids in the
    // registry, because the step has to bring both into line. The batch flag must also be down
    // again, or the registry would still count as in the middle of an update.
    EXPECT_EQ(selection->get_selected_items(), QList<CanvasObjectItem*>{box});
    EXPECT_EQ(matrix->get_selection(), QStringList{QStringLiteral("box_1")});
    EXPECT_FALSE(matrix->is_batch_updating());

    undo->undo();
    EXPECT_EQ(box->scene(), nullptr);
    EXPECT_FALSE(row(QStringLiteral("box_1")).has_value());
    EXPECT_TRUE(selection->get_selected_items().isEmpty());

    undo->redo();
    EXPECT_EQ(box->parentItem(), page) << "redo puts it back under the same parent";
    ASSERT_TRUE(row(QStringLiteral("box_1")).has_value());
    // The row was gone after the undo, so this one was written by the redo, and its parent_id has
    // to follow the item's parent on the scene.
    EXPECT_EQ(row(QStringLiteral("box_1"))->value(QStringLiteral("parent_id")).toString(), QStringLiteral("pdf_1"));
    EXPECT_TRUE(selection->is_selected(box));
    EXPECT_GE(page->page_syncs, 1) << "the page's annotations are saved after each step";
}

TEST_F(ItemCommands, DeleteThenUndoRevivesTheItemWithItsRowAndPlacements)
{
    EditablePage* page = add_page(QStringLiteral("pdf_1"));
    EditableRect* note = add_rect(QStringLiteral("note_1"), QRectF(0, 0, 30, 30), page);
    note->setPos(40, 50);
    ASSERT_TRUE(matrix->update_metadata(QStringLiteral("note_1"), MetadataSection::Identity,
                                        QVariantMap{{QStringLiteral("user_name"), QStringLiteral("Key line")}}));
    ASSERT_TRUE(matrix->update_metadata(QStringLiteral("note_1"), MetadataSection::Source,
                                        QVariantMap{{QStringLiteral("ocr_words"), 12}}));
    // The current slide is slide_a, so this gives the object a second home on slide_b. That
    // placement is what keeps the row alive through the first delete below.
    ASSERT_TRUE(
        rows->upsert_placement(QStringLiteral("note_1"), QStringLiteral("slide_b"), {{QStringLiteral("rel_x"), 5.0}})
            .ok());
    // Taken after the position, name, source data and placement are set, since the undo is
    // compared with this copy column by column.
    const QVariantMap before = *row(QStringLiteral("note_1"));
    const int syncs_before = page->page_syncs;

    undo->push(new DeleteItemCommand({note}, &scene, selection.get()));
    EXPECT_EQ(note->scene(), nullptr);
    // The last master hands its home to the placement on the other slide.
    ASSERT_TRUE(row(QStringLiteral("note_1")).has_value());
    EXPECT_EQ(row(QStringLiteral("note_1"))->value(QStringLiteral("slide_id")).toString(), QStringLiteral("slide_b"));
    // The placement has turned into the row's own slide, so it may not remain as a placement as
    // well. The undo has to reverse both halves: the row returns to its former slide and the
    // placement count goes back to 1.
    EXPECT_TRUE(rows->get_placements_for_object(QStringLiteral("note_1")).isEmpty());
    EXPECT_GT(page->page_syncs, syncs_before);

    // Drops what earlier parent changes recorded, so the single entry expected below belongs to
    // the undo alone.
    note->reparenting_seen.clear();
    undo->undo();
    ASSERT_EQ(note->parentItem(), page);
    EXPECT_EQ(note->reparenting_seen, QList<bool>{true}) << "the re-attachment is not a user re-parenting";
    EXPECT_FALSE(note->is_reparenting());
    ASSERT_TRUE(row(QStringLiteral("note_1")).has_value());
    const QVariantMap after = *row(QStringLiteral("note_1"));
    // Going through the list of writable columns rather than naming a few means that a column
    // added to that list is covered here too.
    for (const QString& column : OBJECT_WRITABLE_COLUMNS)
        EXPECT_TRUE(row_values_equal(before.value(column), after.value(column))) << column.toStdString();
    EXPECT_EQ(current_name(QStringLiteral("note_1")), QStringLiteral("Key line"));
    EXPECT_EQ(rows->get_placements_for_object(QStringLiteral("note_1")).size(), 1);
    EXPECT_TRUE(matrix->get_controller(QStringLiteral("note_1"))->contains(note));
    EXPECT_TRUE(selection->is_selected(note));

    // Without the placement the delete takes the row.
    ASSERT_TRUE(rows->delete_placement(QStringLiteral("note_1"), QStringLiteral("slide_b")).ok());
    // The same command now takes the other path. With no placement left the row is deleted
    // outright, so the undo has to write it anew from what the command kept, including the name
    // and the ocr_words value of 12.
    undo->redo();
    EXPECT_EQ(note->scene(), nullptr);
    EXPECT_FALSE(row(QStringLiteral("note_1")).has_value());
    undo->undo();
    EXPECT_EQ(current_name(QStringLiteral("note_1")), QStringLiteral("Key line"));
    EXPECT_EQ(stored_section(QStringLiteral("note_1"), QStringLiteral("source")).value("ocr_words").toInt(), 12);
}

TEST_F(ItemCommands, DeletingAMapTakesItsChildrenFirstAndNeverAnAnchorFlag)
{
    EditableRect* map = add_rect(QStringLiteral("map_1"), QRectF(0, 0, 300, 200));
    map->is_map = true;
    EditableRect* marker = add_rect(QStringLiteral("marker_1"), QRectF(0, 0, 10, 10), map);
    EditableRect* anchor = add_rect(QStringLiteral("flag_1"), QRectF(0, 0, 10, 10));
    anchor->is_anchor = true;
    EditableRect* other = add_rect(QStringLiteral("box_1"));

    auto* command = new DeleteItemCommand({other, anchor, map}, &scene, selection.get());
    // The given order was box, flag, map. The command lists the map first and then the box, leaves
    // the flag out, and appends the marker, which was not passed in but found under the map.
    EXPECT_EQ(command->items(), (QList<QGraphicsObject*>{map, other, marker}));
    undo->push(command);

    EXPECT_EQ(anchor->scene(), &scene);
    EXPECT_TRUE(row(QStringLiteral("flag_1")).has_value());
    for (const char* id : {"map_1", "marker_1", "box_1"})
        EXPECT_FALSE(row(QString::fromLatin1(id)).has_value()) << id;

    undo->undo();
    EXPECT_EQ(map->scene(), &scene);
    EXPECT_EQ(marker->parentItem(), map);
    for (const char* id : {"map_1", "marker_1", "box_1"})
        EXPECT_TRUE(row(QString::fromLatin1(id)).has_value()) << id;
    // The marker's row has to name the map again; being its child on the scene is not enough, as
    // the stored parent is a separate value.
    EXPECT_EQ(row(QStringLiteral("marker_1"))->value(QStringLiteral("parent_id")).toString(), QStringLiteral("map_1"));
    // Three items are selected although two of the accepted ones were passed in, because the
    // marker counts as a restored item of its own.
    EXPECT_EQ(selection->get_selected_items().size(), 3);
}

TEST_F(ItemCommands, MoveStepsAndTheStoredTransformFollowEachStepAcrossAReopen)
{
    EditableRect* box = add_rect(QStringLiteral("box_1"));
    box->setPos(10, 20);
    // Gives the bypass a known starting value, so the check after the push shows it was put back
    // and not left raised.
    box->set_bypass_focus_lock(false);
    auto* command = new MoveItemCommand({box}, {QPointF(10, 20)}, {QPointF(110, 70)});

    undo->push(command);
    EXPECT_EQ(box->pos(), QPointF(110, 70));
    EXPECT_DOUBLE_EQ(stored_section(QStringLiteral("box_1"), QStringLiteral("transform")).value("x").toDouble(), 110);
    EXPECT_FALSE(box->bypass_focus_lock()) << "the bypass is held only for the step";

    undo->undo();
    EXPECT_EQ(box->pos(), QPointF(10, 20));
    // Closing and opening the file makes the reads below come from what was stored by the undo,
    // not from a change still pending in the session.
    reopen();
    const QVariantMap transform = stored_section(QStringLiteral("box_1"), QStringLiteral("transform"));
    EXPECT_DOUBLE_EQ(transform.value("x").toDouble(), 10);
    EXPECT_DOUBLE_EQ(transform.value("y").toDouble(), 20);
    // The x position is kept twice, in the transform section of the metadata and in the rel_x
    // column. Both must read 10 after the undo, or the two would disagree about where the item is.
    EXPECT_DOUBLE_EQ(row(QStringLiteral("box_1"))->value(QStringLiteral("rel_x")).toDouble(), 10);

    undo->redo();
    EXPECT_EQ(box->pos(), QPointF(110, 70));
    // A snap on release moved the item after the push: redo keeps the final place.
    box->setPos(120, 80);
    // Replaces the recorded target (110, 70) with the item's present place (120, 80) and leaves
    // the old position alone. The undo therefore still goes to (10, 20), and the redo lands on
    // (120, 80). The pointer is still good here because the stack owns the command and nothing has
    // been pushed over it.
    command->recapture_new_positions();
    undo->undo();
    undo->redo();
    EXPECT_EQ(box->pos(), QPointF(120, 80));
}

TEST_F(ItemCommands, MovePairsRunToTheShorterList)
{
    EditableRect* a = add_rect(QStringLiteral("a_1"));
    EditableRect* b = add_rect(QStringLiteral("b_1"));
    // Two items but one old and one new position: the pair for the first item is applied and the
    // second item stays at (0, 0), with no read past the end of the lists.
    undo->push(new MoveItemCommand({a, b}, {QPointF(0, 0)}, {QPointF(5, 5)}));
    EXPECT_EQ(a->pos(), QPointF(5, 5));
    EXPECT_EQ(b->pos(), QPointF(0, 0));
}

TEST_F(ItemCommands, ResizeAppliesRectanglesAndLinesBothWays)
{
    EditableRect* box = add_rect(QStringLiteral("box_1"), QRectF(0, 0, 60, 40));
    auto* line = new EditableLine(QStringLiteral("line_1"), QLineF(0, 0, 10, 0));
    scene.addItem(line);
    matrix->register_clone(QStringLiteral("line_1"), line);

    // Both old states are read before the push, because the push already applies the new ones. A
    // state holds a rectangle or a line together with the position, so one command can carry both
    // kinds of item.
    const ResizeState box_old = ResizeState::of(box);
    const ResizeState box_new{QRectF(0, 0, 120, 90), QPointF(5, 6)};
    const ResizeState line_old = ResizeState::of(line);
    const ResizeState line_new{QLineF(0, 0, 40, 30), QPointF(1, 2)};
    undo->push(new ResizeItemCommand({box, line}, {box_old, line_old}, {box_new, line_new}));

    EXPECT_EQ(ResizeState::of(box), box_new);
    EXPECT_EQ(ResizeState::of(line), line_new);
    EXPECT_DOUBLE_EQ(stored_section(QStringLiteral("box_1"), QStringLiteral("transform")).value("width").toDouble(),
                     120);
    // The stored x is the item's position, 1, and not a coordinate of the line itself, which
    // starts at 0.
    EXPECT_DOUBLE_EQ(stored_section(QStringLiteral("line_1"), QStringLiteral("transform")).value("x").toDouble(), 1);
    EXPECT_FALSE(box->is_interacting()) << "the interacting flag is restored";
    EXPECT_GT(box->last_interaction_time(), 0) << "the grace window against stale stored geometry opens";

    undo->undo();
    EXPECT_EQ(ResizeState::of(box), box_old);
    EXPECT_EQ(ResizeState::of(line), line_old);
    // The stored width follows the undo from 120 back to 60, so the file and the item agree after
    // a step in either direction.
    EXPECT_DOUBLE_EQ(stored_section(QStringLiteral("box_1"), QStringLiteral("transform")).value("width").toDouble(),
                     60);

    undo->redo();
    EXPECT_EQ(ResizeState::of(box), box_new);
}

TEST_F(ItemCommands, ARenameAskedOfTheDocumentStoresTrimmedNamesAndEachCommitIsOneStep)
{
    add_rect(QStringLiteral("box_1"));
    ASSERT_TRUE(row(QStringLiteral("box_1")).has_value());
    struct Step
    {
        QString typed;
        QString stored;
    };
    // The first entry has blanks to trim. The last is an empty name, which is a valid rename: it
    // is stored as an empty user_name, and the key stays in the identity section.
    const QList<Step> steps = {{QStringLiteral("  Exhibit A  "), QStringLiteral("Exhibit A")},
                               {QStringLiteral("Exhibit B"), QStringLiteral("Exhibit B")},
                               {QString(), QString()}};
    for (const Step& step : steps) {
        EXPECT_TRUE(document.rename_object(QStringLiteral("box_1"), step.typed));
        EXPECT_EQ(current_name(QStringLiteral("box_1")), step.stored);
        EXPECT_EQ(document.stored_name(QStringLiteral("box_1")), step.stored);
        EXPECT_TRUE(stored_section(QStringLiteral("box_1"), QStringLiteral("identity")).contains("user_name"));
    }
    EXPECT_EQ(undo->stack()->count(), 3) << "consecutive renames never merge";
    // The three steps run empty to A, A to B, and B to empty. Undoing them gives B, A and empty in
    // turn, and one redo leads back to A.
    undo->undo();
    EXPECT_EQ(current_name(QStringLiteral("box_1")), QStringLiteral("Exhibit B"));
    undo->undo();
    EXPECT_EQ(current_name(QStringLiteral("box_1")), QStringLiteral("Exhibit A"));
    undo->undo();
    EXPECT_EQ(current_name(QStringLiteral("box_1")), QString());
    undo->redo();
    EXPECT_EQ(current_name(QStringLiteral("box_1")), QStringLiteral("Exhibit A"));

    // Nothing to rename: the name it has, no id, or an object without a row.
    const int steps_before = undo->stack()->count();
    // The blank is trimmed before comparing, so this equals the present name and is refused. Two
    // undone steps are still waiting for redo here; a push would discard them and bring the count
    // from 3 to 2, which the unchanged count rules out.
    EXPECT_FALSE(document.rename_object(QStringLiteral("box_1"), QStringLiteral(" Exhibit A")));
    EXPECT_FALSE(document.rename_object(QString(), QStringLiteral("x")));
    EXPECT_FALSE(document.rename_object(QStringLiteral("ghost_1"), QStringLiteral("x")));
    EXPECT_EQ(undo->stack()->count(), steps_before);
    // Asking for the name of an object without a row gives an empty string, the same answer as for
    // an object that has no name.
    EXPECT_EQ(current_name(QStringLiteral("ghost_1")), QString());
}

TEST_F(ItemCommands, RenamableItems)
{
    struct Case
    {
        const char* name;
        std::function<void(EditableRect*)> setup;
        bool renamable;
    };
    const QList<Case> cases = {
        {"plain", [](EditableRect*) {}, true},
        {"no id", [](EditableRect* r) { r->set_object_id(QString()); }, false},
        {"flag legend", [](EditableRect* r) { r->is_flag_legend = true; }, false},
        {"flag timeline", [](EditableRect* r) { r->is_flag_timeline = true; }, false},
        {"flag", [](EditableRect* r) { r->is_flag = true; }, false},
        {"reference", [](EditableRect* r) { r->is_reference = true; }, false},
    };
    for (const Case& c : cases) {
        // A new item for each case keeps one case's flag from deciding the next. It needs no scene
        // or registry, as the answer rests on the item's id and flags.
        EditableRect item(QStringLiteral("x_1"), QRectF(0, 0, 1, 1));
        c.setup(&item);
        EXPECT_EQ(is_renamable(&item), c.renamable) << c.name;
    }
    EXPECT_FALSE(is_renamable(nullptr));
}

TEST_F(ItemCommands, ClearingTheCaseBeforeOrAfterTheSceneLeavesNoCommandOnADeletedItem)
{
    // Runs the same three steps under both teardown orders. At the end of the setup the scene
    // holds kept_1, while gone_1 is off the scene and held by its delete command.
    for (const bool history_first : {true, false}) {
        EditableRect* kept = add_rect(QStringLiteral("kept_1"));
        EditableRect* deleted = add_rect(QStringLiteral("gone_1"));
        undo->push(new AddItemCommand({kept}, &scene, selection.get()));
        undo->push(new DeleteItemCommand({deleted}, &scene, selection.get()));
        undo->push(new MoveItemCommand({kept}, {QPointF()}, {QPointF(3, 3)}));
        QPointer<EditableRect> deleted_ref(deleted);
        QPointer<EditableRect> kept_ref(kept);
        // Leaves a parked slide behind, so that the empty parked list checked at the end is the
        // result of the reset.
        matrix->park_slide(QStringLiteral("slide_a"));

        if (history_first) {
            reset_case_history(undo, matrix.get(), selection.get());
            EXPECT_TRUE(deleted_ref.isNull()) << "the deleted item is released with its command";
            // The kept item is on the scene, which owns it, so dropping the commands that mention
            // it must leave it alone until the scene is cleared.
            EXPECT_FALSE(kept_ref.isNull());
            scene.clear();
        } else {
            // This deletes kept_1 while all three commands are still on the stack. The undos then
            // meet the move and the add with their item gone, and between them the delete, whose
            // item is still alive.
            scene.clear();
            // The commands refer to their items weakly: stepping is harmless.
            undo->undo();
            undo->undo();
            undo->undo();
            reset_case_history(undo, matrix.get(), selection.get());
        }
        EXPECT_TRUE(kept_ref.isNull());
        EXPECT_EQ(undo->stack()->count(), 0);
        EXPECT_TRUE(matrix->parked_slide_ids().isEmpty());
        EXPECT_TRUE(selection->get_all_items().isEmpty());
    }
}

TEST_F(ItemCommands, ARegisteringItemRevivesItselfWithItsRow)
{
    // No register_clone call is needed as in add_rect: the item gets the registry on construction
    // and enters itself.
    auto* box = make_canvas_item<EditableRect>(matrix.get(), QStringLiteral("box_9"), QRectF(0, 0, 80, 30));
    scene.addItem(box);
    box->setPos(15, 25);
    ASSERT_TRUE(row(QStringLiteral("box_9")).has_value()) << "a registering item writes its row when built";
    // The rename goes onto the same undo stack, so it lies one step below the delete that follows.
    ASSERT_TRUE(document.rename_object(QStringLiteral("box_9"), QStringLiteral("Signature")));

    undo->push(new DeleteItemCommand({box}, &scene, selection.get()));
    EXPECT_EQ(box->scene(), nullptr);
    EXPECT_FALSE(row(QStringLiteral("box_9")).has_value());

    undo->undo();
    EXPECT_EQ(box->scene(), &scene);
    ASSERT_TRUE(row(QStringLiteral("box_9")).has_value());
    EXPECT_EQ(current_name(QStringLiteral("box_9")), QStringLiteral("Signature"));
    EXPECT_TRUE(matrix->get_controller(QStringLiteral("box_9"))->contains(box));
    EXPECT_EQ(box->pos(), QPointF(15, 25));

    // The first undo brought the row back under the same id, and this one then changes the name in
    // it. Had the delete's undo not restored the row, the rename would have nothing to work on.
    undo->undo();
    EXPECT_EQ(current_name(QStringLiteral("box_9")), QString()) << "the rename before the delete undoes too";
    // Replays the rename and then the delete, so the box ends without a row again.
    undo->redo();
    undo->redo();
    EXPECT_FALSE(row(QStringLiteral("box_9")).has_value());
}

TEST_F(ItemCommands, ChildrenThatDetachThemselvesComeBackWithTheirParent)
{
    auto* map = make_canvas_item<EditableRect>(matrix.get(), QStringLiteral("group_1"), QRectF(0, 0, 200, 200));
    scene.addItem(map);
    auto* pin = make_canvas_item<EditableRect>(matrix.get(), QStringLiteral("pin_1"), QRectF(0, 0, 8, 8),
                                               QStringLiteral("Callout"), map);
    pin->setPos(20, 30);
    QPointer<EditableRect> pin_ref(pin);

    // The map alone is passed in and is_map is not set on it, yet the child's row has to go with
    // the parent's.
    undo->push(new DeleteItemCommand({map}, &scene, selection.get()));
    EXPECT_FALSE(row(QStringLiteral("pin_1")).has_value());

    undo->undo();
    ASSERT_FALSE(pin_ref.isNull());
    // The pointer stays the same throughout: the undo re-attaches the original child and does not
    // build a new one, so references held by earlier steps keep working.
    EXPECT_EQ(pin->parentItem(), map);
    EXPECT_EQ(pin->scene(), &scene);
    ASSERT_TRUE(row(QStringLiteral("pin_1")).has_value());
    EXPECT_EQ(row(QStringLiteral("pin_1"))->value(QStringLiteral("parent_id")).toString(), QStringLiteral("group_1"));

    // Deleted again and the history dropped: parent and child are released.
    undo->redo();
    // After the redo both items are off the scene, and the command is what holds them. Clearing
    // the stack deletes the command, the command deletes the parent, and Qt deletes the child
    // along with it.
    undo->clear();
    EXPECT_TRUE(pin_ref.isNull());
}

namespace {

// A view with the canvas view's item signals.
class SignallingView : public QGraphicsView
{
    Q_OBJECT
public:
    using QGraphicsView::QGraphicsView;
signals:
    // The test below reads x as argument 1, so the order of the parameters matters. As a Q_OBJECT
    // class defined in a source file, the view also needs the .moc include that follows that test.
    void item_position_changed(CanvasObjectItem* item, double x, double y);
    void item_geometry_changed(CanvasObjectItem* item);
};

} // namespace

TEST_F(ItemCommands, AddWithoutASelectionManagerSelectsThroughTheRegistryAndWiresTheView)
{
    // The command is handed the scene and no view, so the view has to be attached to the scene
    // before the push for its signals to be wired.
    SignallingView view(&scene);
    auto* a = make_canvas_item<EditableRect>(matrix.get(), QStringLiteral("a_1"), QRectF(0, 0, 10, 10));
    auto* b = make_canvas_item<EditableRect>(matrix.get(), QStringLiteral("b_1"), QRectF(0, 0, 10, 10));
    scene.addItem(a);
    scene.addItem(b);
    undo->push(new AddItemCommand({a, b}, &scene));
    const QStringList chosen = matrix->get_selection();
    // Compared as sets, because the order of the selected ids is not part of what is checked.
    EXPECT_EQ(QSet<QString>(chosen.cbegin(), chosen.cend()),
              (QSet<QString>{QStringLiteral("a_1"), QStringLiteral("b_1")}));

    // Created after the push, so it counts the two setPos calls below and nothing from the add
    // itself.
    QSignalSpy moved(&view, &SignallingView::item_position_changed);
    a->setPos(5, 6);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.first().at(1).toDouble(), 5.0);
    // Redo again (after an undo) does not connect a second time.
    undo->undo();
    undo->redo();
    a->setPos(7, 8);
    // One signal from each of the two moves. A second connection made by the redo would report the
    // last move twice and give 3.
    EXPECT_EQ(moved.count(), 2);
}

#include "test_item_commands.moc"

// As a file dropped on a page does it: the page leaves, the new object is
// placed, then both are recorded as one step.
TEST_F(ItemCommands, ReplacingAPageWithItsNotesUndoesAndRedoesAsOneStep)
{
    EditablePage* page = add_page(QStringLiteral("pdf_1"));
    EditableRect* note = add_rect(QStringLiteral("note_1"), QRectF(0, 0, 30, 30), page);
    ASSERT_TRUE(matrix->update_metadata(QStringLiteral("pdf_1"), MetadataSection::Identity,
                                        QVariantMap{{QStringLiteral("user_name"), QStringLiteral("Lease p.1")}}));
    const QString text = QStringLiteral("Replace object");
    auto removal = std::make_unique<DeleteItemCommand>(QList<QGraphicsObject*>{page}, &scene, selection.get(), text);
    // Run by hand, outside the stack, so that the page and its note are gone before the picture is
    // created. The push below calls redo on the combined step, and so meets a removal that has
    // already been carried out; it must not lose what the first run kept for the undo.
    removal->redo();
    ASSERT_FALSE(row(QStringLiteral("pdf_1")).has_value());
    // The picture is on the scene and registered before its add command is built, just like a
    // drawn item.
    EditableRect* picture = add_rect(QStringLiteral("img_1"), QRectF(0, 0, 80, 60));
    auto addition = std::make_unique<AddItemCommand>(QList<QGraphicsObject*>{picture}, &scene, selection.get(), text);
    QSignalSpy pushed(undo, &UndoManager::command_pushed);
    undo->push(new ReplaceItemCommand(std::move(removal), std::move(addition), text));
    ASSERT_EQ(pushed.count(), 1);
    EXPECT_EQ(undo->stack()->count(), 1);
    // The removal and the addition both affect the selection; after the combined step the new
    // picture alone is selected.
    EXPECT_EQ(selection->get_selected_items(), QList<CanvasObjectItem*>{picture});

    undo->undo();
    // One undo has to reverse both halves: the picture and its row leave, and the page returns
    // with its note, rows and name.
    EXPECT_EQ(picture->scene(), nullptr);
    EXPECT_FALSE(row(QStringLiteral("img_1")).has_value());
    EXPECT_EQ(page->scene(), &scene);
    EXPECT_EQ(note->parentItem(), page);
    ASSERT_TRUE(row(QStringLiteral("pdf_1")).has_value());
    ASSERT_TRUE(row(QStringLiteral("note_1")).has_value()) << "the page's notes come back with it";
    EXPECT_EQ(row(QStringLiteral("note_1"))->value(QStringLiteral("parent_id")).toString(), QStringLiteral("pdf_1"));
    EXPECT_EQ(current_name(QStringLiteral("pdf_1")), QStringLiteral("Lease p.1"));

    undo->redo();
    EXPECT_EQ(page->scene(), nullptr);
    EXPECT_FALSE(row(QStringLiteral("pdf_1")).has_value());
    EXPECT_FALSE(row(QStringLiteral("note_1")).has_value());
    EXPECT_EQ(picture->scene(), &scene);
    EXPECT_TRUE(row(QStringLiteral("img_1")).has_value());
    EXPECT_TRUE(selection->is_selected(picture));
}

// An undone step is discarded when the next one is pushed, and the push runs
// the new step first: the item the undone step put back is already off the
// canvas again, held by the new step, when the undone one goes.
TEST_F(ItemCommands, AStepAfterAnUndoneRemovalKeepsTheItemForItsOwnUndo)
{
    struct Case
    {
        const char* name;
        std::function<QUndoCommand*(EditableRect*)> first;
        std::function<QUndoCommand*(EditableRect*)> second;
    };
    const auto remove = [this](EditableRect* item) { return new DeleteItemCommand({item}, &scene, selection.get()); };
    const auto replace = [this](EditableRect* item) -> QUndoCommand* {
        auto removal = std::make_unique<DeleteItemCommand>(QList<QGraphicsObject*>{item}, &scene, selection.get());
        // The removal runs before the command reaches the stack, as in the replace test above. By
        // the time the push discards an undone step, the item is thus already off the canvas.
        removal->redo();
        EditableRect* picture = add_rect(QStringLiteral("img_%1").arg(scene.items().size()));
        auto addition = std::make_unique<AddItemCommand>(QList<QGraphicsObject*>{picture}, &scene, selection.get());
        return new ReplaceItemCommand(std::move(removal), std::move(addition), QStringLiteral("Replace object"));
    };
    const QList<Case> cases = {
        {"delete, then delete", remove, remove},
        {"replace, then delete", replace, remove},
    };
    for (const Case& c : cases) {
        // Each case runs with a detached box registered through add_rect and with one that
        // registers itself, since the two take different ways to get their row back.
        for (const bool registering : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (registering ? ", registering item" : ", plain item"));
            const QString id = QStringLiteral("box_%1").arg(registering ? 2 : 1);
            EditableRect* box = registering ? make_canvas_item<EditableRect>(matrix.get(), id, QRectF(0, 0, 60, 40))
                                            : add_rect(id);
            // add_rect has already put its box on the scene; the registering one still has to be
            // added.
            if (registering)
                scene.addItem(box);
            auto* pin = make_canvas_item<EditableRect>(matrix.get(), id + QStringLiteral("_pin"), QRectF(0, 0, 8, 8),
                                                       QStringLiteral("Callout"), box);
            QPointer<EditableRect> box_ref(box);
            QPointer<EditableRect> pin_ref(pin);

            undo->push(c.first(box));
            undo->undo();
            ASSERT_EQ(box->scene(), &scene);
            // The stack holds one undone step at this point, and the push discards it. Both steps
            // refer to the same box, so the older one has to let go without deleting it.
            undo->push(c.second(box));
            ASSERT_FALSE(box_ref.isNull()) << "the discarded step freed the item the new step holds";
            ASSERT_FALSE(pin_ref.isNull());
            EXPECT_EQ(box->scene(), nullptr);
            EXPECT_FALSE(row(id).has_value());

            undo->undo();
            ASSERT_FALSE(box_ref.isNull());
            EXPECT_EQ(box->scene(), &scene);
            EXPECT_EQ(pin->parentItem(), box);
            EXPECT_TRUE(row(id).has_value());
            EXPECT_TRUE(row(id + QStringLiteral("_pin")).has_value());

            // Redo and undo again, then a third step over the undone second.
            undo->redo();
            undo->undo();
            // Repeats the handover with a second step that has been undone twice, to show that
            // ownership is worked out from the present state and not from the first undo.
            undo->push(c.second(box));
            undo->undo();
            ASSERT_FALSE(box_ref.isNull());
            EXPECT_EQ(box->scene(), &scene);
            EXPECT_TRUE(row(id).has_value());

            // Dropping the history leaves the item on the canvas alive.
            undo->clear();
            EXPECT_FALSE(box_ref.isNull());
            // Removed and dropped: the step that held it frees it.
            undo->push(c.second(box));
            undo->clear();
            EXPECT_TRUE(box_ref.isNull());
            EXPECT_TRUE(pin_ref.isNull());
        }
    }
}

TEST_F(ItemCommands, AnUndoneAddThatIsDiscardedFreesTheItemsItTookOff)
{
    EditableRect* box = add_rect(QStringLiteral("box_1"));
    QPointer<EditableRect> box_ref(box);
    undo->push(new AddItemCommand({box}, &scene, selection.get()));
    // Undo, redo, undo makes the box change hands three times, from scene to command, back, and to
    // the command again. It must survive all of them and be freed just once, when the step is
    // dropped.
    undo->undo();
    undo->redo();
    undo->undo();
    ASSERT_FALSE(box_ref.isNull());
    EditableRect* other = add_rect(QStringLiteral("other_1"));
    // The undone add lies above the stack's present index, so this push discards it, and the box
    // it holds off the scene goes with it.
    undo->push(new AddItemCommand({other}, &scene, selection.get()));
    EXPECT_TRUE(box_ref.isNull()) << "nothing else can bring the undone item back";
}
