/*
 * Exercises the registry's state beyond plain geometry: selection, batches, drawing and resizing
 * flags, parked slides, purging and the hand-over to an interaction manager. Selection changes are
 * gathered and announced from the event loop, so the tests process events before they count
 * signals. A batch holds back geometry writes until it ends, and parking moves the active registry
 * into a record per slide from which it can be restored. Several tests run as one sequence in
 * which each step starts from the state the previous one left.
 */
#include "registry_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// Emissions of selection_changed after the event loop has had its turn.
QList<QStringList> announcements(QSignalSpy& spy)
{
    // The announcement is deferred, so without this turn of the loop the spy would still be empty.
    QCoreApplication::processEvents();
    QList<QStringList> out;
    for (const QList<QVariant>& args : spy) {
        QStringList ids = args.at(0).toStringList();
        // Sorting makes the comparison independent of selection order.
        ids.sort();
        out.append(ids);
    }
    // Emptying the spy leaves the next case with its own emissions alone.
    spy.clear();
    return out;
}

} // namespace

TEST_F(RegistryFixture, SelectionIsAnnouncedOncePerTurnWithTheFinalSet)
{
    for (const char* id : {"a", "b", "c"})
        matrix->register_clone(id, rect_item(id));

    struct Case
    {
        const char* name;
        std::function<void()> run;
        QList<QStringList> expected;
    };
    // The cases share one registry and must stay in this order. The selection runs from empty to
    // b, stays b, becomes a and c, stays so, is emptied by the unknown id, and remains empty. An
    // expected {{}} means one announcement of an empty set, while {} means no announcement at all.
    const std::vector<Case> cases = {
        {"select a, add b, drop a",
         [&] {
             matrix->select("a");
             matrix->select("b", false);
             matrix->deselect("a");
         },
         {{"b"}}},
        {"same set in another order", [&] { matrix->set_selection({"b"}); }, {}},
        {"set_selection replaces",
         [&] {
             matrix->set_selection({"c", "a"});
         },
         {{"a", "c"}}},
        {"changes that end where they began",
         [&] {
             // Two real changes happen here, so the set is announced although it equals the one
             // announced before. Setting an equal set, as in the second case, changes nothing and
             // stays silent.
             matrix->deselect("a");
             matrix->select("a", false);
         },
         {{"a", "c"}}},
        {"an unregistered id clears an exclusive selection", [&] { matrix->select("ghost"); }, {{}}},
        {"clearing an empty selection", [&] { matrix->clear_selection(); }, {}},
        {"deselecting what is not selected", [&] { matrix->deselect("b"); }, {}},
    };
    QSignalSpy spy(matrix.get(), &MatrixSlideObjects::selection_changed);
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(announcements(spy), c.expected) << c.name;
    }
    EXPECT_FALSE(matrix->is_selected("ghost"));
}

TEST_F(RegistryFixture, BatchesDoNotNestAndSaveGeometryOnceAtTheEnd)
{
    auto* a = rect_item("a", "Highlight Box");
    auto* b = rect_item("b", "Highlight Box");
    matrix->register_clone("a", a);
    matrix->register_clone("b", b);

    matrix->begin_batch_update();
    // The second begin adds no level to the batch flag, so the single end below closes the batch.
    // The freeze counter behaves differently and still reads 1 afterwards.
    matrix->begin_batch_update();
    EXPECT_TRUE(matrix->is_batch_updating());
    a->setPos(10, 11);
    b->setPos(20, 21);
    a->set_interacting(true);
    a->set_moving(true);
    EXPECT_EQ(row("a")["rel_x"].toDouble(), 0.0) << "nothing is written while the gesture runs";
    matrix->end_batch_update();
    EXPECT_FALSE(matrix->is_batch_updating());
    EXPECT_EQ(matrix->audit_freeze_count(), 1);
    EXPECT_EQ(row("a")["rel_x"].toDouble(), 10.0);
    EXPECT_EQ(row("b")["rel_y"].toDouble(), 21.0);

    // Naming an object saves only that one and ends its interaction.
    a->setPos(30, 31);
    // b moves too but is not named at the end, so its row keeps 20 from the first batch although
    // the item stands at 40.
    b->setPos(40, 41);
    matrix->begin_batch_update();
    matrix->end_batch_update("a", MetadataSection::Transform, QVariant());
    EXPECT_EQ(row("a")["rel_x"].toDouble(), 30.0);
    EXPECT_EQ(row("b")["rel_x"].toDouble(), 20.0);
    EXPECT_FALSE(a->is_interacting());
    EXPECT_FALSE(a->is_moving());
    EXPECT_FALSE(stored_metadata("a")["transform"].toMap().contains("note")) << "no data, no metadata write";

    matrix->begin_batch_update();
    // With a map as data, its entries are written into the named metadata section.
    matrix->end_batch_update("a", MetadataSection::Content, QVariantMap{{"note", "x"}});
    EXPECT_EQ(stored_metadata("a")["content"].toMap()["note"].toString(), "x");
}

TEST_F(RegistryFixture, TheEndOfABatchClearsDrawingStateOnlyWithNoButtonHeld)
{
    matrix->set_in_drawing_mode(true);
    matrix->set_handles_suppressed(true);

    // The held button is read from the application's global mouse state, so the press is sent to a
    // real, exposed window.
    QWindow window;
    window.resize(50, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);
    matrix->begin_batch_update();
    matrix->end_batch_update();
    EXPECT_TRUE(matrix->is_in_drawing_mode());
    EXPECT_TRUE(matrix->handles_suppressed());
    // The button must be up before the next batch ends, or the flags would survive again.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(10, 10));

    // Attached after the flags were raised, so the two signals counted are those of the two flags
    // falling.
    QSignalSpy state(matrix.get(), &MatrixSlideObjects::global_interaction_state_changed);
    matrix->begin_batch_update();
    matrix->end_batch_update();
    EXPECT_FALSE(matrix->is_in_drawing_mode());
    EXPECT_FALSE(matrix->handles_suppressed());
    EXPECT_EQ(state.count(), 2);
    matrix->set_in_drawing_mode(false);
    EXPECT_EQ(state.count(), 2) << "an unchanged flag is not announced";
}

TEST_F(RegistryFixture, BatchPropertyAndFreezeCounter)
{
    matrix->setProperty("is_batch_updating", true);
    EXPECT_TRUE(matrix->is_batch_updating());
    EXPECT_EQ(matrix->audit_freeze_count(), 0) << "the setter does not raise the counter";
    matrix->set_audit_frozen(true);
    matrix->set_audit_frozen(true);
    matrix->setProperty("is_batch_updating", false);
    EXPECT_EQ(matrix->audit_freeze_count(), 1);
    // The counter stands at 1, so the first call brings it to 0 and the second must not take it
    // below.
    matrix->set_audit_frozen(false);
    matrix->set_audit_frozen(false);
    EXPECT_EQ(matrix->audit_freeze_count(), 0);
    EXPECT_FALSE(matrix->is_audit_frozen());
}

TEST_F(RegistryFixture, ParkingAndRestoringASlideRoundTrips)
{
    auto* a = rect_item("a");
    matrix->register_clone("a", a);
    matrix->select("a");
    QCoreApplication::processEvents();
    // The address is kept to show later that restoring hands back the same map and not a copy.
    CloneRegistry* parked_map = &matrix->get_registry();

    QSignalSpy spy(matrix.get(), &MatrixSlideObjects::selection_changed);
    // Parking empties the active registry and z-stack and announces an empty selection, but the
    // item stays alive and can be found through the lookup across slides.
    matrix->park_slide("slide_a");
    EXPECT_TRUE(matrix->get_registry().isEmpty());
    EXPECT_TRUE(matrix->get_z_stack().isEmpty());
    EXPECT_EQ(announcements(spy), QList<QStringList>{{}});
    ASSERT_TRUE(matrix->get_controller_any_slide("a"));
    EXPECT_EQ(matrix->get_controller_any_slide("a")->first().data(), a);

    current_slide = QStringLiteral("slide_b");
    auto* b = rect_item("b");
    matrix->register_clone("b", b);
    matrix->select("b");
    // A failed restore must leave the active registry and its selection as they were.
    EXPECT_FALSE(matrix->restore_slide("never_parked"));
    EXPECT_TRUE(matrix->get_controller("b"));
    EXPECT_TRUE(matrix->is_selected("b"));
    matrix->park_slide("slide_b");

    ASSERT_TRUE(matrix->restore_slide("slide_a"));
    EXPECT_EQ(&matrix->get_registry(), parked_map) << "the very map that was parked";
    EXPECT_EQ(matrix->get_z_stack(), QStringList{"a"});
    // The selection is not part of what is parked: a was selected when its slide was put away and
    // comes back unselected.
    EXPECT_TRUE(matrix->get_selection().isEmpty());
    // Restoring keeps the record, so slide_a is listed as parked even while it is active.
    EXPECT_EQ(matrix->parked_slide_ids(), (QStringList{"slide_a", "slide_b"}));
    EXPECT_EQ(matrix->get_controller_any_slide("b")->first().data(), b);

    // Changes to the restored registry are seen through its record.
    matrix->register_clone("a2", rect_item("a2"));
    matrix->park_slide("slide_a");
    ASSERT_TRUE(matrix->restore_slide("slide_a"));
    EXPECT_TRUE(matrix->get_controller("a2"));
    EXPECT_EQ(matrix->parked_slide_ids(), (QStringList{"slide_a", "slide_b"})) << "a replaced record keeps its place";

    matrix->invalidate_slide_cache("slide_b");
    EXPECT_FALSE(matrix->has_parked_slide("slide_b"));
    EXPECT_FALSE(matrix->get_controller_any_slide("b"));
}

TEST_F(RegistryFixture, AGlobalRemovalReachesParkedSlides)
{
    auto* a = rect_item("a");
    matrix->register_clone("a", a);
    matrix->park_slide("slide_a");
    // The active registry is empty at this point, so the removal has to reach into the parked
    // record, including its z-stack, or the restore would bring the id back.
    ASSERT_TRUE(matrix->remove_node_globally("a"));
    EXPECT_FALSE(matrix->get_controller_any_slide("a"));
    ASSERT_TRUE(matrix->restore_slide("slide_a"));
    EXPECT_FALSE(matrix->get_z_stack().contains("a"));
}

TEST_F(RegistryFixture, NuclearPurgeIsSilent)
{
    matrix->register_clone("a", rect_item("a"));
    matrix->select("a");
    QCoreApplication::processEvents();
    matrix->set_resizing(true);
    // Attached after the selection was announced and the resizing flag set, so anything recorded
    // comes from the purge.
    SignalRecorder recorder(matrix.get());
    matrix->nuclear_purge();
    // Gives a deferred selection announcement the chance to show up before silence is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.names.isEmpty());
    EXPECT_TRUE(matrix->get_registry().isEmpty());
    EXPECT_TRUE(matrix->get_selection().isEmpty());
    EXPECT_FALSE(matrix->interactive_lock_active());
    EXPECT_FALSE(row("a").isEmpty()) << "stored objects stay";
}

namespace {

// Writes every call into one list as short text, so the order across the four functions can be
// compared as well as the arguments.
class RecordingInteraction : public RegistryInteractionDelegate
{
public:
    void set_interaction_mode(const QString& id, const QString& mode) override
    {
        calls.append("mode " + id + " " + mode);
    }
    void set_in_drawing_mode(bool on) override { calls.append(on ? "drawing on" : "drawing off"); }
    void set_handles_suppressed(bool on) override { calls.append(on ? "handles on" : "handles off"); }
    void set_resizing(bool on) override { calls.append(on ? "resizing on" : "resizing off"); }
    QStringList calls;
};

} // namespace

TEST_F(RegistryFixture, InteractionFlagsGoToTheManagerWhenThereIsOne)
{
    matrix->register_clone("a", rect_item("a"));
    // Without a manager the registry keeps the flags itself.
    QSignalSpy metadata(matrix.get(), &MatrixSlideObjects::metadata_changed);
    // Resizing belongs to no single object, so the metadata signal carries the id GLOBAL. The flag
    // also raises the interactive lock.
    matrix->set_resizing(true);
    EXPECT_TRUE(matrix->interactive_lock_active());
    ASSERT_EQ(metadata.count(), 1);
    EXPECT_EQ(metadata[0][0].toString(), "GLOBAL");
    matrix->set_interaction_mode("a", "Edit");
    EXPECT_EQ(stored_metadata("a")["interaction"].toMap()["interaction_mode"].toString(), "Edit");

    RecordingInteraction manager;
    QObject guard;
    matrix->set_interaction_manager(&manager, &guard);
    matrix->set_in_drawing_mode(true);
    matrix->set_handles_suppressed(true);
    matrix->set_interaction_mode("a", "Static");
    matrix->set_resizing(false);
    // Each setter reaches the manager once, in call order. The stored mode stays Edit because the
    // change to Static was passed on instead of being written by the registry.
    EXPECT_EQ(manager.calls, (QStringList{"drawing on", "handles on", "mode a Static", "resizing off"}));
    EXPECT_EQ(stored_metadata("a")["interaction"].toMap()["interaction_mode"].toString(), "Edit");
}
