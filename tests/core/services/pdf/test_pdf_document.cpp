/*
 * Writes small PDFs into a temporary directory, opens them through open_pdf and checks what the
 * resulting PdfDocument answers: page sizes, rendered pixels, annotations, search hits. Expected
 * values are worked out in points, and most renders use 72 dpi, where one point is one pixel, so
 * page coordinates can be read straight from the image. Other cases cover headers that start late,
 * files that cannot be opened and documents that have been closed. The Paper test needs no PDF: it
 * runs paper::lay_on_white over a synthetic image.
 */
#include "core/services/pdf/paper.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_objects.h"
#include "core/storage/exhibit_store.h"

#include "log_capture.h"
#include "pdf_test_files.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

using namespace pdf_test_files;

namespace {

// Every test gets its own directory, deleted with its contents when the fixture is destroyed, so
// equal file names in two tests cannot meet.
class PdfDocumentTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PdfDocumentTest, RenderSizeFollowsPointsAndDpi)
{
    const QString file = write_pdf(path("sizes.pdf"), {Page{{612, 792}, {"a"}}, Page{{595, 842}, {"b"}}});
    auto doc = open_pdf(file);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->page_count(), 2);
    EXPECT_EQ(doc->page_point_size(0), QSizeF(612, 792));
    struct Case
    {
        int page;
        double dpi;
        QSize expected;
    };
    // A side in pixels is points * dpi / 72, rounded to nearest. For page 1 at 50 dpi, 595 * 50 /
    // 72 = 413.2 gives 413, while 842 * 50 / 72 = 584.7 gives 585, which truncation would miss. At
    // 0.05 dpi, 612 becomes 0.425, and the lower limit of one pixel applies.
    const Case cases[] = {
        {0, 144, {1224, 1584}},
        {1, 50, {413, 585}},
        {0, 72, {612, 792}},
        {0, 0.05, {1, 1}}, // rounds to zero: still one pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc->render_page_qimage(c.page, c.dpi).size(), c.expected) << c.dpi;
    const QImage decoded = QImage::fromData(doc->render_page_png(1, 50), "PNG");
    EXPECT_EQ(decoded.size(), QSize(413, 585));
    // Pages count from zero, so in a two-page file 2 is the first index past the end. A bad index
    // yields a null image, null bytes or an empty size instead of an error.
    for (int bad : {-1, 2})
        EXPECT_TRUE(doc->render_page_qimage(bad, 144).isNull()) << bad;
    EXPECT_TRUE(doc->render_page_png(2, 144).isNull());
    EXPECT_TRUE(doc->page_point_size(5).isEmpty());
}

TEST_F(PdfDocumentTest, EmbeddedAnnotationsDrawOnlyWhenAsked)
{
    const QString file = write_pages(path("annot.pdf"), 2);
    // PDF user space: 100..200 across, 600..700 up; in the image at 72 dpi the
    // square's centre is at (150, 792 - 650).
    ASSERT_TRUE(add_square_annotation(file, 1, QRectF(QPointF(100, 600), QPointF(200, 700))));
    auto doc = open_pdf(file);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->has_annotations(0));
    EXPECT_TRUE(doc->has_annotations(1));
    EXPECT_FALSE(doc->has_annotations(2));
    // The same pixel is read with and without annotations. The red test uses loose bounds, so the
    // exact shade of the square does not matter, but the hidden case must be pure white.
    const QColor with = doc->render_page_qimage(1, 72, true).pixelColor(150, 142);
    const QColor without = doc->render_page_qimage(1, 72, false).pixelColor(150, 142);
    EXPECT_GT(with.red(), 200);
    EXPECT_LT(with.green(), 60);
    EXPECT_EQ(without, QColor(Qt::white));
}

TEST_F(PdfDocumentTest, PageIsOpaqueWithInkBlendedOnWhitePaper)
{
    const QString file = path("ink.pdf");
    {
        // The inner scope matters: the painter is destroyed first and ends the drawing, then the
        // writer goes, so the PDF is complete on disk before it is opened below.
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // 72 units per inch make one painter unit one point, which is also one pixel in the 72 dpi
        // render.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRectF(100, 100, 100, 100), Qt::black);
        painter.fillRect(QRectF(300, 100, 100, 100), QColor(0, 0, 255));
        painter.setOpacity(0.5);
        painter.fillRect(QRectF(100, 300, 100, 100), Qt::red);
        painter.setOpacity(0.25);
        painter.fillRect(QRectF(300, 300, 100, 100), Qt::black);
    }
    auto doc = open_pdf(file);
    ASSERT_TRUE(doc);
    const QImage image = doc->render_page_qimage(0, 72);
    ASSERT_EQ(image.size(), QSize(612, 792));
    EXPECT_FALSE(image.hasAlphaChannel());
    struct Case
    {
        QPoint at;
        QColor expected;
    };
    // Each ink sample lies in the middle of a 100-unit square, about 50 pixels from its edges, so
    // a small shift from the page margins cannot move it off the ink. Blending is ink * opacity +
    // 255 * (1 - opacity): half red keeps red at 255 and gives 127.5 for green and blue, and
    // quarter black gives 255 * 0.75 = 191.25.
    const Case cases[] = {
        {{20, 20}, QColor(255, 255, 255)}, // bare paper
        {{150, 150}, QColor(0, 0, 0)}, // solid ink
        {{350, 150}, QColor(0, 0, 255)},     {{150, 350}, QColor(255, 128, 128)}, // half red over white
        {{350, 350}, QColor(191, 191, 191)}, // a quarter black over white
    };
    for (const Case& c : cases) {
        const QColor got = image.pixelColor(c.at);
        EXPECT_EQ(got.alpha(), 255) << c.at.x() << "," << c.at.y();
        // The tolerance of 3 absorbs rounding of the opacity and of the 8-bit channels.
        EXPECT_NEAR(got.red(), c.expected.red(), 3) << c.at.x() << "," << c.at.y();
        EXPECT_NEAR(got.green(), c.expected.green(), 3) << c.at.x() << "," << c.at.y();
        EXPECT_NEAR(got.blue(), c.expected.blue(), 3) << c.at.x() << "," << c.at.y();
    }
    // The PNG form carries the same opaque page.
    const QImage decoded = QImage::fromData(doc->render_page_png(0, 72), "PNG");
    // PNG is lossless, so here the two forms must match exactly, with no tolerance.
    EXPECT_EQ(decoded.pixelColor(150, 350).rgb(), image.pixelColor(150, 350).rgb());
}

TEST(Paper, EveryInkAtEveryCoverageLaysOverWhiteExactlyAndInPlace)
{
    // Every channel value under every alpha, as Qt Pdf hands them over
    // (unpremultiplied ARGB32); rows one pixel longer than a multiple of four
    // pixels, so the end of a line is laid as its middle is.
    QImage image(257, 256, QImage::Format_ARGB32);
    // The row sets the ink and the column sets the alpha. Red rises while green falls, and since 7
    // shares no factor with 256, blue also takes each value once over the rows. Column 256 wraps
    // to alpha 0.
    for (int c = 0; c < 256; ++c) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(c));
        for (int a = 0; a < 257; ++a)
            line[a] = qRgba(c, 255 - c, (c * 7) % 256, a % 256);
    }
    // constBits does not detach the image, so the same address afterwards shows that the pixels
    // were converted without a new buffer.
    const uchar* const drawn = image.constBits();
    paper::lay_on_white(image);
    EXPECT_EQ(image.constBits(), drawn) << "laid in the image it was given";
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // Rounds the ink's share, then adds the white that shows through. Ink 100 at alpha 128 gives
    // 50.2, rounded to 50, plus 127 of white, so 177.
    const auto over_white = [](int c, int a) { return int(std::lround(c * a / 255.0)) + 255 - a; };
    int wrong = 0;
    for (int c = 0; c < 256 && wrong < 5; ++c) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(c));
        for (int x = 0; x < 257; ++x) {
            const int a = x % 256;
            // qRgb sets the top byte to 255, so comparing whole words also requires that byte to
            // be 255 in the converted image.
            const QRgb expected = qRgb(over_white(c, a), over_white(255 - c, a), over_white((c * 7) % 256, a));
            // At most five mismatches are printed: this condition limits the output within a row,
            // and the outer loop stops once five are counted.
            if (line[x] != expected && ++wrong <= 5)
                ADD_FAILURE() << "ink " << c << " at alpha " << a << ": " << std::hex << line[x] << " not " << expected
                              << std::dec;
        }
    }
}

TEST_F(PdfDocumentTest, SearchReturnsPointRectsWithoutRunningTheEventLoop)
{
    const QString file = write_pages(path("search.pdf"), 4, {1, 3});
    auto doc = open_pdf(file);
    ASSERT_TRUE(doc);

    // Two kinds of pending work are queued, a zero timer and a posted call. Either one sets the
    // flag if the search lets events run.
    bool queued_ran = false;
    QTimer::singleShot(0, [&] { queued_ran = true; });
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { queued_ran = true; }, Qt::QueuedConnection);
    const QList<SearchHit> hits = doc->search(QStringLiteral("needle"));
    // Pending events would have run had the search processed events.
    EXPECT_FALSE(queued_ran);

    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].page, 1);
    EXPECT_EQ(hits[1].page, 3);
    // Qt Pdf may report a run as several rectangles; together they cover the word.
    ASSERT_FALSE(hits[0].rects.isEmpty());
    QRectF r;
    for (const QRectF& part : hits[0].rects)
        r = r.united(part);
    // "needle" is drawn on the second line: baseline y = 124 at x = 72.
    EXPECT_NEAR(r.left(), 72, 3);
    // Rectangles are in points with y growing downwards from the top of the page, so the word's
    // top lies above its baseline at a smaller y.
    EXPECT_LT(r.top(), 124);
    EXPECT_GT(r.bottom(), 118);
    EXPECT_LT(r.bottom(), 130);
    EXPECT_GT(r.width(), 20);

    // The second argument restricts the search to that one page and is not a starting point: 0
    // finds nothing although pages 1 and 3 hold the word. Page 4 is past the end, and an empty
    // query matches nothing.
    EXPECT_EQ(doc->search(QStringLiteral("needle"), 3).size(), 1);
    EXPECT_TRUE(doc->search(QStringLiteral("needle"), 0).isEmpty());
    EXPECT_TRUE(doc->search(QStringLiteral("needle"), 4).isEmpty());
    EXPECT_TRUE(doc->search(QString()).isEmpty());
    EXPECT_EQ(doc->search(QStringLiteral("Page")).size(), 4);

    // Running the events now proves that the flag could have been set, so the earlier check was
    // not empty. The lambdas refer to a local variable, so they have to run before the test
    // returns.
    QCoreApplication::processEvents();
    EXPECT_TRUE(queued_ran);
}

TEST_F(PdfDocumentTest, LateHeaderOpensWhereQtPdfAcceptsIt)
{
    QFile good(write_pages(path("plain.pdf"), 2));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QFile late(path("late.pdf"));
    ASSERT_TRUE(late.open(QIODevice::WriteOnly));
    // The padding moves the document by 301 bytes without rewriting the offsets stored in it, so a
    // reader must allow for where the header really starts.
    late.write(QByteArray(300, ' ') + "\n" + bytes);
    late.close();
    auto doc = open_pdf(late.fileName());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->page_count(), 2);
    EXPECT_FALSE(doc->render_page_qimage(0, 72).isNull());
}

TEST_F(PdfDocumentTest, TheViewerTheCasesPageCountAndTheStructureReaderAgreeOnEveryHead)
{
    QFile good(write_pages(path("two.pdf"), 2, {0}));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    struct Case
    {
        const char* name;
        QByteArray head; // what stands before the document's bytes
        bool document;
        int pages; // 0: refused by all three
    };
    // The limit lies between the last two document cases: a header starting at byte 1024 is
    // accepted, one at 1100 is refused by all three readers. The names also serve as file names,
    // so they must stay unique and valid as such.
    const Case cases[] = {
        {"plain", {}, true, 2},
        {"three bytes", "abc", true, 2},
        {"a mail gateway's line", "X-Scanned: clean\r\n", true, 2},
        {"header at 1024", QByteArray(1024, 'x'), true, 2},
        {"header past the first kilobyte", QByteArray(1100, 'x'), true, 0},
        {"no header at all", "just text, not a document", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path(QString::fromLatin1(c.name) + ".pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.document ? c.head + bytes : c.head);
        file.close();
        const std::shared_ptr<PdfDocument> doc = open_pdf(file.fileName());
        // A null document counts as zero pages, which lets refusal be compared as a number with
        // the other two readers.
        EXPECT_EQ(doc ? doc->page_count() : 0, c.pages) << "the viewer";
        EXPECT_EQ(ExhibitStore::read_pdf_structure(file.fileName()).page_count, c.pages) << "the case's record";
        EXPECT_EQ(pdf_objects::read_structure(file.fileName()).page_count(), c.pages) << "the structure reader";
        if (!doc)
            continue;
        // A correct page count does not prove that the contents are reachable, so the second page
        // is rendered and the word written on the first is searched for.
        EXPECT_FALSE(doc->render_page_qimage(1, 72).isNull());
        EXPECT_EQ(doc->search(QStringLiteral("needle")).size(), 1);
    }
}

TEST_F(PdfDocumentTest, BadFilesGiveNullAndLogNoNames)
{
    // The capture has to exist before the first open, or the messages under test would be missed.
    LogCapture log;
    const QString secret = path("Smith v Jones matter/exhibits");
    QDir().mkpath(secret);
    QFile text(secret + "/broken.pdf");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a pdf at all");
    text.close();
    // Four ways to fail: wrong content, a missing file, an empty path and a directory. Each must
    // return null.
    EXPECT_FALSE(open_pdf(text.fileName()));
    EXPECT_FALSE(open_pdf(path("missing.pdf")));
    EXPECT_FALSE(open_pdf(QString()));
    EXPECT_FALSE(open_pdf(m_dir.path()));
    const QByteArray all = log.joined();
    // The log keeps the extension but replaces the base name, so a reader still sees what kind of
    // file failed. Folder names must not appear either.
    EXPECT_TRUE(all.contains("<name>.pdf")) << all.constData();
    EXPECT_FALSE(all.contains("broken")) << all.constData();
    EXPECT_FALSE(all.contains("Smith v Jones")) << all.constData();
    EXPECT_FALSE(all.contains(m_dir.path().toUtf8())) << all.constData();
}

TEST_F(PdfDocumentTest, ClosedDocumentAnswersAsEmpty)
{
    auto doc = open_pdf(write_pages(path("close.pdf"), 1, {0}));
    ASSERT_TRUE(doc);
    doc->close();
    // Closing twice must be harmless. The object stays alive through the pointer held here, and
    // every later question gets the answer of an empty document.
    doc->close();
    EXPECT_TRUE(doc->is_closed());
    EXPECT_EQ(doc->page_count(), 0);
    EXPECT_TRUE(doc->render_page_qimage(0, 72).isNull());
    EXPECT_TRUE(doc->search("needle").isEmpty());
    EXPECT_FALSE(doc->has_annotations(0));
}
