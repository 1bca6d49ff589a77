// Highlights and text boxes of a real page item written into a copy of its
// real PDF; the source never changes and a refused export leaves nothing.
#include "canvas_test_items.h"
#include "image_tools_fixture.h"

#include "core/engines/canvas/page_coords.h"
#include "core/engines/pdf/annotation_writer.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/services/pdf/annotation_export.h"
#include "core/services/pdf/annotation_export_dialog.h"
#include "test_files.h"
#include "turned_pages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include <unistd.h>

namespace {

// Gives an empty array when the file cannot be opened, and otherwise the digest of its whole
// content, so one comparison before and after an export shows whether a byte of the source
// changed.
QByteArray sha256(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

} // namespace

// Gives each test a two-page letter PDF on disk and a page item in the scene bound to its second
// page. What a test lays on the page is made a child of that item, and the export calls are handed
// only the item, so they have to find the annotations through it.
class AnnotationExport : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, as the lines below use its disk, scene and item options.
        ImageToolsFixture::SetUp();
        pdf = test_files::write_pdf(disk.root_file("docs/exhibit.pdf"), {test_files::LETTER_PT, test_files::LETTER_PT});
        page = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
        scene.addItem(page);
        // The page number counts from 0, so 1 is the second page. Using a page other than the
        // first shows up an export that ignores the index.
        page->set_pdf_info(pdf, 1);
    }

    // Two highlights and a text box whose lines need escaping and WinAnsi.
    TextBoxItem* decorate()
    {
        // The items are children of the page, so setPos is in the page's own coordinates with the
        // origin at the top left. The yellow highlight keeps the default brush; only the green one
        // is given a colour.
        auto* yellow = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 100, 50), options("Highlight Box"), page);
        yellow->setPos(72, 72);
        auto* green = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 60, 20), options("Highlight Box"), page);
        green->setPos(300, 400);
        green->set_custom_brush_color(QColor(0, 255, 0));
        auto* text = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 60), options("Text Box"), page);
        text->setPos(100, 600);
        // Parentheses and the backslash have a meaning of their own inside a PDF string, the
        // accent and curly quotes lie outside ASCII, and the newline makes a second line. The text
        // must come back from the file unchanged.
        text->set_text(QStringLiteral("(a)\\b\ncafé “x”"));
        text->set_color(QColor(0, 0, 255));
        return text;
    }

    QString pdf;
    SelectablePDFItem* page = nullptr;
};

TEST_F(AnnotationExport, ThreeAnnotationsLandOnTheCopyWhereTheyStandAndTheSourceIsUntouched)
{
    decorate();
    const QByteArray before = sha256(pdf);
    const QString out = annotation_export::default_output_path(pdf);
    EXPECT_EQ(QFileInfo(out).fileName(), QStringLiteral("exhibit_annotated.pdf"));
    // The return value is the number of annotations written: two highlights and one text box.
    EXPECT_EQ(annotation_export::export_pdf_item(page, out), 3);
    EXPECT_EQ(sha256(pdf), before);

    // The file is read back into the same spec type the writer takes, grouped by page index, so
    // positions, text and colours can be compared directly.
    const annotation_writer::PageSpecs back = annotation_writer::read_annotations(test_files::read_all(out));
    ASSERT_EQ(back.keys(), QList<int>{1}) << "on the page the item shows";
    ASSERT_EQ(back[1].size(), 3);
    // Children come in stacking order: the text box under the two highlights.
    QMap<QString, annotation_writer::AnnotSpec> by_kind_and_x;
    // Keys join the kind and the left edge, such as "highlight72", so the checks do not depend on
    // the order in the file. QMap sorts them as text, which puts "highlight300" before
    // "highlight72".
    for (const annotation_writer::AnnotSpec& spec : back[1])
        by_kind_and_x.insert(spec.kind + QString::number(spec.pt_rect.x()), spec);
    ASSERT_EQ(
        by_kind_and_x.keys(),
        (QStringList{QStringLiteral("freetext100"), QStringLiteral("highlight300"), QStringLiteral("highlight72")}));
    // On an uncropped page one item unit is one point, so the rectangles come back with the very
    // numbers used in decorate().
    EXPECT_EQ(by_kind_and_x["highlight72"].pt_rect, QRectF(72, 72, 100, 50));
    EXPECT_EQ(by_kind_and_x["highlight300"].pt_rect, QRectF(300, 400, 60, 20));
    EXPECT_EQ(by_kind_and_x["freetext100"].pt_rect, QRectF(100, 600, 200, 60));
    EXPECT_EQ(by_kind_and_x["freetext100"].text, QStringLiteral("(a)\\b\ncafé “x”"));
    // Colour parts run from 0 to 1 in a spec, so a green of 255 reads back as 1.0.
    EXPECT_NEAR(by_kind_and_x["highlight300"].color[1], 1.0, 1e-6);
    EXPECT_NEAR(by_kind_and_x["highlight300"].color[0], 0.0, 1e-6);

    // Another reader draws them: the yellow highlight tints the white page.
    const QString png = disk.root_file("drawn.png");
    // At 72 dpi one pixel is one point, which lets the checks below use page coordinates as pixel
    // positions. mutool counts pages from 1, so its page 2 is index 1 here.
    const int code = QProcess::execute(QStringLiteral("mutool"),
                                       {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                        QStringLiteral("72"), QStringLiteral("-o"), png, out, QStringLiteral("2")});
    ASSERT_EQ(code, 0);
    const QImage drawn(png);
    ASSERT_FALSE(drawn.isNull());
    // (120, 95) lies well inside the yellow rectangle, which spans 72 to 172 across and 72 to 122
    // down; (330, 410) below is the centre of the green one.
    const QColor tint = drawn.pixelColor(120, 95);
    EXPECT_GT(tint.red(), 200);
    EXPECT_GT(tint.green(), 200);
    EXPECT_LT(tint.blue(), 80) << "yellow where the highlight stands";
    const QColor green = drawn.pixelColor(330, 410);
    EXPECT_LT(green.red(), 80);
    EXPECT_GT(green.green(), 200);
}

TEST_F(AnnotationExport, ACroppedPageExportsAgainstTheWholePage)
{
    // crop() takes a scene rectangle, so the area is mapped out of the item's coordinates first.
    // The crop is kept in image pixels: at 144 dpi each point is two pixels, so (144, 72, 300,
    // 300) becomes (288, 144, 600, 600).
    page->crop(page->mapRectToScene(QRectF(144, 72, 300, 300)));
    ASSERT_EQ(page->crop_rect(), QRectF(288, 144, 600, 600));
    auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 100, 50), options("Highlight Box"), page);
    hl->setPos(0, 0);
    // Builds the specs without writing a file. The highlight sits at the corner of the cropped
    // view, and that corner is (144, 72) on the whole page, so the crop's offset must be added
    // back.
    const QList<annotation_writer::AnnotSpec> specs = annotation_export::build_page_specs(page);
    ASSERT_EQ(specs.size(), 1);
    EXPECT_EQ(specs[0].pt_rect, QRectF(144, 72, 100, 50));
}

TEST_F(AnnotationExport, AHighlightOnACroppedViewOfATurnedCroppedPageLandsOnItsWord)
{
    // A page with a crop box, turned a quarter by qpdf, shown cropped again
    // on the canvas; the highlight is laid on a word where pdftotext sees it.
    const QString upright = turned_pages::write(disk.root_file("docs/upright.pdf"),
                                                {{QStringLiteral("Alpha"), {72, 700}},
                                                 {QStringLiteral("Charlie"), {300, 300}}},
                                                QStringLiteral("50 100 450 750"));
    const QString turned = turned_pages::turn(upright, disk.root_file("docs/turned.pdf"), 90);
    ASSERT_FALSE(turned.isEmpty());
    const QRectF charlie = turned_pages::box_of(turned_pages::words(turned), QStringLiteral("Charlie"));
    ASSERT_FALSE(charlie.isEmpty());
    page->set_pdf_info(turned, 0);
    ASSERT_FALSE(page->original_image().isNull());
    // The box is 400 wide and 650 high before the turn, so a quarter turn has to show it wider
    // than high.
    ASSERT_GT(page->original_image().width(), page->original_image().height()) << "shown turned";
    page->crop(page->mapRectToScene(QRectF(150, 200, 300, 180)));
    // Takes the crop's corner from image pixels to points; at 144 dpi, 300 pixels are 150 points.
    // The word's box is measured on the whole shown page, so this offset is subtracted before the
    // highlight is placed in the cropped view.
    const QPointF origin = page->crop_rect().topLeft() * 72.0 / page->dpi();
    const QRectF reference = page->norm_reference_rect();
    const QRectF points = page->page_points_rect();
    // Size and position go through the same reference and page rectangles, so the highlight covers
    // the word whatever the scale between item units and points.
    auto* hl = make_canvas_item<SelectableHighlightItem>(
        QRectF(QPointF(0, 0), page_coords::size_points_to_scene(reference, points, charlie.size())),
        options("Highlight Box"), page);
    hl->setPos(page_coords::points_to_scene(reference, points, charlie.topLeft() - origin));
    // Red sets the highlight apart from the page, as the checks below count reddish pixels.
    hl->set_custom_brush_color(QColor(255, 0, 0));

    const QString out = disk.root_file("docs/turned_annotated.pdf");
    ASSERT_EQ(annotation_export::export_pdf_item(page, out), 1);
    const QImage drawn = turned_pages::render(out, disk.root_file("drawn"), 72);
    ASSERT_FALSE(drawn.isNull());
    // The box is drawn in by a point on each side to keep blurred edges out. Well under a full
    // share is enough, because the word's own glyphs lie in the same box.
    EXPECT_GT(turned_pages::share(drawn, charlie.adjusted(1, 1, -1, -1), 72, turned_pages::reddish), 0.4);
    // The share times the pixel count is the number of red pixels on the whole page. At 72 dpi
    // that is an area in square points, so the limit of 1.2 times the word's box shows that no red
    // landed elsewhere.
    EXPECT_LT(turned_pages::share(drawn, QRectF(0, 0, drawn.width(), drawn.height()), 72, turned_pages::reddish) *
                  drawn.width() * drawn.height(),
              1.2 * charlie.width() * charlie.height());
}

TEST_F(AnnotationExport, TextBoxesAreSummarisedAndBlankOnesSkipped)
{
    TextBoxItem* text = decorate();
    auto* blank = make_canvas_item<TextBoxItem>(QRectF(0, 0, 50, 20), options("Text Box"), page);
    blank->set_text(QStringLiteral("   "));
    EXPECT_EQ(annotation_export::build_page_specs(page).size(), 3) << "the blank box is not exported";
    // The summary counts both text boxes, the blank one included, while the specs above hold two
    // highlights and a single text box.
    QVariantMap summary = annotation_export::describe_export(page);
    EXPECT_EQ(summary.value("highlights").toInt(), 2);
    EXPECT_EQ(summary.value("text").toInt(), 2);
    EXPECT_EQ(summary.value("flattened").toInt(), 0);
    const QList<annotation_writer::AnnotSpec> specs = annotation_export::build_page_specs(page);
    const auto freetext = std::find_if(specs.begin(), specs.end(), [](const annotation_writer::AnnotSpec& spec) {
        return spec.kind == QLatin1String(annotation_writer::KIND_FREETEXT);
    });
    ASSERT_NE(freetext, specs.end());
    EXPECT_EQ(freetext->fontsize, 12.0) << "24 units at 144 dpi";
    // The extra parentheses keep the commas of the array from being read as further macro
    // arguments.
    EXPECT_EQ(freetext->color, (std::array<double, 3>{0.0, 0.0, 1.0})) << "the glyph colour of the box";

    // Each case changes the format of the second word only and names the fidelity expected for the
    // box. Mixed colours or weights count as flattened; an underline on part of the text still
    // counts as exact.
    struct Case
    {
        const char* what;
        std::function<void(QTextCharFormat&)> second_run;
        QString fidelity;
    };
    const Case cases[] = {
        {"colour differs", [](QTextCharFormat& f) { f.setForeground(Qt::red); }, QStringLiteral("flattened")},
        {"bold differs", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }, QStringLiteral("flattened")},
        {"underline only", [](QTextCharFormat& f) { f.setFontUnderline(true); }, QStringLiteral("exact")},
    };
    for (const Case& c : cases) {
        text->set_text(QStringLiteral("one two"));
        QTextCursor cursor(text->document());
        // Selects positions 4 to 7, the word "two" of "one two". Merging the format changes only
        // the properties the case has set, so the rest of that run stays like the first.
        cursor.setPosition(4);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        c.second_run(format);
        cursor.mergeCharFormat(format);
        EXPECT_EQ(annotation_export::text_export_fidelity(text), c.fidelity) << c.what;
    }
}

TEST_F(AnnotationExport, RefusedExportsLeaveTheSourceAndNoPartialFile)
{
    decorate();
    const QByteArray before = sha256(pdf);
    const QString folder = QFileInfo(pdf).absolutePath();
    const QString link = disk.root_file("docs/link.pdf");
    ASSERT_TRUE(QFile::link(pdf, link));
    const QString hard = disk.root_file("docs/hard.pdf");
    // A hard link has a name of its own and is no symbolic link, so comparing resolved paths would
    // not show that it is the source file.
    ASSERT_EQ(::link(QFile::encodeName(pdf).constData(), QFile::encodeName(hard).constData()), 0);
    // Listed after both links are made, so they belong to the expected content. Hidden and system
    // entries are included so that a leftover temporary file with a dot name would show.
    const QStringList listed = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The parent of this path is a regular file, so no folder can be created for the output.
    const QString not_a_folder = pdf + QStringLiteral("/out.pdf");
    for (const QString& output : {pdf, link, hard, not_a_folder}) {
        // A try block instead of EXPECT_THROW, so that the message can be checked and a failure
        // names the output path.
        try {
            annotation_export::export_pdf_item(page, output);
            ADD_FAILURE() << "written to " << qPrintable(output);
        } catch (const annotation_writer::WriteError& e) {
            EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
        }
    }
    EXPECT_EQ(sha256(pdf), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), listed) << "nothing left behind";

    // An encrypted copy of the exhibit is refused as well, and nothing is written.
    const QString locked = disk.root_file("docs/locked.pdf");
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"),
                                {QStringLiteral("--encrypt"), QStringLiteral("u"), QStringLiteral("o"),
                                 QStringLiteral("256"), QStringLiteral("--"), pdf, locked}),
              0);
    // The page item is still bound to the plain PDF, so the locked copy is given straight to the
    // writing step, with one spec borrowed from the item and put on page index 0.
    annotation_writer::PageSpecs one;
    one[0].append(annotation_export::build_page_specs(page).first());
    EXPECT_THROW(annotation_export::write_annotations(locked, disk.root_file("docs/locked_out.pdf"), one),
                 annotation_writer::WriteError);
    EXPECT_FALSE(QFile::exists(disk.root_file("docs/locked_out.pdf")));

    // A negative index leaves the item without a page. This is refused with SourceError, a
    // different type from the WriteError of the cases above, so callers can tell the two apart.
    page->set_pdf_page_num(-1);
    try {
        annotation_export::export_pdf_item(page, disk.root_file("docs/out.pdf"));
        ADD_FAILURE() << "exported an unbound page";
    } catch (const annotation_export::SourceError& e) {
        EXPECT_STREQ(e.what(), "PDF item has no valid page index");
    }
    EXPECT_FALSE(QFile::exists(disk.root_file("docs/out.pdf")));
}
