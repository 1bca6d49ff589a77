/*
 * Writes highlights and text boxes into PDFs, then inspects the result in three ways: through the
 * PDF objects, by reading the annotations back, and by rendering the copy and looking at its
 * pixels. Rectangles go in as the page is shown, with the origin at the top left, and have to be
 * mapped through crop box and rotation into PDF space and back. The pixel tests write real files
 * because a separate renderer has to open them. The last tests cover refused input and the mapping
 * of a dropped callout.
 */
#include "core/engines/pdf/annotation_writer.h"
#include "core/engines/pdf/callout_drop.h"

#include "turned_pages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

using namespace annotation_writer;

namespace {

// A minimal PDF of `pages` pages, each with the given crop box (qpdf mends
// the missing cross-reference table).
QByteArray tiny_pdf(int pages, const QString& crop = QStringLiteral("0 0 612 792"))
{
    // Objects 1 and 2 are the catalog and the page tree, so page i is object 3 + i; both strings
    // must use the same numbering. The media box differs from the crop box, so measuring from the
    // wrong one shifts the results.
    QByteArray kids;
    QByteArray objects;
    for (int i = 0; i < pages; ++i) {
        kids += QByteArray::number(3 + i) + " 0 R ";
        objects += QByteArray::number(3 + i) +
            " 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 700 900] /CropBox [" + crop.toLatin1() +
            "] >> endobj\n";
    }
    return "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [" + kids +
        "] /Count " + QByteArray::number(pages) + " >> endobj\n" + objects + "trailer << /Root 1 0 R >>\n%%EOF\n";
}

// Color, opacity and font size keep their defaults unless a test sets them afterwards.
AnnotSpec spec(const char* kind, QRectF rect, const QString& text = {})
{
    AnnotSpec s;
    s.kind = QString::fromLatin1(kind);
    s.pt_rect = rect;
    s.text = text;
    return s;
}

// Reads integers and reals alike, so the comparison does not depend on how a number was written.
std::vector<double> numbers(QPDFObjectHandle array)
{
    std::vector<double> out;
    for (int i = 0; i < array.getArrayNItems(); ++i)
        out.push_back(array.getArrayItem(i).getNumericValue());
    return out;
}

} // namespace

TEST(AnnotationWriter, RectanglesFlipIntoPdfSpaceOnTheCropBox)
{
    struct Case
    {
        QRectF crop, spec;
        std::array<double, 4> rect;
    };
    // PDF counts y upward from the bottom. For the first case y runs from 792 - 92 = 700 to 792 -
    // 72 = 720; a crop box starting at 10, 20 then adds 10 to x and 20 to y.
    const Case cases[] = {
        {{0, 0, 612, 792}, {72, 72, 100, 20}, {72, 700, 172, 720}},
        {{10, 20, 612, 792}, {72, 72, 100, 20}, {82, 720, 182, 740}},
        {{0, 0, 612, 792}, {0, 0, 612, 792}, {0, 0, 612, 792}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flip_rect(c.spec, c.crop), c.rect);
    // The corner order is top left, top right, bottom left, bottom right, not a walk around the
    // box.
    EXPECT_EQ(quad_points({72, 700, 172, 720}), (std::array<double, 8>{72, 720, 172, 720, 72, 700, 172, 700}));
    // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex.
    EXPECT_EQ(hex_color({1.0, 0.5, 0.0}), QStringLiteral("ff8000"));
    EXPECT_EQ(hex_color({0.5 / 255 * 3, 0, 1}), QStringLiteral("0200ff")); // 1.5 -> 2
    // Numbers lose trailing zeros and stop at six decimals, which keeps exponents and needless
    // digits out of the content stream.
    EXPECT_EQ(number(12.0), QByteArray("12"));
    EXPECT_EQ(number(0.5), QByteArray("0.5"));
    EXPECT_EQ(number(1.0 / 3), QByteArray("0.333333"));
}

TEST(AnnotationWriter, FreeTextLinesAreEscapedAndPlacedByBaseline)
{
    // Starts at -1 so that the 0 expected below proves the call wrote to it.
    int unshown = -1;
    // Each line becomes its own text object with an absolute position, measured up from the bottom
    // of the box 40 high: the baselines are 27 and 13. Parentheses and backslashes are escaped
    // because they delimit or escape PDF strings.
    const QByteArray content = freetext_content(QStringLiteral("(a)\nb\\c"), 12, {0, 0, 0}, 40, &unshown);
    EXPECT_EQ(
        content,
        QByteArray("BT /F1 12 Tf 0 0 0 rg 2 27 Td (\\(a\\)) Tj ET BT /F1 12 Tf 0 0 0 rg 2 13 Td (b\\\\c) Tj ET "));
    EXPECT_EQ(unshown, 0);
    // WinAnsi shows é and curly quotes; a control character and other scripts cannot be shown.
    freetext_content(QStringLiteral("café “x”"), 12, {0, 0, 0}, 40, &unshown);
    EXPECT_EQ(unshown, 0);
    // Both characters are counted and each is drawn as a question mark, so the text keeps its
    // length.
    const QByteArray other = freetext_content(QStringLiteral("Ж\x01"), 12, {0, 0, 0}, 40, &unshown);
    EXPECT_EQ(unshown, 2);
    // The literal is split because two question marks followed by a closing parenthesis form a
    // trigraph, which older language modes replace with a bracket.
    EXPECT_TRUE(other.contains("(?"
                               "?)"));
    // é is byte 351 in octal under WinAnsi. The counter may be left out.
    EXPECT_TRUE(freetext_content(QStringLiteral("é"), 12, {0, 0, 0}, 40).contains("(\\351)"));
}

TEST(AnnotationWriter, WritesThreeKindsAndReadsThemBack)
{
    // The crop box is 612 by 792 but starts at 10, 20, so an ignored offset shows up in the
    // rectangles below.
    const QByteArray source = tiny_pdf(2, QStringLiteral("10 20 622 812"));
    PageSpecs specs;
    AnnotSpec text = spec(KIND_FREETEXT, {100, 300, 200, 40}, QStringLiteral("(a)\\b\ncafé “x”"));
    text.color = {0.0, 0.0, 1.0};
    AnnotSpec tinted = spec(KIND_HIGHLIGHT, {72, 72, 100, 20});
    tinted.opacity = 0.5;
    // Only the second page gets annotations; the first must come out without an annotation array.
    specs[1] = {tinted, spec(KIND_HIGHLIGHT, {72, 120, 50, 10}), text};
    const WriteResult result = write_annotations(source, specs);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.unshown_chars, 0);

    QPDF pdf;
    // The bytes are read in place, so result has to stay alive for as long as pdf is used.
    pdf.processMemoryFile("out", result.pdf.constData(), size_t(result.pdf.size()));
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(pages[0].getObjectHandle().getKey("/Annots").isArray());
    QPDFObjectHandle annots = pages[1].getObjectHandle().getKey("/Annots");
    ASSERT_EQ(annots.getArrayNItems(), 3);
    QPDFObjectHandle first = annots.getArrayItem(0);
    EXPECT_EQ(first.getKey("/Subtype").getName(), "/Highlight");
    // 72 + 10 = 82 from the left, and 20 + 792 - 92 = 720 from the bottom.
    EXPECT_EQ(numbers(first.getKey("/Rect")), (std::vector<double>{82, 720, 182, 740}));
    EXPECT_EQ(numbers(first.getKey("/QuadPoints")), (std::vector<double>{82, 740, 182, 740, 82, 720, 182, 720}));
    EXPECT_DOUBLE_EQ(first.getKey("/CA").getNumericValue(), 0.5);
    EXPECT_TRUE(first.getKey("/AP").getKey("/N").isStream());
    QPDFObjectHandle free = annots.getArrayItem(2);
    EXPECT_EQ(free.getKey("/Subtype").getName(), "/FreeText");
    EXPECT_EQ(QString::fromStdString(free.getKey("/Contents").getUTF8Value()), QStringLiteral("(a)\\b\ncafé “x”"));
    // The size of 12 was not set here and is the default; the blue is the color set on the text
    // above.
    EXPECT_EQ(free.getKey("/DA").getStringValue(), "/F1 12 Tf 0 0 1 rg");
    QPDFObjectHandle appearance = free.getKey("/AP").getKey("/N");
    ASSERT_TRUE(appearance.isStream());
    EXPECT_EQ(appearance.getDict().getKey("/Resources").getKey("/Font").getKey("/F1").getKey("/Encoding").getName(),
              "/WinAnsiEncoding");
    // The stream is decoded before the search, as it may be compressed. An empty one gives an
    // empty string, and the checks below then print it.
    const std::string drawn = appearance.getStreamData(qpdf_dl_all)->getSize() > 0
        ? std::string(reinterpret_cast<const char*>(appearance.getStreamData(qpdf_dl_all)->getBuffer()),
                      appearance.getStreamData(qpdf_dl_all)->getSize())
        : std::string();
    // Each line of the text is drawn by a separate string, so the two are looked for one by one.
    EXPECT_NE(drawn.find("(\\(a\\)\\\\b)"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("(caf\\351 \\223x\\224)"), std::string::npos) << drawn;

    const PageSpecs back = read_annotations(result.pdf);
    // Pages without annotations do not appear in the map at all.
    ASSERT_EQ(back.keys(), QList<int>{1});
    ASSERT_EQ(back[1].size(), 3);
    // Exact equality holds here because the coordinates are whole numbers, which survive being
    // written as text.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back[1][i].pt_rect, specs[1][i].pt_rect) << i;
    EXPECT_EQ(back[1][2].text, text.text);
    // What was read is fed to the writer again on the untouched source, so the specs must be
    // complete enough to write from.
    EXPECT_EQ(read_annotations(write_annotations(source, back).pdf).value(1).size(), 3) << "a round trip keeps them";
}

TEST(AnnotationWriter, AHighlightLandsOnItsWordOnTurnedAndCroppedPages)
{
    // The highlight is placed on a word's box as the page shows it (pdftotext
    // on the crop box, turned); another reader then draws the copy and the
    // tint must cover that word and no other.
    QTemporaryDir dir;
    // Alpha and Charlie lie inside the crop box used below; Outside, at 20, 20, falls beyond it.
    const QList<turned_pages::Text> texts{{QStringLiteral("Alpha"), {72, 700}},
                                          {QStringLiteral("Charlie"), {300, 300}},
                                          {QStringLiteral("Outside"), {20, 20}}};
    struct Case
    {
        const char* name;
        QString crop;
        int turn;
    };
    // Each turn is combined with the full page and, apart from 180, with a crop whose corner is
    // not at the origin, since errors in the order of shifting and turning show only when both are
    // present.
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
        // Each case gets its own file names, with the spaces replaced, so that no case reads
        // another's output.
        const QString stem = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QString upright = turned_pages::write(stem + QStringLiteral("_upright.pdf"), texts, c.crop);
        const QString page = turned_pages::turn(upright, stem + QStringLiteral(".pdf"), c.turn);
        ASSERT_FALSE(page.isEmpty()) << c.name;
        const QList<turned_pages::Word> words = turned_pages::words(page);
        // Boxes are looked up on the turned page, so they are already in the orientation the
        // writer expects.
        const QRectF charlie = turned_pages::box_of(words, QStringLiteral("Charlie"));
        const QRectF alpha = turned_pages::box_of(words, QStringLiteral("Alpha"));
        ASSERT_FALSE(charlie.isEmpty()) << c.name;
        ASSERT_FALSE(alpha.isEmpty()) << c.name;

        QFile source(page);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        AnnotSpec red = spec(KIND_HIGHLIGHT, charlie);
        red.color = {1.0, 0.0, 0.0};
        const WriteResult result = write_annotations(source.readAll(), {{0, {red}}});
        const QString copy = stem + QStringLiteral("_annotated.pdf");
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(result.pdf);
        // Closing flushes the bytes to disk before another program opens the file.
        out.close();

        // At 72 dpi one pixel is one point, so word boxes and image sizes can be compared
        // directly.
        const int dpi = 72;
        const QImage drawn = turned_pages::render(copy, stem + QStringLiteral("_drawn"), dpi);
        ASSERT_FALSE(drawn.isNull()) << c.name;
        // The box is drawn in by one point on each side to leave blurred edges out, and the
        // letters themselves take up part of the area, hence a share well below 1.
        EXPECT_GT(turned_pages::share(drawn, charlie.adjusted(1, 1, -1, -1), dpi, turned_pages::reddish), 0.4)
            << c.name << ": the word is tinted";
        EXPECT_LT(turned_pages::share(drawn, alpha, dpi, turned_pages::reddish), 0.01) << c.name;
        // The share times the image area is the number of reddish pixels on the whole page.
        // Keeping it under 1.2 times the word's box catches a tint that is too large or repeated
        // elsewhere.
        EXPECT_LT(turned_pages::share(drawn, QRectF(0, 0, drawn.width(), drawn.height()), dpi, turned_pages::reddish) *
                      drawn.width() * drawn.height(),
                  1.2 * charlie.width() * charlie.height())
            << c.name << ": nothing else is";
        // Read back, the highlight stands where it was placed.
        const PageSpecs back = read_annotations(result.pdf);
        ASSERT_EQ(back.value(0).size(), 1) << c.name;
        const QRectF again = back[0][0].pt_rect;
        // Word boxes are fractional and the file holds rounded decimals, so the edges are compared
        // with a small tolerance.
        for (const auto& [a, b] : {std::pair{again.left(), charlie.left()},
                                   {again.top(), charlie.top()},
                                   {again.right(), charlie.right()},
                                   {again.bottom(), charlie.bottom()}})
            EXPECT_NEAR(a, b, 1e-3) << c.name;
    }
}

TEST(AnnotationWriter, FreeTextReadsUprightOnTurnedPages)
{
    // A text box's words are drawn from its top-left corner along its top
    // edge, as the page shows it; drawn back by another reader, the ink
    // starts there and runs across the box, however the page is turned.
    QTemporaryDir dir;
    const QString upright = turned_pages::write(dir.filePath("blank.pdf"), {});
    for (const int turn : {0, 90, 180, 270}) {
        const QString page = turned_pages::turn(upright, dir.filePath(QStringLiteral("t%1.pdf").arg(turn)), turn);
        QFile source(page);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QRectF box(100, 80, 300, 60);
        // A row of wide letters makes a line many times wider than high, which tells across from
        // along even in a plain pixel box.
        AnnotSpec note = spec(KIND_FREETEXT, box, QStringLiteral("WWWWWWWWWWWWWWWWWW"));
        note.fontsize = 20;
        note.color = {0.0, 0.0, 0.0};
        const QString copy = dir.filePath(QStringLiteral("c%1.pdf").arg(turn));
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(write_annotations(source.readAll(), {{0, {note}}}).pdf);
        // As above, the file must be closed before the renderer reads it.
        out.close();
        const QImage drawn = turned_pages::render(copy, dir.filePath(QStringLiteral("d%1").arg(turn)), 72);
        ASSERT_FALSE(drawn.isNull()) << turn;
        // Starts as a null rectangle and grows to the bounding box of the dark pixels; uniting a
        // null rectangle with a pixel gives just that pixel.
        QRect ink;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qGray(drawn.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty()) << turn;
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(QRectF(ink))) << turn << ": inside the box";
        // Text turned by 90 degrees would be taller than wide and fail here. Text turned by 180
        // passes this check and is caught by the left and top edges below.
        EXPECT_GT(ink.width(), 4 * ink.height()) << turn << ": a line across the box";
        EXPECT_LT(std::abs(ink.left() - box.left()), 6) << turn << ": from its left edge";
        EXPECT_LT(std::abs(ink.top() - box.top()), 8) << turn << ": along its top";
    }
}

TEST(AnnotationWriter, RefusesBadInputWithAClearMessage)
{
    // Returns the error text, or an empty string if nothing was thrown. Only the writer's own
    // error type is caught, so another exception fails the test.
    auto message = [](const QByteArray& pdf, const PageSpecs& specs) {
        try {
            write_annotations(pdf, specs);
        } catch (const WriteError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(message(tiny_pdf(3), {{3, {spec(KIND_HIGHLIGHT, {0, 0, 5, 5})}}}),
              QStringLiteral("page index 3 out of range (0..2)"));
    // The index is checked even though the page has no annotations to write.
    EXPECT_EQ(message(tiny_pdf(3), {{-1, {}}}), QStringLiteral("page index -1 out of range (0..2)"));
    EXPECT_EQ(message(tiny_pdf(1), {{0, {spec("circle", {0, 0, 5, 5})}}}),
              QStringLiteral("unknown annot kind: 'circle'"));
    // Only the start of the message is fixed; the rest may carry detail about the failure. With no
    // annotations to write, the source still has to be readable.
    EXPECT_TRUE(message("%PDF-1.4 truncated", {}).startsWith(QStringLiteral("the PDF could not be read")));
    EXPECT_TRUE(message("plain text", {}).startsWith(QStringLiteral("the PDF could not be read")));
}

TEST(CalloutDrop, SnapsOnlyPastHalfOverlapAndStaysInsideTheSource)
{
    using callout_drop::resolve_callout_drop;
    // Positions are fractions of the page: the region runs from 0.2 to 0.6 across and from 0.3 to
    // 0.5 down. The other arguments are the drop point, the size it is measured in, the
    // highlight's size and the overlap in percent.
    const QRectF source(0.2, 0.3, 0.4, 0.2);
    // Exactly 50 percent is not enough, while 50.1 below is. A zero width in the size or in the
    // region also gives no result, as no position can be scaled from it.
    EXPECT_EQ(resolve_callout_drop({50, 25}, {100, 50}, source, {0.1, 0.05}, 50.0), std::nullopt);
    EXPECT_EQ(resolve_callout_drop({50, 25}, {0, 50}, source, {0.1, 0.05}, 80), std::nullopt);
    EXPECT_EQ(resolve_callout_drop({50, 25}, {100, 50}, QRectF(0.2, 0.3, 0, 0.2), {0.1, 0.05}, 80), std::nullopt);
    // Half way across and down gives 0.2 + 0.5 * 0.4 = 0.4 and 0.3 + 0.5 * 0.2 = 0.4. The point
    // returned is the highlight's top-left corner, not its centre.
    const auto centre = resolve_callout_drop({50, 25}, {100, 50}, source, {0.1, 0.05}, 50.1);
    ASSERT_TRUE(centre);
    EXPECT_DOUBLE_EQ(centre->x(), 0.4);
    EXPECT_DOUBLE_EQ(centre->y(), 0.4);
    // The far corner maps to 0.6, 0.5; taking off the highlight's 0.1 by 0.05 leaves 0.5, 0.45.
    const auto corner = resolve_callout_drop({100, 50}, {100, 50}, source, {0.1, 0.05}, 90);
    EXPECT_NEAR(corner->x(), 0.5, 1e-12) << "moved left so the highlight fits";
    EXPECT_NEAR(corner->y(), 0.45, 1e-12);
    // At 0.9 the highlight cannot fit into 0.4 by 0.2, so the near edge has to win over the far
    // one when the position is limited.
    const auto big = resolve_callout_drop({90, 40}, {100, 50}, source, {0.9, 0.9}, 90);
    EXPECT_EQ(*big, QPointF(0.2, 0.3)) << "a highlight larger than the region lands on its corner";
}
