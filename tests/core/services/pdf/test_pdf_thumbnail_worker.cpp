// Page thumbnails rendered one per event-loop turn from a borrowed document.
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/pdf/pdf_thumbnail_worker.h"
#include "test_files.h"
#include "wait.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PdfThumbnailWorker, ThreePagesInOrderThenFinishedAndTheBorrowIsReturned)
{
    QTemporaryDir dir;
    const QString pdf = test_files::write_letter_pdf(dir.filePath("three.pdf"), 3);
    DocumentStore store;
    PDFService service;
    PDFThumbnailWorker first(pdf, PDFThumbnailWorker::PREVIEW_DPI, nullptr, &store, &service);
    PDFThumbnailWorker second(pdf, PDFThumbnailWorker::PREVIEW_DPI, nullptr, &store, &service);
    QList<int> order;
    QList<QSize> sizes;
    QStringList events;
    QObject::connect(first.signals_object(), &ThumbnailSignals::page_ready, [&](int page, const QByteArray& png) {
        order << page;
        sizes << QImage::fromData(png, "PNG").size();
        events << QStringLiteral("page");
    });
    QObject::connect(first.signals_object(), &ThumbnailSignals::finished,
                     [&] { events << QStringLiteral("finished:%1").arg(store.refcount(pdf)); });
    QSignalSpy second_done(second.signals_object(), &ThumbnailSignals::finished);
    first.start();
    second.start();
    EXPECT_TRUE(order.isEmpty()) << "start returns before any work";
    WAIT_TRUE(events.contains(QStringLiteral("finished:1")) || events.contains(QStringLiteral("finished:0")));
    WAIT_TRUE(second_done.count() == 1);
    EXPECT_EQ(order, (QList<int>{0, 1, 2}));
    EXPECT_EQ(sizes.first(), QSize(612, 792));
    EXPECT_EQ(events.last().left(9), QStringLiteral("finished:")) << "finished comes last";
    EXPECT_EQ(store.refcount(pdf), 0) << "both borrows are back";
    EXPECT_EQ(store.open_count(), 1) << "the two workers shared one open document";
}

TEST(PdfThumbnailWorker, AMissingOrDamagedFileGivesOnlyFinished)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("%PDF-1.4\nnot really");
    junk.close();
    DocumentStore store;
    PDFService service;
    for (const QString& path : {dir.filePath("missing.pdf"), junk.fileName()}) {
        PDFThumbnailWorker worker(path, 50, nullptr, &store, &service);
        QSignalSpy pages(worker.signals_object(), &ThumbnailSignals::page_ready);
        QSignalSpy done(worker.signals_object(), &ThumbnailSignals::finished);
        worker.start();
        WAIT_TRUE(done.count() == 1);
        EXPECT_EQ(pages.count(), 0) << qPrintable(path);
        EXPECT_EQ(store.refcount(path), 0);
    }
    EXPECT_TRUE(service.get_any_pdf_thumbnails(dir.filePath("missing.pdf")).isEmpty());
    const QString pdf = test_files::write_letter_pdf(dir.filePath("two.pdf"), 2);
    EXPECT_EQ(service.get_any_pdf_thumbnails(pdf).size(), 2);
}
