// The Slide Elements rows over a real case: a sync changes only the rows that
// differ (kept rows are the same cells), and a large slide is listed in steps
// that end with the same rows as one whole sync.
#include "case_fixture.h"

#include "core/canvas/identity/id_registry.h"
#include "core/managers/display_label_registry.h"
#include "core/runtime/hydrator.h"
#include "core/undo/rename_command.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"

#include <QSignalSpy>

#include <functional>

using Items = QList<CanvasObjectItem*>;

class SlideElementsTree : public CaseFixture
{
protected:
    EditableRect* rect(const QString& id, QGraphicsItem* parent = nullptr)
    {
        return add_rect(id, QRectF(0, 0, 60, 40), parent, QStringLiteral("Rectangle"));
    }
    QStandardItem* row(const QString& id) { return model.get_item_by_object_id(id); }
    QString parent_id(const QString& id)
    {
        QStandardItem* name = row(id);
        QStandardItem* up = name ? name->parent() : nullptr;
        return up ? up->data(CanvasSelectionTreeModel::ID_ROLE).toString() : QString();
    }
    // The ids of the top-level rows, first row first.
    QStringList top_level()
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.item(r, 1)->data(CanvasSelectionTreeModel::ID_ROLE).toString();
        return out;
    }

    CanvasSelectionTreeModel model;
};

TEST_F(SlideElementsTree, ASyncChangesOnlyTheRowsThatDiffer)
{
    EditableRect* a = rect(QStringLiteral("a_1"));
    EditableRect* b = rect(QStringLiteral("b_1"));
    EditableRect* c = rect(QStringLiteral("c_1"));
    EditablePage* page = add_page(QStringLiteral("pdf_1"));
    EditableRect* h = rect(QStringLiteral("h_1"), page);
    model.sync_with_items({a, b, c, page, h});
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(parent_id(QStringLiteral("h_1")), QStringLiteral("pdf_1"));
    QStandardItem* kept_c = row(QStringLiteral("c_1"));
    QStandardItem* kept_page = row(QStringLiteral("pdf_1"));
    QStandardItem* kept_h = row(QStringLiteral("h_1"));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    delete b;
    EditableRect* d = rect(QStringLiteral("d_1"));
    undo->push(new RenameCommand(QStringLiteral("c_1"), QStringLiteral("Key line")));
    model.forget(QStringLiteral("c_1"));
    a->setParentItem(page);
    model.sync_with_items({a, c, page, h, d});

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(row(QStringLiteral("c_1")), kept_c) << "a kept row is the same cell";
    EXPECT_EQ(row(QStringLiteral("pdf_1")), kept_page);
    EXPECT_EQ(row(QStringLiteral("h_1")), kept_h);
    EXPECT_TRUE(kept_c->text().contains(QStringLiteral("Key line"))) << "a renamed object's row shows the name";
    EXPECT_EQ(row(QStringLiteral("b_1")), nullptr);
    ASSERT_NE(row(QStringLiteral("d_1")), nullptr);
    EXPECT_EQ(parent_id(QStringLiteral("a_1")), QStringLiteral("pdf_1")) << "a re-parented object moves row";
    EXPECT_EQ(model.get_element_from_item(row(QStringLiteral("a_1"))), a);
    EXPECT_EQ(model.rowCount(), 3);
    // The top level follows the stacking order, front first, and sets each z.
    const QStringList stack = matrix->get_z_stack();
    QStringList expected;
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if (top_level().contains(*it))
            expected << *it;
    EXPECT_EQ(top_level(), expected);
    EXPECT_GT(model.get_element_from_item(model.item(0, 0))->zValue(),
              model.get_element_from_item(model.item(2, 0))->zValue());
}

// Steps of no time at all read one object or list one row each; a new sync
// or an object deleted while the listing runs still ends with the rows of the
// live objects.
TEST_F(SlideElementsTree, ALargeSlideIsListedInStepsAndEndsWhole)
{
    Items items;
    for (int i = 0; i < 300; ++i)
        items << rect(QStringLiteral("r_%1").arg(i));
    model.begin_sync(items);
    int first_steps = 0;
    while (model.rowCount() < 100) {
        ASSERT_FALSE(model.sync_step(0));
        ASSERT_LE(++first_steps, 400);
    }
    EXPECT_GT(first_steps, 300) << "every object read in a step of its own, then a row each";
    EXPECT_TRUE(model.sync_pending());
    ASSERT_EQ(model.rowCount(), 100);

    QStandardItem* listed = model.item(0, 1);
    const QString listed_id = listed->data(CanvasSelectionTreeModel::ID_ROLE).toString();
    // One listed and one not yet listed object go; a new notice comes in.
    CanvasObjectItem* gone_listed = model.get_element_from_item(model.item(1, 0));
    const QString gone_listed_id = gone_listed->object_id();
    items.removeAll(gone_listed);
    delete gone_listed;
    CanvasObjectItem* gone_later = items.takeLast();
    const QString gone_later_id = gone_later->object_id();
    model.begin_sync(items);
    delete gone_later;
    int steps = 0;
    while (!model.sync_step(0))
        ++steps;
    EXPECT_GT(steps, 100);
    EXPECT_FALSE(model.sync_pending());
    EXPECT_EQ(model.rowCount(), 298);
    EXPECT_EQ(row(listed_id), listed) << "rows listed before the new notice stay";
    EXPECT_EQ(row(gone_listed_id), nullptr);
    EXPECT_EQ(row(gone_later_id), nullptr);

    // The same rows, in the same order, as one whole sync of a fresh model.
    CanvasSelectionTreeModel whole;
    whole.sync_with_items(items);
    QStringList one_go;
    for (int r = 0; r < whole.rowCount(); ++r)
        one_go << whole.item(r, 1)->data(CanvasSelectionTreeModel::ID_ROLE).toString();
    EXPECT_EQ(top_level(), one_go);
}

// A listing of thousands reads names a chunk at a time and plans, then
// orders, in steps of their own: with all the time it wants, it takes three
// steps, names each object as its own row does (one renamed in a later
// chunk too), and ends with the rows of one whole sync.
TEST_F(SlideElementsTree, AListingOfThousandsNamesInChunksAndPlansAndOrdersInStepsOfTheirOwn)
{
    Items items;
    for (int i = 0; i < 2050; ++i)
        items << rect(QStringLiteral("r_%1").arg(i));
    undo->push(new RenameCommand(QStringLiteral("r_1500"), QStringLiteral("Key line")));
    model.begin_sync(items);
    int steps = 1;
    while (!model.sync_step(60'000)) {
        if (steps == 1) {
            EXPECT_EQ(model.rowCount(), 0) << "nothing listed in the step that read the names";
        }
        ASSERT_LE(++steps, 10);
    }
    EXPECT_EQ(steps, 3) << "names, then the plan and its rows, then their order";
    EXPECT_EQ(model.rowCount(), 2050);
    EXPECT_EQ(row(QStringLiteral("r_1500"))->text(), QStringLiteral("Key line"));

    CanvasSelectionTreeModel whole;
    whole.sync_with_items(items);
    QStringList one_go;
    for (int r = 0; r < whole.rowCount(); ++r)
        one_go << whole.item(r, 1)->data(CanvasSelectionTreeModel::ID_ROLE).toString();
    EXPECT_EQ(top_level(), one_go);
    for (const QString& id :
         {QStringLiteral("r_0"), QStringLiteral("r_999"), QStringLiteral("r_1000"), QStringLiteral("r_2049")})
        EXPECT_EQ(row(id)->text(), whole.get_item_by_object_id(id)->text()) << qPrintable(id);
}

// The first listing reads the names of all objects in one query; each row
// shows what the object's own stored row names it, a renamed object its
// name, a page its page label, and an internal object no row at all. A
// damaged row makes that query fail: the listing then reads row by row and
// still names every object.
TEST_F(SlideElementsTree, TheFirstListingNamesEachObjectAsItsOwnRowDoes)
{
    Items items;
    for (int i = 0; i < 4; ++i)
        items << rect(QStringLiteral("r_%1").arg(i));
    EditablePage* page = add_page(QStringLiteral("pdf_1"));
    items << page << rect(QStringLiteral("h_1"), page);
    undo->push(new RenameCommand(QStringLiteral("r_1"), QStringLiteral("Key line")));
    // Stored as internal, while the item itself does not know it.
    QVariantMap stored = context().matrix->ids().get_model(QStringLiteral("r_2"))->metadata_map();
    stored.insert(QStringLiteral("is_internal"), true);
    db->objects().update_object(QStringLiteral("r_2"),
                                {{QStringLiteral("metadata_json"), IDRegistry::metadata_to_json(stored)}});

    auto expected = [&](const QString& id) {
        const QString name = context().matrix->labels().short_name(id);
        return name.isEmpty() ? CanvasSelectionTreeModel::get_item_name(
                                    qobject_cast<CanvasObjectItem*>(context().matrix->ids().find_by_id(id)), false)
                              : name;
    };
    auto check = [&](CanvasSelectionTreeModel& listing, const char* pass) {
        for (const QString& id : {QStringLiteral("r_0"), QStringLiteral("r_1"), QStringLiteral("r_3"),
                                  QStringLiteral("pdf_1"), QStringLiteral("h_1")}) {
            QStandardItem* cell = listing.get_item_by_object_id(id);
            ASSERT_NE(cell, nullptr) << pass << " " << qPrintable(id);
            EXPECT_EQ(cell->text(), expected(id)) << pass << " " << qPrintable(id);
        }
        EXPECT_EQ(listing.get_item_by_object_id(QStringLiteral("r_2")), nullptr) << pass << ": internal";
    };
    model.sync_with_items(items);
    check(model, "one query");
    EXPECT_EQ(row(QStringLiteral("r_1"))->text(), QStringLiteral("Key line"));
    EXPECT_FALSE(row(QStringLiteral("r_0"))->text().isEmpty());

    db->objects().update_object(QStringLiteral("r_3"),
                                {{QStringLiteral("metadata_json"), QStringLiteral("{not json")}});
    CanvasSelectionTreeModel fresh;
    fresh.sync_with_items(items);
    check(fresh, "row by row");
}

// A first listing of more objects than one name query takes reads them in
// pieces: objects stored as internal on either side of a piece's edge, and
// the last one, get no row; all others get one.
TEST_F(SlideElementsTree, AListingOfManyObjectsReadsTheirStoredFlagsPieceByPiece)
{
    constexpr int COUNT = 1200;
    Items items;
    for (int i = 0; i < COUNT; ++i)
        items << rect(QStringLiteral("r_%1").arg(i));
    const QList<int> internal{0, 499, 500, 501, 999, 1000, COUNT - 1};
    for (int i : internal) {
        const QString id = QStringLiteral("r_%1").arg(i);
        QVariantMap stored = context().matrix->ids().get_model(id)->metadata_map();
        stored.insert(QStringLiteral("is_internal"), true);
        db->objects().update_object(id, {{QStringLiteral("metadata_json"), IDRegistry::metadata_to_json(stored)}});
    }
    model.sync_with_items(items);
    EXPECT_EQ(model.rowCount(), COUNT - internal.size());
    for (int i = 0; i < COUNT; ++i)
        EXPECT_EQ(row(QStringLiteral("r_%1").arg(i)) == nullptr, internal.contains(i)) << i;
}

// A sync compares kept rows with what it last wrote; a write to a row from
// elsewhere, or a change the tree did not hear of, still ends with the row
// matching its object after the next sync.
TEST_F(SlideElementsTree, AKeptRowMatchesItsObjectWhateverChangedSinceTheLastSync)
{
    EditableRect* a = rect(QStringLiteral("a_1"));
    EditableRect* b = rect(QStringLiteral("b_1"));
    const Items items{a, b};
    model.sync_with_items(items);
    model.sync_with_items(items); // the rows are now compared without reading cells
    const QString name = row(QStringLiteral("a_1"))->text();
    ASSERT_FALSE(name.isEmpty());
    auto eye = [&](const QString& id) {
        QStandardItem* label = row(id);
        return label ? model.item(label->row(), 0) : nullptr;
    };
    auto shown = [&](const QString& id) { return eye(id)->data(Qt::UserRole + 10).toBool(); };

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<bool()> holds;
    };
    const QList<Case> cases{
        {"name cell typed over", [&] { row(QStringLiteral("a_1"))->setText(QStringLiteral("typed")); },
         [&] { return row(QStringLiteral("a_1"))->text() == name; }},
        {"eye cell written",
         [&] { CanvasSelectionTreeModel::update_visibility_icon(eye(QStringLiteral("a_1")), false); },
         [&] { return shown(QStringLiteral("a_1")); }},
        {"hidden on the canvas", [&] { b->set_visible(false); }, [&] { return !shown(QStringLiteral("b_1")); }},
        {"shown again", [&] { b->set_visible(true); }, [&] { return shown(QStringLiteral("b_1")); }},
        {"given another id", [&] { b->set_object_id(QStringLiteral("b_2")); },
         [&] {
             return row(QStringLiteral("b_2")) &&
                 row(QStringLiteral("b_2"))->data(CanvasSelectionTreeModel::ID_ROLE).toString() ==
                 QStringLiteral("b_2") &&
                 model.get_element_from_item(row(QStringLiteral("b_2"))) == b;
         }},
    };
    for (const Case& c : cases) {
        c.change();
        model.sync_with_items(items);
        EXPECT_TRUE(c.holds()) << c.what;
        EXPECT_EQ(model.rowCount(), 2) << c.what;
    }
}

// Objects forgotten while a listing runs (written to, or a closed case's
// objects of the same ids being deleted) are read again in the listing's
// steps, one a step, not all at once when the rows are planned; a renamed
// one is listed under its new name.
TEST_F(SlideElementsTree, ObjectsForgottenWhileListingAreReadAgainInSteps)
{
    Items items;
    for (int i = 0; i < 300; ++i)
        items << rect(QStringLiteral("f_%1").arg(i));
    model.begin_sync(items);
    for (int i = 0; i < 150; ++i)
        ASSERT_FALSE(model.sync_step(0));
    ASSERT_EQ(model.rowCount(), 0) << "still reading";
    for (int i = 0; i < 50; ++i)
        model.forget(QStringLiteral("f_%1").arg(i * 3));
    undo->push(new RenameCommand(QStringLiteral("f_30"), QStringLiteral("Exhibit frame")));
    model.forget(QStringLiteral("f_30"));

    int steps = 0;
    while (model.rowCount() == 0) {
        ASSERT_FALSE(model.sync_step(0));
        ASSERT_LE(++steps, 1000);
    }
    EXPECT_GE(steps, 150 + 50) << "the rest read, then each forgotten one in a step of its own";
    while (!model.sync_step(0)) {
    }
    EXPECT_EQ(model.rowCount(), 300);
    EXPECT_EQ(row(QStringLiteral("f_30"))->text(), QStringLiteral("Exhibit frame"));
}

// A slide rebuilt from its rows hands the listing the names it read; an
// object renamed or stored as internal after the rebuild is listed as it is
// stored now, not as it was read.
TEST_F(SlideElementsTree, ARebuiltSlideIsListedUnderItsStoredNamesAndLaterWritesWin)
{
    for (int i = 0; i < 5; ++i)
        rect(QStringLiteral("r_%1").arg(i));
    undo->push(new RenameCommand(QStringLiteral("r_1"), QStringLiteral("Key line")));
    undo->push(new RenameCommand(QStringLiteral("r_4"), QStringLiteral("Old caption")));
    QVariantMap stored = context().matrix->ids().get_model(QStringLiteral("r_2"))->metadata_map();
    stored.insert(QStringLiteral("is_internal"), true);
    db->objects().update_object(QStringLiteral("r_2"),
                                {{QStringLiteral("metadata_json"), IDRegistry::metadata_to_json(stored)}});
    const QString type =
        db->objects().get_object(QStringLiteral("r_0"))->value(QStringLiteral("object_type")).toString();
    Hydrator hydrator(db);
    hydrator.register_type(*kinds::kind_from_stored(type), [](const HydrationRow& r) {
        return new EditableRect(r.object_id, QRectF(0, 0, 60, 40), r.object_type, r.parent);
    });
    undo->clear();
    hydrator.hydrate_canvas(QStringLiteral("slide_a"), &scene, matrix.get());
    Items rebuilt;
    for (QGraphicsItem* item : scene.items())
        if (auto* c = dynamic_cast<CanvasObjectItem*>(item))
            rebuilt << c;
    ASSERT_EQ(rebuilt.size(), 5);

    const std::optional<StoredName> handed = context().matrix->ids().take_name(QStringLiteral("r_1"));
    ASSERT_TRUE(handed.has_value()) << "the rebuild hands on what it read";
    EXPECT_EQ(handed->object_type, type);
    EXPECT_EQ(handed->identity, stored_section(QStringLiteral("r_1"), QStringLiteral("identity")));
    EXPECT_FALSE(handed->internal);

    undo->push(new RenameCommand(QStringLiteral("r_4"), QStringLiteral("New caption")));
    QVariantMap now_internal = context().matrix->ids().get_model(QStringLiteral("r_3"))->metadata_map();
    now_internal.insert(QStringLiteral("is_internal"), true);
    ASSERT_TRUE(context().matrix->ids().update_node(
        QStringLiteral("r_3"), {{QStringLiteral("metadata_json"), IDRegistry::metadata_to_json(now_internal)}}));

    model.sync_with_items(rebuilt);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(row(QStringLiteral("r_1"))->text(), QStringLiteral("Key line"));
    EXPECT_EQ(row(QStringLiteral("r_4"))->text(), QStringLiteral("New caption"));
    EXPECT_EQ(row(QStringLiteral("r_0"))->text(), context().matrix->labels().short_name(QStringLiteral("r_0")));
    EXPECT_EQ(row(QStringLiteral("r_2")), nullptr) << "stored as internal before the rebuild";
    EXPECT_EQ(row(QStringLiteral("r_3")), nullptr) << "stored as internal after it";
}
