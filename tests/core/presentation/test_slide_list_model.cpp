/*
 * Exercises the flat item model in which each deck is a row of its own, followed by the rows of
 * its slides. The tests drive it beside a real manager and database, compare the row layout, and
 * count Qt's row signals and the list's own. A deletion or its undo is made on the manager and
 * reaches the list from there, whereas a new order is handed to both, as the move command does. A
 * cursor tells the list which deck and slide are selected when a new slide has no deck of its own.
 */
#include "presentation_fixture.h"

#include "core/presentation/delete_slide_command.h"
#include "core/presentation/move_slides_command.h"
#include "core/presentation/slide_list_model.h"
#include "core/storage/slide_store.h"
#include "core/undo/undo_manager.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Stands in for the timeline's focus and selection.
struct FakeCursor : SlideListCursor
{
    QString deck;
    // Positions count the slides within a deck from zero, not the rows of the list. A deck without
    // an entry answers -1, for no selection.
    QHash<QString, int> selected;
    QString active_deck_id() override { return deck; }
    int selected_position(const QString& deck_id) override { return selected.value(deck_id, -1); }
};

// Starts each test with two stored decks and no slides. d1 has a title and d2 has none, so both
// ways of naming a deck are at hand.
class SlideList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        history.clear();
        list.set_presentation_manager(&f.manager());
        // The owner stands for the cursor's lifetime: once it is destroyed, the list must stop
        // asking the cursor.
        list.set_cursor(&cursor, &owner);
        list.add_deck(QStringLiteral("Opening"), QStringLiteral("d1"), true);
        list.add_deck(std::nullopt, QStringLiteral("d2"), true);
    }
    void TearDown() override { history.clear(); }

    // Puts the slide into the manager and the store first and then into the list, so that all
    // three agree before a test changes anything.
    SlidePtr slide(const QString& deck_id, const QString& title = {})
    {
        SlidePtr s = f.add_stored_slide(deck_id, title);
        list.add_slide(s, true);
        return s;
    }

    // The list as "deck:" and slide ids, in row order.
    QStringList layout() const
    {
        QStringList out;
        for (int i = 0; i < list.rowCount(); ++i)
            out.append(list.kind_at(i) == SlideListModel::EntryKind::Deck ? QStringLiteral("deck:") + list.id_at(i)
                                                                          : list.id_at(i));
        return out;
    }

    // Members are destroyed from the last to the first. The commands go before the list and the
    // manager they point to, owner goes before the cursor it vouches for, and the fixture goes
    // last.
    PresentationFixture f;
    SlideListModel list;
    FakeCursor cursor;
    QObject owner;
    UndoManager history;
};

} // namespace

TEST_F(SlideList, DecksAreNumberedStoredAndListedInOrder)
{
    EXPECT_EQ(layout(), (QStringList{"deck:d1", "deck:d2"}));
    EXPECT_EQ(list.deck_title("d1"), "Opening");
    // Given no title, a deck is named by its number, and d2 is the second.
    EXPECT_EQ(list.deck_title("d2"), "Deck 2");
    QStringList stored;
    for (const QVariant& row : f.db().slides().get_ordered_decks())
        stored.append(row.toMap().value("deck_id").toString());
    EXPECT_EQ(stored, (QStringList{"d1", "d2"}));
    // A deck not persisted leaves no row.
    list.add_deck(QStringLiteral("Loose"), QStringLiteral("d3"), false);
    EXPECT_EQ(f.db().slides().get_ordered_decks().size(), 2);
}

TEST_F(SlideList, SlidesGoAfterTheSelectionInTheirDeckAndAreAnnounced)
{
    const SlidePtr a = slide("d1");
    const SlidePtr b = slide("d1");
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy placed(&list, &SlideListModel::slide_placed);

    // No deck of its own: the cursor's deck, after its selected slide.
    auto c = std::make_shared<SlideModel>();
    cursor.deck = "d1";
    // Position 0 is slide a, so the new slide belongs right after it. That is row 2 of the list,
    // since the deck takes row 0 and a takes row 1.
    cursor.selected.insert("d1", 0);
    list.add_slide(c, false);
    EXPECT_EQ(layout(), (QStringList{"deck:d1", a->id, c->id, b->id, "deck:d2"}));
    EXPECT_EQ(c->deck_id, "d1");
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed.at(0).at(0).toString(), c->id);
    // The flag is true for a fresh slide; one that undo puts back is announced with false.
    EXPECT_TRUE(placed.at(0).at(1).toBool());

    // Listed already and not forced: only the thumbnail is refreshed.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    c->image_data = "png";
    list.add_slide(c, false);
    EXPECT_EQ(inserted.size(), 1);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().data(SlideListModel::THUMBNAIL_ROLE).toByteArray(), "png");
    // A slide the list does not hold can't be refreshed, and the false result says so.
    EXPECT_FALSE(list.update_slide(std::make_shared<SlideModel>()));
}

TEST_F(SlideList, FillingAppendsWithoutLandingAndEndsOnce)
{
    cursor.deck = "d2";
    // If this selection were followed, each new slide would go right after the first one and the
    // order would end as a, c, b. During filling it is ignored and slides are appended.
    cursor.selected.insert("d2", 0);
    QSignalSpy placed(&list, &SlideListModel::slide_placed);
    QSignalSpy filling(&list, &SlideListModel::filling_changed);
    list.set_filling(true);
    const SlidePtr a = slide("d2");
    const SlidePtr b = slide("d2");
    const SlidePtr c = slide("d2");
    list.set_filling(false);
    // Ending a second time changes nothing and is not announced, so the signal comes twice in all:
    // for the start and for the first end.
    list.set_filling(false);
    EXPECT_EQ(list.slide_ids("d2"), (QStringList{a->id, b->id, c->id}));
    EXPECT_TRUE(placed.isEmpty());
    EXPECT_EQ(filling.size(), 2);
}

TEST_F(SlideList, DeletedSlideLeavesAndUndoPutsItBack)
{
    const SlidePtr a = slide("d1");
    const SlidePtr b = slide("d1");
    const SlidePtr c = slide("d1");
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy placed(&list, &SlideListModel::slide_placed);

    history.push(new DeleteSlideCommand(&f.manager(), b->id));
    EXPECT_EQ(list.slide_ids("d1"), (QStringList{a->id, c->id}));
    ASSERT_EQ(removed.size(), 1);
    // b was in row 2, after the deck in row 0 and a in row 1.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 2);

    history.undo();
    EXPECT_EQ(list.slide_ids("d1"), (QStringList{a->id, b->id, c->id}));
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed.at(0).at(0).toString(), b->id);
    EXPECT_FALSE(placed.at(0).at(1).toBool());
}

TEST_F(SlideList, OrderFromTheTimelineMovesRowsAndDecks)
{
    const SlidePtr a = slide("d1");
    const SlidePtr b = slide("d1");
    const SlidePtr c = slide("d2");
    QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);

    list.set_order({{a->id, "d1"}, {b->id, "d1"}, {c->id, "d2"}});
    EXPECT_TRUE(moved.isEmpty()) << "an order the list already has moves nothing";

    struct Case
    {
        QList<QPair<QString, QString>> manifest;
        QStringList expected;
    };
    // Each order is applied to the layout left by the one before. The first swaps two slides
    // within d1, the second exchanges slides between the decks, and the third moves a back to d1
    // and both others to d2, which leaves d1 with one slide.
    const Case cases[] = {
        {{{b->id, "d1"}, {a->id, "d1"}, {c->id, "d2"}}, {"deck:d1", b->id, a->id, "deck:d2", c->id}},
        {{{b->id, "d1"}, {c->id, "d1"}, {a->id, "d2"}}, {"deck:d1", b->id, c->id, "deck:d2", a->id}},
        {{{a->id, "d1"}, {b->id, "d2"}, {c->id, "d2"}}, {"deck:d1", a->id, "deck:d2", b->id, c->id}},
    };
    for (const Case& k : cases) {
        list.set_order(k.manifest);
        EXPECT_EQ(layout(), k.expected);
        for (const auto& [id, deck] : k.manifest)
            EXPECT_EQ(list.deck_id_at(list.row_of_slide(id)), deck);
    }
    EXPECT_FALSE(moved.isEmpty());

    // A slide named twice stays where the first naming put it, and the
    // list's persistent indexes follow the moves (a refused move once
    // ended as a made one, and the next model change crashed).
    const QPersistentModelIndex held = list.index(list.row_of_slide(c->id));
    // The list now has a in d1 and b, c in d2. The first entry moves c to the top of d1. The
    // second finds c already there, and Qt's beginMoveRows refuses to move a row onto its own
    // place, so no move may be begun or ended for it.
    list.set_order({{c->id, "d1"}, {c->id, "d1"}, {a->id, "d1"}, {b->id, "d2"}});
    EXPECT_EQ(layout(), (QStringList{"deck:d1", c->id, a->id, "deck:d2", b->id}));
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(held.row(), list.row_of_slide(c->id));
    // Swapping a and c moves the held row once more, which shows that the index is still tracked
    // after the repeated entry.
    list.set_order({{a->id, "d1"}, {c->id, "d1"}, {b->id, "d2"}});
    EXPECT_EQ(held.row(), list.row_of_slide(c->id));
}

TEST_F(SlideList, RenamesReachTheRecordsTheStoreAndTheObservers)
{
    const SlidePtr a = slide("d1", "Old");
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    list.rename_slide(a->id, QStringLiteral("  Opening exhibit "));
    EXPECT_EQ(a->title, "Opening exhibit");
    EXPECT_EQ(list.data(list.index(list.row_of_slide(a->id))).toString(), "Opening exhibit");
    list.rename_slide(a->id, QStringLiteral("   "));
    EXPECT_EQ(a->title, "Opening exhibit") << "a blank title is refused";

    list.rename_deck("d1", QStringLiteral("Cross"));
    EXPECT_EQ(list.deck_title("d1"), "Cross");
    // Each slide's record carries the title of its deck, so renaming the deck has to update the
    // slides as well.
    EXPECT_EQ(a->row_title, "Cross");
    // One change comes from the slide's new title and one from the deck's. The refused blank title
    // announces nothing.
    EXPECT_EQ(changed.size(), 2);

    f.reopen();
    QString stored_title;
    for (const QVariant& row : f.db().slides().get_ordered_slides())
        if (row.toMap().value("slide_id").toString() == a->id)
            stored_title = row.toMap().value("title").toString();
    EXPECT_EQ(stored_title, "Opening exhibit");
    QString stored_deck;
    for (const QVariant& row : f.db().slides().get_ordered_decks())
        if (row.toMap().value("deck_id").toString() == "d1")
            stored_deck = row.toMap().value("title").toString();
    EXPECT_EQ(stored_deck, "Cross");
}

TEST_F(SlideList, ClearResetsAndAGoneCursorIsNotAsked)
{
    slide("d1");
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    list.clear();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(reset.size(), 1);

    // A slide with no deck after the cursor's owner is gone: a new first deck.
    {
        SlideListModel other;
        auto gone = std::make_unique<QObject>();
        FakeCursor stale;
        stale.deck = "nowhere";
        other.set_cursor(&stale, gone.get());
        // Just the owner is destroyed here. The cursor lives to the end of the block, so the list
        // has to go by the owner and not by the pointer it was given.
        gone.reset();
        auto s = std::make_shared<SlideModel>();
        other.add_slide(s, false);
        EXPECT_EQ(other.deck_count(), 1);
        EXPECT_EQ(other.slide_ids(s->deck_id), QStringList{s->id});
    }
}

TEST_F(SlideList, AMoveAcrossDecksUndoesAndRedoesInTheListTheDeckAndTheStore)
{
    const SlidePtr a = slide("d1");
    const SlidePtr b = slide("d1");
    const SlidePtr c = slide("d2");
    const MoveSlidesCommand::Manifest before{{a->id, "d1"}, {b->id, "d1"}, {c->id, "d2"}};
    // Slide a leaves the front of d1 for the end of d2, so the move changes both its place and its
    // deck.
    const MoveSlidesCommand::Manifest after{{b->id, "d1"}, {c->id, "d2"}, {a->id, "d2"}};
    // As the timeline does: the drag is applied, then recorded.
    ASSERT_TRUE(f.manager().reorder_slides(after));
    list.set_order(after);
    UndoManager& undo = history;
    undo.push(new MoveSlidesCommand(&f.manager(), &list, before, after));
    EXPECT_EQ(layout(), (QStringList{"deck:d1", b->id, "deck:d2", c->id, a->id})) << "pushing applies nothing twice";
    EXPECT_EQ(undo.stack()->undoText(), "Move slide");

    undo.undo();
    EXPECT_EQ(layout(), (QStringList{"deck:d1", a->id, b->id, "deck:d2", c->id}));
    EXPECT_EQ(f.manager().slides(), (QList<SlidePtr>{a, b, c}));
    // The layout shows the list's view of the deck; this checks that undo also put it back in the
    // slide's own record.
    EXPECT_EQ(a->deck_id, "d1");
    f.reopen();
    EXPECT_EQ(f.stored_slide_ids(), (QStringList{a->id, b->id, c->id}));
    EXPECT_EQ(f.stored_deck_of(a->id), "d1");

    undo.redo();
    EXPECT_EQ(layout(), (QStringList{"deck:d1", b->id, "deck:d2", c->id, a->id}));
    f.reopen();
    EXPECT_EQ(f.stored_slide_ids(), (QStringList{b->id, c->id, a->id}));
    EXPECT_EQ(f.stored_deck_of(a->id), "d2");
}

// The manager keeps only the slides a new order names: a slide added after
// the move must survive its undo, in its place.
TEST_F(SlideList, ASlideAddedAfterAMoveSurvivesItsUndo)
{
    const SlidePtr a = slide("d1");
    const SlidePtr b = slide("d1");
    const MoveSlidesCommand::Manifest before{{a->id, "d1"}, {b->id, "d1"}};
    const MoveSlidesCommand::Manifest after{{b->id, "d1"}, {a->id, "d1"}};
    ASSERT_TRUE(f.manager().reorder_slides(after));
    list.set_order(after);
    history.push(new MoveSlidesCommand(&f.manager(), &list, before, after));
    // Neither of the command's two orders names n, because it was added later. The undo has to
    // work it into the order it restores, after a and b.
    const SlidePtr n = slide("d1");
    ASSERT_EQ(f.manager().slides(), (QList<SlidePtr>{b, a, n}));

    history.undo();
    EXPECT_EQ(f.manager().slides(), (QList<SlidePtr>{a, b, n}));
    EXPECT_EQ(layout(), (QStringList{"deck:d1", a->id, b->id, n->id, "deck:d2"}));
    f.reopen();
    EXPECT_EQ(f.stored_slide_ids(), (QStringList{a->id, b->id, n->id}));
}
