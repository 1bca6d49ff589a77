// The Slide Elements rows over a real case and its document: rows follow the
// records (added, changed, restacked, re-parented, removed, undone) in place,
// a restacked or re-parented row is moved rather than taken out and put back
// (so an unfolded row stays unfolded), the eye hides through the document
// (under a callout: inside that callout only), and the header names the list.
#include "case_fixture.h"
#include "wait.h"

#include "core/document/case_document.h"
#include "core/presentation/slide_model.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeView>
#include <QUndoStack>

#include <memory>

using Model = CanvasSelectionTreeModel;

class SlideElementsTree : public CaseFixture
{
protected:
    void SetUp() override
    {
        CaseFixture::SetUp();
        document.set_collaborators({db, matrix.get(), nullptr, nullptr, undo});
        document.set_active_slide(slide(QStringLiteral("slide_a")));
        Model::Collaborators c;
        c.document = &document;
        c.registry = matrix.get();
        c.portal_annotations = [this](const QString& callout) { return portals.value(callout); };
        model.set_collaborators(c);
    }

    static SlidePtr slide(const QString& id)
    {
        auto s = std::make_shared<SlideModel>();
        s->id = id;
        return s;
    }

    bool add(const QString& id, const QString& kind, int z, const QString& parent = {},
             const QString& slide_id = QStringLiteral("slide_a"))
    {
        ObjectRecord r;
        r.id = id;
        r.kind = kind;
        r.slide = SlideId(slide_id);
        r.parent = parent;
        r.transform.z = z;
        r.transform.rel_size = QSizeF(60, 40);
        r.sections[MetadataSection::Identity] = {{QStringLiteral("element_name"), kind},
                                                 {QStringLiteral("user_name"), id.toUpper()}};
        return document.add_object(r);
    }

    // Sets entries of an object's identity section.
    bool identity(const QString& id, const QVariantMap& entries)
    {
        ObjectEdit e;
        e.object_id = id;
        e.section_entries[MetadataSection::Identity] = entries;
        return document.change_objects({e}, QStringLiteral("Identity"));
    }

    bool restack(const QString& id, int z)
    {
        ObjectEdit e;
        e.object_id = id;
        e.z = z;
        return document.change_objects({e}, QStringLiteral("Restack"));
    }

    QStringList rows(const QString& parent = {})
    {
        model.settle();
        return model.child_ids(parent.isEmpty() ? QModelIndex() : model.index_of(parent, 0));
    }

    QVariant interaction(const QString& id, const QString& key)
    {
        return stored_section(id, QStringLiteral("interaction")).value(key);
    }

    CaseDocument document;
    Model model;
    QHash<QString, QStringList> portals;
};

TEST_F(SlideElementsTree, RowsFollowTheRecordsInPlaceAndAMovedRowKeepsItsIndex)
{
    ASSERT_TRUE(add(QStringLiteral("pdf_1"), QStringLiteral("PDF"), 1));
    ASSERT_TRUE(add(QStringLiteral("a_1"), QStringLiteral("Rectangle"), 2));
    ASSERT_TRUE(add(QStringLiteral("b_1"), QStringLiteral("Rectangle"), 3));
    ASSERT_TRUE(add(QStringLiteral("h_1"), QStringLiteral("Highlight"), 1, QStringLiteral("pdf_1")));
    ASSERT_TRUE(add(QStringLiteral("other"), QStringLiteral("Rectangle"), 9, {}, QStringLiteral("slide_b")));
    EXPECT_EQ(rows(), (QStringList{"b_1", "a_1", "pdf_1"})) << "the front first; another slide's object has no row";
    EXPECT_EQ(rows(QStringLiteral("pdf_1")), QStringList{"h_1"});
    EXPECT_EQ(model.name_of(QStringLiteral("a_1")), QStringLiteral("A_1")) << "the stored name";
    EXPECT_TRUE(model.index_of(QStringLiteral("pdf_1"), 0).data(Model::PDF_ROLE).toBool());

    const QPersistentModelIndex page(model.index_of(QStringLiteral("pdf_1"), 0));
    const QPersistentModelIndex a(model.index_of(QStringLiteral("a_1"), 0));
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // Sent to the back, undone, redone: the rows are moved, never remade.
    ASSERT_TRUE(restack(QStringLiteral("pdf_1"), 9));
    EXPECT_EQ(rows(), (QStringList{"pdf_1", "b_1", "a_1"}));
    undo->stack()->undo();
    EXPECT_EQ(rows(), (QStringList{"b_1", "a_1", "pdf_1"}));
    undo->stack()->redo();
    EXPECT_EQ(rows(), (QStringList{"pdf_1", "b_1", "a_1"}));
    EXPECT_GE(moved.count(), 3);
    EXPECT_EQ(removed.count() + inserted.count() + resets.count(), 0);
    EXPECT_EQ(page.row(), 0);
    EXPECT_EQ(model.child_ids(page), QStringList{"h_1"}) << "the page's row kept its children";

    // Re-parented: the row moves under the page's row.
    std::optional<ObjectRecord> rec = document.object(QStringLiteral("a_1"));
    ASSERT_TRUE(rec);
    rec->parent = QStringLiteral("pdf_1");
    ASSERT_TRUE(document.write_and_announce_changed(*rec, ObjectChange::Parent));
    EXPECT_EQ(rows(QStringLiteral("pdf_1")), (QStringList{"h_1", "a_1"})) << "highlights first";
    EXPECT_EQ(a.parent(), QModelIndex(page)) << "the same row, moved";
    EXPECT_EQ(removed.count() + inserted.count(), 0);

    // Renamed, removed, added: that row alone changes.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(document.set_section(QStringLiteral("b_1"), MetadataSection::Identity,
                                     {{QStringLiteral("user_name"), QStringLiteral("Gate receipt")}}));
    model.settle();
    EXPECT_EQ(model.index_of(QStringLiteral("b_1")).data().toString(), QStringLiteral("Gate receipt"));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(document.remove_object(QStringLiteral("b_1")));
    EXPECT_EQ(rows(), QStringList{"pdf_1"});
    undo->stack()->undo();
    EXPECT_EQ(rows(), (QStringList{"pdf_1", "b_1"}));
    EXPECT_EQ(page.row(), 0);
}

TEST_F(SlideElementsTree, TheEyeHidesThroughTheDocumentInOneStepAndNotUnderAPage)
{
    ASSERT_TRUE(add(QStringLiteral("pdf_1"), QStringLiteral("PDF"), 1));
    ASSERT_TRUE(add(QStringLiteral("a_1"), QStringLiteral("Rectangle"), 2));
    ASSERT_TRUE(add(QStringLiteral("h_1"), QStringLiteral("Highlight"), 1, QStringLiteral("pdf_1")));
    model.settle();
    const int steps = undo->stack()->count();
    ASSERT_TRUE(model.handle_visibility_click(model.index_of(QStringLiteral("a_1"), 0)));
    EXPECT_EQ(interaction(QStringLiteral("a_1"), QStringLiteral("is_visible")), QVariant(false));
    EXPECT_EQ(undo->stack()->count(), steps + 1);
    EXPECT_EQ(undo->stack()->undoText(), QStringLiteral("Hide object"));
    model.settle();
    EXPECT_EQ(model.index_of(QStringLiteral("a_1"), 0).data(Model::VISIBLE_ROLE), QVariant(false));
    undo->stack()->undo();
    model.settle();
    EXPECT_NE(interaction(QStringLiteral("a_1"), QStringLiteral("is_visible")), QVariant(false));
    EXPECT_EQ(model.index_of(QStringLiteral("a_1"), 0).data(Model::VISIBLE_ROLE), QVariant(true));

    // Under a page outside focus mode: no eye, and its click asks nothing.
    const QModelIndex h = model.index_of(QStringLiteral("h_1"), 0);
    EXPECT_FALSE(h.data(Model::VISIBLE_ROLE).isValid());
    EXPECT_FALSE(h.data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.handle_visibility_click(h));
    EXPECT_EQ(undo->stack()->count(), steps + 1);
}

TEST_F(SlideElementsTree, ACalloutsEyeRowHidesTheAnnotationInsideThatCalloutOnly)
{
    ASSERT_TRUE(add(QStringLiteral("pdf_1"), QStringLiteral("PDF"), 1));
    ASSERT_TRUE(add(QStringLiteral("h_1"), QStringLiteral("Highlight"), 1, QStringLiteral("pdf_1")));
    ASSERT_TRUE(add(QStringLiteral("c_1"), QStringLiteral("Callout"), 2));
    portals.insert(QStringLiteral("c_1"), {QStringLiteral("h_1")});
    EXPECT_EQ(rows(), (QStringList{"c_1", "pdf_1"})) << "callouts before the rest";
    EXPECT_EQ(rows(QStringLiteral("c_1")), QStringList{"h_1"}) << "the portal row under the callout";
    EXPECT_EQ(rows(QStringLiteral("pdf_1")), QStringList{"h_1"}) << "and its own row under its page";
    const QModelIndex portal = model.portal_index(QStringLiteral("c_1"), QStringLiteral("h_1"));
    ASSERT_TRUE(portal.isValid());
    EXPECT_TRUE(portal.data(Model::DISPLAY_ONLY_ROLE).toBool());
    EXPECT_EQ(portal.data(Model::VISIBLE_ROLE), QVariant(true));
    const QPersistentModelIndex kept(portal);

    ASSERT_TRUE(model.handle_visibility_click(portal));
    EXPECT_EQ(interaction(QStringLiteral("c_1"), QStringLiteral("hidden_child_ids")).toStringList(),
              QStringList{"h_1"});
    EXPECT_FALSE(interaction(QStringLiteral("h_1"), QStringLiteral("is_visible")).isValid())
        << "the annotation itself is not hidden";
    EXPECT_EQ(undo->stack()->undoText(), QStringLiteral("Hide in callout"));
    model.settle();
    EXPECT_EQ(kept.data(Model::VISIBLE_ROLE), QVariant(false)) << "the icon changes in place";
    EXPECT_EQ(model.index_of(QStringLiteral("h_1"), 0).parent(), model.index_of(QStringLiteral("pdf_1"), 0));

    undo->stack()->undo();
    model.settle();
    EXPECT_EQ(interaction(QStringLiteral("c_1"), QStringLiteral("hidden_child_ids")).toStringList(), QStringList{});
    EXPECT_EQ(kept.data(Model::VISIBLE_ROLE), QVariant(true));
    undo->stack()->redo();
    model.settle();
    EXPECT_EQ(kept.data(Model::VISIBLE_ROLE), QVariant(false));
    // Clicked again: shown in the callout again.
    ASSERT_TRUE(model.handle_visibility_click(kept));
    model.settle();
    EXPECT_EQ(kept.data(Model::VISIBLE_ROLE), QVariant(true));
}

// A callout placed on another slide: on that slide its row stands at the
// top with the annotations it enlarges under it (read from their own slide),
// and their eyes hide them in that placement only, as one step that writes
// the placement's row and leaves the callout's own row as it was. A
// placement of something that is no callout, or on the callout's own slide,
// has no row; the placed row takes no drag and no drop.
TEST_F(SlideElementsTree, APlacedCalloutListsItsAnnotationsAndItsEyesHideInThatPlacementOnly)
{
    ASSERT_TRUE(add(QStringLiteral("pdf_1"), QStringLiteral("PDF"), 1));
    ASSERT_TRUE(add(QStringLiteral("h_1"), QStringLiteral("Highlight"), 1, QStringLiteral("pdf_1")));
    ASSERT_TRUE(add(QStringLiteral("h_2"), QStringLiteral("Highlight"), 2, QStringLiteral("pdf_1")));
    ASSERT_TRUE(add(QStringLiteral("c_1"), QStringLiteral("Callout"), 3));
    ASSERT_TRUE(add(QStringLiteral("r_1"), QStringLiteral("Rectangle"), 4));
    ASSERT_TRUE(add(QStringLiteral("own"), QStringLiteral("Rectangle"), 1, {}, QStringLiteral("slide_b")));
    portals.insert(QStringLiteral("c_1"), {QStringLiteral("h_1"), QStringLiteral("h_2")});
    const QString b = QStringLiteral("slide_b");
    ASSERT_TRUE(db->objects().upsert_placement(QStringLiteral("c_1"), b,
                                               {{QStringLiteral("rel_x"), 40.0}, {QStringLiteral("z_index"), 999}}));
    ASSERT_TRUE(db->objects().upsert_placement(QStringLiteral("r_1"), b, {{QStringLiteral("z_index"), 5}}));
    ASSERT_TRUE(db->objects().upsert_placement(QStringLiteral("c_1"), QStringLiteral("slide_a"),
                                               {{QStringLiteral("z_index"), 5}}));
    ASSERT_TRUE(db->objects().upsert_placement(QStringLiteral("c_1"), QStringLiteral("slide_c"),
                                               {{QStringLiteral("z_index"), 6}}));
    model.settle();
    EXPECT_EQ(rows(), (QStringList{"c_1", "r_1", "pdf_1"})) << "the home slide lists the callout once";

    const QString home_before = row(QStringLiteral("c_1"))->value(QStringLiteral("metadata_json")).toString();
    document.set_active_slide(slide(b));
    EXPECT_EQ(rows(), (QStringList{"c_1", "own"})) << "the placed callout; no row for a placed rectangle";
    EXPECT_EQ(rows(QStringLiteral("c_1")), (QStringList{"h_1", "h_2"})) << "the annotations it enlarges";
    const QModelIndex placed = model.index_of(QStringLiteral("c_1"), 0);
    EXPECT_FALSE(placed.data(Model::VISIBLE_ROLE).isValid()) << "the placement has no eye of its own";
    EXPECT_FALSE(model.flags(placed) & Qt::ItemIsDragEnabled);
    const QPersistentModelIndex first(model.portal_index(QStringLiteral("c_1"), QStringLiteral("h_1")));
    const QPersistentModelIndex second(model.portal_index(QStringLiteral("c_1"), QStringLiteral("h_2")));
    ASSERT_TRUE(first.isValid() && second.isValid());
    EXPECT_EQ(first.data(Model::VISIBLE_ROLE), QVariant(true));

    const auto stored = [&] {
        return db->objects()
            .get_placement(QStringLiteral("c_1"), b)
            .value_or(QVariantMap())
            .value(QStringLiteral("instance_data_json"))
            .toString();
    };
    const auto other = [&] {
        return db->objects().get_placement(QStringLiteral("c_1"), QStringLiteral("slide_c")).value_or(QVariantMap());
    };
    const QVariantMap other_before = other();
    const QString before = stored();
    const int steps = undo->stack()->count();
    ASSERT_TRUE(model.handle_visibility_click(first));
    EXPECT_EQ(stored(), QStringLiteral(R"({"hidden_child_ids": ["h_1"], "annotations_hidden": false})"));
    EXPECT_EQ(undo->stack()->count(), steps + 1);
    EXPECT_EQ(undo->stack()->undoText(), QStringLiteral("Hide in callout"));
    EXPECT_EQ(row(QStringLiteral("c_1"))->value(QStringLiteral("metadata_json")).toString(), home_before)
        << "the callout's own row";
    EXPECT_EQ(other(), other_before) << "another placement";
    model.settle();
    EXPECT_EQ(first.data(Model::VISIBLE_ROLE), QVariant(false)) << "the icon changes in place";
    EXPECT_EQ(second.data(Model::VISIBLE_ROLE), QVariant(true));
    ASSERT_TRUE(model.handle_visibility_click(second));
    EXPECT_EQ(stored(), QStringLiteral(R"({"hidden_child_ids": ["h_1","h_2"], "annotations_hidden": false})"));

    undo->stack()->undo();
    undo->stack()->undo();
    model.settle();
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(first.data(Model::VISIBLE_ROLE), QVariant(true));
    undo->stack()->redo();
    model.settle();
    EXPECT_EQ(first.data(Model::VISIBLE_ROLE), QVariant(false));
    EXPECT_EQ(second.data(Model::VISIBLE_ROLE), QVariant(true));

    // On the other placement's slide and on the home slide the eyes are as
    // they were.
    for (const QString& other_slide : {QStringLiteral("slide_c"), QStringLiteral("slide_a")}) {
        document.set_active_slide(slide(other_slide));
        model.settle();
        EXPECT_EQ(model.portal_index(QStringLiteral("c_1"), QStringLiteral("h_1")).data(Model::VISIBLE_ROLE),
                  QVariant(true))
            << other_slide.toStdString();
    }
}

// An internal object has no row; an annotation made on another page of the
// document is not listed under this page; a drag carries its serial number.
TEST_F(SlideElementsTree, InternalObjectsAndAnotherPagesAnnotationsHaveNoRowAndDragsAreCounted)
{
    ASSERT_TRUE(add(QStringLiteral("pdf_1"), QStringLiteral("PDF"), 1));
    ASSERT_TRUE(add(QStringLiteral("h_1"), QStringLiteral("Highlight"), 1, QStringLiteral("pdf_1")));
    ASSERT_TRUE(add(QStringLiteral("h_2"), QStringLiteral("Highlight"), 2, QStringLiteral("pdf_1")));
    ASSERT_TRUE(identity(QStringLiteral("pdf_1"), {{QStringLiteral("pdf_page_id"), QStringLiteral("book:p1")}}));
    ASSERT_TRUE(identity(QStringLiteral("h_1"), {{QStringLiteral("pdf_page_id"), QStringLiteral("book:p1")}}));
    ASSERT_TRUE(identity(QStringLiteral("h_2"), {{QStringLiteral("pdf_page_id"), QStringLiteral("book:p2")}}));
    ObjectRecord helper;
    helper.id = QStringLiteral("guide_1");
    helper.kind = QStringLiteral("Rectangle");
    helper.other_metadata.insert(QStringLiteral("is_internal"), true);
    ASSERT_TRUE(document.add_object(helper));
    EXPECT_EQ(rows(), QStringList{"pdf_1"}) << "no row for the internal object";
    EXPECT_EQ(rows(QStringLiteral("pdf_1")), QStringList{"h_1"}) << "another page's annotation is not listed";

    const QModelIndex page = model.index_of(QStringLiteral("pdf_1"), 0);
    for (const char* token : {"1", "2"}) {
        std::unique_ptr<QMimeData> drag(model.mimeData({page, page.siblingAtColumn(1)}));
        ASSERT_TRUE(drag);
        EXPECT_EQ(drag->data(QString::fromLatin1(Model::DRAG_MIME)), QByteArray(token));
    }
}

TEST_F(SlideElementsTree, TheHeaderNamesTheListAndASwitchListsTheOtherSlide)
{
    ASSERT_TRUE(add(QStringLiteral("a_1"), QStringLiteral("Rectangle"), 1));
    ASSERT_TRUE(add(QStringLiteral("b_1"), QStringLiteral("Rectangle"), 1, {}, QStringLiteral("slide_b")));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("V"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), qh::tr("Slide Elements"));
    EXPECT_EQ(rows(), QStringList{"a_1"});
    document.set_active_slide(slide(QStringLiteral("slide_b")));
    EXPECT_EQ(rows(), QStringList{"b_1"});
    document.set_active_slide(nullptr);
    EXPECT_EQ(rows(), QStringList{});
}

// The tree as the panel shows it: a row the user left open stays open
// through a restack, its undo and redo, and a switch to another slide and
// back; a row the user folded stays folded through the same.
TEST_F(SlideElementsTree, UnfoldedAndFoldedRowsStayAsTheUserLeftThemThroughRestacksAndSwitches)
{
    ASSERT_TRUE(add(QStringLiteral("pdf_1"), QStringLiteral("PDF"), 1));
    ASSERT_TRUE(add(QStringLiteral("pdf_2"), QStringLiteral("PDF"), 2));
    ASSERT_TRUE(add(QStringLiteral("pic_1"), QStringLiteral("Image"), 3));
    ASSERT_TRUE(add(QStringLiteral("h_1"), QStringLiteral("Highlight"), 1, QStringLiteral("pdf_1")));
    ASSERT_TRUE(add(QStringLiteral("h_2"), QStringLiteral("Highlight"), 1, QStringLiteral("pdf_2")));
    QTreeView tree;
    SelectionTreeManager manager(&tree);
    Model::Collaborators c;
    c.document = &document;
    c.registry = matrix.get();
    manager.set_model_collaborators(c);
    Model* m = manager.model();
    const auto open = [&](const QString& id) { return tree.isExpanded(m->index_of(id, 0)); };
    ASSERT_TRUE(open(QStringLiteral("pdf_1")) && open(QStringLiteral("pdf_2"))) << "rows stand open";
    tree.collapse(m->index_of(QStringLiteral("pdf_2"), 0));

    const auto settled = [&] {
        m->settle();
        return open(QStringLiteral("pdf_1")) && !open(QStringLiteral("pdf_2"));
    };
    ASSERT_TRUE(restack(QStringLiteral("pdf_1"), 9));
    EXPECT_TRUE(settled()) << "Bring to Front";
    EXPECT_EQ(m->child_ids().first(), QStringLiteral("pdf_1"));
    ASSERT_TRUE(restack(QStringLiteral("pdf_1"), -5));
    EXPECT_TRUE(settled()) << "Send to Back";
    EXPECT_EQ(m->child_ids().last(), QStringLiteral("pdf_1"));
    undo->stack()->undo();
    EXPECT_TRUE(settled()) << "undone";
    undo->stack()->redo();
    EXPECT_TRUE(settled()) << "redone";
    document.set_active_slide(slide(QStringLiteral("slide_b")));
    EXPECT_EQ(m->rowCount(), 0);
    document.set_active_slide(slide(QStringLiteral("slide_a")));
    EXPECT_TRUE(settled()) << "back from another slide";
    // A new child under the folded page leaves it folded.
    ASSERT_TRUE(add(QStringLiteral("h_3"), QStringLiteral("Highlight"), 2, QStringLiteral("pdf_2")));
    EXPECT_TRUE(settled());
    EXPECT_EQ(m->child_ids(m->index_of(QStringLiteral("pdf_2"), 0)), (QStringList{"h_3", "h_2"}));
}

// A slide switched back to lists what changed on it while another slide was
// shown: a rename, a removal, an addition, an undo pressed on the other
// slide, a move onto the other slide; and after the case is closed (no
// slide) every slide is read afresh.
TEST_F(SlideElementsTree, ASlideSwitchedBackToListsWhatChangedOnItWhileAway)
{
    ASSERT_TRUE(add(QStringLiteral("a_1"), QStringLiteral("Rectangle"), 1));
    ASSERT_TRUE(add(QStringLiteral("b_1"), QStringLiteral("Rectangle"), 2));
    ASSERT_TRUE(add(QStringLiteral("m_1"), QStringLiteral("Rectangle"), 3));
    ASSERT_TRUE(add(QStringLiteral("c_1"), QStringLiteral("Rectangle"), 1, {}, QStringLiteral("slide_b")));
    ASSERT_TRUE(identity(QStringLiteral("m_1"), {{QStringLiteral("user_name"), QStringLiteral("Ledger")}}));
    EXPECT_EQ(rows(), (QStringList{"m_1", "b_1", "a_1"}));
    const auto show = [&](const QString& id) { document.set_active_slide(slide(id)); };

    show(QStringLiteral("slide_b"));
    EXPECT_EQ(rows(), QStringList{"c_1"});
    undo->stack()->undo(); // the rename of m_1, on the slide left
    ASSERT_TRUE(identity(QStringLiteral("a_1"), {{QStringLiteral("user_name"), QStringLiteral("Invoice")}}));
    ASSERT_TRUE(document.remove_object(QStringLiteral("b_1")));
    ASSERT_TRUE(add(QStringLiteral("d_1"), QStringLiteral("Rectangle"), 5));
    std::optional<ObjectRecord> moved = document.object(QStringLiteral("c_1"));
    ASSERT_TRUE(moved);
    moved->slide = SlideId(QStringLiteral("slide_a"));
    ASSERT_TRUE(document.write_and_announce_changed(*moved, ObjectChange::Slide));
    EXPECT_EQ(rows(), QStringList{}) << "moved off the slide shown";

    show(QStringLiteral("slide_a"));
    EXPECT_EQ(rows(), (QStringList{"d_1", "m_1", "a_1", "c_1"}));
    EXPECT_EQ(model.name_of(QStringLiteral("a_1")), QStringLiteral("Invoice"));
    EXPECT_EQ(model.name_of(QStringLiteral("m_1")), QStringLiteral("M_1")) << "the rename undone while away";

    // Back and forth with nothing changed: the same rows.
    show(QStringLiteral("slide_b"));
    show(QStringLiteral("slide_a"));
    EXPECT_EQ(rows(), (QStringList{"d_1", "m_1", "a_1", "c_1"}));

    // Closed and opened again: written meanwhile without a word to anyone,
    // the slide is read from the case.
    document.set_active_slide(nullptr);
    ASSERT_TRUE(db->objects().update_object(
        QStringLiteral("a_1"),
        {{QStringLiteral("metadata_json"), QStringLiteral(R"({"identity":{"user_name":"Receipt"}})")}}));
    show(QStringLiteral("slide_a"));
    model.settle();
    EXPECT_EQ(model.name_of(QStringLiteral("a_1")), QStringLiteral("Receipt"));
}

// A large slide is read on a worker and listed whole once its records are
// there; what the document announced while they were read (a rename, a
// removal, an addition) is in the listing too.
TEST_F(SlideElementsTree, ALargeSlideIsListedWholeWithWhatChangedWhileItWasRead)
{
    const int count = int(Model::WORKER_READ_ROWS) + 200;
    db->core().run_in_transaction([&] {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(db->objects().update_object(
                QStringLiteral("r_%1").arg(i),
                {{QStringLiteral("object_type"), QStringLiteral("Rectangle")},
                 {QStringLiteral("slide_id"), QStringLiteral("slide_big")},
                 {QStringLiteral("z_index"), i},
                 {QStringLiteral("metadata_json"),
                  QStringLiteral(R"({"identity":{"element_name":"Rectangle","user_name":"R%1"}})").arg(i)}}));
    });
    document.set_active_slide(slide(QStringLiteral("slide_big")));
    ASSERT_TRUE(model.settle_pending()) << "read on a worker";
    ASSERT_TRUE(identity(QStringLiteral("r_5"), {{QStringLiteral("user_name"), QStringLiteral("Bill of lading")}}));
    ASSERT_TRUE(document.remove_object(QStringLiteral("r_6")));
    ASSERT_TRUE(add(QStringLiteral("late"), QStringLiteral("Rectangle"), count + 1, {}, QStringLiteral("slide_big")));
    WAIT_TRUE(!model.settle_pending() && model.rowCount() == count);
    model.settle();
    EXPECT_EQ(model.rowCount(), count) << "one removed, one added";
    EXPECT_EQ(model.name_of(QStringLiteral("r_5")), QStringLiteral("Bill of lading"));
    EXPECT_FALSE(model.index_of(QStringLiteral("r_6")).isValid());
    EXPECT_TRUE(model.index_of(QStringLiteral("late")).isValid());
    EXPECT_EQ(model.child_ids().first(), QStringLiteral("late")) << "the front first";
    EXPECT_EQ(model.name_of(QStringLiteral("r_0")), QStringLiteral("R0"));
}

// A slide shown again takes the rows already made in their places, without a
// reset: each level of either shape (longer, shorter, deeper) lists its own
// objects with their names and eyes, each object's fold is its own, the
// selection follows the objects, and a name being typed is dropped unsaved.
TEST_F(SlideElementsTree, ASlideShownAgainTakesTheRowsInPlaceWithItsOwnObjectsFoldsAndNames)
{
    const QString a = QStringLiteral("slide_a");
    const QString b = QStringLiteral("slide_b");
    ASSERT_TRUE(add(QStringLiteral("pdf_a"), QStringLiteral("PDF"), 1, {}, a));
    ASSERT_TRUE(add(QStringLiteral("ha_1"), QStringLiteral("Highlight"), 1, QStringLiteral("pdf_a"), a));
    ASSERT_TRUE(add(QStringLiteral("ha_2"), QStringLiteral("Highlight"), 2, QStringLiteral("pdf_a"), a));
    ASSERT_TRUE(add(QStringLiteral("pa_1"), QStringLiteral("Image"), 2, {}, a));
    ASSERT_TRUE(add(QStringLiteral("pdf_b"), QStringLiteral("PDF"), 1, {}, b));
    ASSERT_TRUE(add(QStringLiteral("hb_1"), QStringLiteral("Highlight"), 1, QStringLiteral("pdf_b"), b));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(add(QStringLiteral("pb_%1").arg(i), QStringLiteral("Image"), 1 + i, {}, b));
    ASSERT_TRUE(add(QStringLiteral("gb"), QStringLiteral("Group"), 9, {}, b));
    ASSERT_TRUE(add(QStringLiteral("gb_in"), QStringLiteral("Rectangle"), 1, QStringLiteral("gb"), b));
    ASSERT_TRUE(add(QStringLiteral("gb_deep"), QStringLiteral("Rectangle"), 1, QStringLiteral("gb_in"), b));
    SelectionTreeManager manager(new SlideElementsTreeView);
    std::unique_ptr<QTreeView> tree(manager.tree());
    Model::Collaborators c;
    c.document = &document;
    c.registry = matrix.get();
    manager.set_model_collaborators(c);
    Model* m = manager.model();
    const auto show = [&](const QString& id) {
        document.set_active_slide(slide(id));
        m->settle();
    };
    const auto ids = [&](const QString& parent = {}) {
        return m->child_ids(parent.isEmpty() ? QModelIndex() : m->index_of(parent, 0));
    };
    const auto open = [&](const QString& id) { return tree->isExpanded(m->index_of(id, 0)); };
    show(b);
    show(a); // both listed once, with their rows
    tree->collapse(m->index_of(QStringLiteral("pdf_a"), 0));
    show(b);
    tree->collapse(m->index_of(QStringLiteral("gb_in"), 0));
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);

    struct Expect
    {
        QString slide;
        QList<std::pair<QString, QStringList>> levels; // parent (none: top) and its rows
        QStringList open, folded;
    };
    const QList<Expect> table{
        {a, {{{}, {"pa_1", "pdf_a"}}, {"pdf_a", {"ha_2", "ha_1"}}}, {}, {"pdf_a"}},
        {b,
         {{{}, {"gb", "pb_3", "pb_2", "pb_1", "pdf_b"}},
          {"pdf_b", {"hb_1"}},
          {"gb", {"gb_in"}},
          {"gb_in", {"gb_deep"}}},
         {"pdf_b", "gb"},
         {"gb_in"}},
    };
    for (int round = 0; round < 2; ++round)
        for (const Expect& e : table) {
            show(e.slide);
            for (const auto& [parent, rows] : e.levels)
                EXPECT_EQ(ids(parent), rows) << e.slide.toStdString() << " under " << parent.toStdString();
            for (const QString& id : e.open)
                EXPECT_TRUE(open(id)) << id.toStdString();
            for (const QString& id : e.folded)
                EXPECT_FALSE(open(id)) << id.toStdString() << " stays folded";
            for (const auto& [parent, rows] : e.levels)
                for (const QString& id : rows) {
                    const QModelIndex at = m->index_of(id, 1);
                    EXPECT_EQ(m->data(at, Model::ID_ROLE).toString(), id);
                    EXPECT_EQ(m->data(at).toString(), id.toUpper());
                    EXPECT_EQ(m->data(at.siblingAtColumn(0), Model::VISIBLE_ROLE).isValid(),
                              !id.startsWith(QLatin1Char('h')))
                        << "a page's annotations have no eye outside focus mode";
                }
        }
    EXPECT_EQ(resets.count(), 0) << "kept slides are shown without a reset";

    // Selection follows the objects: a row picked on slide b is not picked
    // on slide a in its place, and is picked again back on b.
    matrix->set_selection({});
    tree->selectionModel()->select(m->index_of(QStringLiteral("pb_3"), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    show(a);
    EXPECT_TRUE(tree->selectionModel()->selectedRows().isEmpty()) << "nothing picked on slide a";

    // A name being typed when the slide changes is dropped, not given to
    // the object now in its row.
    QSignalSpy renames(m, &Model::rename_requested);
    show(b);
    tree->show();
    tree->edit(m->index_of(QStringLiteral("pb_1"), 1));
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Typed"));
    show(a);
    EXPECT_EQ(renames.count(), 0);
    EXPECT_EQ(m->name_of(QStringLiteral("pa_1")), QStringLiteral("PA_1"));
    EXPECT_EQ(resets.count(), 0);
}
