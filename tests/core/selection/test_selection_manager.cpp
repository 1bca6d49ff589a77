/*
 * Checks how SelectionManager tracks canvas items and keeps its selection in step with the
 * registry in both directions. Items made by add_rect show up in get_all_items without a further
 * call, and a selection can start at the manager or at the registry. Notices for single
 * registrations and the registry's selection echo arrive through the event loop, so tests call
 * settle() before counting them, while clearing and parking report at once. The parking cases set
 * the whole registration aside under a slide id and then take it back, in full, in part or not at
 * all.
 */
#include "case_fixture.h"

#include "core/modes/mode_manager.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <vector>

using Items = QList<CanvasObjectItem*>;

class SelectionManagerTest : public CaseFixture
{
protected:
    // Lets the registry's debounced selection notice arrive.
    void settle() { QCoreApplication::processEvents(); }
    // Needs a recorded signal, as first() on an empty list is not allowed; callers assert the
    // spy's count before they unpack its arguments.
    Items items_of(const QList<QVariant>& args) { return args.first().value<Items>(); }
};

TEST_F(SelectionManagerTest, ASelectionMadeHereIsSilentWhenTheRegistryConfirmsIt)
{
    EditableRect* a = add_rect(QStringLiteral("a_1"));
    QSignalSpy mine(selection.get(), &SelectionManager::selection_changed);
    QSignalSpy registry(matrix.get(), &MatrixSlideObjects::selection_changed);

    selection->select_item(a);
    settle();
    // The registry's notice names the selection the manager already holds, so it is not passed on.
    // Passing it on would tell listeners about a change that came from here.
    EXPECT_EQ(mine.count(), 0);
    EXPECT_EQ(registry.count(), 1);

    // The explicit call sends the signal directly, with no settle() in between.
    selection->notify_selection();
    ASSERT_EQ(mine.count(), 1);
    EXPECT_EQ(items_of(mine.first()), Items{a});
}

TEST_F(SelectionManagerTest, ASelectionMadeOnTheRegistryIsMirroredOnce)
{
    EditableRect* a = add_rect(QStringLiteral("a_1"));
    EditableRect* b = add_rect(QStringLiteral("b_1"));
    // The manager starts with a selection of its own that is already confirmed, so the spy below
    // sees only changes that began at the registry.
    selection->select_item(a);
    settle();
    QSignalSpy mine(selection.get(), &SelectionManager::selection_changed);

    matrix->set_selection({QStringLiteral("a_1"), QStringLiteral("b_1")});
    settle();
    ASSERT_EQ(mine.count(), 1);
    const Items mirrored = items_of(mine.first());
    // Compared as sets, since the order of a mirrored selection is not part of what this case
    // fixes.
    EXPECT_EQ(QSet<CanvasObjectItem*>(mirrored.cbegin(), mirrored.cend()), (QSet<CanvasObjectItem*>{a, b}));

    matrix->clear_selection();
    settle();
    ASSERT_EQ(mine.count(), 2);
    EXPECT_TRUE(items_of(mine.last()).isEmpty());
    // Emptying the registry's selection must also drop the last selected item, or it would point
    // at something no longer selected.
    EXPECT_EQ(selection->get_last_selected(), nullptr);
}

TEST_F(SelectionManagerTest, AddingToTheSelectionKeepsOrderAndQtFlags)
{
    EditableRect* a = add_rect(QStringLiteral("a_1"));
    EditableRect* b = add_rect(QStringLiteral("b_1"));
    selection->select_item(a);
    // Passing false adds to the selection; the default replaces it, as the exclusive select
    // further down shows.
    selection->select_item(b, false);
    EXPECT_EQ(selection->get_selected_items(), (Items{a, b}));
    EXPECT_EQ(selection->get_last_selected(), b);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());

    // Deleting the last selected hands "last" to the newest remaining one.
    selection->unregister_item(b);
    // The order of selection decides: from {a, b}, taking b out leaves a as the newest, and taking
    // a out leaves none.
    EXPECT_EQ(selection->get_last_selected(), a);
    selection->unregister_item(a);
    EXPECT_EQ(selection->get_last_selected(), nullptr);

    // An exclusive select clears the other items' Qt flags.
    selection->select_item(a);
    selection->select_item(b);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(selection->get_selected_items(), Items{b});
}

TEST_F(SelectionManagerTest, SelectAllHonoursFocusModeAndAnEmptySceneChangesNothing)
{
    EditablePage* page = add_page(QStringLiteral("pdf_1"));
    // Qt ignores setSelected on an item without this flag, and the page itself is expected among
    // the chosen items.
    page->setFlag(QGraphicsItem::ItemIsSelectable);
    EditableRect* h1 = add_rect(QStringLiteral("hl_1"), QRectF(0, 0, 10, 10), page);
    EditableRect* h2 = add_rect(QStringLiteral("hl_2"), QRectF(0, 0, 10, 10), page);
    // This item lies outside the focused page, so it must be missing from the result.
    add_rect(QStringLiteral("other_1"));
    (void)h1;
    (void)h2;

    ModeManager own_modes;
    ModeManager* modes = &own_modes;
    context().mode_manager = modes;
    modes->set_focus_item(page);
    selection->select_all();
    // Focus is dropped and the context pointer cleared before the checks, because own_modes is a
    // local that ends with this test.
    modes->set_focus_item(nullptr);
    context().mode_manager = nullptr;
    const QStringList chosen = matrix->get_selection();
    EXPECT_EQ(QSet<QString>(chosen.cbegin(), chosen.cend()),
              (QSet<QString>{QStringLiteral("pdf_1"), QStringLiteral("hl_1"), QStringLiteral("hl_2")}));

    QGraphicsScene empty;
    selection->set_scene(&empty);
    selection->select_all();
    // With nothing on the scene to choose, select_all leaves the earlier three selected instead of
    // clearing them.
    EXPECT_EQ(matrix->get_selection().size(), 3);
}

TEST_F(SelectionManagerTest, ASecondCloneReplacesTheTrackedOneOnlyWhenTheFirstLeftItsScene)
{
    for (const bool first_left_scene : {false, true}) {
        // Both rounds reuse the id obj_1, so the second has to start from an empty registration.
        selection->clear_registered_items();
        EditableRect* first = add_rect(QStringLiteral("obj_1"));
        ASSERT_EQ(selection->get_all_items(), Items{first});
        if (first_left_scene)
            scene.removeItem(first);
        QSignalSpy changed(selection.get(), &SelectionManager::items_changed);

        auto* second = new EditableRect(QStringLiteral("obj_1"), QRectF(0, 0, 5, 5));
        scene.addItem(second);
        // Registers a second object under an id that is already tracked. While the first is still
        // on its scene it keeps its place and no notice goes out; once it has left, the second
        // takes over and one notice follows.
        matrix->register_clone(QStringLiteral("obj_1"), second);

        settle();
        if (first_left_scene) {
            EXPECT_EQ(selection->get_all_items(), Items{second});
            EXPECT_EQ(changed.count(), 1);
            // removeItem hands ownership to the caller, so putting the item back lets the scene
            // delete it at the end.
            scene.addItem(first);
        } else {
            EXPECT_EQ(selection->get_all_items(), Items{first});
            EXPECT_EQ(changed.count(), 0);
        }
        // Frees the id in the registry as well; clear_registered_items at the top of the loop is
        // called on the manager only.
        matrix->unregister_object(QStringLiteral("obj_1"));
    }
}

// A paste of many objects, or objects coming and going in one turn, is one
// notice after the turn, carrying the list as it stands then.
TEST_F(SelectionManagerTest, ItemsComingAndGoingInOneTurnAreOneNoticeOfTheFinalList)
{
    EditableRect* kept = add_rect(QStringLiteral("kept_1"));
    EditableRect* dropped = add_rect(QStringLiteral("dropped_1"));
    // Drains the notices for the two items above, so that the spy counts only what the next turn
    // causes.
    settle();
    QSignalSpy changed(selection.get(), &SelectionManager::items_changed);
    // What a listener reads when the notice comes.
    QList<Items> told_lists;
    // The context object bounds the connection. It is declared after told_lists and therefore
    // destroyed first, so the lambda cannot write to a list that is gone.
    QObject listener;
    QObject::connect(selection.get(), &SelectionManager::items_changed, &listener,
                     [&] { told_lists.append(selection->get_all_items()); });
    Items pasted;
    for (int i = 0; i < 60; ++i)
        pasted << add_rect(QStringLiteral("paste_%1").arg(i));
    selection->unregister_item(dropped);
    EXPECT_EQ(changed.count(), 0) << "nothing is sent inside the turn";
    // The 60 pasted items plus kept make 61; dropped is already out.
    EXPECT_EQ(selection->get_all_items().size(), 61) << "the list itself is current at once";
    settle();
    ASSERT_EQ(changed.count(), 1);
    ASSERT_EQ(told_lists.size(), 1);
    // Order counts here: kept was registered first, and the pasted items follow in the order they
    // were made.
    EXPECT_EQ(told_lists.first(), Items{kept} + pasted);
    settle();
    EXPECT_EQ(changed.count(), 1) << "no second notice for the same changes";
}

TEST_F(SelectionManagerTest, SuppressedRegistrationNestsAndRestores)
{
    {
        // The returned object holds the suppression until its block ends, so it has to be kept in
        // a named variable; a discarded temporary would lift it at once.
        auto outer = selection->suppressed_registration();
        {
            auto inner = selection->suppressed_registration();
            add_rect(QStringLiteral("hidden_1"));
        }
        // Leaving the inner scope puts back the value it found, which was true. Simply setting it
        // to false would let hidden_2 be registered.
        EXPECT_TRUE(selection->registration_suppressed()) << "the inner scope restores the outer value";
        add_rect(QStringLiteral("hidden_2"));
    }
    EXPECT_FALSE(selection->registration_suppressed());
    EditableRect* shown = add_rect(QStringLiteral("shown_1"));
    // Items added under suppression are not picked up later either: only the one made after both
    // scopes is tracked.
    EXPECT_EQ(selection->get_all_items(), Items{shown});
}

TEST_F(SelectionManagerTest, DestroyedItemsDropOutOfTheSelection)
{
    EditableRect* a = add_rect(QStringLiteral("a_1"));
    EditableRect* b = add_rect(QStringLiteral("b_1"));
    selection->select_item(a);
    selection->select_item(b, false);
    // Deleted directly, without unregister_item, so the manager has to notice the destruction by
    // itself and not hand out a dangling pointer.
    delete b;
    EXPECT_EQ(selection->get_selected_items(), Items{a});
    // Unlike unregister_item, destruction does not pass "last" on to the newest remaining item: a
    // is still selected, but the last selected is null.
    EXPECT_EQ(selection->get_last_selected(), nullptr);
}

TEST_F(SelectionManagerTest, AnExclusiveSelectOfAnUnknownItemEmptiesTheMirrorAfterTheNotice)
{
    EditableRect* a = add_rect(QStringLiteral("a_1"));
    matrix->select(QStringLiteral("a_1"));
    settle();
    EditableRect stray(QString(), QRectF(0, 0, 5, 5));
    QSignalSpy mine(selection.get(), &SelectionManager::selection_changed);
    // The exclusive select drops a, while the stray item was never put on the scene or registered.
    // The one notice that follows therefore carries an empty list.
    selection->select_item(&stray);
    settle();
    ASSERT_EQ(mine.count(), 1);
    EXPECT_TRUE(items_of(mine.first()).isEmpty());
    (void)a;
}

TEST_F(SelectionManagerTest, FreezeAndClearRegisteredItems)
{
    EditableRect* a = add_rect(QStringLiteral("a_1"));
    selection->select_item(a);
    selection->freeze_selection();
    EXPECT_TRUE(a->is_selection_frozen());
    selection->unfreeze_selection();
    EXPECT_FALSE(a->is_selection_frozen());

    QSignalSpy items(selection.get(), &SelectionManager::items_changed);
    QSignalSpy selected(selection.get(), &SelectionManager::selection_changed);
    selection->clear_registered_items();
    // Both signals are counted without settle(): clearing reports the lost items and the lost
    // selection before it returns.
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_TRUE(selection->get_all_items().isEmpty());
    EXPECT_TRUE(selection->get_selected_items().isEmpty());
}

// A slide left and shown again from its parked scene takes its registrations
// back as they were; what changed since (an item gone, an item that was never
// tracked, a rebuilt slide) registers as a fresh registration would.
TEST_F(SelectionManagerTest, AParkedSlideTakesItsRegistrationsBackOnlyWhenTheyStillHold)
{
    EditableRect* a = add_rect(QStringLiteral("a_1"));
    EditableRect* b = add_rect(QStringLiteral("b_1"));
    EditableRect* c = add_rect(QStringLiteral("c_1"));
    settle();
    // Gives parking a selection to clear; the check below would prove nothing with an empty one.
    selection->select_item(a);

    QSignalSpy items(selection.get(), &SelectionManager::items_changed);
    Items told;
    QObject listener;
    QObject::connect(selection.get(), &SelectionManager::items_changed, &listener,
                     [&] { told = selection->get_all_items(); });
    // Moves the list {a, b, c} aside under the slide's id and sends its notice at once, leaving
    // the live registration empty.
    selection->park_registered_items(QStringLiteral("slide_a"));
    EXPECT_TRUE(selection->get_all_items().isEmpty());
    EXPECT_TRUE(selection->get_selected_items().isEmpty()) << "nothing stays selected across a switch";
    ASSERT_EQ(items.count(), 1);

    // Back with one item fewer: the parked registration minus that item.
    selection->adopt_registered_items(QStringLiteral("slide_a"), {a, c});
    EXPECT_EQ(selection->get_all_items(), (Items{a, c}));
    settle();
    EXPECT_EQ(told, (Items{a, c})) << "one notice of the list taken back";
    // b was dropped: it registers again as new, a is not registered twice.
    selection->register_items({a, b});
    EXPECT_EQ(selection->get_all_items(), (Items{a, c, b}));

    // An item the parked registration never held: all of them register anew.
    selection->park_registered_items(QStringLiteral("slide_a"));
    EditableRect stray(QStringLiteral("stray_1"), QRectF(0, 0, 5, 5));
    // The parked list is {a, c, b}. Because the stray is not in it, that list is not used at all,
    // and the result is the argument in its own order, without c and b.
    selection->adopt_registered_items(QStringLiteral("slide_a"), {&stray, a});
    EXPECT_EQ(selection->get_all_items(), (Items{&stray, a}));

    // Nothing parked for a slide, or parking forgotten by a clear: registered anew.
    selection->park_registered_items(QStringLiteral("slide_a"));
    // Clearing also forgets what is parked, so c below comes in alone and not together with the
    // parked stray and a.
    selection->clear_registered_items();
    selection->adopt_registered_items(QStringLiteral("slide_a"), {c});
    EXPECT_EQ(selection->get_all_items(), Items{c});
    selection->adopt_registered_items(QStringLiteral("slide_b"), {b});
    EXPECT_EQ(selection->get_all_items(), (Items{c, b})) << "adopted into a non-empty registration as a registration";
}

// The unsorted fast path of a switch back: the parked registration is taken
// only when it tracks exactly the slide's items, and a refusal leaves it
// parked for the sorted path.
TEST_F(SelectionManagerTest, AParkedRegistrationIsTakenWholeOnlyForExactlyItsItems)
{
    EditableRect* a = add_rect(QStringLiteral("a_1"));
    EditableRect* b = add_rect(QStringLiteral("b_1"));
    EditableRect stray(QStringLiteral("stray_1"), QRectF(0, 0, 5, 5));
    settle();
    // The row order matters: a successful take uses up the parked registration, so the accepted
    // case has to come after the three refusals.
    struct Case
    {
        const char* what;
        Items candidates;
        bool taken;
    };
    const std::vector<Case> cases{
        {"an item fewer", {a}, false},
        {"an item it never tracked", {a, b, &stray}, false},
        {"a stray instead of one", {a, &stray}, false},
        {"exactly its items, in another order", {b, a}, true},
    };
    selection->park_registered_items(QStringLiteral("slide_a"));
    EXPECT_FALSE(selection->adopt_parked_items(QStringLiteral("slide_b"), {a, b})) << "nothing parked for it";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(selection->adopt_parked_items(QStringLiteral("slide_a"), c.candidates), c.taken);
        // A refusal must leave the live registration empty as well, with no item half taken over.
        EXPECT_EQ(selection->get_all_items().isEmpty(), !c.taken);
    }
    // The accepted call passed {b, a}, yet the list reads {a, b}: the argument only proves which
    // items are there and does not set their order.
    EXPECT_EQ(selection->get_all_items(), (Items{a, b})) << "the registration in its parked order";
    selection->unregister_item(a);
    EXPECT_EQ(selection->get_all_items(), Items{b}) << "taken back as the live registration";

    // Taken once: parked again it must be parked anew.
    selection->park_registered_items(QStringLiteral("slide_a"));
    EXPECT_TRUE(selection->adopt_parked_items(QStringLiteral("slide_a"), {b}));
    // At this point b is live and the parked entry is used up, so a second take must fail and must
    // not track b twice.
    EXPECT_FALSE(selection->adopt_parked_items(QStringLiteral("slide_a"), {b})) << "not into a full registration";
}
