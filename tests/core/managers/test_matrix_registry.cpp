/*
 * Drives the registry of slide objects through its public calls and checks three outcomes: the
 * stored row and its metadata, the lists of live clones, and the signals with their order. Items
 * come from the fixture's helpers, go in through register_clone and are then changed, parked or
 * removed, while SignalRecorder or QSignalSpy listens. Registry, store, scene and current slide
 * are shared within a test, so a later step or table row often builds on what an earlier one left.
 * A write the database refuses returns false, while a write that finds no row to change returns
 * true and does nothing.
 */
#include "registry_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <utility>

namespace {

// Re-applies every broadcast of its own id unless it made the write itself.
struct Follower
{
    Follower(MatrixSlideObjects* m, CanvasObjectItem* item) : item(item)
    {
        // Using `context` as the receiver ties the connection to this object's life. It is the
        // last member, so it is destroyed first, and the lambda can no longer run once `applied`
        // is gone.
        QObject::connect(m, &MatrixSlideObjects::node_updated, &context, [this, m](NodePtr node) {
            if (node->object_id != this->item->object_id())
                return;
            // The originator is only compared by address, never dereferenced. It has to be read
            // here, during delivery, because it goes back to null when the outermost write ends.
            if (m->last_update_originator() == this->item)
                return;
            applied.append(node);
        });
    }
    CanvasObjectItem* item;
    QList<NodePtr> applied;
    QObject context;
};

} // namespace

TEST_F(RegistryFixture, NewObjectRowCarriesTheFiveSectionsAndItsSlide)
{
    auto* page = page_item("pdf_p1");
    page->set_file_path(in_case("Exhibits/ex1.pdf"));
    matrix->register_clone("pdf_p1", page);
    // The page is the callout's graphics parent. That is where the stored parent_id "pdf_p1" comes
    // from, and also why is_stage_object is false for the callout but true for the page, which has
    // no parent.
    auto* callout = rect_item("callout_1", "Callout", QRectF(0, 0, 60, 40), page);
    callout->setPos(150, 200);
    callout->set_pen(QColor(255, 0, 0, 128));
    const QVariantMap returned = matrix->register_clone("callout_1", callout);

    const QVariantMap r = row("callout_1");
    ASSERT_FALSE(r.isEmpty()) << "the row must exist when register_clone returns";
    EXPECT_EQ(r["object_type"].toString(), "Callout");
    EXPECT_EQ(r["slide_id"].toString(), "slide_a");
    EXPECT_EQ(r["parent_id"].toString(), "pdf_p1");
    EXPECT_EQ(r["rel_x"].toDouble(), 0.0) << "position columns wait for the first position write";

    const QVariantMap md = stored_metadata("callout_1");
    // QVariantMap keeps its keys sorted, so comparing the key lists checks which entries exist
    // regardless of the order they were added in. The values are checked one by one below.
    EXPECT_EQ(md.keys(), returned.keys());
    EXPECT_TRUE(md.contains("creation_time"));
    // A missing section would give an invalid QVariant, whose type is not QVariantMap, so this
    // loop catches an absent section as well as one stored with the wrong type.
    for (const char* section : {"identity", "hierarchy", "interaction", "visuals", "transform"})
        EXPECT_EQ(md.value(section).typeId(), QMetaType::QVariantMap) << section;
    const QVariantMap identity = md["identity"].toMap();
    EXPECT_EQ(identity["element_name"].toString(), "Callout");
    EXPECT_EQ(identity["display_no"].toInt(), 1);
    // -1 stands for "on no page", and promote_to_stage puts the same value back when an object
    // leaves its page.
    EXPECT_EQ(identity["page_num"].toInt(), -1);
    EXPECT_TRUE(identity["file_path"].isNull());
    const QVariantMap hierarchy = md["hierarchy"].toMap();
    EXPECT_EQ(hierarchy["parent_id"].toString(), "pdf_p1");
    EXPECT_FALSE(hierarchy["is_stage_object"].toBool());
    EXPECT_EQ(hierarchy["z_index"].toInt(), 1);
    const QVariantMap interaction = md["interaction"].toMap();
    EXPECT_EQ(interaction["interaction_mode"].toString(), "Select");
    EXPECT_TRUE(interaction["is_visible"].toBool());
    EXPECT_TRUE(interaction["annotations_visible"].toBool());
    const QVariantMap visuals = md["visuals"].toMap();
    // The pen was set with alpha 128, yet the stored name has six digits: pen_color leaves the
    // alpha out at registration. The brush is stored with eight digits, alpha first, so a fully
    // transparent brush can be told from a black one.
    EXPECT_EQ(visuals["pen_color"].toString(), "#ff0000");
    EXPECT_EQ(visuals["brush_color"].toString(), "#00000000");
    EXPECT_EQ(visuals["opacity"].toDouble(), 1.0);
    const QVariantMap transform = md["transform"].toMap();
    // The live position is already in the transform section, although rel_x in the row is still 0.
    // The two are filled at different moments and must not be taken for each other.
    EXPECT_EQ(transform["x"].toDouble(), 150.0);
    EXPECT_EQ(transform["width"].toDouble(), 60.0);
    EXPECT_EQ(transform["height"].toDouble(), 40.0);

    // The page's document is stored relative to the case folder.
    const QVariantMap page_identity = stored_metadata("pdf_p1")["identity"].toMap();
    EXPECT_EQ(page_identity["file_path"].toString(), "Exhibits/ex1.pdf");
    EXPECT_EQ(row("pdf_p1")["object_type"].toString(), "PDF");
    EXPECT_TRUE(stored_metadata("pdf_p1")["hierarchy"].toMap()["is_stage_object"].toBool());
}

TEST_F(RegistryFixture, WithoutASlideTheObjectStillRegisters)
{
    // The slide must be cleared before registering, since the row takes its slide_id at that
    // point. With no slide the column is null, and registration still returns metadata.
    current_slide.reset();
    auto* item = rect_item("line_1", "Line");
    EXPECT_FALSE(matrix->register_clone("line_1", item).isEmpty());
    EXPECT_TRUE(row("line_1")["slide_id"].isNull());
}

TEST_F(RegistryFixture, UpdateMetadataMergesAndLandsBeforeItReturns)
{
    auto* item = rect_item("box_1", "Highlight Box");
    matrix->register_clone("box_1", item);

    // The map names just the key to change. The write merges it into the stored section, so
    // opacity keeps the 1.0 it was given at registration.
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"pen_color", "#ff112233"}}));
    QVariantMap visuals = stored_metadata("box_1")["visuals"].toMap();
    EXPECT_EQ(visuals["pen_color"].toString(), "#ff112233");
    EXPECT_EQ(visuals["opacity"].toDouble(), 1.0) << "unwritten keys stay";

    // SlideTag takes a plain string instead of a map and lands as slide_id at the top level of the
    // metadata. There is nothing to merge, so the second write replaces "slide_b" with "slide_c".
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::SlideTag, "slide_b"));
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::SlideTag, "slide_c"));
    EXPECT_EQ(stored_metadata("box_1")["slide_id"].toString(), "slide_c");

    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Video, QVariantMap{{"source_id", "s1"}}));
    // A null value is data, not a request to drop the key: "muted" must be present afterwards, and
    // "source_id" from the write before must survive the merge.
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Video, QVariantMap{{"muted", QVariant()}}));
    const QVariantMap video = stored_metadata("box_1")["video"].toMap();
    EXPECT_EQ(video["source_id"].toString(), "s1");
    EXPECT_TRUE(video.contains("muted"));

    // An id without a row is ignored.
    QSignalSpy nodes(matrix.get(), &MatrixSlideObjects::node_updated);
    // True means that nothing failed, not that something was stored. An unknown id gives no row,
    // no signal and no metadata, so a caller that must know whether the object exists has to ask
    // get_metadata.
    EXPECT_TRUE(matrix->update_metadata("nobody", MetadataSection::Visuals, QVariantMap{{"opacity", 0.5}}));
    EXPECT_EQ(nodes.count(), 0);
    EXPECT_FALSE(matrix->get_metadata("nobody").has_value());
}

TEST_F(RegistryFixture, IdenticalWritesCommitNothingButStillSignal)
{
    auto* item = rect_item("box_1", "Highlight Box");
    matrix->register_clone("box_1", item);
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"opacity", 0.5}}));
    // Taken after the first write of 0.5, so that the comparison below covers the repeated write
    // alone.
    const quint64 revision = rows_revision();

    QSignalSpy nodes(matrix.get(), &MatrixSlideObjects::node_updated);
    QSignalSpy changes(matrix.get(), &MatrixSlideObjects::metadata_changed);
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"opacity", 0.5}}));
    EXPECT_EQ(rows_revision(), revision) << "no row of the case file changed";
    EXPECT_EQ(nodes.count(), 1);
    ASSERT_EQ(changes.count(), 1);
    // The signal carries the section name with the keys that were passed in, not the whole merged
    // section. A listener that needs the other visuals has to read them from the node or from
    // get_metadata.
    EXPECT_EQ(changes[0][1].toMap(), (QVariantMap{{"visuals", QVariantMap{{"opacity", 0.5}}}}));
}

TEST_F(RegistryFixture, SignalOrderOfEachOperation)
{
    auto* page = page_item("pdf_p1");
    matrix->register_clone("pdf_p1", page);
    auto* a = rect_item("callout_a");
    matrix->register_clone("callout_a", a);
    auto* bates = rect_item("bates_1", "Bates", QRectF(0, 0, 10, 10), page, "SHAPE");
    matrix->register_clone("bates_1", bates);

    struct Case
    {
        const char* name;
        std::function<void()> run;
        QStringList expected;
    };
    // Declared outside the table because the lambdas capture them by reference: an early row
    // assigns the pointer and later rows use it. Both are null until their registering row has
    // run.
    TestRectItem* b = nullptr;
    TestRectItem* second_clone = nullptr;
    // The rows run in this order on one registry. callout_b is made by the first row, then
    // reparented, promoted, selected and finally unregistered; callout_a gets its second clone
    // before the row that removes one of two. Moving or dropping a row changes the signals that
    // later rows produce.
    const std::vector<Case> cases = {
        {"register a new object",
         [&] {
             b = rect_item("callout_b");
             matrix->register_clone("callout_b", b);
         },
         {"node_updated", "object_registered"}},
        {"register an item whose live parent differs",
         [&] {
             // The row is written straight to the store with the parent "elsewhere", while the
             // item made for it has no parent. Registering has to settle that difference, which
             // shows as a second node_updated before the registration is announced.
             store->update_object("moved_1", {{"object_type", "Callout"}, {"parent_id", "elsewhere"}});
             matrix->register_clone("moved_1", rect_item("moved_1"));
         },
         {"node_updated", "node_updated", "object_registered"}},
        {"register a second live copy",
         [&] {
             second_clone = rect_item("callout_a");
             matrix->register_clone("callout_a", second_clone);
         },
         {"object_registered"}},
        {"update_metadata",
         [&] {
             matrix->update_metadata("callout_a", MetadataSection::Content, QVariantMap{{"text", "x"}});
         },
         {"node_updated", "metadata_changed"}},
        {"update_node_pos", [&] { matrix->update_node_pos("callout_a", QPointF(5, 6)); }, {"node_updated"}},
        {"update_node_parent",
         [&] { matrix->update_node_parent("callout_b", QStringLiteral("pdf_p1")); },
         {"node_updated", "node_updated", "metadata_changed", "metadata_changed"}},
        {"update_node_parent refused for a child-only object",
         [&] { matrix->update_node_parent("bates_1", QStringLiteral("stage_canvas")); },
         {}},
        {"promote_to_stage",
         [&] { matrix->promote_to_stage("callout_b"); },
         {"node_updated", "metadata_changed", "node_updated", "metadata_changed", "node_updated"}},
        {"promote_to_stage refused for a child-only object", [&] { matrix->promote_to_stage("bates_1"); }, {}},
        {"sync_identity",
         [&] { matrix->sync_identity("callout_a", "ABC-0001"); },
         {"node_updated", "metadata_changed", "bates_changed"}},
        // A request of the case document, which announces the record.
        {"set_visible", [&] { matrix->set_visible("callout_a", false); }, {"visibility_changed"}},
        {"unregister one of two clones",
         [&] { matrix->unregister_object("callout_a", second_clone); },
         {"clone_removed"}},
        {"select announces on the next turn",
         [&] {
             // Two selections in the same turn of the event loop are joined into one
             // selection_changed. Without processEvents the signal would still be pending when the
             // recorder is read, and would turn up in the next row.
             matrix->select("callout_a");
             matrix->select("callout_b", false);
             QCoreApplication::processEvents();
         },
         {"selection_changed"}},
        {"unregister the last clone removes the object",
         [&] { matrix->unregister_object("callout_b", b); },
         {"clone_removed", "object_removed"}},
        {"remove_node_globally", [&] { matrix->remove_node_globally("callout_a"); }, {"object_removed"}},
    };
    for (const Case& c : cases) {
        SignalRecorder recorder(matrix.get());
        c.run();
        EXPECT_EQ(recorder.names, c.expected) << c.name;
    }
    // Unregistering a clone takes its item out of the scene, so the scene no longer owns these two
    // and the test has to delete them.
    delete second_clone;
    delete b;
}

TEST_F(RegistryFixture, RemovalAnnouncesWhileTheCloneListsAreIntact)
{
    auto* item = rect_item("callout_1");
    matrix->register_clone("callout_1", item);
    matrix->select("callout_1");
    matrix->park_slide("slide_a");
    matrix->restore_slide("slide_a");
    // Lets the announcement of the selection made above go out now. Otherwise it would reach the
    // spy created further down, and the count of 0 at the end would no longer be about the
    // removal.
    QCoreApplication::processEvents();
    // With a placement on another slide, unregistering the last item by pointer would hand the
    // object over to that slide. The null item used below asks for the whole object to go,
    // placements included.
    ASSERT_TRUE(store->upsert_placement("callout_1", "slide_z", {{"rel_x", 3.0}}).ok());

    bool seen_registered = false;
    QObject context;
    QObject::connect(matrix.get(), &MatrixSlideObjects::object_removed, &context, [&](const QString& id) {
        // Read inside the handler, because listeners may still look up the clones of the object
        // being removed. By the time unregister_object returns, the list is gone.
        seen_registered = matrix->get_controller(id) && !matrix->get_controller(id)->isEmpty();
    });
    QSignalSpy selections(matrix.get(), &MatrixSlideObjects::selection_changed);
    ASSERT_TRUE(matrix->unregister_object("callout_1", nullptr));
    EXPECT_TRUE(seen_registered);
    EXPECT_FALSE(matrix->get_controller("callout_1"));
    EXPECT_FALSE(matrix->get_z_stack().contains("callout_1"));
    EXPECT_FALSE(matrix->is_selected("callout_1"));
    EXPECT_TRUE(row("callout_1").isEmpty());
    EXPECT_TRUE(store->get_placements_for_object("callout_1").isEmpty());
    EXPECT_FALSE(matrix->get_controller_any_slide("callout_1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(selections.count(), 0) << "removals leave the selection quietly";
}

TEST_F(RegistryFixture, ANestedWriteRestoresTheOuterOriginator)
{
    auto* a = rect_item("callout_1");
    auto* b = rect_item("callout_1");
    matrix->register_clone("callout_1", a);
    matrix->register_clone("callout_1", b);

    // b answers every foreign change with a write of its own; a listens after b.
    bool nested_done = false;
    QObject context;
    // Qt calls slots in the order they were connected, so this must be connected before follow_a.
    // Then b's answer is written and fully delivered before a hears of its own change.
    QObject::connect(matrix.get(), &MatrixSlideObjects::node_updated, &context, [&](NodePtr node) {
        if (node->object_id != "callout_1" || matrix->last_update_originator() == b || nested_done)
            return;
        nested_done = true;
        // This write runs inside the delivery of a's write. Its own signal arrives with b as
        // originator, so this lambda returns and follow_a applies the node. Control then goes back
        // to the outer delivery, where the originator must be a again; if it were still b or
        // already null, follow_a would apply a's own write too and hold two nodes.
        matrix->update_metadata("callout_1", MetadataSection::Content, QVariantMap{{"echo", true}}, b);
    });
    Follower follow_a(matrix.get(), a);

    ASSERT_TRUE(
        matrix->update_metadata("callout_1", MetadataSection::Visuals, QVariantMap{{"pen_color", "#ff0000ff"}}, a));
    ASSERT_TRUE(nested_done);
    ASSERT_EQ(follow_a.applied.size(), 1) << "a re-applies b's write, never its own";
    EXPECT_TRUE(follow_a.applied[0]->metadata_map()["content"].toMap()["echo"].toBool());
    // Null once the outermost write has returned, so a later change made without an originator is
    // not mistaken for one of a's or b's.
    EXPECT_EQ(matrix->last_update_originator(), nullptr);
}

TEST_F(RegistryFixture, VisualsThrottleSendsTheLastChangeLate)
{
    auto* item = rect_item("box_1", "Highlight Box");
    matrix->register_clone("box_1", item);
    QSignalSpy visuals(matrix.get(), &MatrixSlideObjects::visuals_changed);
    // Three writes in quick succession: the first is announced at once, and the later ones may be
    // joined. Listeners are promised the first colour and the last one; whether the middle one is
    // heard depends on timing.
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"pen_color", "#ff000001"}}));
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"pen_color", "#ff000002"}}));
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"pen_color", "#ff000003"}}));
    // An assertion rather than an expectation, because the lines after it index the spy and call
    // last(), which need at least one entry.
    ASSERT_GE(visuals.count(), 1);
    EXPECT_EQ(visuals[0][1].toMap()["pen_color"].toString(), "#ff000001");
    // The trailing emission carries the final state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visuals.last()[1].toMap()["pen_color"].toString() == "#ff000003"; }));
    // One emission per write is the upper limit, so a slow run in which nothing is joined still
    // passes.
    EXPECT_LE(visuals.count(), 3);

    // In a batch nothing goes out until the batch ends.
    visuals.clear();
    // The wait above has already seen the trailing emission, so after clear() a signal can only
    // come from this write. It is held even across a turn of the event loop, and after the batch
    // ends it may take a moment, hence the wait instead of a direct check.
    matrix->begin_batch_update();
    matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"pen_color", "#ff000004"}});
    QCoreApplication::processEvents();
    EXPECT_EQ(visuals.count(), 0);
    matrix->end_batch_update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visuals.isEmpty(); }));
}

TEST_F(RegistryFixture, DatabaseErrorsAreReportedNotThrown)
{
    auto* item = rect_item("box_1", "Highlight Box");
    matrix->register_clone("box_1", item);
    // Kept from before the refused writes, so the whole row can be compared afterwards instead of
    // single columns.
    const QVariantMap before = row("box_1");

    captured_log_lines().clear();
    set_log_sink_for_tests(capture_log_line);
    set_read_only(true);
    SignalRecorder recorder(matrix.get(), true);
    // Each call against the read-only file must return false and stay silent. Listeners would
    // otherwise take over a state that the case file does not hold.
    EXPECT_FALSE(matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"opacity", 0.2}}));
    EXPECT_FALSE(matrix->update_node_pos("box_1", QPointF(40, 50)));
    EXPECT_FALSE(matrix->set_visible("box_1", false));
    EXPECT_FALSE(matrix->update_node_parent("box_1", QStringLiteral("pdf_x")));
    EXPECT_FALSE(matrix->end_batch_update("box_1"));
    // A new object still gets its metadata; it simply has no row.
    auto* fresh = rect_item("line_9", "Line");
    // The returned metadata lets the caller go on with the new item. The registration is announced
    // as usual, and only the row is missing afterwards.
    EXPECT_FALSE(matrix->register_clone("line_9", fresh).isEmpty());
    ASSERT_TRUE(matrix->get_controller("box_1"));
    EXPECT_EQ(matrix->get_controller("box_1")->size(), 1);
    // A global removal is announced before its rows go; when the delete is
    // refused the row stays in the file, so nothing is lost.
    EXPECT_FALSE(matrix->remove_node_globally("box_1"));
    set_read_only(false);
    set_log_sink_for_tests(nullptr);

    EXPECT_EQ(recorder.names, (QStringList{"object_registered", "object_removed"}))
        << "only the new clone and the removal are announced";
    EXPECT_EQ(row("box_1"), before);
    EXPECT_FALSE(matrix->get_controller("box_1"));
    EXPECT_TRUE(row("line_9").isEmpty());
    const QString log_text = captured_log_lines().join("\n");
    EXPECT_TRUE(log_text.contains("could not write visuals of box_1")) << log_text.toStdString();
    // The message names the section and the object. The path of the case folder must not appear in
    // the log.
    EXPECT_FALSE(log_text.contains(disk.root()));
}

TEST_F(RegistryFixture, PositionsUnderAPageAreFractionsOfItsReference)
{
    auto* page = page_item("pdf_p1", QRectF(0, 0, 600, 800));
    auto* narrow = page_item("pdf_p2", QRectF(0, 0, 10, 800));
    matrix->register_clone("pdf_p1", page);
    matrix->register_clone("pdf_p2", narrow);
    auto* item = rect_item("box_1", "Highlight Box");
    matrix->register_clone("box_1", item);

    // A position under a page is divided by the size of the page's reference: 150 / 600 = 0.25 and
    // 200 / 800 = 0.25. Naming the page also makes it the stored parent.
    ASSERT_TRUE(matrix->update_node_pos("box_1", QPointF(150, 200), QStringLiteral("pdf_p1")));
    EXPECT_DOUBLE_EQ(row("box_1")["rel_x"].toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(row("box_1")["rel_y"].toDouble(), 0.25);
    EXPECT_EQ(row("box_1")["parent_id"].toString(), "pdf_p1");

    QSignalSpy nodes(matrix.get(), &MatrixSlideObjects::node_updated);
    // The second page is only 10 wide. The call returns true but writes nothing: no signal goes
    // out, and the parent stays pdf_p1, so neither half of the update is applied alone.
    ASSERT_TRUE(matrix->update_node_pos("box_1", QPointF(5, 5), QStringLiteral("pdf_p2")));
    EXPECT_EQ(nodes.count(), 0);
    EXPECT_EQ(row("box_1")["parent_id"].toString(), "pdf_p1");

    // stage_canvas is no parent and never clears a stored one.
    ASSERT_TRUE(matrix->update_node_pos("box_1", QPointF(7, 8), QStringLiteral("stage_canvas")));
    EXPECT_EQ(row("box_1")["rel_x"].toDouble(), 7.0);
    EXPECT_EQ(row("box_1")["parent_id"].toString(), "pdf_p1");
}

TEST_F(RegistryFixture, ChildOnlyObjectsStayOnTheirParent)
{
    auto* page = page_item("pdf_p1");
    matrix->register_clone("pdf_p1", page);
    auto* sticker = rect_item("exhibitsticker_1", "ExhibitSticker", QRectF(0, 0, 10, 10), page, "SHAPE");
    matrix->register_clone("exhibitsticker_1", sticker);
    // Emptied before the sink is set, so that the messages checked below can only come from the
    // two refusals.
    captured_log_lines().clear();
    set_log_sink_for_tests(capture_log_line);
    // nullopt asks for the parent to be removed. For a child-only object this and the promotion
    // both return false and leave the row alone, each with its own log message.
    EXPECT_FALSE(matrix->update_node_parent("exhibitsticker_1", std::nullopt));
    EXPECT_FALSE(matrix->promote_to_stage("exhibitsticker_1", sticker));
    set_log_sink_for_tests(nullptr);
    EXPECT_EQ(row("exhibitsticker_1")["parent_id"].toString(), "pdf_p1");
    EXPECT_TRUE(matrix->is_child_only_node("exhibitsticker_1"));
    const QString log_text = captured_log_lines().join("\n");
    EXPECT_TRUE(log_text.contains("Refused to detach child-only object exhibitsticker_1 from its parent"));
    EXPECT_TRUE(log_text.contains("Refused to promote child-only object exhibitsticker_1 to the stage"));
}

TEST_F(RegistryFixture, PromoteToStageClearsThePageIdentityAndOtherClones)
{
    auto* page = page_item("pdf_p1");
    matrix->register_clone("pdf_p1", page);
    auto* keep = rect_item("box_1", "Highlight Box", QRectF(0, 0, 10, 10), page);
    auto* other = rect_item("box_1", "Highlight Box");
    matrix->register_clone("box_1", keep);
    matrix->register_clone("box_1", other);
    // Gives the object a page identity first, so that the checks below prove the promotion cleared
    // it and do not merely find the defaults from registration.
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Identity,
                                        QVariantMap{{"pdf_page_id", "pdf_page_1"}, {"page_num", 1}}));

    // The item passed in is the clone that survives. `other` drops out of the list, and `keep`
    // remains as the only clone although it was a child of the page until now.
    ASSERT_TRUE(matrix->promote_to_stage("box_1", keep));
    EXPECT_TRUE(row("box_1")["parent_id"].isNull());
    const QVariantMap md = stored_metadata("box_1");
    EXPECT_TRUE(md["identity"].toMap()["pdf_page_id"].isNull());
    EXPECT_EQ(md["identity"].toMap()["page_num"].toInt(), -1);
    EXPECT_TRUE(md["hierarchy"].toMap()["is_stage_object"].toBool());
    ASSERT_EQ(matrix->get_controller("box_1")->size(), 1);
    EXPECT_EQ(matrix->get_controller("box_1")->first().data(), keep);
}

TEST_F(RegistryFixture, RegistrationPlacesStoredObjectsByTheirZIndex)
{
    // The rows exist before any item is registered, so registration treats the objects as stored
    // and places them by z_index instead of putting them on top.
    for (const auto& [id, z] : std::vector<std::pair<QString, int>>{{"o1", 1}, {"o3", 3}, {"o5", 5}, {"new3", 3}})
        ASSERT_TRUE(store->update_object(id, {{"object_type", "Callout"}, {"z_index", z}}).ok());
    for (const char* id : {"o1", "o3", "o5", "new3"})
        matrix->register_clone(id, rect_item(id));
    // new3 arrives last, when the stack is o1, o3, o5. It goes in front of the first entry whose z
    // is not below its own 3, which is o3. Among equal values the later arrival therefore lies
    // below the earlier one.
    EXPECT_EQ(matrix->get_z_stack(), (QStringList{"o1", "new3", "o3", "o5"}));
    // No row exists for this id, so there is no stored z to place it by, and it goes on top of the
    // stack.
    matrix->register_clone("fresh", rect_item("fresh"));
    EXPECT_EQ(matrix->get_z_stack().last(), "fresh");
}

// Hydration finds places by binary search while its stack is sorted; in any
// arrival order it builds the stack the plain scan builds.
TEST_F(RegistryFixture, HydrationPlacesEntriesAsTheScanDoes)
{
    // What happens between two steps of a hydration, after `at` arrivals.
    enum class Between { Nothing, ObjectMade, EntryRemoved };
    struct Case
    {
        const char* name;
        std::vector<std::pair<QString, QVariant>> arrivals; // id, stored z
        Between between = Between::Nothing;
        size_t at = 0;
    };
    // Each row breaks a different assumption of a binary search: arrivals out of order, equal
    // values, an entry without a z, and a stack changed from outside between two steps. The
    // expected order is not written down; the plain scan supplies it.
    const std::vector<Case> cases{
        {"ascending", {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}}},
        {"children after", {{"a", 0}, {"c", 4}, {"e", 8}, {"b", 2}, {"d", 4}, {"f", 0}}},
        {"equal z", {{"a", 2}, {"b", 2}, {"c", 1}, {"d", 2}}},
        {"no z midway", {{"a", 1}, {"b", QVariant()}, {"c", 0}, {"d", 5}, {"e", 3}}},
        {"object made between steps", {{"a", 0}, {"b", 4}, {"c", 2}, {"d", 6}, {"e", 1}}, Between::ObjectMade, 2},
        {"entry removed between steps", {{"a", 0}, {"b", 4}, {"c", 2}, {"d", 6}, {"e", 3}}, Between::EntryRemoved, 3},
    };
    for (const Case& c : cases) {
        QHash<QString, CanvasObjectItem*> items;
        const auto between = [&](bool hydrating) {
            // Hydration is switched off around the change, so the object is made or removed the
            // ordinary way. The pass then resumes in its own mode and must notice that the stack
            // is no longer the one it left.
            matrix->set_hydrating(false);
            if (c.between == Between::ObjectMade)
                matrix->register_clone("made", rect_item("made"));
            else if (c.between == Between::EntryRemoved)
                matrix->unregister_object(c.arrivals.front().first, items.value(c.arrivals.front().first));
            matrix->set_hydrating(hydrating);
        };
        const auto place_all = [&](bool hydrating) {
            matrix->nuclear_purge();
            // A removal deletes its row: each pass starts from the same rows.
            for (const auto& [id, z] : c.arrivals)
                EXPECT_TRUE(store->update_object(id, {{"object_type", "Callout"}, {"z_index", z}}).ok());
            // Written in each pass, though only one case registers "made". With a stored z of 3
            // the object lands between existing entries instead of on top, which makes it a real
            // disturbance for the arrivals that follow.
            EXPECT_TRUE(store->update_object("made", {{"object_type", "Callout"}, {"z_index", 3}}).ok());
            matrix->set_hydrating(hydrating);
            for (size_t i = 0; i < c.arrivals.size(); ++i) {
                if (c.between != Between::Nothing && i == c.at)
                    between(hydrating);
                auto* item = rect_item(c.arrivals[i].first);
                items.insert(c.arrivals[i].first, item);
                matrix->register_clone(c.arrivals[i].first, item);
            }
            // A null item registers the id without a clone. In the removal case the first arrival
            // has lost its entry by now, and this call puts it back.
            matrix->register_clone(c.arrivals.front().first, nullptr); // already placed: no second entry
            matrix->set_hydrating(false);
            return matrix->get_z_stack();
        };
        const QStringList scanned = place_all(false);
        EXPECT_EQ(place_all(true), scanned) << c.name;
        // The second registration of the first arrival places a removed one again.
        const qsizetype extra = c.between == Between::ObjectMade ? 1 : 0;
        // Guards against both passes agreeing on a wrong stack. With five arrivals and one object
        // made in between, six entries are expected; with one removed and placed again, five.
        EXPECT_EQ(scanned.size(), qsizetype(c.arrivals.size()) + extra) << c.name;
    }
}

TEST_F(RegistryFixture, RegisteringTheSameItemTwiceKeepsOneClone)
{
    auto* item = rect_item("callout_1");
    QSignalSpy registered(matrix.get(), &MatrixSlideObjects::object_registered);
    matrix->register_clone("callout_1", item);
    // The same pointer adds no clone and is not announced again, but the call still returns the
    // stored metadata. A different item with the same id, as registered further down, counts as a
    // new clone and is announced.
    const QVariantMap again = matrix->register_clone("callout_1", item);
    EXPECT_EQ(registered.count(), 1);
    EXPECT_EQ(matrix->get_controller("callout_1")->size(), 1);
    EXPECT_EQ(item->sync_count, 1) << "a stored object is applied to the item";
    EXPECT_EQ(again, stored_metadata("callout_1"));
    matrix->register_clone("callout_1", rect_item("callout_1"));
    EXPECT_EQ(registered.count(), 2);
    EXPECT_EQ(matrix->get_controller("callout_1")->size(), 2);
}

TEST_F(RegistryFixture, PromoteControllerReordersAndDimsTheOthers)
{
    auto* first = rect_item("callout_1");
    auto* second = rect_item("callout_1");
    matrix->register_clone("callout_1", first);
    matrix->register_clone("callout_1", second);
    // Moves the clone to the front of the list, which is the place that counts as first elsewhere.
    // The others are dimmed to 0.8 but stay selectable and keep both mouse buttons, so the user
    // can still work with them.
    matrix->promote_controller("callout_1", second);
    EXPECT_EQ(matrix->get_controller("callout_1")->first().data(), second);
    EXPECT_EQ(second->opacity(), 1.0);
    EXPECT_EQ(first->opacity(), 0.8);
    EXPECT_TRUE(first->flags() & QGraphicsItem::ItemIsSelectable);
    EXPECT_EQ(first->acceptedMouseButtons(), Qt::LeftButton | Qt::RightButton);
}

TEST_F(RegistryFixture, ALostMasterHandsItsHomeToTheFirstPlacementAndUndoRestoresIt)
{
    struct Case
    {
        const char* name;
        MatrixSlideObjects::SlideOrder order;
        const char* new_home;
        const char* kept;
    };
    const Case cases[] = {
        {"by slide id without a deck order", {}, "slide_b", "slide_c"},
        {"by deck order", [](const QString& s) { return std::optional<int>(s == "slide_c" ? 0 : 1); }, "slide_c",
         "slide_b"},
    };
    for (const Case& c : cases) {
        matrix->set_slide_order(c.order);
        auto* master = rect_item("callout_1");
        matrix->register_clone("callout_1", master);
        // slide_c is stored before slide_b on purpose: if the choice simply followed the order of
        // insertion, the first case would fail.
        ASSERT_TRUE(store->upsert_placement("callout_1", "slide_c", {{"rel_x", 30.0}, {"z_index", 999}}).ok());
        ASSERT_TRUE(store->upsert_placement("callout_1", "slide_b", {{"rel_x", 20.0}, {"z_index", 999}}).ok());

        SignalRecorder recorder(matrix.get());
        // The object outlives its last item on slide_a because it is placed elsewhere. The chosen
        // slide becomes the home in the object's row and its placement is used up, so
        // clone_removed goes out without object_removed.
        ASSERT_TRUE(matrix->unregister_object("callout_1", master)) << c.name;
        EXPECT_EQ(recorder.names, QStringList{"clone_removed"}) << c.name;
        EXPECT_EQ(row("callout_1")["slide_id"].toString(), c.new_home) << c.name;
        EXPECT_FALSE(store->get_placement("callout_1", c.new_home)) << c.name;
        EXPECT_TRUE(store->get_placement("callout_1", c.kept)) << c.name;
        EXPECT_FALSE(matrix->get_controller("callout_1"));
        EXPECT_EQ(master->scene(), nullptr);

        // Undo puts the home back to slide_a and recreates the used placement with its own values,
        // z_index 999 among them. The record serves once: the second call below returns false.
        ASSERT_TRUE(matrix->undo_placement_handover("callout_1")) << c.name;
        EXPECT_EQ(row("callout_1")["slide_id"].toString(), "slide_a") << c.name;
        const auto restored = store->get_placement("callout_1", c.new_home);
        ASSERT_TRUE(restored) << c.name;
        EXPECT_EQ(restored->value("z_index").toInt(), 999);
        EXPECT_FALSE(matrix->undo_placement_handover("callout_1"));

        // Clears the object for the next case, which uses the same id and must register it as new.
        // The item left the scene when it was unregistered, so it is deleted by hand.
        ASSERT_TRUE(store->delete_object("callout_1").ok());
        delete master;
    }
}

TEST_F(RegistryFixture, RemovingAPlacementItemKeepsTheMaster)
{
    auto* master = rect_item("callout_1");
    matrix->register_clone("callout_1", master);
    ASSERT_TRUE(store->upsert_placement("callout_1", "slide_b", {{"rel_x", 20.0}}).ok());
    auto* placed = rect_item("callout_1");
    // Marks the item as the copy shown through the slide_b placement, and has to be set before
    // registering. Unregistering then deletes that placement alone, while the row and the master
    // clone stay.
    placed->set_placement_slide_id(QStringLiteral("slide_b"));
    matrix->register_clone("callout_1", placed);

    QSignalSpy removed(matrix.get(), &MatrixSlideObjects::clone_removed);
    ASSERT_TRUE(matrix->unregister_object("callout_1", placed));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(store->get_placement("callout_1", "slide_b"));
    EXPECT_FALSE(row("callout_1").isEmpty());
    EXPECT_EQ(matrix->get_controller("callout_1")->size(), 1);
    delete placed;
}

// A global removal is announced first, while the row, the clone lists and
// the selection are still there; its rows go afterwards, and the rows of the
// object's children are left alone.
TEST_F(RegistryFixture, GlobalRemovalIsAnnouncedBeforeItsRowsGoAndSparesTheChildren)
{
    auto* page = page_item("pdf_1");
    matrix->register_clone("pdf_1", page);
    auto* child = rect_item("box_1", "Highlight Box", QRectF(0, 0, 60, 40), page);
    matrix->register_clone("box_1", child);
    matrix->select("pdf_1");
    ASSERT_FALSE(row("box_1").isEmpty());

    QVariantMap row_seen;
    bool registered_seen = false;
    bool selected_seen = false;
    QObject context;
    // Reads the row, clone list and selection while the signal is being delivered. After
    // unregister_object returns they are gone, so a listener that needs the old state has to copy
    // it here.
    QObject::connect(matrix.get(), &MatrixSlideObjects::object_removed, &context, [&](const QString& id) {
        row_seen = row(id);
        registered_seen = matrix->get_controller(id) != nullptr;
        selected_seen = matrix->is_selected(id);
    });
    ASSERT_TRUE(matrix->unregister_object("pdf_1", nullptr));

    EXPECT_FALSE(row_seen.isEmpty()) << "announced while the row still exists";
    EXPECT_TRUE(registered_seen);
    EXPECT_TRUE(selected_seen);
    EXPECT_TRUE(row("pdf_1").isEmpty());
    EXPECT_FALSE(matrix->get_controller("pdf_1"));
    // The child keeps the id of the removed page as its parent. Removing a parent neither deletes
    // nor reparents the children's rows, so a stored parent_id may name an object that no longer
    // exists.
    EXPECT_EQ(row("box_1").value("parent_id").toString(), QStringLiteral("pdf_1"));
    EXPECT_EQ(row("box_1").value("object_type").toString(), QStringLiteral("Highlight Box"));
}

// A live object whose row has gone (removed elsewhere while the item lives):
// none of the registry's writes brings a row back without type, slide or
// metadata.
TEST_F(RegistryFixture, WritesForALiveObjectWithNoRowInsertNothing)
{
    auto* page = page_item("pdf_1");
    matrix->register_clone("pdf_1", page);
    auto* child = rect_item("box_1", "Highlight Box", QRectF(0, 0, 60, 40), page);
    matrix->register_clone("box_1", child);
    child->setPos(30, 40);

    const struct
    {
        const char* what;
        std::function<bool()> write;
    } cases[] = {
        {"position", [&] { return matrix->update_node_pos("box_1", QPointF(12, 18), QStringLiteral("pdf_1")); }},
        {"batch end of the object",
         [&] {
             matrix->begin_batch_update();
             return matrix->end_batch_update("box_1");
         }},
        {"batch end of every object",
         [&] {
             // Ending a batch without an id covers every live object. The page still has its row
             // and may be saved, while box_1, which has none, must be passed over without failing
             // the call.
             matrix->begin_batch_update();
             return matrix->end_batch_update();
         }},
        {"parent", [&] { return matrix->update_node_parent("box_1", std::nullopt); }},
        {"metadata",
         [&] {
             return matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"opacity", 0.5}});
         }},
        // A request of the case document, refused for an object it does not hold.
        {"visibility", [&] { return !matrix->set_visible("box_1", false); }},
    };
    for (const auto& c : cases) {
        // Deleted through the store, behind the registry's back, so the clone stays registered. It
        // is repeated for each case so that every write starts from a missing row, even if an
        // earlier one had brought it back.
        ASSERT_TRUE(store->delete_object("box_1").ok());
        ASSERT_TRUE(matrix->get_controller("box_1")) << c.what;
        EXPECT_TRUE(c.write()) << c.what << ": a skipped write is no failure";
        EXPECT_TRUE(row("box_1").isEmpty()) << c.what;
    }
    EXPECT_FALSE(row("pdf_1").isEmpty());
}

// Copies registered while a batch is open reach listeners once, together, in
// registration order; anything that removes or parks first announces what is
// waiting, so no listener hears of a removal before the registration.
TEST_F(RegistryFixture, ABatchAnnouncesItsRegistrationsOnceAndBeforeAnyRemoval)
{
    struct Case
    {
        const char* name;
        // Takes the registry and the items as arguments because each case gets a new registry; the
        // table is built before those exist.
        std::function<void(MatrixSlideObjects&, QList<CanvasObjectItem*>&)> inside;
        QStringList expected; // announcements, with each batch's ids
        QStringList tracked; // ids a listener of every registration heard of
    };
    const std::vector<Case> cases{
        {"plain batch",
         [](MatrixSlideObjects&, QList<CanvasObjectItem*>&) {},
         {"batch:box_a,box_b,box_c"},
         {"box_a", "box_b", "box_c"}},
        {"nested batch closes with the outer one",
         [](MatrixSlideObjects& m, QList<CanvasObjectItem*>&) {
             // The inner batch ends when this lambda returns, while the outer one is still open.
             // Nothing may be announced at that point, so the expected list holds a single batch.
             const MatrixSlideObjects::RegistrationBatch inner(&m);
         },
         {"batch:box_a,box_b,box_c"},
         {"box_a", "box_b", "box_c"}},
        {"removal inside announces the waiting ones first",
         [](MatrixSlideObjects& m, QList<CanvasObjectItem*>&) { m.remove_node_globally("box_b"); },
         {"batch:box_a,box_b,box_c", "removed:box_b"},
         {"box_a", "box_b", "box_c"}},
        {"a copy deleted before the close is not announced",
         [](MatrixSlideObjects&, QList<CanvasObjectItem*>& items) { delete items.takeAt(1); },
         {"batch:box_a,box_c"},
         {"box_a", "box_c"}},
        {"a purge inside announces first",
         [](MatrixSlideObjects& m, QList<CanvasObjectItem*>&) { m.nuclear_purge(); },
         {"batch:box_a,box_b,box_c"},
         {"box_a", "box_b", "box_c"}},
    };
    for (const Case& c : cases) {
        // Must come before the connections below, which belong to the registry that `matrix`
        // points to at that moment.
        renew_registry();
        QStringList heard;
        QStringList tracked;
        QObject context;
        QObject::connect(matrix.get(), &MatrixSlideObjects::object_registered, &context,
                         [&](const QString& id, CanvasObjectItem*) { heard << "one:" + id; });
        QObject::connect(matrix.get(), &MatrixSlideObjects::objects_registered, &context,
                         [&](const MatrixSlideObjects::Registrations& batch) {
                             QStringList ids;
                             for (const auto& r : batch) {
                                 // Touches each item during delivery, which is valid only if
                                 // deleted copies have been left out. The case that deletes box_b
                                 // before the close depends on this.
                                 EXPECT_EQ(r.item->object_id(), r.object_id) << c.name;
                                 ids << r.object_id;
                             }
                             heard << "batch:" + ids.join(',');
                         });
        QObject::connect(matrix.get(), &MatrixSlideObjects::object_removed, &context,
                         [&](const QString& id) { heard << "removed:" + id; });
        // This listener hears of an object whether it is announced singly or as part of a batch.
        // Its list must name the same objects as the batch signal, in the same order.
        matrix->on_each_registration(&context, [&](const QString& id, CanvasObjectItem*) { tracked << id; });
        QList<CanvasObjectItem*> items;
        {
            // The batch is closed by its destructor at the end of this block. The checks on the
            // announcements therefore stand after the closing brace, and `items` is declared
            // outside so it is still there when the batch closes.
            const MatrixSlideObjects::RegistrationBatch batch(matrix.get());
            for (const char* id : {"box_a", "box_b", "box_c"}) {
                items << rect_item(QLatin1String(id));
                matrix->register_clone(QLatin1String(id), items.last());
            }
            EXPECT_TRUE(heard.isEmpty()) << c.name << ": nothing is announced while the batch is open";
            c.inside(*matrix, items);
        }
        EXPECT_EQ(heard, c.expected) << c.name;
        EXPECT_EQ(tracked, c.tracked) << c.name;
        // Deletes the items still in the scene, so the next case can use the ids box_a, box_b and
        // box_c again.
        scene.clear();
    }
}

// Outside a batch each registration is announced at once, to the same
// listeners, and a batch that registered nothing announces nothing.
TEST_F(RegistryFixture, WithoutABatchEachRegistrationIsAnnouncedAtOnce)
{
    int announcements = 0;
    QStringList tracked;
    QObject context;
    // Called once per announcement, however many objects it covers, while on_each_registration is
    // called once per object. Over this test that makes two announcements for three objects.
    matrix->on_registrations(&context, [&] { ++announcements; });
    matrix->on_each_registration(&context, [&](const QString& id, CanvasObjectItem*) { tracked << id; });
    matrix->register_clone("box_a", rect_item("box_a"));
    EXPECT_EQ(tracked, QStringList{"box_a"});
    EXPECT_EQ(announcements, 1);
    {
        const MatrixSlideObjects::RegistrationBatch empty(matrix.get());
    }
    EXPECT_EQ(announcements, 1);
    {
        const MatrixSlideObjects::RegistrationBatch batch(matrix.get());
        matrix->register_clone("box_b", rect_item("box_b"));
        matrix->register_clone("box_c", rect_item("box_c"));
    }
    EXPECT_EQ(announcements, 2) << "one announcement for the batch";
    EXPECT_EQ(tracked, (QStringList{"box_a", "box_b", "box_c"}));
}

// The list of live items is kept between walks: each change below, made
// after the list was last read, must show in the next read, in id order
// with each id's clones in their order, and a slide parked and taken back
// must list what it held.
TEST_F(RegistryFixture, AllControllersFollowEveryChangeSinceTheLastRead)
{
    auto* a = rect_item("callout_a");
    auto* b = rect_item("callout_b");
    auto* b2 = rect_item("callout_b");
    TestRectItem* c = nullptr;
    matrix->register_clone("callout_a", a);
    matrix->register_clone("callout_b", b);
    matrix->register_clone("callout_b", b2);

    struct Step
    {
        const char* name;
        std::function<void()> change;
        // A function instead of a ready list, because the steps change the pointers themselves:
        // `a` is set to null and `c` is assigned on the way. It has to be called after the step's
        // change.
        std::function<QList<CanvasObjectItem*>()> expected;
    };
    const Step steps[] = {
        {"registered", [] {},
         [&] {
             return QList<CanvasObjectItem*>{a, b, b2};
         }},
        {"a clone promoted", [&] { matrix->promote_controller("callout_b", b2); },
         [&] {
             return QList<CanvasObjectItem*>{a, b2, b};
         }},
        {"an item destroyed", [&] { delete std::exchange(a, nullptr); },
         [&] {
             return QList<CanvasObjectItem*>{b2, b};
         }},
        {"a clone unregistered", [&] { ASSERT_TRUE(matrix->unregister_object("callout_b", b2)); },
         [&] { return QList<CanvasObjectItem*>{b}; }},
        {"a new object registered",
         [&] {
             c = rect_item("callout_c");
             matrix->register_clone("callout_c", c);
         },
         [&] {
             return QList<CanvasObjectItem*>{b, c};
         }},
        {"its slide parked", [&] { matrix->park_slide(*current_slide); }, [] { return QList<CanvasObjectItem*>{}; }},
        {"its slide taken back", [&] { ASSERT_TRUE(matrix->restore_slide(*current_slide)); },
         [&] {
             return QList<CanvasObjectItem*>{b, c};
         }},
        {"an item destroyed while its slide was parked",
         [&] {
             // The item dies while the registry holds it only as part of a parked slide. Restoring
             // must still succeed and return the survivors, not a pointer to the deleted item.
             matrix->park_slide(*current_slide);
             delete std::exchange(c, nullptr);
             ASSERT_TRUE(matrix->restore_slide(*current_slide));
         },
         [&] { return QList<CanvasObjectItem*>{b}; }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(matrix->get_all_controllers(), step.expected()) << step.name;
        // Read twice: the kept list answers the second read.
        EXPECT_EQ(matrix->get_all_controllers(), step.expected()) << step.name;
    }
    // Unregistered above and so no longer in the scene, which would otherwise delete it.
    delete b2;
}

// The bound asked of a slide's count of live items: an item deleted since it
// registered is not counted.
TEST_F(RegistryFixture, HasControllersCountsOnlyLiveItemsUpToTheBound)
{
    for (const char* id : {"r1", "r2", "r3"})
        matrix->register_clone(id, rect_item(id, "Rectangle", QRectF(0, 0, 60, 40)));
    // Leaves two live items out of three registered. Bounds up to 2 are therefore met and 3 is
    // not, although three ids were registered. A bound of 0 is met by any slide.
    delete matrix->get_controller("r2")->value(0).data();
    const struct
    {
        qsizetype bound;
        bool expected;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {1000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(matrix->has_controllers(c.bound), c.expected) << c.bound;
    EXPECT_EQ(matrix->get_all_controllers().size(), 2);
}

// The registry writes no row itself: without a case document to ask, its
// saves store nothing, and the same saves asked of one land in the case file.
TEST_F(RegistryFixture, RowsAreWrittenOnlyThroughTheCaseDocument)
{
    const struct
    {
        const char* what;
        std::function<void(const QString& id)> save;
        std::function<bool(const QVariantMap& row)> landed;
    } cases[] = {
        {"a new object's first row", [](const QString&) {},
         [](const QVariantMap& r) { return r.value("object_type").toString() == "Callout"; }},
        {"a section",
         [&](const QString& id) {
             matrix->update_metadata(id, MetadataSection::Visuals, QVariantMap{{"opacity", 0.25}});
         },
         [](const QVariantMap& r) {
             return IDRegistry::metadata_from_json(r.value("metadata_json"))
                        .toMap()["visuals"]
                        .toMap()["opacity"]
                        .toDouble() == 0.25;
         }},
        {"a place", [&](const QString& id) { matrix->update_node_pos(id, QPointF(41, 42)); },
         [](const QVariantMap& r) { return r.value("rel_x").toDouble() == 41 && r.value("rel_y").toDouble() == 42; }},
        {"a parent", [&](const QString& id) { matrix->update_node_parent(id, QStringLiteral("pdf_9")); },
         [](const QVariantMap& r) { return r.value("parent_id").toString() == "pdf_9"; }},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool served : {false, true}) {
            // The counter runs on through both loops, giving callout_1 to callout_8, so no check
            // can be met by a row that an earlier round left behind.
            const QString id = QStringLiteral("callout_%1").arg(++n);
            if (!served) {
                // The row of an object made through the document, then a
                // registry no document serves.
                matrix->register_clone(id, rect_item(id));
                ASSERT_FALSE(row(id).isEmpty()) << c.what;
                // Cuts the registry off from the document after the object has its row, so only
                // the save itself is tested. serve() at the end of this branch connects them again
                // for the round that follows.
                document.set_collaborators({});
                const QVariantMap before = row(id);
                c.save(id);
                EXPECT_EQ(row(id), before) << c.what << ": written without the document";
                matrix->register_clone(id + "_new", rect_item(id + "_new"));
                EXPECT_TRUE(row(id + "_new").isEmpty()) << c.what;
                serve();
            } else {
                matrix->register_clone(id, rect_item(id));
                c.save(id);
                EXPECT_TRUE(c.landed(row(id))) << c.what;
            }
        }
    }
}

// While a slide's rows are held, a save the document writes drops the held
// row, so the registry reads the case file again; a held row written back
// unchanged reaches no database at all.
TEST_F(RegistryFixture, HeldRowsGiveWayToTheDocumentsWrites)
{
    matrix->register_clone("box_1", rect_item("box_1", "Highlight Box"));
    matrix->register_clone("box_2", rect_item("box_2", "Highlight Box"));
    // Copies of the rows as stored now. The position written below is taken from them, so it is
    // sure to equal what the held row says.
    const QList<QVariantMap> rows{*store->get_object("box_1"), *store->get_object("box_2")};
    // Needs a name: the rows are held for as long as this object lives, here to the end of the
    // test.
    const HeldRows held(matrix->ids(), rows);

    const quint64 revision = rows_revision();
    // Uses box_2, so that box_1's held row is untouched when the real write comes. The values
    // equal the held ones, the call returns true, and the revision of the file does not move.
    ASSERT_TRUE(matrix->update_node_pos("box_2", QPointF(rows[1]["rel_x"].toDouble(), rows[1]["rel_y"].toDouble())));
    EXPECT_EQ(rows_revision(), revision) << "the held row holds it already";

    QSignalSpy nodes(matrix.get(), &MatrixSlideObjects::node_updated);
    ASSERT_TRUE(matrix->update_metadata("box_1", MetadataSection::Visuals, QVariantMap{{"opacity", 0.5}}));
    EXPECT_GT(rows_revision(), revision);
    ASSERT_TRUE(matrix->get_metadata("box_1"));
    EXPECT_EQ(matrix->get_metadata("box_1")->value("visuals").toMap().value("opacity").toDouble(), 0.5)
        << "read back from the case file, not the held row";
    ASSERT_EQ(nodes.count(), 1);
    // The broadcast node must carry the new value as well. If it were built from the held row,
    // listeners would be given the opacity from before the write.
    EXPECT_EQ(nodes[0][0].value<NodePtr>()->metadata_map()["visuals"].toMap()["opacity"].toDouble(), 0.5);
}
