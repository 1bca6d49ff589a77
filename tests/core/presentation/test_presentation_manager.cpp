/*
 * Runs the presentation manager against a real case file and checks both what it holds in memory
 * and what it leaves in the database. The tests add slides, act on the manager and watch its
 * signals with spies. Many then reopen the case, so that the assertions read rows that reached the
 * stored file. Removal and saving are also tried with no case open, where the manager has nothing
 * to write to.
 */
#include "presentation_fixture.h"

#include "core/presentation/slide_rows.h"
#include "core/diagnostics/logger.h"
#include "core/storage/slide_store.h"

#include <QByteArrayList>

#include <QGraphicsScene>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Pairs the id of each slide with the deck it should be in, in the order given. reorder_slides
// takes such a list as the complete new order, so a slide left out of it is dropped from the deck.
PresentationManager::Manifest manifest(std::initializer_list<std::pair<SlidePtr, QString>> pairs)
{
    PresentationManager::Manifest m;
    for (const auto& [slide, deck] : pairs)
        m.append({slide->id, deck});
    return m;
}

} // namespace

TEST(PresentationManager, ReorderUnchangedWritesNothing)
{
    PresentationFixture f;
    auto a = f.add_stored_slide("d1");
    auto b = f.add_stored_slide("d1");
    // Flushes the writes made by adding the slides, so that a save pending after the reorder could
    // only come from the reorder itself.
    f.db().save_now();
    ASSERT_FALSE(f.db().save_pending());
    EXPECT_FALSE(f.manager().reorder_slides(manifest({{a, "d1"}, {b, "d1"}})));
    EXPECT_FALSE(f.db().save_pending());
}

TEST(PresentationManager, ReorderStoresOrderAndDeckMoves)
{
    PresentationFixture f;
    auto a = f.add_stored_slide("d1");
    auto b = f.add_stored_slide("d1");
    auto c = f.add_stored_slide("d2");
    // A slide model starts out dirty, so the flag is cleared here to show that the reorder sets
    // it, even on a slide whose own place and deck stay the same.
    a->set_dirty(false);

    // Same order, one slide changes deck: a change, and the deck reaches the
    // stored row at once rather than at some later whole-row save.
    EXPECT_TRUE(f.manager().reorder_slides(manifest({{a, "d1"}, {b, "d2"}, {c, "d2"}})));
    EXPECT_EQ(b->deck_id, "d2");
    EXPECT_TRUE(a->is_dirty());
    f.reopen();
    EXPECT_EQ(f.stored_deck_of(b->id), "d2");

    EXPECT_TRUE(f.manager().reorder_slides(manifest({{b, "d2"}, {c, "d2"}, {a, "d1"}})));
    EXPECT_EQ(f.manager().slides(), (QList<SlidePtr>{b, c, a}));
    // Page numbers follow the list from zero: a is now third, so it gets 2.
    EXPECT_EQ(a->page_number, 2);
    f.reopen();
    EXPECT_EQ(f.stored_slide_ids(), (QStringList{b->id, c->id, a->id}));
}

TEST(PresentationManager, ReorderDropsUnlistedAndSkipsUnknownIds)
{
    PresentationFixture f;
    auto a = f.add_stored_slide("d1");
    auto b = f.add_stored_slide("d1");
    auto c = f.add_stored_slide("d1");
    f.manager().switch_to_slide(b->id);
    PresentationManager::Manifest m = manifest({{c, "d1"}, {a, "d1"}});
    // The unknown id goes between two real ones, giving c, unknown, a. This shows that skipping it
    // does not lose the slide named after it.
    m.insert(1, {"slide_unknown", "d1"});
    QSignalSpy changed(&f.manager(), &PresentationManager::slide_changed);
    EXPECT_TRUE(f.manager().reorder_slides(m));
    EXPECT_EQ(f.manager().slides(), (QList<SlidePtr>{c, a}));
    EXPECT_EQ(f.manager().get_slide(b->id), nullptr);
    // The current slide left the list: the first takes its place, silently.
    EXPECT_EQ(f.manager().current_slide_id(), c->id);
    EXPECT_EQ(changed.count(), 0);
    // An unlisted slide's stored rows stay.
    EXPECT_TRUE(f.stored_slide_ids().contains(b->id));
}

TEST(PresentationManager, RemoveDeletesRowsThenAnnounces)
{
    PresentationFixture f;
    auto a = f.add_stored_slide("d1");
    auto b = f.add_stored_slide("d1");
    f.add_object("obj_1", a->id);
    f.add_object("obj_2", b->id);
    f.db().slides().save_slide_thumbnail(a->id, QByteArray("png"));
    QGraphicsScene scene;
    f.manager().set_scene(a->id, &scene);
    f.manager().switch_to_slide(a->id);
    QStringList unregistered;
    f.manager().set_unregister_hook([&](const QString& id) { unregistered.append(id); });

    // Both variables start with values that the receiver has to overwrite. If the signal never
    // came, the checks below would fail rather than pass on their defaults.
    bool seen_in_receiver = true;
    QStringList objects_in_receiver{"unset"};
    // Looks from inside the signal, at the moment a listener would react: the slide, its scene and
    // its object rows have to be gone by then.
    QObject::connect(&f.manager(), &PresentationManager::slide_removed, [&](const QString& id) {
        seen_in_receiver = f.manager().get_slide(id) != nullptr || f.manager().get_scene(id) != nullptr;
        objects_in_receiver = f.stored_object_ids(id);
    });
    f.manager().remove_slide(a->id);
    EXPECT_FALSE(seen_in_receiver);
    EXPECT_TRUE(objects_in_receiver.isEmpty());
    EXPECT_EQ(unregistered, QStringList{a->id});
    EXPECT_EQ(f.manager().current_slide_id(), a->id); // the caller clears it first

    f.reopen();
    // No orphan objects come back with the next open.
    EXPECT_EQ(f.stored_slide_ids(), QStringList{b->id});
    EXPECT_TRUE(f.stored_object_ids(a->id).isEmpty());
    EXPECT_TRUE(f.db().slides().get_slide_thumbnail(a->id).isEmpty());
    EXPECT_EQ(f.stored_object_ids(b->id), QStringList{"obj_2"});

    QSignalSpy removed(&f.manager(), &PresentationManager::slide_removed);
    f.manager().remove_slide("slide_unknown");
    EXPECT_EQ(removed.count(), 0);
}

TEST(PresentationManager, RemoveWithoutCaseStillAnnounces)
{
    PresentationFixture f;
    auto a = std::make_shared<SlideModel>();
    f.manager().add_slide(a);
    // With the case closed there are no rows to delete, but the slide still has to leave the list
    // in memory and listeners still have to hear of it.
    f.db().close_project();
    QSignalSpy removed(&f.manager(), &PresentationManager::slide_removed);
    f.manager().remove_slide(a->id);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(f.manager().slides().isEmpty());
}

// The sink captures nothing and reaches the collected lines through this function. The list lives
// as long as the program, so a test clears it before use.
QByteArrayList& logged()
{
    static QByteArrayList lines;
    return lines;
}

// A switch to another slide says so in the log at info level; a switch to
// the slide shown says nothing.
TEST(PresentationManager, ASwitchIsLoggedAtInfo)
{
    PresentationFixture f;
    auto a = std::make_shared<SlideModel>();
    // The manager is the scene's QObject parent and deletes it; the scene cache does not own what
    // it is given.
    f.manager().add_slide(a, new QGraphicsScene(&f.manager()), 0);
    logged().clear();
    set_log_sink_for_tests([](const QByteArray& line) { logged().append(line); });
    f.manager().switch_to_slide(a->id);
    f.manager().switch_to_slide(a->id);
    set_log_sink_for_tests(nullptr);
    const QByteArray line =
        "INFO quillharbor.core.presentation.presentation_manager: PresentationManager: Switched to slide " +
        a->id.toUtf8() + '\n';
    // Just the exact line is counted, so other log output does not disturb the test. A count of 2
    // would mean that the repeated switch was logged as well.
    EXPECT_EQ(logged().count(line), 1) << logged().join().toStdString();
}

TEST(PresentationManager, SwitchClearAndSceneCache)
{
    PresentationFixture f;
    auto a = std::make_shared<SlideModel>();
    auto scene = new QGraphicsScene;
    f.manager().add_slide(a, scene, 0);
    EXPECT_EQ(f.manager().get_scene(a->id), scene);

    QSignalSpy changed(&f.manager(), &PresentationManager::slide_changed);
    f.manager().switch_to_slide(a->id);
    f.manager().switch_to_slide(a->id);
    // An id the deck does not hold is still accepted and announced. The repeated switch to a is
    // the silent one, so three calls give two signals.
    f.manager().switch_to_slide("slide_not_yet_added");
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), "slide_not_yet_added");

    // The cache holds references only: a destroyed scene reads as none.
    delete scene;
    EXPECT_EQ(f.manager().get_scene(a->id), nullptr);

    const QString old_deck = f.manager().deck().id;
    // A size can't be -1, so finding 0 later proves that the receiver ran, and that the list was
    // already empty when it did.
    int slides_in_receiver = -1;
    QObject::connect(&f.manager(), &PresentationManager::deck_cleared,
                     [&] { slides_in_receiver = int(f.manager().slides().size()); });
    f.manager().clear();
    EXPECT_EQ(slides_in_receiver, 0);
    EXPECT_NE(f.manager().deck().id, old_deck);
    EXPECT_TRUE(f.manager().current_slide_id().isEmpty());
}

TEST(PresentationManager, SaveAllSlidesKeepsViewportsAndDecksAcrossReopen)
{
    PresentationFixture f;
    auto a = f.add_stored_slide("d1");
    auto b = std::make_shared<SlideModel>(); // never stored yet
    b->deck_id = "d2";
    f.manager().add_slide(b);
    a->state.zoom = 2.5;
    a->state.center = {100, 200};
    // Changed straight in the model, not through a reorder, so it is save_all_slides that has to
    // carry the new deck to the row.
    a->deck_id = "d3";

    ASSERT_TRUE(f.manager().save_all_slides());
    EXPECT_FALSE(a->is_dirty());
    f.reopen();
    const QVariantList rows = f.db().slides().get_ordered_slides();
    ASSERT_EQ(rows.size(), 2);
    const SlidePtr back = slide_rows::from_row(rows.at(0).toMap(), 0);
    EXPECT_EQ(back->id, a->id);
    EXPECT_EQ(back->state.zoom, 2.5);
    EXPECT_EQ(back->state.center, QPointF(100, 200));
    EXPECT_EQ(back->deck_id, "d3");
    EXPECT_EQ(rows.at(1).toMap().value("slide_id").toString(), b->id);

    f.db().close_project();
    // With no case open there is nowhere to write, and the result reports that.
    EXPECT_FALSE(f.manager().save_all_slides());
}
