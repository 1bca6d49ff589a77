// The PDF container over a real case, a real PDF manager and real page items
// of PDFs written at test time: following page, document and resolution
// changes, re-rendering the active item, driving the attached view, and the
// visibility pass with its page and book switches.
#include "image_tools_fixture.h"
#include "pdf_test_files.h"

#include "core/annotations/annotation_manager.h"
#include "core/services/pdf/annotation_service.h"
#include "core/canvas/canvas_object_container.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/modes/mode_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/services/pdf/pdf_container.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"

#include <QGraphicsTextItem>
#include <QGraphicsView>

#include <memory>

class PdfContainerTest : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        ImageToolsFixture::SetUp();
        pdf = pdf_test_files::write_pages(disk.root_file("exhibit.pdf"), 3);
        service = &pdf_stack.service();
        manager = &pdf_stack.manager();
        modes = std::make_unique<ModeManager>();
        annotations = std::make_unique<AnnotationManager>(&page_registry);
        annotations->set_mode_managers(modes.get(), nullptr);
        annotations->set_matrix(matrix.get());
        container = std::make_unique<PDFContainer>(manager, modes.get(), annotations.get(), &page_registry);
        QObject::connect(container.get(), &PDFContainer::active_item_refreshed, container.get(),
                         [this](CanvasObjectItem* item) { refreshed.append(item); });
        QObject::connect(annotations.get(), &AnnotationManager::presence_changed, annotations.get(),
                         [this](bool present) { presence.append(present); });
    }
    void TearDown() override
    {
        view.reset();
        modes->set_focus_item(nullptr);
        scene.clear();
        context().pdf_container = nullptr;
        container.reset();
        annotations.reset();
        ImageToolsFixture::TearDown();
    }

    SelectablePDFItem* page_item(int page, const QString& path = {})
    {
        auto* item = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
        scene.addItem(item);
        item->set_pdf_info(path.isEmpty() ? pdf : path, page);
        item->setPos(0, page * 800);
        return item;
    }
    SelectableHighlightItem* highlight_on(SelectablePDFItem* page)
    {
        auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 120, 14), options("Highlight Box"));
        scene.addItem(hl);
        hl->setParentItem(page);
        hl->inherit_pdf_context(page);
        hl->setPos(150, 300);
        return hl;
    }
    // A view on the scene whose hooks record what the container asks.
    void attach()
    {
        view = std::make_unique<QGraphicsView>(&scene);
        PDFContainer::ViewHooks hooks;
        hooks.update_page_navigator = [this](int page, int count) { navigator.append({page, count}); };
        hooks.refresh_page_items = [this] { ++view_passes; };
        hooks.refit_focused_item = [this] { ++refits; };
        hooks.focus_entry_in_progress = [this] { return entering_focus; };
        container->attach_view(view.get(), hooks);
    }

    QString pdf;
    bool entering_focus = false;
    PDFService* service = nullptr;
    PDFManager* manager = nullptr;
    std::unique_ptr<ModeManager> modes;
    std::unique_ptr<AnnotationManager> annotations;
    std::unique_ptr<PDFContainer> container;
    std::unique_ptr<QGraphicsView> view;
    QList<CanvasObjectItem*> refreshed;
    QList<bool> presence;
    QList<QPair<int, int>> navigator;
    int view_passes = 0;
    int refits = 0;
};

TEST_F(PdfContainerTest, AResolutionChangeReRendersOnlyTheFocusedPage)
{
    SelectablePDFItem* item = page_item(1);
    attach();
    ASSERT_EQ(item->original_image().width(), 1224);
    const QRectF on_stage = item->bounding_rect();

    // Outside focus mode nothing is active and nothing renders.
    EXPECT_EQ(container->active_item(), nullptr);
    const qint64 before = item->original_image().cacheKey();
    manager->set_default_dpi(72);
    EXPECT_EQ(item->original_image().cacheKey(), before);
    EXPECT_TRUE(refreshed.isEmpty());
    manager->set_default_dpi(144);

    // In focus mode the focused page is rendered again at once, keeps its
    // size on stage, and the view refits it.
    modes->set_focus_item(item);
    EXPECT_EQ(container->active_item(), item);
    manager->set_default_dpi(72);
    EXPECT_EQ(item->original_image().size(), QSize(612, 792));
    EXPECT_EQ(item->bounding_rect(), on_stage);
    EXPECT_EQ(item->pdf_page_num(), 1);
    EXPECT_EQ(item->container()->page_number(), 1);
    ASSERT_EQ(refreshed.size(), 1);
    EXPECT_EQ(refreshed[0], item);
    EXPECT_EQ(refits, 1);

    // While focus entry runs the view is not refitted, but the page renders.
    entering_focus = true;
    manager->set_default_dpi(300);
    EXPECT_EQ(item->original_image().width(), 2550);
    EXPECT_EQ(refreshed.size(), 2);
    EXPECT_EQ(refits, 1);

    // A page the document does not have renders nothing and changes nothing.
    const qint64 kept = item->original_image().cacheKey();
    container->update_pdf_item_pixmap(item, 9);
    EXPECT_EQ(item->original_image().cacheKey(), kept);
    EXPECT_EQ(item->pdf_page_num(), 1);
    EXPECT_EQ(refreshed.size(), 2);

    // An explicit page renders that page onto the item.
    container->update_pdf_item_pixmap(item, 2);
    EXPECT_EQ(item->pdf_page_num(), 2);
    EXPECT_EQ(item->container()->page_number(), 2);
    EXPECT_EQ(refreshed.size(), 3);
}

TEST_F(PdfContainerTest, PageAndDocumentChangesDriveTheAttachedView)
{
    attach();
    attach(); // a second view replaces the first; the old one hears nothing
    container->attach_view(view.get(), {});
    manager->load_pdf(pdf);
    EXPECT_EQ(container->file_path(), service->pdf_file_path());
    EXPECT_EQ(container->current_page(), 0);
    ASSERT_FALSE(navigator.isEmpty());
    EXPECT_EQ(navigator.last(), qMakePair(0, 3));
    const int passes_after_load = view_passes;
    EXPECT_GE(passes_after_load, 1);

    container->set_page(2);
    EXPECT_EQ(manager->current_page(), 2);
    EXPECT_EQ(container->current_page(), 2);
    EXPECT_EQ(navigator.last(), qMakePair(2, 3));
    EXPECT_EQ(view_passes, passes_after_load + 1);

    // A page outside the document: the navigator stays, the pass still runs.
    const int navigator_calls = navigator.size();
    emit manager->page_changed(7);
    EXPECT_EQ(navigator.size(), navigator_calls);
    EXPECT_EQ(view_passes, passes_after_load + 2);

    // A document change reports page 0 whatever the manager's page is.
    emit manager->document_changed(pdf);
    EXPECT_EQ(container->current_page(), 0);
    EXPECT_EQ(manager->current_page(), 2);
    EXPECT_EQ(navigator.last(), qMakePair(0, 3));

    container->previous_page();
    EXPECT_EQ(manager->current_page(), 1);

    // An explicitly set item follows page changes with a new render.
    SelectablePDFItem* item = page_item(0);
    container->set_active_item(item);
    EXPECT_TRUE(item->container()->is_pdf_item());
    EXPECT_EQ(container->active_item(), item);
    const qint64 first = item->original_image().cacheKey();
    container->next_page();
    EXPECT_NE(item->original_image().cacheKey(), first);
    EXPECT_EQ(refreshed.size(), 1);

    bool toggled = true;
    QObject::connect(container.get(), &PDFContainer::annotations_updated, container.get(),
                     [&](bool on) { toggled = on; });
    emit manager->annotations_toggled(false);
    EXPECT_FALSE(toggled);
    const QVariantMap state = container->get_current_state();
    EXPECT_EQ(state.value("page_number").toInt(), 2);
    EXPECT_EQ(state.value("is_visible").toBool(), false);
    EXPECT_TRUE(state.contains("file_path") && state.contains("has_annotations"));
}

// What focus mode draws over a page (the search matches) is no annotation of
// it: a pass that ran while such a layer stood on a page without annotations
// switched the focus bar's annotations switch on.
TEST_F(PdfContainerTest, ALayerDrawnOverThePageIsNoAnnotation)
{
    manager->load_pdf(pdf);
    SelectablePDFItem* page = page_item(1);
    container->set_page(1);
    ASSERT_EQ(container->refresh_page_items(&scene), false);
    auto* matches = new QGraphicsTextItem(QStringLiteral("match"), page);
    EXPECT_EQ(container->refresh_page_items(&scene), false);
    EXPECT_EQ(presence.last(), false);
    EXPECT_TRUE(matches->isVisible());

    // A highlight on the same page still counts.
    highlight_on(page);
    EXPECT_EQ(container->refresh_page_items(&scene), true);
}

TEST_F(PdfContainerTest, ThePassFollowsPageAndBookSwitchesAndRebuiltPages)
{
    manager->load_pdf(pdf);
    SelectablePDFItem* first = page_item(0);
    SelectablePDFItem* second = page_item(1);
    SelectableHighlightItem* on_first = highlight_on(first);
    SelectableHighlightItem* on_second = highlight_on(second);
    const QString book = second->pdf_book_id();
    container->set_page(1);

    EXPECT_EQ(container->refresh_page_items(&scene), true) << "the current page carries a highlight";
    EXPECT_TRUE(on_second->isVisible());
    EXPECT_EQ(presence.last(), true);

    // The page switch hides the page's annotations and nothing else; the
    // page still counts as annotated.
    annotations->set_page_visibility(second->pdf_page_id(), false);
    EXPECT_EQ(container->refresh_page_items(&scene), true);
    EXPECT_FALSE(on_second->isVisible());
    EXPECT_FALSE(on_second->is_syncing_visibility()) << "the guard is put back";
    EXPECT_TRUE(on_first->isVisible());
    EXPECT_TRUE(second->isVisible());

    // The book switch hides every page's annotations; lifting it shows
    // page 1's again while page 2's own switch stays off.
    annotations->set_book_visibility(book, false, true);
    container->refresh_page_items(&scene);
    EXPECT_FALSE(on_first->isVisible());
    annotations->set_book_visibility(book, true, false);
    container->refresh_page_items(&scene);
    EXPECT_TRUE(on_first->isVisible());
    EXPECT_FALSE(on_second->isVisible());

    // A rebuilt page item for page 2 reads the stored switch: its new
    // highlight never shows.
    const QString second_page_id = second->pdf_page_id();
    delete second;
    SelectablePDFItem* rebuilt = page_item(1);
    EXPECT_EQ(rebuilt->pdf_page_id(), second_page_id);
    SelectableHighlightItem* again = highlight_on(rebuilt);
    container->refresh_page_items(&scene);
    EXPECT_FALSE(again->isVisible());

    // A page whose only annotations are saved records still counts. The
    // page's records follow its children when it is synced, as a delete
    // command does.
    delete again;
    rebuilt->sync_to_registry();
    EXPECT_EQ(container->refresh_page_items(&scene), false);
    page_registry.save_annotations(rebuilt->object_id(), {QVariantMap{{"type", "Highlight Box"}}});
    EXPECT_EQ(container->refresh_page_items(&scene), true);
    page_registry.save_annotations(rebuilt->object_id(), {});

    // Through the annotation service.
    EXPECT_FALSE(AnnotationService::refresh_visibility(container.get(), nullptr));
    EXPECT_FALSE(AnnotationService::refresh_visibility(nullptr, &scene));
    annotations->set_page_visibility(second_page_id, true);
    SelectableHighlightItem* shown = highlight_on(rebuilt);
    AnnotationManager::apply_shown(shown, false);
    EXPECT_TRUE(AnnotationService::refresh_visibility(container.get(), &scene));
    EXPECT_TRUE(shown->isVisible());

    // A Bates-hidden item stays hidden whatever the switches say.
    shown->setProperty("_bates_visible", false);
    container->refresh_page_items(&scene);
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(PdfContainerTest, AHiddenPageStaysHiddenAfterTheCaseIsReopened)
{
    manager->load_pdf(pdf);
    SelectablePDFItem* page = page_item(1);
    SelectableHighlightItem* hl = highlight_on(page);
    hl->set_rect(QRectF(0, 0, 120, 14));
    const QString hl_id = hl->object_id();
    const QString page_id = page->pdf_page_id();
    container->set_page(1);
    annotations->set_page_visibility(page_id, false);
    container->refresh_page_items(&scene);
    ASSERT_FALSE(hl->isVisible());

    // A new open generation: the registry reads the stored switch again and
    // the rebuilt slide's highlight is hidden by the next pass.
    reopen_and_rebuild();
    auto* back = find<SelectableHighlightItem>(hl_id);
    ASSERT_NE(back, nullptr);
    AnnotationManager::apply_shown(back, true);
    EXPECT_EQ(container->refresh_page_items(&scene), true);
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(qobject_cast<CanvasObjectItem*>(back->parentObject())->pdf_page_id(), page_id);
}

TEST_F(PdfContainerTest, ThePassWaitsForDragsAndUnsettledItems)
{
    manager->load_pdf(pdf);
    SelectablePDFItem* page = page_item(0);
    SelectableHighlightItem* hl = highlight_on(page);
    annotations->set_page_visibility(page->pdf_page_id(), false);

    // While an item grabs the mouse the pass does nothing at all.
    hl->setFlag(QGraphicsItem::ItemIsMovable);
    hl->grabMouse();
    ASSERT_EQ(scene.mouseGrabberItem(), hl);
    const int announced = presence.size();
    EXPECT_FALSE(container->refresh_page_items(&scene).has_value());
    EXPECT_TRUE(hl->isVisible());
    EXPECT_EQ(presence.size(), announced);
    hl->ungrabMouse();
    EXPECT_FALSE(container->refresh_page_items(nullptr).has_value());

    // A just-made annotation that should be hidden waits until it settles.
    bool settled = false;
    const auto stable = [&](const QGraphicsItem* item) { return item != hl || settled; };
    container->set_stability_test(stable);
    annotations->set_stability_test(stable);
    container->refresh_page_items(&scene);
    EXPECT_TRUE(hl->isVisible());
    settled = true;
    container->refresh_page_items(&scene);
    EXPECT_FALSE(hl->isVisible());
}

TEST_F(PdfContainerTest, EmbeddedAnnotationsOfTheCurrentDocumentCount)
{
    const QString marked = pdf_test_files::write_pages(disk.root_file("marked.pdf"), 2);
    ASSERT_TRUE(pdf_test_files::add_square_annotation(marked, 1, QRectF(100, 100, 50, 50)));
    manager->load_pdf(marked);
    SelectablePDFItem* item = page_item(1, marked);

    EXPECT_EQ(container->refresh_page_items(&scene), false) << "page 1 has none";
    container->set_page(1);
    EXPECT_EQ(container->refresh_page_items(&scene), true) << "page 2 has its own annotation";

    container->update_pdf_item_pixmap(item);
    EXPECT_TRUE(item->container()->has_annotations());
    // The same page of another file is not marked by the current document.
    SelectablePDFItem* other = page_item(1);
    container->update_pdf_item_pixmap(other);
    EXPECT_FALSE(other->container()->has_annotations());
}
