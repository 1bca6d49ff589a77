// The render cache and the render worker: a page rendered once is handed over
// again without a second raster, the cache keeps the recent renders by page
// and resolution within its bounds, and the worker answers every ticket.
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_handoff_cache.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/pdf/pdf_stack.h"

#include "pdf_test_files.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pdf_test_files;

namespace {

class PageRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = write_pages(dir.filePath("exhibit.pdf"), 3);
        doc = open_pdf(pdf);
        ASSERT_TRUE(doc);
    }
    void TearDown() override
    {
        // Nothing of this test is left under way for the next one.
        EXPECT_TRUE(QTest::qWaitFor([this] { return renders.pending_count() == 0; }));
    }

    QTemporaryDir dir;
    QString pdf;
    std::shared_ptr<PdfDocument> doc;
    PageRenderService renders;
};

} // namespace

TEST_F(PageRenderTest, ACachedPageIsHandedOverWithoutASecondRender)
{
    const PageRenderKey key = PageRenderKey::of(pdf, 1, 144, true);
    const QImage first = renders.render_now(key, doc.get());
    ASSERT_EQ(first.size(), QSize(1224, 1584));
    const QImage again = renders.render_now(key, doc.get());
    EXPECT_EQ(again.cacheKey(), first.cacheKey()) << "the same image, not a copy";
    EXPECT_EQ(renders.render_count(), 1);
    EXPECT_EQ(renders.cached(key).cacheKey(), first.cacheKey());

    // Another resolution or the file's annotations off is another render.
    renders.render_now(PageRenderKey::of(pdf, 1, 72, true), doc.get());
    renders.render_now(PageRenderKey::of(pdf, 1, 144, false), doc.get());
    EXPECT_EQ(renders.render_count(), 3);
    EXPECT_EQ(renders.stand_in(key.doc_key, 1).width(), 1224) << "the largest render of the page stands in";
    EXPECT_TRUE(renders.stand_in(key.doc_key, 2).isNull());
}

TEST_F(PageRenderTest, TheCacheDropsTheLeastRecentlyUsedWithinItsBounds)
{
    QList<PageRenderKey> keys;
    for (int dpi = 10; dpi < 10 + PageRenderService::MAX_ENTRIES + 1; ++dpi)
        keys << PageRenderKey::of(pdf, 0, dpi, true);
    renders.render_now(keys[0], doc.get());
    renders.render_now(keys[1], doc.get());
    renders.cached(keys[0]); // used again: now the newer of the two
    for (int i = 2; i < keys.size(); ++i)
        renders.render_now(keys[i], doc.get());
    EXPECT_EQ(renders.cached_count(), PageRenderService::MAX_ENTRIES);
    EXPECT_FALSE(renders.cached(keys[0]).isNull());
    EXPECT_TRUE(renders.cached(keys[1]).isNull()) << "the least recently used went";

    // Bytes bound it too: a huge render leaves only itself.
    QImage big(8192, 6400, QImage::Format_RGB32); // 210 MB, over the bound
    big.fill(Qt::white);
    renders.put(PageRenderKey::of(pdf, 2, 600, true), big);
    EXPECT_EQ(renders.cached_count(), 1);
    EXPECT_LE(renders.cached_bytes(), big.sizeInBytes());
    renders.clear();
    EXPECT_EQ(renders.cached_count(), 0);
    EXPECT_EQ(renders.cached_bytes(), 0);
}

TEST_F(PageRenderTest, TheWorkerAnswersEveryTicketFromOneRender)
{
    QSignalSpy ready(&renders, &PageRenderService::page_ready);
    const quint64 a = renders.request(pdf, 2, 144, true);
    const quint64 b = renders.request(pdf, 2, 144, true); // the same page, still under way
    const quint64 missing = renders.request(dir.filePath("gone.pdf"), 0, 144, true);
    EXPECT_NE(a, b);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 3; }));
    QMap<quint64, QImage> got;
    for (const QList<QVariant>& signal : ready)
        got.insert(signal.at(0).value<quint64>(), signal.at(1).value<QImage>());
    EXPECT_EQ(got.value(a).size(), QSize(1224, 1584));
    EXPECT_EQ(got.value(b).cacheKey(), got.value(a).cacheKey());
    EXPECT_TRUE(got.contains(missing));
    EXPECT_TRUE(got.value(missing).isNull()) << "a file that does not open answers with nothing";
    EXPECT_EQ(renders.render_count(), 1) << "two requests, one render";
    // The worker drew the right page: the same pixels as a render here.
    const QImage here = doc->render_page_qimage(2, 144, true);
    EXPECT_EQ(got.value(a).convertToFormat(QImage::Format_RGB32), here.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(renders.cached(PageRenderKey::of(pdf, 2, 144, true)).cacheKey(), got.value(a).cacheKey());
}

TEST_F(PageRenderTest, AClearTellsEveryWaitingTicketItsRenderWasDropped)
{
    QSignalSpy ready(&renders, &PageRenderService::page_ready);
    QSignalSpy dropped(&renders, &PageRenderService::request_dropped);
    const quint64 a = renders.request(pdf, 0, 144, true);
    const quint64 b = renders.request(pdf, 0, 144, true); // sharing a's render
    const quint64 c = renders.request(pdf, 1, 144, true);
    renders.clear();
    ASSERT_EQ(dropped.size(), 3);
    QList<quint64> told;
    for (const QList<QVariant>& signal : dropped)
        told << signal.at(0).value<quint64>();
    EXPECT_EQ(told, (QList<quint64>{a, b, c}));
    EXPECT_EQ(renders.pending_count(), 0);

    // The worker answers in order: once a later ticket is answered, the
    // dropped renders have come back too, and answered nobody.
    const quint64 after = renders.request(pdf, 2, 144, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ready.isEmpty(); }));
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().at(0).value<quint64>(), after);
    EXPECT_EQ(renders.cached_count(), 1) << "a dropped render is not kept either";
}

TEST_F(PageRenderTest, ADoubleClickPlacementRendersThePageOnce)
{
    // The trial render of the loader, then the page item's own render at the
    // application's resolution: one raster between them.
    PdfStack pdfs;
    DocumentStore& store = pdfs.store();
    FileLoader& loader = pdfs.loader();
    PDFManager& manager = pdfs.manager();
    PageRenderService* cache = manager.render_service();
    ASSERT_EQ(cache, &pdfs.renders()) << "the loader's render cache";
    const int before = cache->render_count();
    const QImage trial = loader.render_pdf_page_image(pdf, 1);
    ASSERT_EQ(trial.size(), QSize(1224, 1584));
    const QImage item_render = manager.get_page_qimage(1, 144, {}, pdf, true);
    EXPECT_EQ(item_render.cacheKey(), trial.cacheKey()) << "handed over from the trial render";
    EXPECT_EQ(cache->render_count() - before, 1);
    // The loader and the manager share one open document, the store's, and
    // the manager holds no borrow between renders.
    EXPECT_EQ(store.open_count(), 1);
    EXPECT_TRUE(store.is_open(pdf));
    EXPECT_EQ(store.refcount(pdf), 0);
    EXPECT_TRUE(manager.is_cached(pdf));
    cache->clear();
}
