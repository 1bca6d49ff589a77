/*
 * Checks how PDFPagesRegistry gives ids to books and pages, decides whether a page's annotations
 * show, and keeps annotation lists per slide. Ids and visibility switches are stored in the open
 * case and must survive reopening, while temporary overrides and annotation lists are checked in
 * memory only. Visibility is settled in layers: a temporary override wins over the page's own
 * switch, and an active book switch also wins over it. Reopening the case makes a registry load
 * its switches again.
 */
#include "case_fixture.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/catalog_key.h"
#include "core/document/case_document.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/storage/identity_store.h"
#include "core/storage/sqlite_statement.h"

#include <QGraphicsScene>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

class PdfPagesRegistryTest : public CaseFixture
{
protected:
    void SetUp() override
    {
        CaseFixture::SetUp();
        registry = std::make_unique<PDFPagesRegistry>();
        registry->set_database(db);
        pdf = case_file(QStringLiteral("Exhibits/brief.pdf"));
    }

    // A missing row gives an empty optional, so EXPECT_FALSE(meta(key)) means not stored, whatever
    // a stored value would be.
    std::optional<QString> meta(const QString& key) { return db->get_project_meta(key); }
    // Returns -1 when no row comes back, so a query without a result cannot pass for a count of 0.
    qint64 count(const char* sql)
    {
        auto st = db->core().project_conn()->prepare(sql);
        return st.step() ? st.column(0).toLongLong() : -1;
    }

    std::unique_ptr<PDFPagesRegistry> registry;
    QString pdf;
};

TEST_F(PdfPagesRegistryTest, IdsAreDurableAcrossReopenAndDifferPerCase)
{
    const QString book = registry->get_pdf_book_id(pdf);
    const QString page = registry->get_pdf_page_id(pdf, 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pdf_book_[0-9a-f]{12}$")).match(book).hasMatch())
        << book.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pdf_page_[0-9a-f]{12}$")).match(page).hasMatch())
        << page.toStdString();
    EXPECT_EQ(registry->get_pdf_page_id(pdf, 1), page);
    EXPECT_NE(registry->get_pdf_page_id(pdf, 2), page);
    // The page id leads back to its book and page number, without the file path.
    EXPECT_EQ(registry->page_context(page), (QPair<QString, int>{book, 1}));
    // The book is stored under its case-relative key.
    EXPECT_EQ(db->identities().get_or_create_pdf_book(QStringLiteral("Exhibits/brief.pdf")), book);

    reopen();
    EXPECT_EQ(registry->get_pdf_book_id(pdf), book);
    EXPECT_EQ(registry->get_pdf_page_id(pdf, 1), page);
    // This registry has nothing in memory, so the page id can only come from the case.
    PDFPagesRegistry fresh; // a new run on the same case
    fresh.set_database(db);
    EXPECT_EQ(fresh.get_pdf_page_id(pdf, 1), page);

    const QString other_case = make_case(QStringLiteral("Other"));
    reopen(other_case);
    // The relative path is the same in both cases, so an id cannot be derived from the path alone.
    EXPECT_NE(registry->get_pdf_book_id(db->get_project_dir() + QStringLiteral("/Exhibits/brief.pdf")), book);
}

TEST_F(PdfPagesRegistryTest, PathKeysFollowTheCaseFolderRule)
{
    const QString outside = disk.root_file(QStringLiteral("elsewhere/scan.pdf"));
    const QString book = registry->get_pdf_book_id(outside);
    // A file outside the case folder has no relative key and is stored under its cleaned absolute
    // path.
    EXPECT_EQ(db->identities().get_or_create_pdf_book(QDir::cleanPath(outside)), book);
    // An empty path gets a fixed id instead of a new one.
    EXPECT_EQ(registry->get_pdf_book_id(QString()), QStringLiteral("unknown_book"));
    // Letter case tells files apart off Windows.
    const QString upper = case_file(QStringLiteral("Exhibits/BRIEF.pdf"));
    EXPECT_NE(registry->get_pdf_book_id(upper), registry->get_pdf_book_id(pdf));
    // With true as the last argument, catalog_key ignores letter case, so BRIEF.pdf and brief.pdf
    // share a key.
    EXPECT_EQ(catalog_key(upper, db->get_project_dir(), true), catalog_key(pdf, db->get_project_dir(), true));
}

TEST_F(PdfPagesRegistryTest, HiddenPageSurvivesReopenAndItemRebuild)
{
    const QString page2 = registry->get_pdf_page_id(pdf, 2);
    const QString page3 = registry->get_pdf_page_id(pdf, 3);
    QSignalSpy changed(registry.get(), &PDFPagesRegistry::annotations_visibility_changed);
    registry->set_annotations_visible(pdf, 2, false);
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the page id first and the new visibility second.
    EXPECT_EQ(changed.at(0).at(0).toString(), page2);
    EXPECT_FALSE(changed.at(0).at(1).toBool());
    EXPECT_EQ(meta(QStringLiteral("vis_") + page2), QStringLiteral("0"));
    EXPECT_FALSE(registry->is_annotations_visible(pdf, 2));
    // Page 3 was never switched, and the default is visible.
    EXPECT_TRUE(registry->is_annotations_visible(pdf, 3));

    // The last item of the page goes and a new one is built for it.
    registry->purge_page(page2);
    EXPECT_FALSE(registry->is_annotations_visible_by_id(page2));
    EXPECT_EQ(registry->get_pdf_page_id(pdf, 2), page2);
    EXPECT_FALSE(registry->is_annotations_visible(pdf, 2));

    reopen();
    EXPECT_FALSE(registry->is_annotations_visible_by_id(page2));
    EXPECT_TRUE(registry->is_annotations_visible_by_id(page3));
    registry->set_annotations_visible_by_id(page2, true);
    // Showing the page again stores "1" and does not remove the row.
    EXPECT_EQ(meta(QStringLiteral("vis_") + page2), QStringLiteral("1"));
}

TEST_F(PdfPagesRegistryTest, BookSwitchOverridesPagesWhileActive)
{
    const QString book = registry->get_pdf_book_id(pdf);
    const QString p0 = registry->get_pdf_page_id(pdf, 0);
    const QString p1 = registry->get_pdf_page_id(pdf, 1);
    // Page 1 is hidden by its own switch and page 0 keeps the default, so the two can be told
    // apart once the book switch lets go.
    registry->set_annotations_visible_by_id(p1, false);

    QSignalSpy book_changed(registry.get(), &PDFPagesRegistry::book_annotations_visibility_changed);
    // The arguments after the book are visible and active, stored in that order: false and true
    // become "0,1".
    registry->set_book_annotations_visible(book, false, true);
    EXPECT_EQ(book_changed.count(), 1);
    EXPECT_EQ(meta(QStringLiteral("bookvis_") + book), QStringLiteral("0,1"));
    // Page 0 is visible by its own switch, so the false comes from the book.
    EXPECT_FALSE(registry->is_annotations_visible_by_id(p0));
    EXPECT_FALSE(registry->is_annotations_visible_by_id(p1));

    // The same pair again changes nothing.
    registry->set_book_annotations_visible(book, false, true);
    EXPECT_EQ(book_changed.count(), 1);

    // Survives the book's items going and the case being reopened.
    registry->purge_book(book);
    // The pair holds visible first and active second.
    EXPECT_EQ(registry->is_book_annotations_visible(book), qMakePair(false, true));
    EXPECT_FALSE(registry->is_annotations_visible_by_id(p0));
    reopen();
    EXPECT_EQ(registry->get_pdf_page_id(pdf, 0), p0);
    EXPECT_FALSE(registry->is_annotations_visible_by_id(p0));

    // Inactive: the page switches decide again.
    registry->set_book_annotations_visible(book, false, false);
    EXPECT_TRUE(registry->is_annotations_visible_by_id(p0));
    EXPECT_FALSE(registry->is_annotations_visible_by_id(p1));
    // An empty book id gives the default: visible and not active.
    EXPECT_EQ(registry->is_book_annotations_visible(QString()), qMakePair(true, false));
}

TEST_F(PdfPagesRegistryTest, TemporaryOverridesWinAndAreNeverStored)
{
    const QString page = registry->get_pdf_page_id(pdf, 0);
    // The page's switch is now off, which is what the overrides below are measured against.
    registry->set_annotations_visible_by_id(page, false);
    QSignalSpy changed(registry.get(), &PDFPagesRegistry::annotations_visibility_changed);

    registry->set_temporary_annotations_visible(page, false); // equals the switch: nothing
    EXPECT_EQ(changed.count(), 0);
    registry->set_temporary_annotations_visible(page, true);
    registry->set_temporary_annotations_visible(page, true); // same override: nothing
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(registry->is_annotations_visible_by_id(page));
    EXPECT_EQ(registry->temporary_override_ids(), QStringList{page});
    // The override shows the page while the stored switch still says hidden.
    EXPECT_EQ(meta(QStringLiteral("vis_") + page), QStringLiteral("0"));

    registry->clear_temporary_annotations_visible(page);
    ASSERT_EQ(changed.count(), 2);
    // Clearing the override uncovers the switch, so the signal reports false.
    EXPECT_FALSE(changed.at(1).at(1).toBool()); // the effective value
    // No override is left to clear, so no second signal is sent.
    registry->clear_temporary_annotations_visible(page);
    EXPECT_EQ(changed.count(), 2);

    // Setting the switch to its value while an override exists drops the
    // override, emits once and writes nothing.
    registry->set_temporary_annotations_visible(page, true);
    // Written directly to the database, so the registry does not know of it. If the next call
    // stored anything, this text would be replaced.
    db->set_project_meta(QStringLiteral("vis_") + page, QStringLiteral("sentinel"));
    changed.clear();
    registry->set_annotations_visible_by_id(page, false);
    // The switch itself keeps its value, but the page goes from shown to hidden as the override
    // falls away, and listeners must hear of that.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(registry->temporary_override_ids().isEmpty());
    EXPECT_EQ(meta(QStringLiteral("vis_") + page), QStringLiteral("sentinel"));
}

TEST_F(PdfPagesRegistryTest, FirstLoadDropsOldVisibilityRowsOnce)
{
    // These rows are in place before the registry first reads the case, as rows from before the
    // change of ids would be.
    db->set_project_meta(QStringLiteral("vis_pdf_page_old"), QStringLiteral("0"));
    db->set_project_meta(QStringLiteral("bookvis_pdf_book_old"), QStringLiteral("0,1"));
    // Shares only the first three letters with the "vis_" prefix. In an SQL LIKE pattern an
    // underscore matches any character, so a careless pattern would delete this row too.
    db->set_project_meta(QStringLiteral("visitor"), QStringLiteral("kept"));
    // The first visibility query triggers the load, which drops the old row, so the page is back
    // to the visible default.
    EXPECT_TRUE(registry->is_annotations_visible_by_id(QStringLiteral("pdf_page_old")));
    EXPECT_FALSE(meta(QStringLiteral("vis_pdf_page_old")));
    EXPECT_FALSE(meta(QStringLiteral("bookvis_pdf_book_old")));
    EXPECT_EQ(meta(QStringLiteral("visitor")), QStringLiteral("kept"));
    // This marker row is what keeps the cleanup from running again at a later load.
    EXPECT_EQ(meta(QStringLiteral("identity_migration_v1")), QStringLiteral("1"));

    // Rows written afterwards are read, not dropped, at the next load.
    db->set_project_meta(QStringLiteral("vis_pdf_page_new"), QStringLiteral("0"));
    // Three fields do not form a visible and active pair, so the row is ignored and the default
    // applies below.
    db->set_project_meta(QStringLiteral("bookvis_pdf_book_three"), QStringLiteral("0,1,1"));
    // The registry has already loaded this case, so the rows just written are seen only after a
    // reopen.
    reopen();
    EXPECT_FALSE(registry->is_annotations_visible_by_id(QStringLiteral("pdf_page_new")));
    EXPECT_EQ(registry->is_book_annotations_visible(QStringLiteral("pdf_book_three")), qMakePair(true, false));
}

// A case is told apart by its connection generation: reopening the same file
// reads the stored rows again instead of trusting memory.
TEST_F(PdfPagesRegistryTest, ReopenRereadsTheStoredSwitches)
{
    const QString page = registry->get_pdf_page_id(pdf, 0);
    registry->set_annotations_visible_by_id(page, false);
    // A reader that never wrote is not connected to project_opened; it must
    // notice the reopen by itself.
    PDFPagesRegistry reader;
    reader.set_database(db);
    EXPECT_FALSE(reader.is_annotations_visible_by_id(page));
    // Written through the other registry: the reader has already loaded false and needs the reopen
    // to learn of the change.
    registry->set_annotations_visible_by_id(page, true);
    const quint64 first = db->core().connection_token();
    reopen();
    EXPECT_NE(db->core().connection_token(), first);
    EXPECT_TRUE(reader.is_annotations_visible_by_id(page));

    db->close_project();
    // Token 0 stands for no open case.
    EXPECT_EQ(db->core().connection_token(), 0u);
    const QString local = registry->get_pdf_book_id(pdf);
    EXPECT_EQ(registry->get_pdf_book_id(pdf), local); // run-local, stable in the run
    // Without a case there is nowhere to store the switch, so it is held in memory only.
    registry->set_annotations_visible_by_id(QStringLiteral("pdf_page_local"), false);
    EXPECT_FALSE(registry->is_annotations_visible_by_id(QStringLiteral("pdf_page_local")));
    db->open_project(case_path);
    // Opening a case drops both the run-local book id and the switch set meanwhile, so nothing
    // made without a case leaks into it.
    EXPECT_NE(registry->get_pdf_book_id(pdf), local);
    EXPECT_TRUE(registry->is_annotations_visible_by_id(QStringLiteral("pdf_page_local")));
}

TEST_F(PdfPagesRegistryTest, NegativePageMintsNothing)
{
    // Pages count from 0. A negative number gets the visible default without creating a book or
    // page row, as the two counts confirm.
    EXPECT_TRUE(registry->is_annotations_visible(pdf, -1));
    EXPECT_EQ(count("SELECT count(*) FROM pdf_pages"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM pdf_books"), 0);
    EXPECT_TRUE(registry->is_annotations_visible_by_id(QString()));
    registry->set_annotations_visible_by_id(QString(), false);
    // Had the empty id been accepted, a row under the bare prefix would have appeared.
    EXPECT_FALSE(meta(QStringLiteral("vis_")));
}

TEST_F(PdfPagesRegistryTest, AnnotationBucketsArePerSlide)
{
    // With no document set and no slide named, the list goes into the bucket called "global",
    // which the read after next names outright.
    registry->save_annotations(QStringLiteral("obj_1"),
                               {QVariantMap{{QStringLiteral("object_id"), QStringLiteral("a")}}});
    EXPECT_EQ(registry->get_annotations(QStringLiteral("obj_1")).size(), 1);
    EXPECT_EQ(registry->get_annotations(QStringLiteral("obj_1"), QStringLiteral("global")).size(), 1);
    // Another slide's bucket does not fall back to the global one.
    EXPECT_TRUE(registry->get_annotations(QStringLiteral("obj_1"), QStringLiteral("slide_b")).isEmpty());
    EXPECT_TRUE(registry->get_annotations(QString()).isEmpty());

    const QString page = registry->get_pdf_page_id(pdf, 0);
    registry->save_annotations(page, {QVariant(1), QVariant(2)});
    registry->set_focused_page_id(page);
    // Besides the annotation list, purging the focused page clears the focus, so no id of a purged
    // page stays behind.
    registry->purge_page(page);
    EXPECT_TRUE(registry->get_annotations(page).isEmpty());
    EXPECT_FALSE(registry->focused_page_id());
}

// A page item's snapshot settles under the slide it stands on even when
// another slide shows by then; an appearance elsewhere names its own slide.
TEST_F(PdfPagesRegistryTest, AnnotationsAreSavedUnderTheSlideThePageItemStandsOn)
{
    // Declared in the test while the registry belongs to the fixture, so the registry must let go
    // of it before the test ends.
    CaseDocument document;
    document.set_collaborators({db});
    const auto slide = [](const char* id) {
        return std::make_shared<SlideModel>(0, QByteArray(), CanvasStateNode(), QString(), QString::fromLatin1(id));
    };
    // The page is added while slide-a is active and so belongs to it. Switching to slide-b
    // afterwards separates the slide the item stands on from the slide shown.
    document.set_active_slide(slide("slide-a"));
    ObjectRecord page;
    page.id = QStringLiteral("page-1");
    page.kind = QStringLiteral("PDF");
    ASSERT_TRUE(document.add_object(page, CaseDocument::History::NotRecorded));
    document.set_active_slide(slide("slide-b"));
    registry->set_document(&document);

    // No slide is named, so the page's own slide is looked up in the document and the list goes to
    // slide-a.
    registry->save_annotations(page.id, {QVariantMap{{QStringLiteral("object_id"), QStringLiteral("stroke")}}});
    EXPECT_EQ(registry->get_annotations(page.id, QStringLiteral("slide-a")).size(), 1);
    // A read without a slide uses the one shown, slide-b, unlike the save above.
    EXPECT_TRUE(registry->get_annotations(page.id).isEmpty()) << "nothing under the slide shown";

    // A named slide takes precedence over the page's own, and the list under slide-a keeps its
    // single entry.
    registry->save_annotations(page.id, {QVariant(1), QVariant(2)}, QStringLiteral("slide-c"));
    EXPECT_EQ(registry->get_annotations(page.id, QStringLiteral("slide-c")).size(), 2);
    EXPECT_EQ(registry->get_annotations(page.id, QStringLiteral("slide-a")).size(), 1);

    // Not in the case document: the slide shown.
    registry->save_annotations(QStringLiteral("loose"), {QVariant(1)});
    EXPECT_EQ(registry->get_annotations(QStringLiteral("loose")).size(), 1);
    // Clears the pointer before the document is destroyed at the end of the test.
    registry->set_document(nullptr);
}

TEST_F(PdfPagesRegistryTest, SceneTestFindsAPagesAnnotations)
{
    QGraphicsScene scene;
    // A null scene simply has no annotations.
    EXPECT_FALSE(PDFPagesRegistry::has_annotations(nullptr, {}, {}, 0));
    auto* page = new CanvasObjectItem(QStringLiteral("page"));
    page->set_is_pdf_page(true);
    page->set_pdf_book_id(QStringLiteral("pdf_book_a"));
    page->set_pdf_page_id(QStringLiteral("pdf_page_a"));
    page->set_pdf_page_num(0);
    // The scene takes ownership of the items added to it, so the test does not delete them.
    scene.addItem(page);
    // The last argument is the item to leave out. The page carries matching ids itself and would
    // otherwise count as its own annotation.
    EXPECT_FALSE(
        PDFPagesRegistry::has_annotations(&scene, QStringLiteral("pdf_book_a"), QStringLiteral("pdf_page_a"), 0, page));

    auto* mark = new CanvasObjectItem(QStringLiteral("mark"));
    mark->set_pdf_book_id(QStringLiteral("pdf_book_a"));
    mark->set_pdf_page_id(QStringLiteral("pdf_page_b"));
    mark->set_pdf_page_num(1);
    scene.addItem(mark);
    // The mark shares the book but has another page id and number, so the book alone is not
    // enough.
    EXPECT_FALSE(
        PDFPagesRegistry::has_annotations(&scene, QStringLiteral("pdf_book_a"), QStringLiteral("pdf_page_a"), 0, page));
    // The ids match although page number 5 does not.
    EXPECT_TRUE(
        PDFPagesRegistry::has_annotations(&scene, QStringLiteral("pdf_book_a"), QStringLiteral("pdf_page_b"), 5, page));
    // The reverse case: neither id matches, but page number 1 does, and that is enough.
    EXPECT_TRUE(PDFPagesRegistry::has_annotations(&scene, QStringLiteral("x"), QStringLiteral("y"), 1, page));
    // An item marked as a focus tool no longer counts, although its page number still matches.
    mark->setProperty("is_focus_tool", true);
    EXPECT_FALSE(PDFPagesRegistry::has_annotations(&scene, QStringLiteral("x"), QStringLiteral("y"), 1, page));
}

} // namespace
