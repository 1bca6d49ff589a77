/*
 * Follows annotation visibility from a toggle on the manager through the pages registry and the
 * project file to the items in a scene. The manager does not redraw by itself here: it calls the
 * fixture's pass, which asks it about each item and applies the answer. Tests call build() to
 * create two pages with a highlight each, and call it again after a reopen. The hidden state must
 * then come back from what was recorded and not from the old items.
 */
#include "core/annotations/annotation_manager.h"
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/document/case_document.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"
#include "case_on_disk.h"

#include <QGraphicsScene>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Page items and annotations over a real case file, the real PDF pages
// registry and object registry; the visibility pass applies every answer.
class AnnotationManagerTest : public ::testing::Test
{
protected:
    // The registry is created here and not in start(), so it lives through reopen(), while the row
    // store, matrix and manager are built anew.
    void SetUp() override
    {
        ASSERT_TRUE(disk.is_valid());
        db = &disk.db();
        case_path = disk.project();
        ASSERT_TRUE(db->has_project());
        pdf = db->get_project_dir() + QStringLiteral("/Exhibits/brief.pdf");
        registry = std::make_unique<PDFPagesRegistry>();
        registry->set_database(db);
        start();
    }

    // stop() frees what points at the registry and the database first; the registry and the case
    // on disk can go only after that.
    void TearDown() override
    {
        stop();
        manager.reset();
        registry.reset();
        disk.close();
    }

    // The order follows the dependencies: the row store serves the matrix's ids, and the matrix is
    // in place before the manager is given it. stop() undoes this in reverse.
    void start()
    {
        rows = std::make_unique<ProjectObjectRowStore>(db->core());
        matrix = std::make_unique<MatrixSlideObjects>();
        matrix->ids().set_store(rows.get());
        CaseDocument::Collaborators parts;
        parts.database = db;
        document.set_collaborators(parts);
        document.serve_commands(matrix.get());
        matrix->set_current_slide_provider([] { return std::optional<QString>(QStringLiteral("slide_a")); });
        context().matrix = matrix.get();
        manager = std::make_unique<AnnotationManager>(registry.get());
        manager->set_matrix(matrix.get());
        manager->set_mode_managers(&modes, &stages);
        manager->set_visibility_pass([this] { pass(); });
    }

    // The items were created with a raw pointer to the matrix, so the scene is emptied while the
    // matrix still exists. The context's pointer is cleared before the matrix is freed, so it
    // never dangles.
    void stop()
    {
        scene.clear();
        manager.reset();
        context().matrix = nullptr;
        matrix.reset();
        rows.reset();
    }

    // Afterwards p1, p2, h1 and h2 point at deleted items until build() is called again.
    void reopen()
    {
        stop();
        disk.reopen();
        start();
    }

    // The canvas visibility pass, as the canvas view runs it.
    void pass()
    {
        // Counted so that a test can tell a call that did nothing from one that ran a pass with
        // the same outcome.
        ++passes;
        for (QGraphicsItem* item : scene.items())
            AnnotationManager::apply_shown(item, manager->resolve_visibility(item, -1));
    }

    // Builds a page item with the registry's ids for the file and page number, so the same page
    // gets matching ids each time it is rebuilt.
    CanvasObjectItem* page(int number)
    {
        CanvasItemOptions o;
        o.element_name = QStringLiteral("PDF");
        o.object_id = QStringLiteral("page_obj_%1").arg(number);
        o.registry = matrix.get();
        o.pdf_book_id = registry->get_pdf_book_id(pdf);
        o.pdf_page_id = registry->get_pdf_page_id(pdf, number);
        o.pdf_page_num = number;
        auto* item = make_canvas_item<CanvasObjectItem>(std::move(o));
        item->container()->properties.insert(QStringLiteral("source_document"), pdf);
        // The new item's own flag is taken from the registry; this is how a hidden page stays
        // hidden after its item has been replaced.
        item->container()->set_annotations_visible(registry->is_annotations_visible(pdf, number));
        scene.addItem(item);
        return item;
    }

    // The highlight is a child of the page item, so it enters the scene with the page and is
    // deleted with it. It carries the page's ids, which tie it to that page's setting.
    CanvasObjectItem* highlight(CanvasObjectItem* on_page, const QString& id)
    {
        CanvasItemOptions o;
        o.element_name = QStringLiteral("Highlight");
        o.object_id = id;
        o.registry = matrix.get();
        o.pdf_book_id = on_page->pdf_book_id();
        o.pdf_page_id = on_page->pdf_page_id();
        o.pdf_page_num = on_page->pdf_page_num();
        return make_canvas_item<CanvasObjectItem>(std::move(o), on_page);
    }

    // Two pages with one highlight each, built as a reopen or rebuild would.
    void build()
    {
        scene.clear();
        p1 = page(1);
        p2 = page(2);
        h1 = highlight(p1, QStringLiteral("hl_1"));
        h2 = highlight(p2, QStringLiteral("hl_2"));
        pass();
    }

    CaseOnDisk disk;
    DatabaseManager* db = nullptr;
    QString case_path;
    QString pdf;
    std::unique_ptr<PDFPagesRegistry> registry;
    std::unique_ptr<ProjectObjectRowStore> rows;
    CaseDocument document;
    std::unique_ptr<MatrixSlideObjects> matrix;
    std::unique_ptr<AnnotationManager> manager;
    ModeManager modes;
    ModeStageManager stages;
    QGraphicsScene scene;
    int passes = 0;
    // Not owned: the scene deletes these items, and build() assigns the pointers again.
    CanvasObjectItem* p1 = nullptr;
    CanvasObjectItem* p2 = nullptr;
    CanvasObjectItem* h1 = nullptr;
    CanvasObjectItem* h2 = nullptr;
};

TEST_F(AnnotationManagerTest, HidingPageTwoSurvivesPassesRebuildAndReopen)
{
    build();
    ASSERT_TRUE(h1->isVisible() && h2->isVisible());
    QSignalSpy redraw(matrix.get(), &MatrixSlideObjects::pdf_page_redraw_requested);
    QSignalSpy relayed(manager.get(), &AnnotationManager::visibility_changed);

    manager->toggle_pdf_item_annotations(p2, false);
    EXPECT_EQ(relayed.count(), 1);
    ASSERT_EQ(redraw.count(), 1);
    EXPECT_EQ(redraw.at(0).at(0).toString(), p2->pdf_page_id());
    EXPECT_FALSE(p2->container()->annotations_visible());
    EXPECT_TRUE(h1->isVisible());
    EXPECT_FALSE(h2->isVisible());
    EXPECT_TRUE(p2->isVisible()); // the page itself stays
    // Repeated passes must not bring the highlight back, as they would if the toggle had only
    // changed the item and left nothing recorded.
    for (int i = 0; i < 3; ++i)
        pass();
    EXPECT_FALSE(h2->isVisible());

    // The page items are torn down and built again (the page id is purged).
    const QString page2 = p2->pdf_page_id();
    scene.clear();
    registry->purge_page(page2);
    build();
    // The page id is the same after the purge, so the setting stored under it still applies to the
    // rebuilt page.
    EXPECT_EQ(p2->pdf_page_id(), page2);
    EXPECT_FALSE(h2->isVisible());
    EXPECT_TRUE(h1->isVisible());

    reopen();
    build();
    EXPECT_FALSE(h2->isVisible());
    EXPECT_TRUE(h1->isVisible());

    manager->toggle_pdf_item_annotations(p2, true);
    EXPECT_TRUE(h2->isVisible());
    EXPECT_TRUE(p2->container()->annotations_visible());
}

TEST_F(AnnotationManagerTest, HidingTheWholeBookSurvivesReopen)
{
    build();
    QSignalSpy redraw(matrix.get(), &MatrixSlideObjects::pdf_page_redraw_requested);
    // The third argument widens the change from page 1 to its whole book. One redraw request
    // covers it, carrying the book id as its second argument.
    manager->toggle_pdf_item_annotations(p1, false, true);
    ASSERT_EQ(redraw.count(), 1);
    EXPECT_EQ(redraw.at(0).at(1).toString(), p1->pdf_book_id());
    EXPECT_FALSE(h1->isVisible());
    EXPECT_FALSE(h2->isVisible());
    EXPECT_FALSE(p2->container()->annotations_visible()); // relayed to every page of the book

    reopen();
    build();
    EXPECT_FALSE(h1->isVisible());
    EXPECT_FALSE(h2->isVisible());

    manager->set_book_visibility(p1->pdf_book_id(), true, false);
    EXPECT_TRUE(h1->isVisible());
}

TEST_F(AnnotationManagerTest, PageItemsOwnFlagAndObjectsOwnFlag)
{
    build();
    // Set on the container directly, past the manager, so the registry still reports the page as
    // visible below. The highlight is hidden all the same: either flag is enough to hide it.
    p1->container()->set_annotations_visible(false);
    pass();
    EXPECT_FALSE(h1->isVisible());
    EXPECT_TRUE(registry->is_annotations_visible_by_id(p1->pdf_page_id()));

    ASSERT_TRUE(matrix->update_metadata(QStringLiteral("hl_2"), MetadataSection::Interaction,
                                        QVariantMap{{QStringLiteral("is_visible"), false}}));
    pass();
    EXPECT_FALSE(h2->isVisible());

    // An item with no PDF ids and no page parent; toggling it must return before any pass is run.
    CanvasObjectItem plain(QStringLiteral("not_a_page"));
    const int before = passes;
    manager->toggle_pdf_item_annotations(&plain, false);
    EXPECT_EQ(passes, before);
}

TEST_F(AnnotationManagerTest, HoverPreviewAndConfirmedDrawing)
{
    build();
    manager->toggle_pdf_item_annotations(p2, false);
    ASSERT_FALSE(h2->isVisible());

    // Without the second argument this is only a preview: the highlight shows through a temporary
    // override, while the project file keeps "0" for the page.
    manager->ensure_annotations_visible_for_item(p2);
    EXPECT_TRUE(h2->isVisible());
    EXPECT_EQ(registry->temporary_override_ids(), QStringList{p2->pdf_page_id()});
    EXPECT_EQ(db->get_project_meta(QStringLiteral("vis_") + p2->pdf_page_id()), QStringLiteral("0"));

    manager->cancel_ensure_annotations_visible(p2);
    EXPECT_FALSE(h2->isVisible());
    EXPECT_TRUE(registry->temporary_override_ids().isEmpty());

    // Cancelling on a page that is off does nothing at all.
    QSignalSpy redraw(matrix.get(), &MatrixSlideObjects::pdf_page_redraw_requested);
    const int before = passes;
    manager->cancel_ensure_annotations_visible(p2);
    EXPECT_EQ(passes, before);
    EXPECT_EQ(redraw.count(), 0);

    // Passing true makes it permanent: the stored value changes to "1", where the preview left it
    // alone.
    manager->ensure_annotations_visible_for_item(p2, true);
    EXPECT_TRUE(h2->isVisible());
    EXPECT_EQ(db->get_project_meta(QStringLiteral("vis_") + p2->pdf_page_id()), QStringLiteral("1"));
}

TEST_F(AnnotationManagerTest, ContextComesFromParentAndContainer)
{
    build();
    // Only an object id and a parent are given, so the page number and both ids have to be found
    // through p2.
    auto* loose = new CanvasObjectItem(QStringLiteral("loose"), p2); // no ids of its own
    const AnnotationManager::PdfContext ctx = manager->get_item_pdf_context(loose);
    EXPECT_EQ(ctx.page, 2);
    EXPECT_EQ(ctx.page_id, p2->pdf_page_id());
    EXPECT_EQ(ctx.book_id, p2->pdf_book_id());
    // The context gives the path in lower case, so code comparing it with a file path has to lower
    // that path too.
    EXPECT_EQ(ctx.path, pdf.toLower());
    EXPECT_EQ(manager->get_item_pdf_context(nullptr).page, -1);

    // Focus on page 2: its own annotation shows, everything else is hidden.
    modes.set_focus_item(p2);
    pass();
    EXPECT_TRUE(p2->isVisible());
    EXPECT_TRUE(h2->isVisible());
    EXPECT_FALSE(h1->isVisible());
    EXPECT_FALSE(p1->isVisible());
    modes.set_focus_item(nullptr);
    pass();
    EXPECT_TRUE(h1->isVisible());
}

} // namespace
