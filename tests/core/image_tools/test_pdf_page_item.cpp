/*
 * Tests the canvas item that shows one page of a PDF, from binding and rendering through cropping,
 * storage and annotations. Every test starts with a new three-page PDF. Binding an item with
 * set_pdf_info() either renders the page at once or leaves the item dormant until wake_up(), which
 * takes a cached render or waits for one from the worker. The tests that count renders or wait for
 * them empty the PageRenderService first, since a cached page would be handed over without a wait.
 * Pixel checks rest on one scale: the stage has one unit per PDF point (612 x 792) and a 144 dpi
 * image has two pixels per point.
 */
#include "image_tools_fixture.h"
#include "wait.h"

#include "core/annotations/annotation_manager.h"
#include "core/canvas/transform_service.h"
#include "core/diagnostics/logger.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/storage/object_store.h"

#include <QGraphicsView>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A real three-page US Letter PDF with a black block on each page, lower on
// every later page.
QString write_pdf(const QString& path, int pages = 3)
{
    // The page layout is set before the painter begins, so that it already holds for the first
    // page.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 units per inch one painter unit is one PDF point, so the coordinates drawn here are
    // the ones the tests look for on the stage.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // QPainter opens the first page itself. Calling newPage() for it too would put a blank
        // page in front and shift every page index.
        if (i > 0)
            writer.newPage();
        // The block spans x 72 to 216 and is 72 high, starting at y = 72, 172 and 272 on pages 0,
        // 1 and 2. The bands do not overlap, so one pixel in the middle of a band tells the pages
        // apart.
        painter.fillRect(QRectF(72, 72 + i * 100, 144, 72), Qt::black);
        painter.drawText(QPointF(72, 500), QStringLiteral("Page %1").arg(i + 1));
    }
    // The painter was declared after the writer, so it is destroyed first on return, which ends
    // the painting and finishes the file before the caller opens it.
    return path;
}

} // namespace

// Adds a PDF on disk to the canvas fixture, written again for every test, so no test sees a file
// another has touched.
class PdfPageItem : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the next line asks the fixture's disk for a path.
        ImageToolsFixture::SetUp();
        pdf = write_pdf(disk.root_file("exhibit.pdf"));
    }

    // Makes an item without an image, puts it in the scene, which then owns it, and binds it to a
    // page of the test PDF by its 0-based index. The two-argument set_pdf_info() renders before it
    // returns, so callers can read the image and the ids without waiting. For a dormant item,
    // tests call the longer form themselves.
    SelectablePDFItem* page_item(int page)
    {
        auto* item = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
        scene.addItem(item);
        item->set_pdf_info(pdf, page);
        return item;
    }

    QString pdf;
};

TEST_F(PdfPageItem, EveryPageRendersAt144DpiWithDurableIds)
{
    // Both patterns are anchored at each end: a fixed prefix and exactly twelve lower-case hex
    // digits, nothing more.
    const QRegularExpression book_re("^pdf_book_[0-9a-f]{12}$");
    const QRegularExpression page_re("^pdf_page_[0-9a-f]{12}$");
    QSet<QString> page_ids;
    QString book;
    for (int page = 0; page < 3; ++page) {
        SelectablePDFItem* item = page_item(page);
        ASSERT_FALSE(item->is_dormant()) << page;
        EXPECT_EQ(item->dpi(), 144);
        // 612 x 792 points at 144 dpi give 1224 x 1584 pixels, while the item's own rectangle
        // stays in points.
        EXPECT_EQ(item->original_image().size(), QSize(1224, 1584)) << page;
        EXPECT_EQ(item->bounding_rect(), QRectF(0, 0, 612, 792)) << page;
        EXPECT_EQ(item->get_full_item_rect(), QRectF(0, 0, 612, 792));
        EXPECT_EQ(item->page_points_rect(), QRectF(0, 0, 612, 792));
        EXPECT_TRUE(book_re.match(item->pdf_book_id()).hasMatch()) << item->pdf_book_id().toStdString();
        EXPECT_TRUE(page_re.match(item->pdf_page_id()).hasMatch()) << item->pdf_page_id().toStdString();
        // The first page sets the book id that the later pages must share. The page ids are
        // gathered in a set, whose size shows that they differ.
        if (book.isEmpty())
            book = item->pdf_book_id();
        EXPECT_EQ(item->pdf_book_id(), book);
        page_ids.insert(item->pdf_page_id());
        // The block of page n sits lower on each page: the right page was drawn.
        const QImage img = item->original_image();
        // Pixel column 200 is x = 100 points, inside the block. For page 1 the row is (72 + 100 +
        // 36) * 2 = 416, the middle of its block.
        EXPECT_LT(qGray(img.pixel(200, (72 + page * 100 + 36) * 2)), 60) << page;
        // The same column at the height of the next page's block must be paper. For page 2 the
        // index wraps round to page 0, whose block is centred at y = 108.
        EXPECT_GT(qGray(img.pixel(200, (72 + ((page + 1) % 3) * 100 + 36) * 2)), 200) << page;
    }
    EXPECT_EQ(page_ids.size(), 3);

    // The same page bound again in the same case keeps its ids.
    SelectablePDFItem* again = page_item(1);
    EXPECT_TRUE(page_ids.contains(again->pdf_page_id()));

    // A missing file leaves the item dormant at its placeholder size.
    auto* missing = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
    scene.addItem(missing);
    missing->set_pdf_info(disk.root_file("gone.pdf"), 0);
    EXPECT_TRUE(missing->is_dormant());
    EXPECT_EQ(missing->bounding_rect(), QRectF(0, 0, 1, 1));
    // The file is still missing, so the size passed in is all the item has to lay itself out by.
    missing->set_pdf_info(disk.root_file("gone.pdf"), 0, QSizeF(612, 792), true, true);
    EXPECT_EQ(missing->bounding_rect(), QRectF(0, 0, 612, 792)) << "a known page size lays it out";
}

TEST_F(PdfPageItem, CropKeepsChildrenInPlaceAndFollowsTheResolution)
{
    SelectablePDFItem* page = page_item(0);
    page->setPos(100, 50);
    auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 40, 10), options("Highlight Box"), page);
    // The highlight is a child of the page, so this is in page coordinates and lies in the lower
    // half, which the crop below keeps.
    hl->setPos(100, 500);
    const QPointF on_stage = hl->scenePos();

    // Keeps the lower half of the page. crop() takes a scene rectangle, hence the mapping from the
    // item's coordinates.
    page->crop(page->mapRectToScene(QRectF(0, 396, 612, 396)));
    // The crop is held in image pixels, two per point, so y = 396 becomes 792.
    EXPECT_EQ(page->crop_rect(), QRectF(0, 792, 1224, 792));
    EXPECT_EQ(page->bounding_rect(), QRectF(0, 0, 612, 396));
    // The item's origin moves to the corner of the kept region: 50 + 396 = 446. The child's y
    // drops by the same amount, 500 - 396 = 104, which leaves its place in the scene unchanged.
    EXPECT_EQ(page->pos(), QPointF(100, 446));
    EXPECT_EQ(hl->pos(), QPointF(100, 104));
    EXPECT_EQ(hl->scenePos(), on_stage) << "the child stays on its spot of the page";
    EXPECT_EQ(page->page_points_rect(), QRectF(0, 0, 612, 396));

    page->is_focused = true;
    // A focused item covers the whole page again. The origin stays at the crop's corner, so the
    // cut-off upper half lies at negative y, from -396 to 0.
    EXPECT_EQ(page->bounding_rect(), QRectF(0, -396, 612, 792));
    page->is_focused = false;

    // Twice the pixels: the same region stays cropped, the size on stage too.
    QImage doubled(2448, 3168, QImage::Format_RGB32);
    doubled.fill(Qt::white);
    // The new resolution is announced along with the larger image: 2448 pixels at 288 dpi are
    // still 612 points. The crop doubles in pixels, from 792 to 1584.
    page->on_dpi_changed(288);
    page->set_pixmap(doubled);
    EXPECT_EQ(page->crop_rect(), QRectF(0, 1584, 2448, 1584));
    EXPECT_EQ(page->bounding_rect(), QRectF(0, 0, 612, 396));
}

TEST_F(PdfPageItem, IdsCropHighlightsAndHideSwitchesSurviveReopenAndRebuilds)
{
    QStringList object_ids, page_ids;
    QList<SelectablePDFItem*> items;
    for (int page = 0; page < 3; ++page) {
        SelectablePDFItem* item = page_item(page);
        // Pages are 792 high, so a step of 800 keeps them from overlapping in the scene.
        item->setPos(0, page * 800);
        items.append(item);
        object_ids.append(item->object_id());
        page_ids.append(item->pdf_page_id());
    }
    const QString book = items[0]->pdf_book_id();
    // A highlight drawn on page 2.
    auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 120, 14), options("Highlight Box"));
    scene.addItem(hl);
    hl->setParentItem(items[1]);
    hl->inherit_pdf_context(items[1]);
    // Set after the parent, so the position counts from page 2's corner. The same 150, 300 is
    // expected after the reopen.
    hl->setPos(150, 300);
    hl->set_rect(QRectF(0, 0, 120, 14));
    const QString hl_id = hl->object_id();
    items[2]->crop(items[2]->mapRectToScene(QRectF(0, 396, 612, 396)));

    AnnotationManager annotations(&page_registry);
    annotations.set_page_visibility(page_ids[1], false);
    EXPECT_FALSE(annotations.resolve_visibility(hl));

    // From here on items are looked up by their object ids; the pointers taken before the reopen
    // are not used again.
    reopen_and_rebuild();

    QList<SelectablePDFItem*> back;
    for (int page = 0; page < 3; ++page) {
        auto* item = find<SelectablePDFItem>(object_ids[page]);
        ASSERT_NE(item, nullptr) << page;
        EXPECT_EQ(item->pdf_page_id(), page_ids[page]);
        EXPECT_EQ(item->pdf_book_id(), book);
        EXPECT_EQ(item->pdf_page_num(), page);
        EXPECT_FALSE(item->is_dormant());
        back.append(item);
    }
    EXPECT_EQ(back[2]->crop_rect(), QRectF(0, 792, 1224, 792)) << "the crop is stored";
    EXPECT_EQ(back[2]->bounding_rect(), QRectF(0, 0, 612, 396));

    auto* hl_back = find<SelectableHighlightItem>(hl_id);
    ASSERT_NE(hl_back, nullptr);
    EXPECT_EQ(hl_back->parentItem(), back[1]) << "still on page 2";
    EXPECT_NEAR(hl_back->pos().x(), 150, 0.01);
    EXPECT_NEAR(hl_back->pos().y(), 300, 0.01);
    EXPECT_EQ(hl_back->zValue(), 1000);

    // A new manager over the registry, so the answer cannot come from anything the first manager
    // held in memory.
    AnnotationManager after(&page_registry);
    EXPECT_FALSE(after.resolve_visibility(hl_back)) << "the page switch survives reopen";

    // A rebuilt page item for the same page starts from the stored switch.
    auto* rebuilt = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
    scene.addItem(rebuilt);
    rebuilt->set_pdf_info(pdf, 1);
    EXPECT_EQ(rebuilt->pdf_page_id(), page_ids[1]);
    EXPECT_FALSE(rebuilt->container()->annotations_visible());
    EXPECT_FALSE(after.resolve_visibility(hl_back));

    // The whole book: on again for page 2, then off for the book.
    after.set_page_visibility(page_ids[1], true);
    EXPECT_TRUE(after.resolve_visibility(hl_back));
    after.set_book_visibility(book, false, true);
    EXPECT_FALSE(after.resolve_visibility(hl_back));

    reopen_and_rebuild();
    auto* hl_again = find<SelectableHighlightItem>(hl_id);
    ASSERT_NE(hl_again, nullptr);
    AnnotationManager third(&page_registry);
    EXPECT_FALSE(third.resolve_visibility(hl_again)) << "the book switch survives reopen";
}

// A stored place the highlight already holds stays as it is, hanging over the
// page's edge as the user left it; only a stored anchor far off the page is
// pulled back to the page's margin.
TEST_F(PdfPageItem, AStoredPlaceOverThePageEdgeStaysAndOnlyAFarAnchorIsPulledIn)
{
    SelectablePDFItem* page = page_item(0);
    // The conversions below divide by the size of the reference rectangle, so neither rectangle
    // may be empty.
    WAIT_TRUE(!page->norm_reference_rect().isEmpty() && !page->page_points_rect().isEmpty());
    const QRectF ref = page->norm_reference_rect();
    const QRectF pts = page->page_points_rect();
    auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 120, 14), options("Highlight Box"));
    scene.addItem(hl);
    hl->setParentItem(page);
    // Turns a position on the page into a stored anchor given as fractions of the reference
    // rectangle. The far left case, x = -300, becomes a negative fraction.
    const auto in_fractions = [&](QPointF p) {
        return QVariantMap{{"rel_x", p.x() / ref.width()}, {"rel_y", p.y() / ref.height()}};
    };
    // The same anchor given in PDF points, scaled from the reference rectangle to the page's size
    // in points, so that both stored forms are tried.
    const auto in_points = [&](QPointF p) {
        return QVariantMap{{"pt_x", p.x() / ref.width() * pts.width()}, {"pt_y", p.y() / ref.height() * pts.height()}};
    };
    struct Case
    {
        const char* what;
        QPointF at;
        QVariantMap stored;
        QPointF expected;
    };
    // Both places lie further out than the 8 units a far anchor is pulled back to: 40 to the left,
    // and 25 below the bottom. If the limit applied to them too, they would end at -8 and at
    // height + 8.
    const QPointF over_left(-40, 300);
    const QPointF over_corner(ref.width() - 30, ref.height() + 25);
    const Case cases[] = {
        {"40 over the left edge, where it is stored", over_left, in_fractions(over_left), over_left},
        {"over the bottom-right corner, stored in points", over_corner, in_points(over_corner), over_corner},
        {"on the page, stored elsewhere on it", {100, 100}, in_fractions({200, 250}), {200, 250}},
        {"a stored anchor far off the left", {100, 100}, in_fractions({-300, 250}), {-8, 250}},
        {"a stored anchor far below, in points",
         {100, 100},
         in_points({50, ref.height() + 400}),
         {50, ref.height() + 8}},
    };
    // Each case first puts the highlight at its starting place, so no result carries over from the
    // case before. A stored x of -300 ends at -8 and a stored y of height + 400 at height + 8,
    // while the other coordinate is kept.
    for (const Case& c : cases) {
        hl->setPos(c.at);
        // Not a move of the user's: the stored place is not held off.
        hl->set_moving(false);
        // If the apply were skipped, the cases that expect no movement would pass without testing
        // anything.
        ASSERT_FALSE(transform_service::should_skip_apply(*hl)) << c.what;
        transform_service::apply_transform_metadata(hl, c.stored, page);
        EXPECT_NEAR(hl->pos().x(), c.expected.x(), 0.01) << c.what;
        EXPECT_NEAR(hl->pos().y(), c.expected.y(), 0.01) << c.what;
    }
}

TEST_F(PdfPageItem, RedrawRequestsAndRebindingsRespectTheirTarget)
{
    SelectablePDFItem* page = page_item(0);
    // QImage::cacheKey() stays the same while the image is untouched and differs once a new render
    // replaces it, so it shows a redraw even when the pixels look the same.
    const qint64 first = page->original_image().cacheKey();
    emit matrix->pdf_page_redraw_requested(QStringLiteral("pdf_page_000000000000"), QString());
    EXPECT_EQ(page->original_image().cacheKey(), first) << "another page's request is ignored";
    emit matrix->pdf_page_redraw_requested(QString(), QStringLiteral("pdf_book_000000000000"));
    EXPECT_EQ(page->original_image().cacheKey(), first) << "another book's request is ignored";
    // Empty ids name no target and so match any page. The image is read straight after the signal,
    // so the redraw has to be done within the emit.
    emit matrix->pdf_page_redraw_requested(QString(), QString());
    const qint64 second = page->original_image().cacheKey();
    EXPECT_NE(second, first) << "an open request renders every page";
    emit matrix->pdf_page_redraw_requested(page->pdf_page_id(), page->pdf_book_id());
    EXPECT_NE(page->original_image().cacheKey(), second);

    // A second binding of the same page keeps the user's switch.
    page->container()->set_annotations_visible(false);
    page->set_pdf_info(pdf, 0);
    EXPECT_FALSE(page->container()->annotations_visible());
    // Binding another page moves the item and its identity.
    page->set_pdf_info(pdf, 2);
    EXPECT_EQ(page->pdf_page_num(), 2);
    EXPECT_EQ(section(page->object_id(), "identity").value("page_num").toInt(), 2);
}

namespace {

// The buffer that the log sink writes to. A function-local static is built on first use and lives
// as long as the program, so the sink can reach it without any object being passed.
QByteArray& captured()
{
    static QByteArray lines;
    return lines;
}

void capture(const QByteArray& line) { captured() += line; }

} // namespace

TEST_F(PdfPageItem, RenderFailuresNameNoFile)
{
    // The buffer outlives a test, so lines from an earlier capture have to go before a new one
    // starts.
    captured().clear();
    set_log_sink_for_tests(&capture);
    auto* missing = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
    scene.addItem(missing);
    const QString path = disk.root_file("private_folder/sealed_exhibit.pdf");
    missing->set_pdf_info(path, 3);
    // The sink is taken out before the log is read and before any check, so later log lines do not
    // end up in the buffer.
    set_log_sink_for_tests(nullptr);
    const QString log = QString::fromUtf8(captured());
    // The number is the 0-based index as passed in, and the file's name is replaced by a
    // placeholder. The two checks below look for parts of the folder and of the file name.
    EXPECT_TRUE(log.contains("PDF render returned no image for <name>.pdf page 3")) << log.toStdString();
    EXPECT_FALSE(log.contains("private_folder")) << log.toStdString();
    EXPECT_FALSE(log.contains("sealed")) << log.toStdString();
    EXPECT_TRUE(missing->is_dormant());
}

TEST_F(PdfPageItem, AnOutlineDraggedOffItsPageGoesToTheStage)
{
    SelectablePDFItem* page = page_item(0);
    auto* stroke = make_canvas_item<SelectablePathItem>(
        QList<PathPoint>{PathPoint(QPointF(0, 0)), PathPoint(QPointF(40, 20))}, options("Path"));
    scene.addItem(stroke);
    stroke->setParentItem(page);
    stroke->inherit_pdf_context(page);
    // The stroke is 40 wide, so it spans x 600 to 640 here and 12 units still lie on the page. At
    // 700 it has left the page, and check_parent_bounds() returns true to report the change of
    // parent.
    stroke->setPos(600, 100); // still overlaps the 612-wide page
    EXPECT_FALSE(stroke->check_parent_bounds());
    EXPECT_EQ(stroke->parentItem(), page);
    stroke->setPos(700, 100);
    EXPECT_TRUE(stroke->check_parent_bounds());
    EXPECT_NE(stroke->parentItem(), page);
    EXPECT_TRUE(stroke->pdf_page_id().isEmpty()) << "the page identity is cleared";
}

namespace {

// What the item paints, in points, on transparent ground.
QImage painted(SelectablePDFItem* item)
{
    QImage out(612, 792, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    item->paint_item(&p, nullptr, nullptr);
    return out;
}

} // namespace

TEST_F(PdfPageItem, AWokenPageShowsAStandInAtOnceThenTheSharpPageFromTheWorker)
{
    PageRenderService* renders = &pdf_stack.renders();
    renders->clear();
    // A small render of the page is at hand (a thumbnail-sized earlier render).
    const std::shared_ptr<PdfDocument> doc = open_pdf(pdf);
    ASSERT_FALSE(renders->render_now(PageRenderKey::of(pdf, 0, 36, true), doc.get()).isNull());

    auto* item = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
    scene.addItem(item);
    // Bound with a known size in this way, the item is laid out but stays dormant, and no render
    // is asked for until wake_up().
    item->set_pdf_info(pdf, 0, QSizeF(612, 792), false, true);
    ASSERT_TRUE(item->is_dormant());
    // The spy is attached before the wake-up so that it catches the signal however soon it comes.
    QSignalSpy settled(item, &SelectablePDFItem::render_settled);
    const int before = renders->render_count();
    item->wake_up();
    EXPECT_TRUE(item->is_render_pending());
    EXPECT_TRUE(item->is_dormant()) << "the sharp page is not there yet";
    EXPECT_LT(qGray(painted(item).pixel(144, 108)), 100) << "the stand-in shows the page's block at once";

    // qWaitFor() runs the event loop while it waits, which lets the worker's result reach the
    // item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item->is_dormant(); }));
    ASSERT_EQ(settled.size(), 1);
    EXPECT_TRUE(settled.first().first().toBool());
    EXPECT_EQ(item->original_image().size(), QSize(1224, 1584));
    EXPECT_EQ(item->bounding_rect(), QRectF(0, 0, 612, 792));
    EXPECT_EQ(renders->render_count() - before, 1);
    // Equal cache keys mean that the two images share one block of pixel data.
    EXPECT_EQ(item->displayed_image().cacheKey(), item->original_image().cacheKey())
        << "an uncropped page keeps one copy of its pixels";

    // Another item of the same page takes the cached render: at once, no render.
    auto* twin = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
    scene.addItem(twin);
    twin->set_pdf_info(pdf, 0, QSizeF(612, 792), false, true);
    twin->wake_up();
    EXPECT_FALSE(twin->is_dormant());
    EXPECT_FALSE(twin->is_render_pending());
    EXPECT_EQ(twin->original_image().cacheKey(), item->original_image().cacheKey());
    EXPECT_EQ(renders->render_count() - before, 1);

    // With nothing to stand in, the page shows as paper until it arrives.
    auto* blank = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
    scene.addItem(blank);
    // Only page 0 has been rendered since the cache was cleared, so nothing is at hand for page 2
    // at any resolution.
    blank->set_pdf_info(pdf, 2, QSizeF(612, 792), false, true);
    blank->wake_up();
    ASSERT_TRUE(blank->is_render_pending());
    // Opaque white, not the transparent ground, shows that the paper itself was painted.
    EXPECT_EQ(painted(blank).pixel(144, 108), qRgba(255, 255, 255, 255));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !blank->is_dormant(); }));
    EXPECT_LT(qGray(blank->original_image().pixel(200, (72 + 200 + 36) * 2)), 60) << "page 3 was drawn";
}

TEST_F(PdfPageItem, APageRemovedBeforeItsRenderReturnsIsSafe)
{
    PageRenderService* renders = &pdf_stack.renders();
    renders->clear();
    auto* item = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
    scene.addItem(item);
    item->set_pdf_info(pdf, 1, QSizeF(612, 792), false, true);
    item->wake_up();
    ASSERT_TRUE(item->is_render_pending());
    // Deleted while its render is still under way: the result must neither touch the dead item nor
    // be lost.
    delete item;
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders->pending_count() == 0; }));
    // Runs whatever is still queued, so that a late delivery to the deleted item would show up
    // inside this test.
    QCoreApplication::processEvents();
    EXPECT_FALSE(renders->cached(PageRenderKey::of(pdf, 1, 144, true)).isNull()) << "the render is kept for next time";

    // Rebinding to another page drops the wait for the former one.
    auto* moved = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
    scene.addItem(moved);
    moved->set_pdf_info(pdf, 2, QSizeF(612, 792), false, true);
    moved->wake_up();
    // This binding renders page 0 at once, while the request for page 2 may still be running.
    moved->set_pdf_info(pdf, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders->pending_count() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(moved->pdf_page_num(), 0);
    // At this spot page 0 is black and page 2 is white, so a late page 2 that replaced the image
    // would fail the check.
    EXPECT_LT(qGray(moved->original_image().pixel(200, (72 + 36) * 2)), 60) << "page 1 stays, not the late page 3";
}

// A render cache cleared while a page waits (a slide built ahead of a case's
// clear) must not leave the page waiting for ever: on screen it asks again
// at once, off screen it asks when woken.
TEST_F(PdfPageItem, APageWhoseRenderWasClearedStillGetsItsSharpPage)
{
    PageRenderService* renders = &pdf_stack.renders();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown in a view" : "built ahead, woken later");
        renders->clear();
        std::unique_ptr<QGraphicsView> view;
        // The view is attached to the scene but not shown as a window; being attached is enough
        // for the item to count as on screen. It is released at the end of the round, so the
        // second round runs without a view.
        if (shown)
            view = std::make_unique<QGraphicsView>(&scene);
        auto* item = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
        scene.addItem(item);
        item->set_pdf_info(pdf, 1, QSizeF(612, 792), false, true);
        item->wake_up();
        ASSERT_TRUE(item->is_render_pending());
        QSignalSpy settled(item, &SelectablePDFItem::render_settled);

        // Drops the render the item is waiting for. The item must notice this, or it would wait
        // for a result that never comes.
        renders->clear();
        EXPECT_EQ(item->is_render_pending(), shown) << "shown: asked again; not shown: waits for its wake-up";
        EXPECT_TRUE(item->is_dormant());
        if (!shown)
            item->wake_up();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !item->is_dormant(); }));
        // Exactly one signal: the cleared render does not report itself as settled, only the one
        // that arrives.
        ASSERT_EQ(settled.size(), 1);
        EXPECT_TRUE(settled.first().first().toBool());
        EXPECT_EQ(item->original_image().size(), QSize(1224, 1584));
        EXPECT_LT(qGray(item->original_image().pixel(200, (72 + 100 + 36) * 2)), 60) << "page 2 was drawn";
        delete item;
    }
}

// The pages of a slide not built yet are asked for from its rows alone; the
// items built afterwards join those renders instead of asking again.
TEST_F(PdfPageItem, AStoredSlidesPagesAreAskedForBeforeItIsBuilt)
{
    PageRenderService* renders = &pdf_stack.renders();
    QStringList ids;
    // Three items but two different pages: the last two share page index 2, so two renders must
    // serve all three.
    for (const int page : {0, 2, 2})
        ids << page_item(page)->object_id();
    // Making the items has just filled the cache with these pages; left there, they would need no
    // request at all.
    renders->clear();
    // Only reopens the store. The canvas is built by hand further down, so that the pages can be
    // asked for in between.
    reopen();
    context().database_manager = db;
    const int before = renders->render_count();
    EXPECT_EQ(SelectablePDFItem::request_stored_pages(*slide), 2) << "one render per page, the twin shares it";
    EXPECT_EQ(renders->pending_count(), 2);
    EXPECT_EQ(SelectablePDFItem::request_stored_pages(QStringLiteral("no_such_slide")), 0);

    last_token() = std::max(last_token(), db->core().connection_token());
    hydrator->hydrate_canvas(*slide, &scene, matrix.get());
    EXPECT_EQ(renders->pending_count(), 2) << "the built items joined the renders under way";
    for (const QString& id : ids) {
        SelectablePDFItem* item = find<SelectablePDFItem>(id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !item->is_dormant(); }));
    }
    // The count covers the early requests, the build and the waits together: no item caused a
    // render of its own.
    EXPECT_EQ(renders->render_count() - before, 2);
    EXPECT_LT(qGray(find<SelectablePDFItem>(ids[1])->original_image().pixel(200, (72 + 200 + 36) * 2)), 60);

    // A slide too large to read ahead (its rows are visited to find pages)
    // asks for nothing: its page items ask as they are built.
    const QString meta = QStringLiteral(R"({"identity":{"file_path":"%1","page_num":1}})").arg(pdf);
    db->run_in_transaction([&] {
        db->objects().update_object("big_page", {{"object_type", "PDF"}, {"slide_id", "big"}, {"metadata_json", meta}});
        // With the page row this makes READ_AHEAD_MAX_OBJECTS + 1 objects, just one over the
        // limit. The rectangles hold no page but still count towards it.
        for (qsizetype i = 0; i < SelectablePDFItem::READ_AHEAD_MAX_OBJECTS; ++i)
            db->objects().update_object(QStringLiteral("big_%1").arg(i),
                                        {{"object_type", "Rectangle"}, {"slide_id", "big"}, {"metadata_json", "{}"}});
    });
    renders->clear();
    EXPECT_EQ(SelectablePDFItem::request_stored_pages(QStringLiteral("big")), 0);
    EXPECT_EQ(renders->pending_count(), 0);
}

// Two page items of one page each keep their own annotation records, found
// by the item's id (the page id names both).
TEST_F(PdfPageItem, TwoItemsOfOnePageKeepSeparateSnapshots)
{
    SelectablePDFItem* first = page_item(1);
    SelectablePDFItem* second = page_item(1);
    ASSERT_EQ(first->pdf_page_id(), second->pdf_page_id());
    // One highlight under each item. Both parents have the same page id, so records filed by page
    // id would mix the two or overwrite one.
    auto* a = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 40, 10), options("Highlight Box"), first);
    auto* b = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 40, 10), options("Highlight Box"), second);
    ASSERT_TRUE(first->sync_to_registry());
    ASSERT_TRUE(second->sync_to_registry());
    PDFPagesRegistry* registry = &page_registry;
    const QVariantList of_first = registry->get_annotations(first->object_id());
    const QVariantList of_second = registry->get_annotations(second->object_id());
    // Exactly one record each, and below it the id of that item's own child: neither snapshot has
    // taken in or replaced the other.
    ASSERT_EQ(of_first.size(), 1);
    ASSERT_EQ(of_second.size(), 1);
    EXPECT_EQ(of_first.front().toMap().value("object_id").toString(), a->object_id());
    EXPECT_EQ(of_second.front().toMap().value("object_id").toString(), b->object_id());
}
