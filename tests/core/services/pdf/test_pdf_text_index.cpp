/*
 * Builds small PDFs in a temporary folder and checks that searching them through a text index
 * gives the hits that a search of the pages gives. Each test puts a text reader into the service,
 * loads the file, then waits for the reading to end before it searches. From there they cover a
 * file that changes on disk, a reader that yields nothing, and pages that are turned or cropped.
 * Page numbers count from 0 throughout.
 */
#include "core/services/ocr/ocr_document_reader.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/pdf/pdf_stack.h"

#include "../../../support/plain_text_pdf.h"
#include "turned_pages.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <stdexcept>

namespace {

// The returned lambda captures nothing, so the service can keep it after this function has
// returned. The stop flag is handed on by reference, so read_text_index sees a change made to it
// while the reading runs.
PDFService::TextReader poppler_reader()
{
    return [](const QString& path, const std::atomic<bool>& stop) {
        return read_text_index(&open_poppler_reader, path, stop);
    };
}

// qWaitFor runs the event loop between its checks, so results posted to this thread can arrive
// while the test waits. It gives up after 20 seconds and returns false, which is why callers
// assert on the result before they search.
bool wait_indexed(const PDFService& service)
{
    return QTest::qWaitFor([&] { return service.is_text_indexed(); }, 20000);
}

// Starts from a null rectangle, which QRectF::united passes over: one part comes back as it is,
// and an empty list gives a null rectangle.
QRectF united(const QList<QRectF>& rects)
{
    QRectF r;
    for (const QRectF& part : rects)
        r = r.united(part);
    return r;
}

} // namespace

// The index answers as the page-by-page search does: same pages, same
// rectangles within a point and a half (Qt Pdf trims the glyphs' side
// bearings, the text layer keeps the advances as pdftotext does).
TEST(PdfTextIndex, MatchesThePageByPageSearch)
{
    QTemporaryDir dir;
    const QString pdf = plain_text_pdf::write_depositions(dir.filePath("d.pdf"), 12);
    PdfStack pdfs;
    PDFService& service = pdfs.service();
    // The reader is set before the load, so that there is an index for wait_indexed to wait for.
    service.set_text_reader(poppler_reader());
    service.load_pdf(pdf);
    ASSERT_TRUE(wait_indexed(service));
    // One word, one phrase with a digit and a comma, and one phrase in capitals: the two searches
    // have to treat spaces, punctuation and case alike.
    for (const QString& query : {QStringLiteral("witness"), QStringLiteral("Page 7,"), QStringLiteral("SWORN IN")}) {
        const QList<SearchHit> indexed = service.search_text(query);
        // Asking the document itself goes past the service and its index, which gives the list to
        // compare with.
        const QList<SearchHit> scanned = service.doc()->search(query);
        // An assertion and not an expectation, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(indexed.size(), scanned.size()) << query.toStdString();
        for (qsizetype i = 0; i < indexed.size(); ++i) {
            EXPECT_EQ(indexed[i].page, scanned[i].page);
            ASSERT_EQ(indexed[i].rects.size(), scanned[i].rects.size()) << query.toStdString();
            for (qsizetype r = 0; r < indexed[i].rects.size(); ++r) {
                const QRectF a = indexed[i].rects[r];
                const QRectF b = united({scanned[i].rects[r]});
                EXPECT_NEAR(a.left(), b.left(), 1.5) << query.toStdString();
                EXPECT_NEAR(a.right(), b.right(), 1.5) << query.toStdString();
                EXPECT_NEAR(a.center().y(), b.center().y(), 2.0) << query.toStdString();
            }
        }
    }
    // The second argument narrows the search to a single page. The file has 12 pages, numbered 0
    // to 11, so page 3 has its one hit and page 12, one past the end, has none and is no error.
    EXPECT_EQ(service.search_text(QStringLiteral("witness"), 3).size(), 1);
    EXPECT_TRUE(service.search_text(QStringLiteral("witness"), 12).isEmpty());
}

// A file written anew is not searched from its old text: the index is
// dropped at the next search and read again.
TEST(PdfTextIndex, FileChangeDropsTheIndex)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("changing.pdf");
    plain_text_pdf::write(pdf, {{QStringLiteral("alpha bravo")}, {QStringLiteral("charlie")}});
    PdfStack pdfs;
    PDFService& service = pdfs.service();
    // Connected before the load so that the count at the first check covers the whole reading.
    QSignalSpy ready(&service, &PDFService::text_index_finished);
    service.set_text_reader(poppler_reader());
    service.load_pdf(pdf);
    ASSERT_TRUE(wait_indexed(service));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(service.search_text(QStringLiteral("bravo")).size(), 1);

    // The word bravo moves from page 0 to page 1 and alpha is gone. An answer from the old text
    // would therefore show up twice, by the wrong page number and by a hit for alpha.
    plain_text_pdf::write(pdf, {{QStringLiteral("delta")}, {QStringLiteral("echo bravo")}, {QStringLiteral("x")}});
    QFile(pdf).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    // No load stands between the new writing and this check, so is_text_indexed has to notice by
    // itself that the file is no longer the one that was read.
    EXPECT_FALSE(service.is_text_indexed());
    service.load_pdf(pdf);
    ASSERT_TRUE(wait_indexed(service));
    const QList<SearchHit> hits = service.search_text(QStringLiteral("bravo"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].page, 1);
    EXPECT_TRUE(service.search_text(QStringLiteral("alpha")).isEmpty());
}

// A reader that fails or cannot open the file leaves search as it was.
TEST(PdfTextIndex, FailingReaderFallsBackToThePages)
{
    QTemporaryDir dir;
    const QString pdf = plain_text_pdf::write_depositions(dir.filePath("d.pdf"), 3);
    // The first round has a reader that throws, the second one that returns a null index. Both
    // have to end in the same state.
    for (bool throws : {true, false}) {
        PdfStack pdfs;
        PDFService& service = pdfs.service();
        std::atomic<int> calls = 0;
        service.set_text_reader([&calls, throws](const QString&, const std::atomic<bool>&) {
            ++calls;
            if (throws)
                throw std::runtime_error("unreadable");
            return std::shared_ptr<DocumentTextIndex>();
        });
        QSignalSpy finished(&service, &PDFService::text_index_finished);
        service.load_pdf(pdf);
        // wait() counts only signals that come while it runs, so the end of the reading has to be
        // reported from the event loop and not from inside load_pdf.
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_FALSE(finished.at(0).at(1).toBool());
        EXPECT_FALSE(service.is_text_indexed());
        // Three pages with the word once on each: the hits are complete although no index exists.
        EXPECT_EQ(service.search_text(QStringLiteral("witness")).size(), 3);
        // It is not tried again for the same file.
        service.search_text(QStringLiteral("sworn"));
        // A second reading, if one of the searches had started it, gets the time to reach the
        // reader here. Without the wait the count could be compared too early and pass.
        QThreadPool::globalInstance()->waitForDone(5000);
        EXPECT_EQ(calls, 1);
    }
}

// Hits stand on the words as the page shows them, turned or cropped, from
// the index and from the page-by-page search alike; text the crop box
// leaves out is no hit.
TEST(PdfTextIndex, HitsStandOnTheWordsOfTurnedAndCroppedPages)
{
    QTemporaryDir dir;
    // Against the crop box 50 100 450 750, Alpha at (72, 700) and Charlie at (300, 300) start
    // inside, while Outside at (20, 20) is below the lower limit on both axes.
    const QList<turned_pages::Text> texts{{QStringLiteral("Alpha"), {72, 700}},
                                          {QStringLiteral("Charlie"), {300, 300}},
                                          {QStringLiteral("Outside"), {20, 20}}};
    struct Case
    {
        const char* name;
        QString crop;
        int turn;
    };
    const Case cases[] = {
        {"upright", {}, 0},
        {"turned 90", {}, 90},
        {"turned 180", {}, 180},
        {"turned 270", {}, 270},
        {"cropped", QStringLiteral("50 100 450 750"), 0},
        {"cropped, turned 90", QStringLiteral("50 100 450 750"), 90},
        {"cropped, turned 270", QStringLiteral("50 100 450 750"), 270},
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the case's index, 0 to 6, which gives each
        // case its own file name. It needs the loop variable to be a reference; the address of a
        // copy would mean nothing here.
        const QString stem = dir.filePath(QString::number(&c - cases));
        const QString upright = turned_pages::write(stem + QStringLiteral("_upright.pdf"), texts, c.crop);
        const QString page = turned_pages::turn(upright, stem + QStringLiteral(".pdf"), c.turn);
        const QList<turned_pages::Word> words = turned_pages::words(page);
        // Each round builds its own stack, so the page-by-page round has no reader and cannot draw
        // on an index from the other.
        for (bool indexed : {false, true}) {
            const std::string name = std::string(c.name) + (indexed ? ", indexed" : ", page by page");
            PdfStack pdfs;
            PDFService& service = pdfs.service();
            if (indexed)
                service.set_text_reader(poppler_reader());
            service.load_pdf(page);
            ASSERT_TRUE(service.is_pdf_loaded()) << name;
            if (indexed) {
                ASSERT_TRUE(wait_indexed(service)) << name;
            }
            for (const QString& word : {QStringLiteral("Alpha"), QStringLiteral("Charlie")}) {
                const QRectF want = turned_pages::box_of(words, word);
                const QList<SearchHit> hits = service.search_text(word);
                ASSERT_EQ(hits.size(), 1) << name << ' ' << word.toStdString();
                ASSERT_EQ(hits[0].rects.size(), 1) << name;
                const QRectF got = hits[0].rects[0];
                // Qt Pdf's boxes are glyph-tight, pdftotext's the advances and the
                // font's height: up to three points apart in 24 pt type.
                EXPECT_NEAR(got.center().x(), want.center().x(), 3.0) << name << ' ' << word.toStdString();
                EXPECT_NEAR(got.center().y(), want.center().y(), 3.0) << name << ' ' << word.toStdString();
                // The centre alone would accept a box that was left unturned. Take a word 80 by
                // 24: the same box turned by 90 degrees about its centre covers only 24 by 24 of
                // it, 576 of 1920 or 30 percent, and fails the 60 percent asked for.
                EXPECT_GT(got.intersected(want).width() * got.intersected(want).height(),
                          0.6 * want.width() * want.height())
                    << name << ' ' << word.toStdString();
            }
            // Holds in both directions: with a crop box the word must not be found, and without
            // one it must be, which shows that the word really is in the file.
            EXPECT_EQ(service.search_text(QStringLiteral("Outside")).isEmpty(), !c.crop.isEmpty()) << name;
        }
    }
}
