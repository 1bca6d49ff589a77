// Filled-in forms drawn as viewers draw them: every picture the program makes
// of a page (the canvas item, the resource thumbnail, the print) shows the
// field's value and the tick where pdftoppm shows them.
#include "form_pdf.h"
#include "image_tools_fixture.h"

#include "core/image_tools/selectable_pdf_item.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_thumbnail_worker.h"
#include "core/services/printing/print_file_sources.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The ways a page gets painted. The thumbnail is compared at 72 dpi, the other two at 144.
enum class Surface { Item, Thumbnail, Print };

const char* name_of(Surface s)
{
    switch (s) {
    case Surface::Item:
        return "item";
    case Surface::Thumbnail:
        return "thumbnail";
    case Surface::Print:
        return "print";
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // new surface is left out.
    return "?";
}

// The resource tree's thumbnail of the first page at 72 dpi.
QImage thumbnail(const QString& pdf)
{
    PDFThumbnailWorker worker(pdf, PDFThumbnailWorker::PREVIEW_DPI);
    worker.set_pages({0});
    QImage picture;
    // The picture handler and the spy are both connected before start, so a quick worker cannot
    // emit unheard. Pages count from 0.
    QObject::connect(worker.signals_object(), &ThumbnailSignals::page_ready,
                     [&](int, const QImage& image) { picture = image; });
    QSignalSpy done(worker.signals_object(), &ThumbnailSignals::finished);
    worker.start();
    // After 30 seconds without the finished signal the result is a null image, which the caller's
    // null check reports.
    return QTest::qWaitFor([&] { return done.count() == 1; }, 30000) ? picture : QImage();
}

// A PDF file's page as the print draws it on a 144 dpi sheet.
QImage printed(const QString& pdf)
{
    std::shared_ptr<PdfDocument> document = open_pdf(pdf);
    if (!document)
        return {};
    const QSizeF points = document->page_point_size(0);
    print_file_sources::PdfPageItem item(document, 0, points, std::make_shared<print_file_sources::RenderCache>(), pdf);
    // Page sizes are in points, 72 to the inch, so doubling gives 144 dpi: 612 by 792 points make
    // a sheet of 1224 by 1584 pixels. The painter's scale of 2 must match this factor.
    QImage sheet((points * 2).toSize(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.scale(2, 2);
    item.paint(&painter, nullptr, nullptr);
    return sheet;
}

} // namespace

class FormPages : public ImageToolsFixture
{
protected:
    // The item starts with a null image, so whatever original_image returns was put there by
    // set_pdf_info.
    QImage item_picture(const QString& pdf)
    {
        auto* item = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
        scene.addItem(item);
        item->set_pdf_info(pdf, 0);
        return item->original_image();
    }
};

TEST_F(FormPages, FieldValuesAndTicksShowWherePdftoppmShowsThemOnEverySurface)
{
    const QString reportlab = form_pdf::write_reportlab(disk.root_file("reportlab.pdf"));
    ASSERT_FALSE(reportlab.isEmpty()) << "python3-reportlab";
    const QString generated = form_pdf::write_qpdf(disk.root_file("generated.pdf"));
    ASSERT_FALSE(generated.isEmpty()) << "qpdf --generate-appearances";
    const QString turned = form_pdf::turn(reportlab, disk.root_file("turned.pdf"), 90);
    ASSERT_FALSE(turned.isEmpty());
    // Its objects compressed into object streams, the form's names unseen in its bytes.
    const QString compressed = disk.root_file("compressed.pdf");
    ASSERT_TRUE(
        form_pdf::run(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"), reportlab, compressed}));

    struct Form
    {
        const char* name;
        QString path;
        int degrees;
    };
    const Form forms[] = {
        {"reportlab", reportlab, 0}, {"qpdf", generated, 0}, {"turned", turned, 90}, {"object streams", compressed, 0}};
    const Surface surfaces[] = {Surface::Item, Surface::Thumbnail, Surface::Print};
    for (const Form& form : forms) {
        for (Surface surface : surfaces) {
            // The reference must be made at the dpi of our own picture, since the boxes are given
            // in points and measured in pixels.
            const int dpi = surface == Surface::Thumbnail ? 72 : 144;
            const QImage ours = surface == Surface::Item ? item_picture(form.path)
                : surface == Surface::Thumbnail          ? thumbnail(form.path)
                                                         : printed(form.path);
            const QImage theirs = form_pdf::pdftoppm(
                form.path, disk.root_file(QStringLiteral("%1_%2").arg(form.name).arg(dpi)), dpi);
            SCOPED_TRACE(std::string(form.name) + " " + name_of(surface));
            ASSERT_FALSE(ours.isNull());
            ASSERT_FALSE(theirs.isNull()) << "pdftoppm";
            // One pixel of difference is allowed for rounding the page size to whole pixels.
            EXPECT_LE(std::abs(ours.width() - theirs.width()), 1);
            EXPECT_LE(std::abs(ours.height() - theirs.height()), 1);
            // Inside the fields' borders: the value's letters and the tick.
            for (const QRectF& upright :
                 {form_pdf::value_box().adjusted(3, 3, -3, -3), form_pdf::tick_box().adjusted(3, 3, -3, -3)}) {
                // The field boxes are known for the upright page and have to be turned along with
                // it, or the measure would look at the wrong part of the turned form.
                const QRectF box = form_pdf::turned(upright, form.degrees);
                const form_pdf::BoxMeasure m = form_pdf::measure(ours, theirs, box, dpi);
                std::cout << form.name << " " << name_of(surface) << ": mean difference " << m.mean_difference
                          << "/255, ink " << m.ours_ink << " against pdftoppm's " << m.theirs_ink << "\n";
                // This also guards the next check, whose tolerance is a share of the reference:
                // with no ink there, a blank picture would pass. An ink of 0.10 allows ours 0.08
                // to 0.12.
                ASSERT_GT(m.theirs_ink, 0.04) << "pdftoppm draws the field's entry";
                EXPECT_NEAR(m.ours_ink, m.theirs_ink, 0.2 * m.theirs_ink) << "the entry is drawn, and only it";
                // The amount of ink alone would accept an entry drawn in the wrong spot; the pixel
                // difference does not.
                EXPECT_LT(m.mean_difference, 6.0) << "per channel, 0..255";
            }
        }
    }
}

TEST_F(FormPages, HiddenAnnotationsHideTheFieldsWithThem)
{
    const QString form = form_pdf::write_reportlab(disk.root_file("form.pdf"));
    ASSERT_FALSE(form.isEmpty()) << "python3-reportlab";
    std::shared_ptr<PdfDocument> document = open_pdf(form);
    ASSERT_TRUE(document);
    // The last argument decides whether annotations are drawn; the page and the dpi are the same,
    // so the two pictures differ by that alone.
    const QImage shown = document->render_page_qimage(0, 72, true);
    const QImage hidden = document->render_page_qimage(0, 72, false);
    ASSERT_EQ(shown.size(), QSize(612, 792));
    ASSERT_EQ(hidden.size(), shown.size());
    EXPECT_EQ(shown.format(), QImage::Format_RGB32);
    EXPECT_EQ(hidden.format(), QImage::Format_RGB32);
    const QImage theirs = form_pdf::pdftoppm(form, disk.root_file("form72"), 72);
    const QRectF inner = form_pdf::value_box().adjusted(3, 3, -3, -3);
    EXPECT_GT(form_pdf::measure(shown, theirs, inner, 72).ours_ink, 0.04);
    // Exactly zero is asked for, since the inside of the empty field must hold no trace of the
    // value.
    EXPECT_EQ(form_pdf::measure(hidden, theirs, inner, 72).ours_ink, 0.0)
        << "the file's own annotations hidden, its fields with them";
    // The heading, page content outside any field, is on both.
    const QRectF heading(72, 80, 110, 14);
    // The heading's ink shows that hiding the annotations did not simply leave the page blank.
    EXPECT_GT(form_pdf::measure(hidden, theirs, heading, 72).ours_ink, 0.03);
    // Here our own two renderings are compared with each other, not with pdftoppm.
    EXPECT_LT(form_pdf::measure(shown, hidden, heading, 72).mean_difference, 12.0);
}

TEST_F(FormPages, FormPagesRenderOnSeveralThreadsAtOnceAsOnOne)
{
    // The render worker, the thumbnail pool and the GUI thread each draw
    // from documents of their own, at the same time.
    const QString form = form_pdf::write_reportlab(disk.root_file("form.pdf"));
    ASSERT_FALSE(form.isEmpty()) << "python3-reportlab";
    // The reference is finished before any thread starts, and the threads only compare with it.
    const QImage alone = open_pdf(form)->render_page_qimage(0, 96, true);
    ASSERT_FALSE(alone.isNull());
    std::atomic<int> same{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread opens its own document and shares none. If that fails its loop does not
            // run, and the missing matches make the final count fall short.
            const std::shared_ptr<PdfDocument> doc = open_pdf(form);
            for (int i = 0; doc && i < 5; ++i)
                same += doc->render_page_qimage(0, 96, true) == alone ? 1 : 0;
        });
    // All threads are joined before the count is read, and before the locals they hold by
    // reference go away.
    for (std::thread& t : threads)
        t.join();
    // Four threads with five renderings each give 20, so a single differing picture fails the
    // test.
    EXPECT_EQ(same.load(), 20);
}
