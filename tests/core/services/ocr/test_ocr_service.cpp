// The OCR service on real case files and real PDFs, with the real engine.
#include "ocr_test_rig.h"

#include "case_on_disk.h"
#include "core/engines/ocr/ocr_geometry.h"
#include "core/engines/ocr/word_codec.h"
#include "core/services/ocr/ocr_engine_catalogue.h"
#include "core/services/ocr/tesseract_recognizer.h"
#include "test_files.h"
#include "turned_pages.h"
#include "wait.h"

#include <QProcess>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// Reads the database afresh on each call, so a test can compare what is stored before and after a
// cancel or a resume.
QList<QVariantMap> rows(CaseOnDisk& c, const QString& key)
{
    QList<QVariantMap> out;
    for (const QVariant& row : c.db().ocr().ocr_get_pages(key))
        out.append(row.toMap());
    return out;
}

// The words differ from page to page and none repeats, so a search for one of them must give
// exactly one page.
QList<QList<test_files::ScanWord>> two_scanned_pages()
{
    using test_files::ScanWord;
    return {{ScanWord{QStringLiteral("Objection"), {72, 144}}, ScanWord{QStringLiteral("sustained"), {300, 144}}},
            {ScanWord{QStringLiteral("Exhibit"), {100, 400}, 30}}};
}

} // namespace

// One run is followed from end to end: signals, stored rows, then the index. A word must be found
// on its own page and within two points of where it was drawn, which fails if pixels are turned
// into page coordinates with the wrong scale or origin.
TEST(OcrService, RecognisesAScanWithTesseractStoresDonePagesAndFindsWordsWhereTheyStand)
{
    // Without the English language data no word could be read, so the test stops here with the
    // name of the package to install instead of failing later on a timeout.
    ASSERT_FALSE(TesseractRecognizer::find_language_data(QStringLiteral("eng")).isEmpty()) << "tesseract-ocr-eng";
    CaseOnDisk c;
    // The same list is passed to write_scan_pdf and read again below for the text and box of each
    // word.
    QList<QList<test_files::ScanWord>> pages = two_scanned_pages();
    const QString scan = test_files::write_scan_pdf(c.folder() + QStringLiteral("/Exhibits/scan.pdf"), pages);
    CountingRender render;
    OcrService service;
    auto engine = std::make_shared<TesseractRecognizer>();
    service.initialize(render.function(), &c.db(), engine);
    // The spies must exist before start, or a signal sent early in the run would be missed.
    QSignalSpy started(&service, &OcrService::started);
    QSignalSpy progressed(&service, &OcrService::progressed);
    QSignalSpy finished(&service, &OcrService::finished);
    service.start(scan, QStringLiteral("exhibits/scan.pdf"));
    // Generous: two pages through Tesseract on a machine busy with builds.
    WAIT_TRUE_WITHIN(finished.count() == 1, 180000);
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(1).toInt(), 2);
    ASSERT_EQ(progressed.count(), 2);
    // Progress is counted after each page: one of two is 50, two of two is 100.
    EXPECT_EQ(progressed.at(0).at(1).toInt(), 50);
    EXPECT_EQ(progressed.at(1).at(1).toInt(), 100);

    const QList<QVariantMap> stored = rows(c, QStringLiteral("exhibits/scan.pdf"));
    ASSERT_EQ(stored.size(), 2);
    for (const QVariantMap& row : stored) {
        EXPECT_EQ(row.value("status").toString(), QStringLiteral("done"));
        EXPECT_EQ(row.value("engine").toString(), QStringLiteral("tesseract-eng"));
        EXPECT_GT(row.value("source_size").toLongLong(), 0);
    }
    // The stored words are a packed byte array, so they are decoded to show that the second page
    // really kept some.
    EXPECT_FALSE(ocr::decode_words(stored.at(1).value("words").toByteArray()).isEmpty());

    const auto index = service.index_for(QStringLiteral("exhibits/scan.pdf"));
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->complete());
    for (int page = 0; page < 2; ++page)
        for (const test_files::ScanWord& word : pages[page]) {
            // The search text is lower-cased first, since the page shows "Objection" and "Exhibit"
            // with capitals. One entry in the result stands for one page, whose rects are the
            // places on it.
            const QList<ocr::PageHits> hits = index->find(word.text.toLower());
            ASSERT_EQ(hits.size(), 1) << qPrintable(word.text);
            EXPECT_EQ(hits[0].page, page);
            ASSERT_FALSE(hits[0].rects.isEmpty());
            const QRectF found = hits[0].rects.first();
            // All four edges are compared, so a box with the right corner but the wrong size fails
            // too.
            for (const auto& [a, b] : {std::pair{found.left(), word.box.left()},
                                       {found.top(), word.box.top()},
                                       {found.right(), word.box.right()},
                                       {found.bottom(), word.box.bottom()}})
                EXPECT_NEAR(a, b, 2.0) << qPrintable(word.text);
        }

    // Every page is done for this engine: a second start renders nothing.
    const int renders = *render.calls;
    // A document with nothing left to do ends in skipped, not in a second finished, so that is the
    // signal to wait for.
    QSignalSpy skipped(&service, &OcrService::skipped);
    service.start(scan, QStringLiteral("exhibits/scan.pdf"));
    WAIT_TRUE_WITHIN(skipped.count() == 1, 10000);
    EXPECT_EQ(*render.calls, renders);
    EXPECT_TRUE(service.index_for(QStringLiteral("exhibits/scan.pdf"))->complete());
}

// A document that already has text is settled by detection alone. The verdict is stored as one row
// with page_index -1, which no real page can have, so it can't be mistaken for a page's result.
TEST(OcrService, ABornDigitalDocumentGetsOneVerdictRowAndIsNeverRendered)
{
    CaseOnDisk c;
    const QString text = test_files::write_text_pdf(c.folder() + QStringLiteral("/Exhibits/brief.pdf"), 3);
    CountingRender render;
    OcrService service;
    service.initialize(render.function(), &c.db(), std::make_shared<FakeRecognizer>());
    QSignalSpy skipped(&service, &OcrService::skipped);
    QSignalSpy started(&service, &OcrService::started);
    service.start(text, QStringLiteral("exhibits/brief.pdf"));
    // The first verdict needs the file to be examined and arrives later, so it has to be waited
    // for. The second start below is checked with no wait at all.
    WAIT_TRUE_WITHIN(skipped.count() == 1, 10000);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(*render.calls, 0);
    const QList<QVariantMap> stored = rows(c, QStringLiteral("exhibits/brief.pdf"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value("page_index").toInt(), -1);
    EXPECT_EQ(stored[0].value("status").toString(), QStringLiteral("not_needed"));
    // The stored verdict answers the next start at once, inside the call.
    service.start(text, QStringLiteral("exhibits/brief.pdf"));
    EXPECT_EQ(skipped.count(), 2);
}

// With the null engine a scan ends in skipped although it does need recognition. No row may be
// left behind: a stored verdict could keep a real engine from reading the document later.
TEST(OcrService, TheNullRecogniserStopsAfterDetectionAndStoresNothing)
{
    CaseOnDisk c;
    QList<QList<test_files::ScanWord>> pages = two_scanned_pages();
    const QString scan = test_files::write_scan_pdf(c.folder() + QStringLiteral("/Exhibits/scan.pdf"), pages);
    CountingRender render;
    OcrService service;
    // The value is given with spaces and in capitals to show that both are ignored when the engine
    // is chosen.
    service.initialize(render.function(), &c.db(), ocr_engine_catalogue::choose({}, QStringLiteral(" NONE ")));
    QSignalSpy skipped(&service, &OcrService::skipped);
    service.start(scan, QStringLiteral("k"));
    WAIT_TRUE_WITHIN(skipped.count() == 1, 10000);
    EXPECT_EQ(*render.calls, 0) << "nothing is rasterised";
    EXPECT_TRUE(rows(c, QStringLiteral("k")).isEmpty());
}

// Of 25 pages, 13 are recognised and the one at index 13 is held in the engine when the cancel
// comes. Ten rows are already written as a batch and three are pending. The cancel must save those
// three, and the resume must render indexes 13 to 24 and nothing else.
TEST(OcrService, CancelStopsTheRunningPageKeepsRecognisedPagesAndAResumeStartsWhereItStopped)
{
    CaseOnDisk c;
    QList<QList<test_files::ScanWord>> pages;
    // Each page gets its own word, "p0" to "p24", so no two pages have the same text.
    for (int i = 0; i < 25; ++i)
        pages.append({test_files::ScanWord{QStringLiteral("p%1").arg(i), {72, 100}}});
    const QString scan = test_files::write_scan_pdf(c.folder() + QStringLiteral("/Exhibits/long.pdf"), pages);
    CountingRender render;
    // The second argument is the index of the first call that blocks: calls 0 to 12 return, and
    // call 13, the fourteenth, waits.
    auto engine = std::make_shared<FakeRecognizer>(QStringLiteral("fake-1"), 13);
    OcrService service;
    service.initialize(render.function(), &c.db(), engine);
    QSignalSpy progressed(&service, &OcrService::progressed);
    QSignalSpy finished(&service, &OcrService::finished);
    service.start(scan, QStringLiteral("long"));
    // Both conditions are needed. Thirteen progress signals show that the earlier pages are done,
    // and the fourteenth call shows that the next page is inside the engine, so the cancel hits a
    // page being read and not a gap between two pages.
    WAIT_TRUE_WITHIN(progressed.count() == 13 && engine->calls == 14, 30000);
    EXPECT_EQ(rows(c, QStringLiteral("long")).size(), 10) << "the first batch of ten is written";
    service.cancel();
    WAIT_TRUE(engine->saw_cancel); // the running page stops at the engine's next check
    EXPECT_EQ(rows(c, QStringLiteral("long")).size(), 13) << "the cancel writes the three pending pages";
    EXPECT_FALSE(service.active_key());
    // The pages read so far stay searchable after a cancel. The index exists but says it is not
    // complete.
    const auto partial = service.index_for(QStringLiteral("long"));
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->complete());
    QTest::qWait(50); // nothing may arrive for the abandoned page
    EXPECT_EQ(finished.count(), 0);

    // The record of rendered pages is emptied so that it lists the resumed run alone.
    render.pages->clear();
    // With -1 no call blocks any more, so the same engine can finish the document. Its identity
    // has to stay "fake-1", or the stored pages would not count as done.
    engine->block_from = -1;
    // Cleared so that first() below is the first signal of the resume and not that of the
    // cancelled run.
    progressed.clear();
    service.start(scan, QStringLiteral("long"));
    WAIT_TRUE_WITHIN(finished.count() == 1, 30000);
    QList<int> rest;
    for (int i = 13; i < 25; ++i)
        rest.append(i);
    EXPECT_EQ(*render.pages, rest) << "only the pages not done are rendered";
    // Progress goes on from the pages already stored: the first signal after the resume stands for
    // 14 of 25 pages, not for 1 of the 12 that are left.
    EXPECT_EQ(progressed.first().at(1).toInt(), ocr::percent_complete(14, 25));
    EXPECT_EQ(rows(c, QStringLiteral("long")).size(), 25);
    EXPECT_TRUE(service.index_for(QStringLiteral("long"))->complete());

    // Another engine takes none of these pages as done.
    auto other = std::make_shared<FakeRecognizer>(QStringLiteral("fake-2"));
    // Only the engine is new here. Stored pages belong to the engine that read them, so under
    // "fake-2" all 25 are read again.
    service.initialize({}, nullptr, other);
    service.start(scan, QStringLiteral("long"));
    // The count is 2 because the spy still holds the finished signal of the resumed run.
    WAIT_TRUE_WITHIN(finished.count() == 2, 90000);
    EXPECT_EQ(other->calls, 25);
}

// A cancel runs during a case switch on the window's thread: it never waits
// for the page being read, even when the engine does not stop for it, and
// what that page finds later is dropped.
TEST(OcrService, ACancelNeverWaitsForThePageBeingRead)
{
    CaseOnDisk c;
    QList<QList<test_files::ScanWord>> pages = two_scanned_pages();
    const QString scan = test_files::write_scan_pdf(c.folder() + QStringLiteral("/Exhibits/scan.pdf"), pages);
    CountingRender render;
    // Blocking from index 0 holds the very first page, so no page is complete when the cancel
    // comes.
    auto engine = std::make_shared<FakeRecognizer>(QStringLiteral("fake-1"), 0);
    // A deaf engine does not react to the cancel flag. The page goes on until release is set,
    // which makes any waiting inside cancel show up in the clock.
    engine->deaf = true;
    OcrService service;
    service.initialize(render.function(), &c.db(), engine);
    QSignalSpy finished(&service, &OcrService::finished);
    QSignalSpy progressed(&service, &OcrService::progressed);
    service.start(scan, QStringLiteral("k"));
    WAIT_TRUE_WITHIN(engine->running, 30000);
    QElapsedTimer clock;
    clock.start();
    service.cancel();
    // The bound is a third of WAIT_MS, so a cancel that waited out that whole time would fail
    // clearly, while a slow machine still has some room.
    EXPECT_LT(clock.elapsed(), OcrService::WAIT_MS / 3) << "the cancel waited for the engine";
    EXPECT_TRUE(engine->running) << "the page is still being read";
    EXPECT_FALSE(service.active_key());
    // The page is let go only now, after the cancel, so that its result comes late and has to be
    // dropped: no signal and no row.
    engine->release = true;
    WAIT_TRUE(!engine->running);
    QTest::qWait(50); // nothing may arrive for the abandoned page
    EXPECT_EQ(progressed.count(), 0);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(rows(c, QStringLiteral("k")).isEmpty());
}

// The renderer gives a null image for both pages. The run still has to end in finished, with false
// as its second argument, so that a listener is not left waiting.
TEST(OcrService, EveryPageFailingIsReportedAsAFailure)
{
    CaseOnDisk c;
    QList<QList<test_files::ScanWord>> pages = two_scanned_pages();
    const QString scan = test_files::write_scan_pdf(c.folder() + QStringLiteral("/Exhibits/scan.pdf"), pages);
    OcrService service;
    service.initialize([](const QString&, int, double) { return QImage(); }, &c.db(),
                       std::make_shared<FakeRecognizer>());
    QSignalSpy finished(&service, &OcrService::finished);
    service.start(scan, QStringLiteral("k"));
    WAIT_TRUE_WITHIN(finished.count() == 1, 10000);
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    // Rows that were stored must say "failed". How many there are is left open.
    for (const QVariantMap& row : rows(c, QStringLiteral("k")))
        EXPECT_EQ(row.value("status").toString(), QStringLiteral("failed"));
}

// The junk file begins like a PDF but has no body, and the second path does not exist. Both must
// end in skipped at most, without a stored verdict, so that a file repaired later is looked at
// again.
TEST(OcrService, BadFilesAreSkippedAndAShutDownServiceDoesNothing)
{
    CaseOnDisk c;
    QFile junk(c.folder() + QStringLiteral("/Exhibits/junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("%PDF-1.4 truncated");
    junk.close();
    OcrService service;
    service.initialize(CountingRender().function(), &c.db(), std::make_shared<FakeRecognizer>());
    QSignalSpy skipped(&service, &OcrService::skipped);
    // The path also serves as the key. The second start comes right after the first, with no wait
    // between them, and takes its place.
    for (const QString& path : {junk.fileName(), c.folder() + QStringLiteral("/missing.pdf")})
        service.start(path, path);
    WAIT_TRUE_WITHIN(skipped.count() == 1, 10000); // the first start was cancelled by the second
    EXPECT_TRUE(rows(c, junk.fileName()).isEmpty()) << "a file that cannot be opened gets no verdict";
    service.shutdown();
    // A fresh spy is used because the first already holds a signal from before the shutdown.
    QSignalSpy any(&service, &OcrService::skipped);
    service.start(junk.fileName(), QStringLiteral("again"));
    QTest::qWait(50); // shows that nothing happens
    EXPECT_EQ(any.count(), 0);
}

// The raster must shrink to fit the cap, and the engine must be told the lower resolution that
// results. Given a fixed 300 instead, it would place words wrongly, since pixels become points
// through that figure.
TEST(OcrService, AGiantPageIsRasterisedWithinThePixelCapAndTheEngineIsToldItsResolution)
{
    CaseOnDisk c;
    // A 5000-point square page would be 434 million pixels at 300 dpi.
    const QString giant = test_files::write_pdf(c.folder() + QStringLiteral("/Exhibits/plan.pdf"),
                                                {QSizeF(5000, 5000)});
    CountingRender render;
    // Notes the resolution it is given and otherwise works like the fake engine. The value is
    // atomic because recognition may run on another thread than the one that reads it here.
    struct DpiProbe : FakeRecognizer
    {
        std::atomic<double> dpi{0};
        ocr::Words recognize_image(const QImage& image, double at, const std::atomic<bool>& cancel) override
        {
            dpi = at;
            return FakeRecognizer::recognize_image(image, at, cancel);
        }
    };
    auto engine = std::make_shared<DpiProbe>();
    OcrService service;
    service.initialize(render.function(), &c.db(), engine);
    QSignalSpy finished(&service, &OcrService::finished);
    service.start(giant, QStringLiteral("plan"));
    WAIT_TRUE_WITHIN(finished.count() == 1, 30000);
    // One page must be rendered exactly once; a trial render at full size would already break the
    // cap.
    ASSERT_EQ(render.sizes->size(), 1);
    const QSize raster = render.sizes->first();
    EXPECT_LE(qint64(raster.width()) * raster.height(), OcrService::MAX_OCR_PIXELS);
    // The lower bound keeps the page from being shrunk far more than needed, which would satisfy
    // the cap but make small type unreadable.
    EXPECT_GT(qint64(raster.width()) * raster.height(), OcrService::MAX_OCR_PIXELS / 2);
    // The page is 5000 points wide and a point is 1/72 inch, so a raster 6000 pixels wide, for
    // example, would have 6000 * 72 / 5000 = 86.4 dpi.
    EXPECT_NEAR(engine->dpi.load(), raster.width() * 72.0 / 5000.0, 1e-6) << "the resolution the pixels have";
    EXPECT_LT(engine->dpi.load(), 100.0);
}

TEST(OcrService, ASidewaysScanIsReadLikeTheTesseractCommandReadsItsRaster)
{
    // A scan turned a quarter by qpdf, either way, or upside down: its words
    // run down or up the page as shown, or stand on their heads. What the
    // tesseract command finds on pdftoppm's raster of the page is the
    // measure: the same words, at the same places. Its default segmentation
    // reads lines that run down the page; lines that run up it it reads only
    // when told to find the orientation, and an upside-down page of a few
    // words not at all (too few letters to tell which way is up): there the
    // measure is the upright page's reading, turned half round.
    ASSERT_FALSE(TesseractRecognizer::find_language_data(QStringLiteral("eng")).isEmpty()) << "tesseract-ocr-eng";
    using test_files::ScanWord;
    // Three lines of two words each, far enough apart for each word to have one clear place after
    // the turn.
    QList<QList<ScanWord>> pages{
        {ScanWord{QStringLiteral("Objection"), {72, 144}}, ScanWord{QStringLiteral("sustained"), {260, 144}},
         ScanWord{QStringLiteral("witness"), {72, 216}}, ScanWord{QStringLiteral("answers"), {260, 216}},
         ScanWord{QStringLiteral("Exhibit"), {72, 288}}, ScanWord{QStringLiteral("admitted"), {260, 288}}}};
    // One turn of the page and the way its expected words are obtained: command_options go to the
    // tesseract command, and measured_upright has the command read the unturned page instead.
    struct Case
    {
        int degrees;
        QStringList command_options;
        bool measured_upright = false;
    };
    const Case cases[] = {{90, {}}, {270, {QStringLiteral("--psm"), QStringLiteral("1")}}, {180, {}, true}};
    for (const Case& turn : cases) {
        SCOPED_TRACE(turn.degrees);
        CaseOnDisk c;
        const QString upright = test_files::write_scan_pdf(c.folder() + QStringLiteral("/Exhibits/upright.pdf"), pages);
        const QString scan = c.folder() + QStringLiteral("/Exhibits/sideways.pdf");
        // The turn is added to the page's own rotation and applies to page 1, the only one.
        ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"),
                                    {QStringLiteral("--rotate=+%1:1").arg(turn.degrees), upright, scan}),
                  0);

        QTemporaryDir work;
        QList<turned_pages::Word> expected = turned_pages::recognised_words(
            turn.measured_upright ? upright : scan, work.filePath("page"), turn.command_options);
        // One of the six words may be missed by the command. Fewer than five would leave too
        // little to compare and could let the loop below pass on almost nothing.
        ASSERT_GE(expected.size(), 5) << "the command reads the page";
        if (turn.measured_upright) {
            const QSizeF page = test_files::LETTER_PT;
            // Half a turn maps x to width - x and y to height - y, so the old right and bottom
            // edges become the new left and top. On a page 612 points wide, a box from 72 to 140
            // moves to 472 and keeps its width of 68.
            for (turned_pages::Word& word : expected)
                word.box = QRectF(page.width() - word.box.right(), page.height() - word.box.bottom(), word.box.width(),
                                  word.box.height());
        }

        CountingRender render;
        OcrService service;
        service.initialize(render.function(), &c.db(), std::make_shared<TesseractRecognizer>());
        QSignalSpy finished(&service, &OcrService::finished);
        service.start(scan, QStringLiteral("exhibits/sideways.pdf"));
        WAIT_TRUE_WITHIN(finished.count() == 1, 180000);
        const auto index = service.index_for(QStringLiteral("exhibits/sideways.pdf"));
        ASSERT_TRUE(index);
        // The command's reading is the list to match: each word it found must be in the index,
        // while further words in the index are not counted against it.
        for (const auto& [text, box] : expected) {
            const QList<ocr::PageHits> hits = index->find(text.toLower());
            ASSERT_EQ(hits.size(), 1) << qPrintable(text);
            ASSERT_FALSE(hits[0].rects.isEmpty()) << qPrintable(text);
            const QRectF found = hits[0].rects.first();
            for (const auto& [a, b] : {std::pair{found.left(), box.left()},
                                       {found.top(), box.top()},
                                       {found.right(), box.right()},
                                       {found.bottom(), box.bottom()}})
                EXPECT_NEAR(a, b, 4.0) << qPrintable(text); // two rasterisers, two engines
        }
    }
}

// The upright image is read first and its boxes are turned by calculation. The engine's boxes for
// the turned image must then agree with them, so no positions have to be written down by hand.
TEST(TesseractRecognizer, APageOfTypewriterLinesTurnedTheOtherWayIsReadWhereItsWordsStand)
{
    // Fourteen lines of monospaced type drawn by ImageMagick at 300 dpi and
    // turned a quarter the other way: read as if upright, this page's junk
    // scores about half confidence, as much as poorly scanned words do.
    ASSERT_FALSE(TesseractRecognizer::find_language_data(QStringLiteral("eng")).isEmpty()) << "tesseract-ocr-eng";
    QTemporaryDir work;
    const QString upright = work.filePath(QStringLiteral("upright.png"));
    const QString turned = work.filePath(QStringLiteral("turned.png"));
    // 2550 by 3300 pixels is a page of 8.5 by 11 inches at 300 dpi, the resolution passed to the
    // engine below.
    QStringList draw{QStringLiteral("-size"),
                     QStringLiteral("2550x3300"),
                     QStringLiteral("xc:white"),
                     QStringLiteral("-font"),
                     QStringLiteral("DejaVu-Sans-Mono"),
                     QStringLiteral("-pointsize"),
                     QStringLiteral("40"),
                     QStringLiteral("-fill"),
                     QStringLiteral("black")};
    for (int line = 1; line <= 14; ++line)
        draw << QStringLiteral("-annotate") << QStringLiteral("+200+%1").arg(300 + line * 160)
             << QStringLiteral("The deponent testified on March %1 that the contract was signed at noon").arg(line);
    draw << QStringLiteral("-colorspace") << QStringLiteral("Gray") << upright;
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"), draw), 0) << "ImageMagick";
    // ImageMagick turns clockwise, so 270 degrees is the same as a quarter turn counter-clockwise.
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"),
                                {upright, QStringLiteral("-rotate"), QStringLiteral("270"), turned}),
              0);

    TesseractRecognizer engine;
    std::atomic<bool> cancel{false};
    // "deponent" stands once in each line, so its boxes mark up to 14 known places. A line read as
    // junk loses its box and shows in the count.
    const auto deponents = [&](const QString& file) {
        QList<QRectF> boxes;
        for (const ocr::Word& word : engine.recognize_image(QImage(file), 300, cancel))
            if (word.text == QLatin1String("deponent"))
                boxes.append(word.rect());
        return boxes;
    };
    const QList<QRectF> standing = deponents(upright);
    // Two of the 14 lines may be misread on the upright page. The turned page then has to give the
    // same number, not just 12.
    ASSERT_GE(standing.size(), 12) << "the upright page reads";
    const QList<QRectF> found = deponents(turned);
    ASSERT_EQ(found.size(), standing.size()) << "the turned page reads as the upright one";
    // Turned a quarter counter-clockwise: the upright page's x runs up the
    // turned page from its foot, its y runs across from the left.
    const double width = 2550 * 72.0 / 300.0;
    QList<QRectF> expected;
    // A point (x, y) moves to (y, width - x), so the right edge becomes the top. With a width of
    // 612, a box with x from 100 to 150 and y from 110 to 120 becomes x from 110 to 120 and y from
    // 462 to 512.
    for (const QRectF& box : standing)
        expected.append(QRectF(QPointF(box.top(), width - box.right()), QPointF(box.bottom(), width - box.left())));
    // The two readings may list words in different orders, so both are sorted before they are
    // compared pair by pair. Lines of the upright page are columns here, and sorting by left edge
    // first puts them in line order.
    const auto by_place = [](const QRectF& a, const QRectF& b) {
        return std::pair{a.left(), a.top()} < std::pair{b.left(), b.top()};
    };
    std::sort(expected.begin(), expected.end(), by_place);
    QList<QRectF> sorted = found;
    std::sort(sorted.begin(), sorted.end(), by_place);
    for (qsizetype i = 0; i < sorted.size(); ++i)
        for (const auto& [a, b] : {std::pair{sorted[i].left(), expected[i].left()},
                                   {sorted[i].top(), expected[i].top()},
                                   {sorted[i].right(), expected[i].right()},
                                   {sorted[i].bottom(), expected[i].bottom()}})
            EXPECT_NEAR(a, b, 2.0) << i;
}

// Choosing never fails outward: an unknown name, an empty list, an engine that is not available
// and one whose creation throws all give an engine with the id "null". Callers can therefore use
// the result without a check, as the loop below does.
TEST(OcrEngineCatalogue, JunkOrForcedOffValuesGiveTheNullRecogniser)
{
    const QList<ocr_engine_catalogue::Candidate> none;
    const QList<ocr_engine_catalogue::Candidate> one{
        {QStringLiteral("fake-1"), [] { return true; }, [] { return std::make_shared<FakeRecognizer>(); }}};
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void and would not fit the candidate.
    const QList<ocr_engine_catalogue::Candidate> broken{
        {QStringLiteral("fake-1"), [] { return true; },
         []() -> std::shared_ptr<ocr::Recognizer> { throw std::runtime_error("no model"); }}};
    const QList<ocr_engine_catalogue::Candidate> absent{
        {QStringLiteral("fake-1"), [] { return false; }, [] { return std::make_shared<FakeRecognizer>(); }}};
    struct Case
    {
        const QList<ocr_engine_catalogue::Candidate>* list;
        QString value;
        QString engine;
    };
    // An empty value takes the available engine, and a name matches whatever its case, so "FAKE-1"
    // gives "fake-1".
    const Case cases[] = {
        {&one, QString(), QStringLiteral("fake-1")},
        {&one, QStringLiteral(" NONE "), QStringLiteral("null")},
        {&one, QStringLiteral("null"), QStringLiteral("null")},
        {&one, QStringLiteral("\x01junk'"), QStringLiteral("null")},
        {&one, QStringLiteral("FAKE-1"), QStringLiteral("fake-1")},
        {&none, QString(), QStringLiteral("null")},
        {&broken, QString(), QStringLiteral("null")},
        {&absent, QString(), QStringLiteral("null")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ocr_engine_catalogue::choose(*c.list, c.value)->engine_id(), c.engine) << qPrintable(c.value);
    // The whole list is compared, so another engine that becomes available here must be added to
    // this line.
    EXPECT_EQ(ocr_engine_catalogue::available_engines(), QStringList{QStringLiteral("tesseract-eng")});
}
