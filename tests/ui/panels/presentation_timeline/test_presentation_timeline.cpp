/*
 * Drives the slide timeline panel against a case on disk and checks that the rows shown, the slide
 * order in the manager and the stored rows agree after each kind of change. A test usually
 * replaces the startup row through clear_all and add_timeline_row, fills decks with add, acts
 * through the panel, a row or a hand-emitted signal, then reads the result back. Drops and tile
 * making finish in later turns of the event loop, so their results are waited for with a spy or a
 * WAIT macro before they are compared. To check what is stored, several tests close the case and
 * open it again before reading.
 */
#include "core/document/case_document.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_rows.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/presentation_timeline/add_slide_placeholder.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/presentation_timeline/timeline_header.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"
#include "case_on_disk.h"
#include "wait.h"
#include "test_files.h"

#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QPointer>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One flat colour lets a test sample any inner pixel of a scaled thumbnail and still know the
// exact value to expect.
QByteArray png_of(const QColor& colour) { return test_files::flat_png(QSize(320, 180), colour, QImage::Format_ARGB32); }

// A real database with a case open, a manager on it, the case document
// writing a restored slide's objects back, and a shown panel.
class Timeline : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use db and panel
    // without checking them again.
    void SetUp() override
    {
        history.clear();
        ASSERT_TRUE(disk.is_valid());
        db = &disk.db();
        db->set_base_cases_dir(disk.root_file("cases"));
        case_path = disk.project();
        manager.set_database(db);
        CaseDocument::Collaborators parts;
        parts.database = db;
        document.set_collaborators(parts);
        // The manager hands a restored slide's objects to this callback, so undoing a delete can
        // put object rows back. It captures this, which holds because document is declared before
        // manager and therefore outlives it.
        manager.set_object_rows_writer(
            [this](const QString& slide, const QVariantList& objects, const QVariantList& placements) {
                document.write_slide_rows(slide, objects, placements);
            });
        // The panel is built before it knows a manager, so its startup row has an empty deck id.
        // Tests that need a row with a real deck call clear_all and add their own.
        panel = std::make_unique<UIPresentationTimeline>();
        panel->set_presentation_manager(&manager);
        panel->set_undo_manager(&history);
        panel->resize(900, 600);
        panel->show();
        panel->activateWindow();
        QApplication::setActiveWindow(panel.get());
        // The focus checks compare with QApplication::focusWidget(), which is null unless a window
        // of the application is active, hence the wait for activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }
    // The panel goes first, while the manager and the history it was given pointers to still
    // exist.
    void TearDown() override
    {
        panel.reset();
        history.clear();
    }

    // Puts a slide through the manager, the panel and the database in that order. The panel may
    // rewrite deck_id, as it does for an unknown deck, and the manager must hold the slide before
    // index_of can give its position, so the save comes last. An empty deck leaves the choice of
    // row to the panel.
    SlidePtr add(const QString& title = {}, const QString& deck = {})
    {
        auto slide = std::make_shared<SlideModel>();
        slide->title = title;
        slide->deck_id = deck;
        manager.add_slide(slide);
        panel->add_slide_to_timeline(slide, true);
        db->slides().save_slide(slide->id, slide_rows::to_record(*slide, manager.deck().index_of(slide->id)));
        return slide;
    }

    // The index is the deck's place in the panel, from 0, so row(0) is the deck titled "Deck 1" in
    // these tests.
    TimelineRow* row(int i) { return panel->rows.at(i); }

    // The titles the items were numbered with; every tile made shows its
    // item's title.
    QStringList titles(int r)
    {
        QStringList out;
        TimelineRow* tr = row(r);
        for (int i = 0; i < tr->count(); ++i) {
            // An empty title means the item has not been numbered yet. The marker keeps that state
            // visible in a failed comparison.
            const QString shown = tr->shown_title(i);
            out.append(shown.isEmpty() ? QStringLiteral("<unnumbered>") : shown);
            // Items out of sight may have no tile, so a missing one is skipped rather than failed.
            // The checks are EXPECTs because ASSERT cannot be used in a function that returns a
            // value.
            if (PresentationSlideWidget* tile = tr->tile_at(i)) {
                EXPECT_EQ(tile->title, shown) << "tile " << i;
                EXPECT_EQ(tile->title_label->text(), shown) << "tile " << i;
            }
        }
        return out;
    }

    // Reads the same titles as titles() but checks no tiles and substitutes nothing. That makes it
    // fit for polling: titles() would record a failure for a tile that is merely late.
    QStringList numbered(int r)
    {
        QStringList out;
        for (int i = 0; i < row(r)->count(); ++i)
            out.append(row(r)->shown_title(i));
        return out;
    }

    // Every item in sight has its tile, showing the item's title.
    bool tiles_in_sight(TimelineRow* r)
    {
        for (int i = 0; i < r->count(); ++i) {
            // visualRect is in viewport coordinates, so intersecting it with the viewport's own
            // rectangle also counts a tile that is partly cut off at an edge.
            const QRect place = r->view->visualRect(r->model->index(i, 0));
            if (!place.intersects(r->view->viewport()->rect()))
                continue;
            PresentationSlideWidget* tile = r->tile_at(i);
            if (!tile || tile->title != r->shown_title(i) || !tile->isVisible())
                return false;
        }
        // A row without items, or with none in sight, also ends here and counts as complete.
        return true;
    }

    // Gives a drop position in viewport coordinates, 5 pixels inside the left or right edge of an
    // item. The left half means "before this item" and the right half "after it": right of item 2
    // in a deck of three is the end of the deck.
    QPoint point_on(TimelineRow* r, int item, bool right_half)
    {
        // Item views lay out lazily. Without this, the rectangle could still describe the order
        // before the last change.
        r->view->doItemsLayout();
        const QRect rect = r->view->visualRect(r->model->index(item, 0));
        return QPoint(right_half ? rect.right() - 5 : rect.left() + 5, rect.center().y());
    }

    // Builds the payload of a drag from the current selection, so land_on has to pick the slide
    // first. The model's mimeData returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<QMimeData> slide_mime(TimelineRow* r)
    {
        return std::unique_ptr<QMimeData>(r->model->mimeData(r->view->selectionModel()->selectedIndexes()));
    }

    // The manager keeps one list over all decks, deck after deck, so this shows a slide's overall
    // position where slide_ids() of a row shows its place in the deck.
    QStringList manager_ids()
    {
        QStringList ids;
        for (const SlidePtr& s : manager.slides())
            ids.append(s->id);
        return ids;
    }

    // Members are destroyed in reverse order, so the disk, whose database db points to, outlives
    // the document, the manager and the panel.
    CaseOnDisk disk;
    DatabaseManager* db = nullptr;
    // Kept so that a test can reopen the same case after close_project.
    QString case_path;
    CaseDocument document;
    PresentationManager manager;
    UndoManager history;
    std::unique_ptr<UIPresentationTimeline> panel;
};

} // namespace

TEST_F(Timeline, StartsWithOneEmptyDeckShowingItsAddTile)
{
    ASSERT_EQ(panel->rows.size(), 1);
    EXPECT_EQ(row(0)->title(), "Deck 1");
    EXPECT_EQ(row(0)->deck_id, QString()); // built before the manager arrived
    EXPECT_TRUE(row(0)->placeholder->isVisible());
    // An empty deck shows its add tile in place of the list. Once it has a slide the two change
    // places.
    EXPECT_FALSE(row(0)->view->isVisible());

    // Collapsing hides the add tile too, and must not bring up the list that was hidden because
    // the deck is empty.
    row(0)->header->toggle_btn->click(); // collapse
    EXPECT_FALSE(row(0)->placeholder->isVisible());
    EXPECT_FALSE(row(0)->view->isVisible());
    EXPECT_EQ(row(0)->header->toggle_btn->arrowType(), Qt::RightArrow);
    row(0)->header->toggle_btn->click();
    EXPECT_TRUE(row(0)->placeholder->isVisible());
}

TEST_F(Timeline, SlidesAreNumberedPerDeckAndSelected)
{
    // The startup row has to go first: it was made without a deck id, and the next row made
    // becomes the first one.
    panel->clear_all();
    TimelineRow* first = panel->add_timeline_row(std::nullopt, QString(), true);
    EXPECT_EQ(first->deck_id, manager.deck().id); // the first row takes the manager's deck
    QSignalSpy selected(panel.get(), &UIPresentationTimeline::slide_selected);
    const SlidePtr a = add();
    const SlidePtr b = add("Exhibit 4");
    const SlidePtr c = add();
    // Each add lands on the new slide and sends one selection, so three adds give three signals.
    EXPECT_EQ(selected.count(), 3);
    EXPECT_EQ(selected.last().at(0).value<SlidePtr>(), c);
    EXPECT_TRUE(first->view->isVisible());
    EXPECT_FALSE(first->placeholder->isVisible());
    // The number is the slide's position in its deck, not a count of unnamed slides: the third is
    // "Slide 3" although the second has a name of its own.
    EXPECT_EQ(titles(0), (QStringList{"Slide 1", "Exhibit 4", "Slide 3"}));
    EXPECT_EQ(b->deck_id, first->deck_id);

    TimelineRow* second = panel->add_timeline_row();
    EXPECT_EQ(second->title(), "Deck 2");
    // Numbering starts again at 1 in the second deck, while the manager's list goes on behind the
    // first deck's slides.
    const SlidePtr d = add({}, second->deck_id);
    EXPECT_EQ(titles(1), QStringList{"Slide 1"});
    EXPECT_EQ(manager_ids(), (QStringList{a->id, b->id, c->id, d->id}));

    // Highlighting from outside moves the selection without a switch request.
    selected.clear();
    EXPECT_TRUE(panel->select_slide_by_id(b->id));
    EXPECT_EQ(selected.count(), 0);
    // Adding d left it selected in the second deck. Picking b in the first deck has to clear that,
    // since one slide is active over all decks.
    EXPECT_FALSE(second->view->selectionModel()->hasSelection());
    EXPECT_EQ(panel->get_active_slide_id(), b->id);
    EXPECT_FALSE(panel->select_slide_by_id("slide_missing"));

    // A new slide goes after the selected one.
    const SlidePtr e = add();
    // e names no deck, so it goes to the deck of the selected b and takes the place right behind
    // it, pushing c from index 2 to 3.
    EXPECT_EQ(first->slide_ids(), (QStringList{a->id, b->id, e->id, c->id}));
}

TEST_F(Timeline, DecksAreStoredOnlyWithACaseOpen)
{
    panel->add_timeline_row();
    QVariantList decks = db->slides().get_ordered_decks();
    ASSERT_EQ(decks.size(), 1);
    EXPECT_EQ(decks.at(0).toMap().value("title").toString(), "Deck 2");
    // The order is the row's index in the panel. The startup row holds 0 without being stored
    // itself, so the one stored deck has 1.
    EXPECT_EQ(decks.at(0).toMap().value("deck_order").toInt(), 1);

    // Setting the label and emitting the header's signal by hand stand in for a user's edit of the
    // title.
    row(1)->header->label->set_text("Witnesses");
    emit row(1)->header->title_changed("Witnesses");
    db->close_project();
    panel->add_timeline_row();
    // The row appears without a case as well; it just leaves nothing in the database, so after the
    // reopen there is still one deck, under its new name.
    EXPECT_EQ(panel->rows.size(), 3);
    db->open_project(case_path);
    decks = db->slides().get_ordered_decks();
    ASSERT_EQ(decks.size(), 1);
    EXPECT_EQ(decks.at(0).toMap().value("title").toString(), "Witnesses");
}

TEST_F(Timeline, RenamesReachTheSlideAndTheDeck)
{
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_x", true);
    const SlidePtr a = add();
    auto* tile = qobject_cast<PresentationSlideWidget*>(row(0)->view->indexWidget(row(0)->model->index(0, 0)));
    // The tile has to exist as soon as add returns, because the next line dereferences it.
    ASSERT_NE(tile, nullptr);
    // Emitting editingFinished directly runs the rename path without simulating the typing.
    emit tile->title_label->editingFinished("Opening");
    EXPECT_EQ(a->title, "Opening");
    emit row(0)->header->title_changed("Morning");
    // A deck's title is also copied to the slides in it, as their row_title.
    EXPECT_EQ(a->row_title, "Morning");

    // Closing and reopening makes the checks below read what was written to disk instead of state
    // held in memory.
    db->close_project();
    db->open_project(case_path);
    EXPECT_EQ(db->slides().get_ordered_slides().at(0).toMap().value("title").toString(), "Opening");
    EXPECT_EQ(db->slides().get_ordered_decks().at(0).toMap().value("title").toString(), "Morning");
    // After a reopen the row title is the default again: it is never stored.
    EXPECT_EQ(slide_rows::from_row(db->slides().get_ordered_slides().at(0).toMap(), 0)->row_title, "Row");
    // Renumbering must leave a title that was given by hand alone.
    panel->re_number_all_slides();
    EXPECT_EQ(titles(0), QStringList{"Opening"});
}

TEST_F(Timeline, DropWithinADeck)
{
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_1", true);
    // Declarators in one declaration are initialised from left to right, so the slides are added
    // in the order a, b, c.
    const SlidePtr a = add(), b = add(), c = add();
    QSignalSpy moved(panel.get(), &UIPresentationTimeline::slide_moved);

    // The first slide dropped right of the third: order 2, 3, 1.
    row(0)->land_on(0);
    auto mime = slide_mime(row(0));
    // process_drop returning true means the drop was accepted. The slides change places in a later
    // turn, so the result is read after the spy has seen the signal.
    ASSERT_TRUE(row(0)->view->process_drop(mime.get(), point_on(row(0), 2, true), row(0)->view));
    ASSERT_TRUE(moved.wait(2000));
    EXPECT_EQ(row(0)->slide_ids(), (QStringList{b->id, c->id, a->id}));
    EXPECT_EQ(manager_ids(), (QStringList{b->id, c->id, a->id}));
    // The notice carries the title the slide had before the move and its new position counted from
    // 1: "Slide 1" went to 3. After the renumbering that same slide is called "Slide 3".
    EXPECT_EQ(moved.at(0).at(0).toString(), "Slide 1");
    EXPECT_EQ(moved.at(0).at(1).toInt(), 3);
    EXPECT_EQ(titles(0), (QStringList{"Slide 1", "Slide 2", "Slide 3"}));
    // The moved slide stays picked, and its tile is drawn so.
    EXPECT_EQ(row(0)->selected_rows(), QList<int>{2});
    // The selection in the model is right at once, but the tile at the new place may be made a
    // turn later, so this one waits.
    WAIT_TRUE(row(0)->tile_at(2) && row(0)->tile_at(2)->is_selected());
    db->close_project();
    db->open_project(case_path);
    QStringList stored;
    for (const QVariant& r : db->slides().get_ordered_slides())
        stored.append(r.toMap().value("slide_id").toString());
    EXPECT_EQ(stored, (QStringList{b->id, c->id, a->id}));

    // Onto its own place (left half of itself): nothing moves, no notice.
    moved.clear();
    // The order is now b, c, a, so item 1 is c, and dropping it on its own left half asks for the
    // place it already has.
    row(0)->land_on(1);
    mime = slide_mime(row(0));
    QSignalSpy finished(row(0)->view, &TimelineListView::drop_finished);
    ASSERT_TRUE(row(0)->view->process_drop(mime.get(), point_on(row(0), 1, false), row(0)->view));
    // The renumbering that announces a move runs in drop_finished's own handler.
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(row(0)->slide_ids(), (QStringList{b->id, c->id, a->id}));

    // Other payloads are refused; drops from outside any deck move nothing.
    QMimeData text;
    text.setText("hello");
    EXPECT_FALSE(row(0)->view->process_drop(&text, point_on(row(0), 0, false), row(0)->view));
    // The payload is a valid slide drag, but the source widget is the panel and not a deck's list.
    // The drop is accepted and leaves the order as it was.
    EXPECT_TRUE(row(0)->view->process_drop(mime.get(), point_on(row(0), 0, false), panel.get()));
    EXPECT_EQ(row(0)->slide_ids(), (QStringList{b->id, c->id, a->id}));
}

TEST_F(Timeline, DropAcrossDecksTakesTheTargetDeck)
{
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_1", true);
    panel->add_timeline_row("Deck 2", "deck_2", true);
    panel->add_timeline_row("Deck 3", "deck_3", true);
    const SlidePtr a = add({}, "deck_1"), b = add({}, "deck_1"), c = add({}, "deck_1");
    const SlidePtr d = add({}, "deck_2");
    const SlidePtr e = add("Named", "deck_2");
    QSignalSpy moved(panel.get(), &UIPresentationTimeline::slide_moved);
    // A plain QObject with a dynamic property is enough as target, since the flag is looked up by
    // its name.
    QObject flag_owner;
    flag_owner.setProperty("is_batch_updating", false);
    panel->set_batch_flag_target(&flag_owner);

    // The first slide of deck 1 dropped right of d: the second slide of deck
    // 2, behind the two left in deck 1, so position 4 over all decks.
    row(0)->land_on(0);
    auto mime = slide_mime(row(0));
    ASSERT_TRUE(row(1)->view->process_drop(mime.get(), point_on(row(1), 0, true), row(0)->view));
    // The flag must read false as soon as process_drop returns, before the rest of the move has
    // run in a later turn.
    EXPECT_FALSE(flag_owner.property("is_batch_updating").toBool());
    ASSERT_TRUE(moved.wait(2000));
    EXPECT_EQ(row(1)->slide_ids(), (QStringList{d->id, a->id, e->id}));
    // A move across decks rewrites the slide's own deck_id. The row it sits in and the field have
    // to agree, since the field is what gets stored.
    EXPECT_EQ(a->deck_id, "deck_2");
    EXPECT_EQ(moved.at(0).at(1).toInt(), 4);
    EXPECT_EQ(titles(0), (QStringList{"Slide 1", "Slide 2"}));
    EXPECT_EQ(titles(1), (QStringList{"Slide 1", "Slide 2", "Named"}));
    // The selection travels with the slide, to index 1 of the target deck.
    EXPECT_EQ(row(1)->selected_rows(), QList<int>{1});
    WAIT_TRUE(row(1)->tile_at(1) && row(1)->tile_at(1)->is_selected());

    // Onto the add tile of the empty third deck.
    moved.clear();
    row(1)->land_on(2);
    // The add tile gets no payload and no position: the row takes the slide selected in the source
    // list.
    row(2)->handle_placeholder_drop(row(1)->view);
    ASSERT_TRUE(moved.wait(2000));
    EXPECT_EQ(row(2)->slide_ids(), QStringList{e->id});
    EXPECT_EQ(e->deck_id, "deck_3");
    EXPECT_EQ(moved.at(0).at(0).toString(), "Named");
    // Over all decks the order is now b, c, d, a, e, so the slide is fifth although it is alone in
    // its deck.
    EXPECT_EQ(moved.at(0).at(1).toInt(), 5);
    EXPECT_FALSE(row(2)->placeholder->isVisible());

    // The deck move is stored with the move, not at some later save.
    db->close_project();
    db->open_project(case_path);
    QString stored_deck;
    // Rows are matched by slide id, so this check does not depend on the stored order.
    for (const QVariant& r : db->slides().get_ordered_slides())
        if (r.toMap().value("slide_id").toString() == e->id)
            stored_deck = r.toMap().value("deck_id").toString();
    EXPECT_EQ(stored_deck, "deck_3");
}

TEST_F(Timeline, DeleteSelectsNeighbourAndCanBeUndone)
{
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_1", true);
    panel->add_timeline_row("Deck 2", "deck_2", true);
    const SlidePtr a = add({}, "deck_1"), b = add({}, "deck_1"), c = add({}, "deck_1");
    const SlidePtr only = add({}, "deck_2");
    // One stored object on c shows that deleting a slide takes its objects along and that undo
    // brings them back.
    db->objects().update_object("obj_c", {{"object_type", "rect"}, {"slide_id", c->id}});

    QSignalSpy selected(panel.get(), &UIPresentationTimeline::slide_selected);
    panel->select_slide_by_id(c->id);
    ASSERT_TRUE(panel->delete_selected_slide());
    EXPECT_EQ(row(0)->slide_ids(), (QStringList{a->id, b->id}));
    EXPECT_EQ(panel->get_active_slide_id(), b->id); // the new last slide
    // select_slide_by_id sends nothing, so the single signal comes from the delete landing on b.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<SlidePtr>(), b);
    EXPECT_EQ(manager.get_slide(c->id), nullptr);
    EXPECT_TRUE(db->objects().get_slide_objects(c->id).isEmpty());

    // The only slide of a deck: the deck stays, empty, with its add tile.
    panel->select_slide_by_id(only->id);
    ASSERT_TRUE(panel->delete_selected_slide());
    EXPECT_EQ(row(1)->count(), 0);
    EXPECT_TRUE(row(1)->placeholder->isVisible());
    EXPECT_FALSE(row(1)->view->selectionModel()->hasSelection());

    // Both come back in place, with their stored objects.
    history.undo();
    EXPECT_EQ(row(1)->slide_ids(), QStringList{only->id});
    history.undo();
    EXPECT_EQ(row(0)->slide_ids(), (QStringList{a->id, b->id, c->id}));
    EXPECT_EQ(manager_ids(), (QStringList{a->id, b->id, c->id, only->id}));
    // The object comes back through the writer set in SetUp, which has the document write the rows
    // again.
    EXPECT_EQ(db->objects().get_slide_objects(c->id).size(), 1);
    EXPECT_EQ(titles(0), (QStringList{"Slide 1", "Slide 2", "Slide 3"}));

    // Nothing selected anywhere: nothing to delete.
    for (TimelineRow* r : panel->rows)
        r->clear_selection();
    row(0)->view->clearFocus();
    EXPECT_FALSE(panel->delete_selected_slide());
}

TEST_F(Timeline, KeyboardNavigationAcrossDecks)
{
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_1", true);
    panel->add_timeline_row("Deck 2", "deck_2", true);
    panel->add_timeline_row("Deck 3", "deck_3", true);
    panel->add_timeline_row("Deck 4", "deck_4", true);
    const SlidePtr a = add({}, "deck_1"), b = add({}, "deck_1"), c = add({}, "deck_1");
    const SlidePtr d = add({}, "deck_2"), e = add({}, "deck_2");

    // Down from the third slide onto a deck of two lands on its second.
    panel->select_slide_by_id(c->id);
    panel->select_next_deck();
    // The index is kept where possible and otherwise cut to the last slide: c has index 2, deck 2
    // ends at index 1, so e is picked.
    EXPECT_EQ(panel->get_active_slide_id(), e->id);
    EXPECT_FALSE(row(0)->view->selectionModel()->hasSelection());
    // Down onto an empty deck focuses its add tile and selects nothing.
    panel->select_next_deck();
    EXPECT_EQ(QApplication::focusWidget(), row(2)->placeholder);
    EXPECT_FALSE(row(1)->view->selectionModel()->hasSelection());

    // Right at the last slide of deck 2, only empty decks follow: the last
    // deck's add tile takes the focus and no slide stays selected.
    panel->select_slide_by_id(e->id);
    panel->select_next_slide();
    // This differs from stepping by deck, which stopped at the first empty deck, row 2. Stepping
    // by slide passes over it and ends at row 3.
    EXPECT_EQ(QApplication::focusWidget(), row(3)->placeholder);
    for (TimelineRow* r : panel->rows)
        EXPECT_FALSE(r->view->selectionModel()->hasSelection());

    // Left off the start of deck 2 lands on deck 1's last slide.
    panel->select_slide_by_id(d->id);
    panel->select_prev_slide();
    EXPECT_EQ(panel->get_active_slide_id(), c->id);
    panel->select_prev_slide();
    EXPECT_EQ(panel->get_active_slide_id(), b->id);

    // In-deck steps never leave the deck.
    panel->select_slide_by_id(b->id);
    panel->select_next_slide_in_deck();
    EXPECT_EQ(panel->get_active_slide_id(), c->id);
    panel->select_next_slide_in_deck();
    EXPECT_EQ(panel->get_active_slide_id(), c->id);
    panel->select_first_slide_in_deck();
    EXPECT_EQ(panel->get_active_slide_id(), a->id);
    panel->select_prev_slide_in_deck();
    EXPECT_EQ(panel->get_active_slide_id(), a->id);
}

TEST_F(Timeline, InDeckStepWithoutCurrentItem)
{
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_1", true);
    const SlidePtr a = add({}, "deck_1"), b = add({}, "deck_1");
    // clear() also drops the current index, which clearSelection() would keep, so the step has no
    // starting point at all.
    row(0)->view->selectionModel()->clear(); // no current item either
    // With no starting point a step back selects nothing, while a step forward begins at the first
    // slide.
    panel->select_prev_slide_in_deck();
    EXPECT_FALSE(row(0)->view->selectionModel()->hasSelection());
    panel->select_next_slide_in_deck();
    EXPECT_EQ(panel->get_active_slide_id(), a->id);
}

TEST_F(Timeline, PrintCandidatesAreInDeckOrder)
{
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_1", true);
    const SlidePtr a = add(), b = add(), c = add(), d = add();
    TimelineRow* r = row(0);
    // Adding left d selected, and a selection would take precedence over the tile under the
    // pointer.
    r->clear_selection();
    EXPECT_EQ(r->print_candidates(2), QStringList{c->id}); // the tile under the pointer
    EXPECT_TRUE(r->print_candidates(-1).isEmpty()); // no menu
    auto* sel = r->view->selectionModel();
    // The items are picked in the order 3, 0, 1 to show that the result follows the deck and not
    // the order of picking.
    sel->select(r->model->index(3, 0), QItemSelectionModel::Select);
    sel->select(r->model->index(0, 0), QItemSelectionModel::Select);
    sel->select(r->model->index(1, 0), QItemSelectionModel::Select);
    // The pointer is on item 2, which is not selected. The selection wins, so c is left out.
    EXPECT_EQ(r->print_candidates(2), (QStringList{a->id, b->id, d->id}));
    QSignalSpy print(panel.get(), &UIPresentationTimeline::print_slides_requested);
    // The row's own signal is emitted by hand to check that the panel passes it on.
    emit r->print_slides_requested({a->id});
    EXPECT_EQ(print.count(), 1);
}

// A case's slides go in as one fill: appended in order, numbered once at the
// end, and no selection is sent while filling.
TEST_F(Timeline, AFillAppendsInOrderAndNumbersOnce)
{
    QSignalSpy selected(panel.get(), &UIPresentationTimeline::slide_selected);
    panel->set_filling(true);
    const SlidePtr a = add();
    const SlidePtr b = add("Opening");
    const SlidePtr c = add();
    // Outside a fill each slide goes behind the selected one. During a fill they are appended, so
    // the order of the calls is the order in the deck.
    EXPECT_EQ(row(0)->slide_ids(), (QStringList{a->id, b->id, c->id}));
    EXPECT_EQ(titles(0), (QStringList{"<unnumbered>", "<unnumbered>", "<unnumbered>"})) << "nothing numbered yet";
    // No tiles are made while filling, so titles() above compared the items alone.
    EXPECT_EQ(row(0)->tile_count(), 0);
    panel->set_filling(false);
    EXPECT_EQ(titles(0), (QStringList{"Slide 1", "Opening", "Slide 3"}));
    EXPECT_EQ(selected.count(), 0);
    const SlidePtr d = add(); // after the fill: numbered and landed on at once
    EXPECT_EQ(titles(0).last(), "Slide 4");
    EXPECT_EQ(selected.count(), 1);
    // Filling holds back numbering, tiles and selection in the panel; the manager received each
    // slide at once.
    EXPECT_EQ(manager.slides().size(), 4);
}

TEST_F(Timeline, UpdateSlideSetsDecodableThumbnailsOnly)
{
    const SlidePtr a = add();
    TimelineRow* r = row(0);
    auto* tile = qobject_cast<PresentationSlideWidget*>(r->view->indexWidget(r->model->index(0, 0)));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->thumbnail_label->pixmap().isNull());
    // The panel shares the slide object, but a changed field is not noticed by itself:
    // update_slide tells the tile about it.
    a->image_data = png_of(Qt::blue);
    EXPECT_TRUE(panel->update_slide(a));
    // A shown tile decodes when it paints.
    WAIT_EQ(tile->thumbnail_label->pixmap().size(), QSize(152, 86));
    EXPECT_EQ(tile->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::blue));
    a->image_data = "not a png";
    // The return value says whether the slide was found, not whether its picture could be read, so
    // this is true and the old picture stays.
    EXPECT_TRUE(panel->update_slide(a));
    // Decoding happens on paint. Painting at once makes sure the bad data has been tried before
    // the pixel is checked.
    tile->repaint();
    EXPECT_EQ(tile->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::blue));
    // A slide that was never added to a row is reported as not found.
    EXPECT_FALSE(panel->update_slide(std::make_shared<SlideModel>()));
}

TEST_F(Timeline, UnknownDeckGoesToTheActiveRow)
{
    panel->clear_all();
    // With false as the last argument the row is shown but not written to the database.
    panel->add_timeline_row("Deck 1", "deck_1", false);
    panel->add_timeline_row("Deck 2", "deck_2", false);
    // This slide makes deck 2 the active row, which decides where the stray one goes.
    const SlidePtr a = add({}, "deck_2");
    const SlidePtr stray = add({}, "deck_gone");
    // The unknown id is replaced by that of the row that took the slide, so later lookups by deck
    // find it.
    EXPECT_EQ(stray->deck_id, "deck_2");
    EXPECT_EQ(row(1)->slide_ids(), (QStringList{a->id, stray->id}));
    // Rows made while loading are not stored.
    EXPECT_TRUE(db->slides().get_ordered_decks().isEmpty());
}

TEST_F(Timeline, AddTileCapturesWithACaseAndOpensTheWorkbenchWithout)
{
    QSignalSpy capture(panel.get(), &UIPresentationTimeline::capture_new_slide_requested);
    QSignalSpy open(panel.get(), &UIPresentationTimeline::switch_case_requested);
    // With a case open the add tile asks for a capture and requests no change of case.
    QTest::mouseClick(row(0)->placeholder, Qt::LeftButton);
    EXPECT_EQ(capture.count(), 1);
    EXPECT_EQ(open.count(), 0);

    db->close_project();
    QTest::mouseClick(row(0)->placeholder, Qt::LeftButton);
    ASSERT_EQ(open.count(), 1);
    const QString path = open.at(0).at(0).toString();
    EXPECT_EQ(QFileInfo(path).fileName(), "Workbench.qhproj");
    EXPECT_EQ(QFileInfo(path).dir().dirName(), "Workbench");
    // The file has to exist by the time the signal is sent, since the receiver is asked to open
    // that path.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(capture.count(), 1);
    // A second press opens the same file rather than making another.
    QTest::mouseClick(row(0)->placeholder, Qt::LeftButton);
    ASSERT_EQ(open.count(), 2);
    EXPECT_EQ(open.at(1).at(0).toString(), path);
}

TEST_F(Timeline, ButtonsAndKeysRequestThroughSignals)
{
    QSignalSpy added(panel.get(), &UIPresentationTimeline::new_slide_requested);
    QSignalSpy deleted(panel.get(), &UIPresentationTimeline::delete_slide_requested);
    // The buttons are found by object name. Renaming one in the panel makes findChild return null
    // and the test crash here.
    panel->findChild<QPushButton*>("btn_add_slide")->click();
    // The request goes out even though no slide exists yet; what to delete is decided by whoever
    // receives the signal.
    panel->findChild<QPushButton*>("btn_delete_slide")->click();
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(deleted.count(), 1);
    add();
    QTest::keyClick(row(0)->view, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 2);
    EXPECT_EQ(row(0)->count(), 1); // the request alone deletes nothing
}

TEST_F(Timeline, ClickingATileAsksForThatSlide)
{
    const SlidePtr a = add(), b = add();
    TimelineRow* r = row(0);
    // The tiles must have their final places before a click is sent to one of them.
    r->view->doItemsLayout();
    auto* tile = qobject_cast<PresentationSlideWidget*>(r->view->indexWidget(r->model->index(0, 0)));
    ASSERT_NE(tile, nullptr);
    QSignalSpy selected(panel.get(), &UIPresentationTimeline::slide_selected);
    // The click goes to the label inside the tile, where a user would press, and must still pick
    // the slide.
    QTest::mouseClick(tile->thumbnail_label, Qt::LeftButton);
    // One click may report the selection more than once, so the last signal is the one that
    // counts.
    ASSERT_GE(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).value<SlidePtr>(), a);
    EXPECT_TRUE(tile->is_selected());
    auto* other = qobject_cast<PresentationSlideWidget*>(r->view->indexWidget(r->model->index(1, 0)));
    // Adding b left it selected, so this shows that the old tile is redrawn as unselected.
    EXPECT_FALSE(other->is_selected());
    EXPECT_EQ(panel->get_active_slide_id(), a->id);
    (void)b;
}

// A case of many slides gets tiles only for the strip in sight and a margin,
// a batch per turn; the others come as the strip scrolls, with their titles,
// pictures and selection.
TEST_F(Timeline, TilesAreMadeForTheStripInSightAndAsItScrolls)
{
    constexpr int SLIDES = 120;
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_1", true);
    panel->set_filling(true);
    QList<SlidePtr> slides;
    for (int i = 0; i < SLIDES; ++i)
        slides.append(add(i == 100 ? QStringLiteral("Closing") : QString(), "deck_1"));
    slides.last()->image_data = png_of(Qt::red);
    panel->set_filling(false);
    TimelineRow* r = row(0);
    // Ending the fill makes the first batch within the same call. The event loop has not run
    // since, so no second batch can be there yet.
    EXPECT_LE(r->tile_count(), TimelineRow::TILES_PER_TURN) << "one turn makes one batch at most";
    const QStringList all = numbered(0);
    EXPECT_EQ(all.at(0), "Slide 1");
    EXPECT_EQ(all.at(100), "Closing");
    EXPECT_EQ(all.at(SLIDES - 1), QStringLiteral("Slide %1").arg(SLIDES));
    // The name comes from the item, so it is known for slides far outside the strip in sight.
    EXPECT_EQ(r->view->display_name_at(100), "Closing") << "the name of a slide with no tile yet";

    WAIT_TRUE(tiles_in_sight(r));
    // Whole tiles that fit, plus one that may be cut off at each edge. With a viewport of 850 and
    // a grid of 170, for example, that is 5 + 2 = 7.
    const int across = r->view->viewport()->width() / r->view->gridSize().width() + 2;
    QTest::qWait(50); // the margin's batches, had there been more to make
    // The margin counts twice because it may be filled on both sides of the strip in sight.
    EXPECT_LE(r->tile_count(), across + 2 * TimelineRow::TILE_MARGIN);
    EXPECT_EQ(r->tile_at(SLIDES - 1), nullptr);

    // Wider for a while, then back: the tiles made for the wider strip go.
    panel->resize(2400, 600);
    // The count has to pass the narrow strip's bound first, otherwise the shrinking below would
    // show nothing.
    WAIT_TRUE(tiles_in_sight(r) && r->tile_count() > across + 2 * TimelineRow::TILE_MARGIN);
    panel->resize(900, 600);
    WAIT_TRUE(tiles_in_sight(r) && r->tile_count() <= across + 2 * TimelineRow::TILE_MARGIN);

    // To the end of the strip: the last tiles come with their picture, and
    // those of the start, out of sight now, go.
    const QPointer<PresentationSlideWidget> start = r->tile_at(0);
    ASSERT_TRUE(start);
    r->view->horizontalScrollBar()->setValue(r->view->horizontalScrollBar()->maximum());
    WAIT_TRUE(tiles_in_sight(r) && r->tile_at(SLIDES - 1));
    EXPECT_EQ(r->tile_at(0), nullptr);
    // The deletion may come a turn after the item has let go of its tile, so this is waited for
    // separately.
    WAIT_TRUE(start.isNull());
    EXPECT_LE(r->tile_count(), across + 2 * TimelineRow::TILE_MARGIN);
    PresentationSlideWidget* last = r->tile_at(SLIDES - 1);
    EXPECT_EQ(last->title, QStringLiteral("Slide %1").arg(SLIDES));
    WAIT_EQ(last->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::red));

    // Picked from outside: the strip goes there and the tile is drawn selected.
    ASSERT_TRUE(panel->select_slide_by_id(slides.at(100)->id));
    WAIT_TRUE(r->tile_at(100) && r->tile_at(100)->isVisible());
    EXPECT_TRUE(r->tile_at(100)->is_selected());
    EXPECT_EQ(r->tile_at(100)->title, "Closing");
    WAIT_TRUE(tiles_in_sight(r));
    EXPECT_LT(r->tile_count(), SLIDES);
    // Called for the checks inside it: each tile that exists now must show its item's title.
    titles(0);
}

// Opening a case of many slides decodes the pictures of the tiles shown and
// no others; a tile made again when its slide comes back into sight takes
// the picture already decoded.
TEST_F(Timeline, OnlyShownTilesDecodeTheirPictures)
{
    constexpr int SLIDES = 40;
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_1", true);
    panel->set_filling(true);
    // The counter belongs to the class and keeps counting across tests, so only differences from
    // this value are meaningful.
    const int before = PresentationSlideWidget::decodes();
    for (int i = 0; i < SLIDES; ++i)
        add({}, "deck_1")->image_data = png_of(QColor::fromHsv(i * 9, 200, 180));
    panel->set_filling(false);
    TimelineRow* r = row(0);
    WAIT_TRUE(tiles_in_sight(r));
    // Counts by the same rule as tiles_in_sight, cut-off tiles included, since a partly visible
    // tile is painted and therefore decodes.
    const auto shown = [&] {
        int n = 0;
        for (int i = 0; i < r->count(); ++i)
            n += r->view->visualRect(r->model->index(i, 0)).intersects(r->view->viewport()->rect()) ? 1 : 0;
        return n;
    };
    const int in_sight = shown();
    ASSERT_GT(in_sight, 0);
    // Some slides must lie beyond both the strip and its margin, or the test could not tell
    // decoding on demand from decoding everything.
    ASSERT_LT(in_sight + TimelineRow::TILE_MARGIN, SLIDES);
    WAIT_EQ(PresentationSlideWidget::decodes() - before, in_sight);
    QTest::qWait(50); // the margin's tiles, made but not shown, must not decode
    EXPECT_EQ(PresentationSlideWidget::decodes() - before, in_sight);
    EXPECT_GT(r->tile_count(), in_sight) << "the margin has tiles";
    // Compared as rgba values because QColor's equality also looks at the colour model, and a
    // colour made from HSV would differ from one read from an image.
    WAIT_EQ(r->tile_at(0)->thumbnail_label->pixmap().toImage().pixel(70, 40), QColor::fromHsv(0, 200, 180).rgba());

    // To the end and back: the end's tiles decode as they are shown, the
    // start's are made again from the pictures kept.
    r->view->horizontalScrollBar()->setValue(r->view->horizontalScrollBar()->maximum());
    WAIT_TRUE(tiles_in_sight(r) && r->tile_at(SLIDES - 1) && !r->tile_at(0));
    const QColor last_colour = QColor::fromHsv((SLIDES - 1) * 9, 200, 180);
    WAIT_EQ(r->tile_at(SLIDES - 1)->thumbnail_label->pixmap().toImage().pixel(70, 40), last_colour.rgba());
    const int at_end = PresentationSlideWidget::decodes();
    // One strip's worth for the start and one for the end, plus two for tiles cut off at the edges
    // while the strip stands elsewhere.
    EXPECT_LE(at_end - before, 2 * in_sight + 2);
    r->view->horizontalScrollBar()->setValue(0);
    WAIT_TRUE(tiles_in_sight(r) && r->tile_at(0));
    WAIT_EQ(r->tile_at(0)->thumbnail_label->pixmap().toImage().pixel(70, 40), QColor::fromHsv(0, 200, 180).rgba());
    // The start's tiles were destroyed and made anew, yet the count has not risen.
    EXPECT_EQ(PresentationSlideWidget::decodes(), at_end);
}

// Numbers follow every change of a deck: each step of the table runs on
// what the steps before it left.
TEST_F(Timeline, NumberingStaysRightThroughEveryChange)
{
    panel->clear_all();
    panel->add_timeline_row("Deck 1", "deck_1", true);
    panel->add_timeline_row("Deck 2", "deck_2", true);
    const SlidePtr a = add({}, "deck_1"), b = add("Exhibit 4", "deck_1"), c = add({}, "deck_1"), d = add({}, "deck_1");
    const SlidePtr e = add({}, "deck_2");
    // Filled in by the first two steps. The lambdas capture by reference, so later steps see the
    // slides.
    SlidePtr f, g;
    const auto drop = [&](TimelineRow* from, int item, TimelineRow* to, int onto, bool right_half) {
        from->land_on(item);
        auto mime = slide_mime(from);
        // The spy has to exist before the drop, or a signal sent early would be missed and the
        // wait would time out.
        QSignalSpy finished(to->view, &TimelineListView::drop_finished);
        ASSERT_TRUE(to->view->process_drop(mime.get(), point_on(to, onto, right_half), from->view));
        ASSERT_TRUE(finished.wait(2000));
    };
    // One change and the titles both decks must show after it.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        QStringList deck_1, deck_2;
    };
    // In ids, deck 1 goes from a b c d to a b c d f, then a g b c d f, back and forth over delete
    // and undo, then g b c d f a. Moving b out leaves g c d f a, removing d leaves g c f a, and e
    // arrives in front. Steps therefore cannot be reordered or dropped alone.
    const std::vector<Step> steps{
        {"append after the last",
         [&] {
             // The last slide added was e in deck 2, so d has to be picked again for f to land
             // behind it.
             panel->select_slide_by_id(d->id);
             f = add({}, "deck_1");
         },
         {"Slide 1", "Exhibit 4", "Slide 3", "Slide 4", "Slide 5"},
         {"Slide 1"}},
        {"insert after the first",
         [&] {
             panel->select_slide_by_id(a->id);
             g = add({}, "deck_1");
         },
         {"Slide 1", "Slide 2", "Exhibit 4", "Slide 4", "Slide 5", "Slide 6"},
         {"Slide 1"}},
        {"delete the inserted",
         [&] {
             panel->select_slide_by_id(g->id);
             panel->delete_selected_slide();
         },
         {"Slide 1", "Exhibit 4", "Slide 3", "Slide 4", "Slide 5"},
         {"Slide 1"}},
        {"undo the delete",
         [&] { history.undo(); },
         {"Slide 1", "Slide 2", "Exhibit 4", "Slide 4", "Slide 5", "Slide 6"},
         {"Slide 1"}},
        {"rename the fourth",
         [&] { panel->slide_list()->rename_slide(c->id, "Photo"); },
         {"Slide 1", "Slide 2", "Exhibit 4", "Photo", "Slide 5", "Slide 6"},
         {"Slide 1"}},
        {"move the first behind the last",
         [&] { drop(row(0), 0, row(0), 5, true); },
         {"Slide 1", "Exhibit 4", "Photo", "Slide 4", "Slide 5", "Slide 6"},
         {"Slide 1"}},
        {"move the named one to the other deck",
         [&] { drop(row(0), 1, row(1), 0, false); },
         {"Slide 1", "Photo", "Slide 3", "Slide 4", "Slide 5"},
         {"Exhibit 4", "Slide 2"}},
        {"remove one through the manager",
         [&] { manager.remove_slide(d->id); },
         {"Slide 1", "Photo", "Slide 3", "Slide 4"},
         {"Exhibit 4", "Slide 2"}},
        {"move the last of the other deck first",
         [&] { drop(row(1), 1, row(0), 0, false); },
         {"Slide 1", "Slide 2", "Photo", "Slide 4", "Slide 5"},
         {"Exhibit 4"}},
    };
    for (const Step& step : steps) {
        step.act();
        // An ASSERT that fails inside the drop lambda leaves just that lambda. Without this check
        // the following steps would run on a wrong order.
        if (::testing::Test::HasFatalFailure())
            return;
        // Polls the item titles until both decks match. A timeout is reported with the step's
        // name, and the comparisons below then show the difference.
        const bool settled = QTest::qWaitFor([&] { return numbered(0) == step.deck_1 && numbered(1) == step.deck_2; });
        EXPECT_TRUE(settled) << step.what;
        EXPECT_EQ(titles(0), step.deck_1) << step.what;
        EXPECT_EQ(titles(1), step.deck_2) << step.what;
        EXPECT_TRUE(QTest::qWaitFor([&] { return tiles_in_sight(row(0)) && tiles_in_sight(row(1)); })) << step.what;
    }
    // Titles alone cannot tell unnamed slides apart, so the ids confirm at the end that the right
    // slides moved.
    EXPECT_EQ(row(0)->slide_ids(), (QStringList{e->id, g->id, c->id, f->id, a->id}));
    EXPECT_EQ(row(1)->slide_ids(), QStringList{b->id});
    EXPECT_EQ(manager_ids(), (QStringList{e->id, g->id, c->id, f->id, a->id, b->id}));
}

// Decks below the panel's view make no tiles until the panel scrolls to them.
TEST_F(Timeline, DecksOutOfThePanelsViewGetTheirTilesWhenScrolledTo)
{
    constexpr int DECKS = 10;
    panel->clear_all();
    // Titles count from 1 and deck ids from 0: the row titled "Deck 1" has the id "deck_0".
    for (int d = 0; d < DECKS; ++d)
        panel->add_timeline_row(QStringLiteral("Deck %1").arg(d + 1), QStringLiteral("deck_%1").arg(d), true);
    panel->set_filling(true);
    for (int d = 0; d < DECKS; ++d)
        for (int i = 0; i < 3; ++i)
            add({}, QStringLiteral("deck_%1").arg(d));
    panel->set_filling(false);
    WAIT_TRUE(tiles_in_sight(row(0)) && row(0)->tile_count() == 3);
    QTest::qWait(50); // the batches a turn later, had there been any
    TimelineRow* bottom = row(DECKS - 1);
    // A guard for the setup: if ten decks fitted into the panel's height, the zero tile count
    // below would prove nothing.
    ASSERT_TRUE(bottom->strip_in_sight().isEmpty()) << "the panel shows the last deck already";
    EXPECT_EQ(bottom->tile_count(), 0);
    // Numbering works on the items, so a deck without tiles has its titles already.
    EXPECT_EQ(numbered(DECKS - 1), (QStringList{"Slide 1", "Slide 2", "Slide 3"}));

    auto* scroll = panel->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // This scrolls the panel itself, not a deck's strip, so the row must notice a change of view
    // that happens outside its own list.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    WAIT_EQ(bottom->tile_count(), 3);
    EXPECT_TRUE(tiles_in_sight(bottom));
    EXPECT_FALSE(bottom->strip_in_sight().isEmpty());
}

// A panel out of view (its dock tab behind another) makes no tiles until it shows.
TEST_F(Timeline, AHiddenPanelMakesItsTilesWhenShown)
{
    // Hidden before the fill, so that ending the fill happens while no deck is in sight.
    panel->hide();
    panel->set_filling(true);
    for (int i = 0; i < 5; ++i)
        add();
    panel->set_filling(false);
    // Gives batches queued for a later turn the time to run, so that a count of zero means none
    // were made.
    QTest::qWait(50);
    EXPECT_EQ(row(0)->tile_count(), 0);
    panel->show();
    // Nothing but the show event sets off the tiles here: the slides have not changed since the
    // fill ended.
    WAIT_EQ(row(0)->tile_count(), 5);
    EXPECT_TRUE(tiles_in_sight(row(0)));
    EXPECT_EQ(titles(0), (QStringList{"Slide 1", "Slide 2", "Slide 3", "Slide 4", "Slide 5"}));
}
