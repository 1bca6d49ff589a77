// Page thumbnails rendered on the thumbnail pool's thread and delivered
// queued to the thread that owns the worker.
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/services/pdf/pdf_thumbnail_worker.h"
#include "test_files.h"
#include "wait.h"

#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

TEST(PdfThumbnailWorker, PagesAreRenderedOffTheGuiThreadAndArriveInOrderThenFinished)
{
    QTemporaryDir dir;
    const QString pdf = test_files::write_letter_pdf(dir.filePath("three.pdf"), 3);
    PDFThumbnailWorker worker(pdf, PDFThumbnailWorker::PREVIEW_DPI);
    QList<int> order;
    QList<QSize> sizes;
    QStringList events;
    bool on_gui_thread = true;
    // The lambdas are connected without a receiver object, so Qt calls them directly in the thread
    // that emits. The thread seen here is thus the one the signal is emitted on, and no queued
    // connection of the test's own can hide a wrong one.
    QObject::connect(worker.signals_object(), &ThumbnailSignals::page_ready, [&](int page, const QImage& image) {
        // One page from another thread turns the flag false for good. It starts as true, so it
        // says something only together with the check that three pages came.
        on_gui_thread = on_gui_thread && QThread::currentThread() == QCoreApplication::instance()->thread();
        order << page;
        sizes << image.size();
        events << QStringLiteral("page");
    });
    QObject::connect(worker.signals_object(), &ThumbnailSignals::finished, [&] { events << QStringLiteral("end"); });
    QObject::connect(worker.signals_object(), &ThumbnailSignals::opened,
                     [&](int count) { events << QStringLiteral("opened:%1").arg(count); });
    worker.start();
    EXPECT_TRUE(order.isEmpty()) << "start returns before any picture";
    // The GUI thread is held here without running its events: the pages are
    // rendered all the same, and only delivered once it runs them.
    ASSERT_TRUE(PDFThumbnailWorker::pool()->waitForDone(30000));
    // waitForDone blocks without running the event loop, so the pictures are ready by now but
    // their delivery is still waiting in the queue.
    EXPECT_TRUE(events.isEmpty()) << "nothing is delivered while the GUI thread is busy";
    WAIT_TRUE(events.contains(QStringLiteral("end")));
    EXPECT_EQ(order, (QList<int>{0, 1, 2}));
    EXPECT_EQ(events.first(), QStringLiteral("opened:3")) << "the page count comes first";
    // A letter page is 8.5 by 11 inches: 8.5 × 72 = 612 and 11 × 72 = 792.
    EXPECT_EQ(sizes.first(), QSize(612, 792)) << "72 dpi without a box";
    EXPECT_EQ(events.last(), QStringLiteral("end")) << "finished comes last, once";
    EXPECT_EQ(events.count(QStringLiteral("end")), 1);
    EXPECT_TRUE(on_gui_thread);
    EXPECT_TRUE(worker.is_finished());
}

TEST(PdfThumbnailWorker, ABoxAndAPageListShapeTheRun)
{
    QTemporaryDir dir;
    const QString pdf = test_files::write_letter_pdf(dir.filePath("five.pdf"), 5);
    PDFThumbnailWorker worker(pdf, PDFThumbnailWorker::PREVIEW_DPI);
    // The width decides the scale: 86 / 612 is about 0.141 and 120 / 792 about 0.152, so the
    // smaller one holds and the picture is about 111 high, inside the 120 allowed.
    worker.set_target_size(QSize(86, 120));
    // Five pages are numbered 0 to 4, so 4 is the last and 9 does not exist. The list is unsorted
    // on purpose of the order check below: a run in page order would give 1 before 4.
    worker.set_pages({4, 1, 9});
    QList<int> order;
    QList<QSize> sizes;
    QObject::connect(worker.signals_object(), &ThumbnailSignals::page_ready, [&](int page, const QImage& image) {
        order << page;
        sizes << image.size();
    });
    QSignalSpy done(worker.signals_object(), &ThumbnailSignals::finished);
    worker.start();
    WAIT_TRUE(done.count() == 1);
    EXPECT_EQ(order, (QList<int>{4, 1})) << "the listed pages in their order; one past the end is skipped";
    for (const QSize& size : sizes) {
        EXPECT_LE(size.width(), 86);
        EXPECT_LE(size.height(), 120);
        // One pixel below the box's width is allowed for rounding. The upper limits alone would
        // also accept a tiny picture.
        EXPECT_GE(size.width(), 85) << "the letter page fills the box's width";
    }
}

TEST(PdfThumbnailWorker, CancelOrDeleteStopsTheRenderAndDropsWhatIsOnItsWay)
{
    QTemporaryDir dir;
    // Sixty pages keep the render busy well after the first picture has come, so the cancel falls
    // in the middle of the run.
    const QString pdf = test_files::write_letter_pdf(dir.filePath("long.pdf"), 60);
    for (const bool delete_it : {false, true}) {
        // Made on the heap because one of the two rounds deletes the worker while its pages are
        // still being rendered.
        auto* worker = new PDFThumbnailWorker(pdf, PDFThumbnailWorker::PREVIEW_DPI);
        int pages = 0;
        bool finished = false;
        QObject::connect(worker->signals_object(), &ThumbnailSignals::page_ready, [&] { ++pages; });
        QObject::connect(worker->signals_object(), &ThumbnailSignals::finished, [&] { finished = true; });
        worker->start();
        WAIT_TRUE(pages >= 1);
        if (delete_it) {
            delete worker;
            // Makes the delete at the end of the loop do nothing in this round; in the other round
            // that delete frees the cancelled worker.
            worker = nullptr;
        } else {
            worker->cancel();
            EXPECT_TRUE(worker->is_cancelled());
        }
        // No events run between the cancel and this line, so the count is exactly what had been
        // delivered at that moment.
        const int at_cancel = pages;
        ASSERT_TRUE(PDFThumbnailWorker::pool()->waitForDone(30000)) << "the render stops";
        // The pool is idle now, so anything still queued for this thread would be delivered here
        // and raise the count.
        QCoreApplication::processEvents();
        EXPECT_EQ(pages, at_cancel) << "nothing arrives after the cancel";
        // Had all 60 pages come before the cancel, the equal counts above would prove nothing.
        EXPECT_LT(pages, 60);
        EXPECT_FALSE(finished) << "a cancelled run never reports finished";
        delete worker;
    }
}

TEST(PdfThumbnailWorker, AMissingOrDamagedFileGivesOnlyFinished)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The header is that of a PDF but no objects follow it, so this file exists and can be read,
    // and fails only when it is parsed. The missing file fails earlier.
    junk.write("%PDF-1.4\nnot really");
    junk.close();
    PdfStack pdfs;
    DocumentStore& store = pdfs.store();
    PDFService& service = pdfs.service();
    for (const QString& path : {dir.filePath("missing.pdf"), junk.fileName()}) {
        PDFThumbnailWorker worker(path, 50);
        QSignalSpy pages(worker.signals_object(), &ThumbnailSignals::page_ready);
        QSignalSpy opened(worker.signals_object(), &ThumbnailSignals::opened);
        QSignalSpy done(worker.signals_object(), &ThumbnailSignals::finished);
        worker.start();
        // Even a run that opened nothing has to report its end, or whoever waits for finished
        // would wait for ever.
        WAIT_TRUE(done.count() == 1);
        EXPECT_EQ(pages.count(), 0) << qPrintable(path);
        EXPECT_EQ(opened.count(), 0) << "a file that does not open has no page count";
        // A failed open must not leave the path counted as in use in the store.
        EXPECT_EQ(store.refcount(path), 0);
    }
    EXPECT_TRUE(service.get_any_pdf_thumbnails(dir.filePath("missing.pdf")).isEmpty());
    const QString pdf = test_files::write_letter_pdf(dir.filePath("two.pdf"), 2);
    // The counterpart to the empty list above: a file that does open gives one thumbnail for each
    // of its two pages.
    EXPECT_EQ(service.get_any_pdf_thumbnails(pdf).size(), 2);
}
