// Print paints the slide as the case stores it, whatever the canvas has
// drawn before: Print pressed twice on the same slide writes two PDFs that
// pdftoppm renders alike, both with the page's words and the picture, both
// owner-only as the case folder is.
#include "print_journey_support.h"
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/print_manager/print_preview_scene.h"
#include "core/runtime/app_context.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/print_panel/print_panel.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"

#include <QApplication>
#include <QComboBox>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QAbstractButton>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace user;

namespace {

// The first page of a PDF as pdftoppm renders it, at `dpi`.
QImage rendered_by_pdftoppm(const QString& pdf, const QString& scratch, int dpi = 40)
{
    // The PNG is named after the PDF's base name: "a.pdf" is rendered to "a.png" in `scratch`. Two
    // PDFs of the same base name rendered into one folder would overwrite each other's picture.
    const QString stem = QDir(scratch).filePath(QFileInfo(pdf).completeBaseName());
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
             stem});
    // A pdftoppm that cannot start, runs past 60 seconds or exits with an error gives a null
    // image. Callers either test for that or let it fail a later check: count_if counts 0 in it
    // and mean_difference answers 255.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // RGB32 has no alpha, so the pixel tests below read plain colours. With -singlefile, pdftoppm
    // adds ".png" to the stem without a page number.
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Mean gap per colour channel, from 0 (the same pixels) to 255 (black against white). If every
// pixel differs by 30 in red alone, the result is 30 / 3 = 10.
double mean_difference(const QImage& a, const QImage& b)
{
    // A null image or a pair of different sizes gets the largest difference, so a "less than"
    // check fails on it instead of reading outside an image. This also keeps the division below
    // from dividing by zero.
    if (a.isNull() || a.size() != b.size())
        return 255.0;
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * a.width() * a.height());
}

// The test is a plain function pointer, so a lambda with captures cannot be passed. A null image
// has no pixels and counts 0.
int count_if(const QImage& image, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool inked(QRgb c) { return qGray(c) < 110; }
// The thresholds leave room for shades a renderer makes by smoothing: (200, 60, 60) still counts
// as red, while a pink of (255, 128, 128) does not.
bool red(QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; }

} // namespace

TEST(PrintRecordsJourney, PrintPressedTwiceOnTheSameSlideWritesTwoWholeOwnerOnlyPdfsThatRenderAlike)
{
    StartedCase started(QStringLiteral("Alder v. Quince"));
    ASSERT_TRUE(started.opened());
    // These names refer to the members of `started` and are not copies, so `started` has to live
    // as long as they are used.
    auto& [s, w, project, file, view] = started;
    QTemporaryDir scratch;
    const QString pdf = test_files::write_text_pdf(scratch.filePath(QStringLiteral("Deposition notes.pdf")), 2);
    const QString picture = test_files::write_png(scratch.filePath(QStringLiteral("red.png")), 300, 200, Qt::red);
    const QString slide = current_slide();
    ASSERT_NE(drop_page(w, view, pdf), nullptr) << "the page shows";
    ASSERT_FALSE(drop_picture(w, view, file, picture, 0.8, 0.8).isEmpty());
    const QString case_folder = QFileInfo(project).absolutePath();
    // The mask keeps the two read bits of group and others, and nothing may be left of them. This
    // is the ground for the check on the PDFs at the end, which holds them to the folder's
    // privacy.
    ASSERT_EQ(QFileInfo(case_folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{})
        << "the case folder is owner-only";

    click(button(w, QStringLiteral("Print what is on the canvas")));
    PrintPanel* panel = nullptr;
    // The lambda stores the panel it finds, so `panel` is set once the wait succeeds. The sheet
    // count is waited for separately, before a destination is picked and Print is pressed.
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    ASSERT_TRUE(wait_for([&] { return panel->sheet_count_label()->text() == QStringLiteral("1 sheet(s)"); }));
    ASSERT_TRUE(pick_entry(panel->destination_picker(), QStringLiteral("Print to PDF")));
    const QDir exports(QDir(case_folder).filePath(QStringLiteral("Exports")));
    QAbstractButton* go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    click(go);
    // The number of PDFs in Exports is the sign that a job is done: one here, two after the second
    // job.
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; })) << "the first PDF";
    // Print again from the top bar, the Print tab in front.
    click(button(w, QStringLiteral("Print what is on the canvas")));
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    // With the Print tab in front the button lays out the deck, not the canvas's slide. The deck
    // has one slide here, so the count is one sheet either way.
    ASSERT_TRUE(wait_for([&] { return panel->sheet_count_label()->text() == QStringLiteral("1 sheet(s)"); }));
    go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    click(go);
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 2; })) << "the second PDF";
    // Both jobs give this same notice, so it cannot tell them apart; the count of two PDFs above
    // does.
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Printed 1 sheet(s)")); }));

    const QStringList both = printed_pdfs(exports);
    const QImage first = rendered_by_pdftoppm(exports.filePath(both.at(0)), scratch.path());
    const QImage second = rendered_by_pdftoppm(exports.filePath(both.at(1)), scratch.path());
    ASSERT_FALSE(first.isNull() || second.isNull()) << "pdftoppm reads both";
    // At the default 40 dpi a Letter sheet of 612 by 792 points is 340 by 440 pixels, 149600 in
    // all, so 200 pixels are about 0.13 percent of it.
    EXPECT_GT(count_if(first, inked), 200) << "the first shows the page's words";
    EXPECT_GT(count_if(first, red), 200) << "and the picture";
    // The limit leaves room for rounding, not for lost content: on a sheet of 149600 pixels, some
    // 587 pixels turned from white to black already bring the mean to 1.0. Sheets of different
    // sizes fail too, as they count as 255 apart.
    EXPECT_LT(mean_difference(first, second), 1.0) << "the second prints what the first did";
    EXPECT_GT(count_if(second, inked), 200) << "the second shows the page's words";
    const qint64 size_first = QFileInfo(exports.filePath(both.at(0))).size();
    const qint64 size_second = QFileInfo(exports.filePath(both.at(1))).size();
    // Guards against a second PDF that has lost much of its content, such as the page or the
    // picture. A second file larger than the first passes.
    EXPECT_GT(size_second, size_first / 2) << size_first << " against " << size_second;
    // Each file is checked on its own. The mask drops the owner's bits, so mode 0600 passes, while
    // 0640 leaves ReadGroup standing and fails.
    for (const QString& name : both)
        EXPECT_EQ(QFileInfo(exports.filePath(name)).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions{})
            << name.toStdString() << " is owner-only, as the case folder is";
}

// A PDF picked in the Resource Manager, then the top bar's Print ("Print
// what is on the canvas"): the Print tab lays out the canvas's slide, not
// the file. File > Print still prints what is selected there.
TEST(PrintRecordsJourney, TheTopBarsPrintPrintsTheCanvasSlideWhateverTheResourceManagerHasPicked)
{
    StartedCase started(QStringLiteral("Birch v. Quarry"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir scratch;
    const QString picture = test_files::write_png(scratch.filePath(QStringLiteral("red.png")), 300, 200, Qt::red);
    ASSERT_FALSE(drop_picture(w, view, file, picture).isEmpty()) << "the canvas shows a picture";
    // Three pages, so the sheet count alone tells which source was laid out: 1 for the canvas's
    // slide, 3 for this file.
    test_files::write_letter_pdf(QDir(exhibits_folder(project)).filePath(QStringLiteral("Exhibit 12.pdf")), 3);
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    // The PDF was written straight into the folder and not brought in through the window, so the
    // views are refreshed before its row is looked for.
    panel->refresh_views();
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Exhibits")) != nullptr; }));
    // The folder's row is opened first; the PDF's row is waited for before it is clicked.
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Exhibit 12.pdf")) != nullptr; }));
    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("Exhibit 12.pdf")));
    // The pick has to be in place before Print is pressed, or a count of one sheet would say
    // nothing about the canvas winning over the Resource Manager.
    ASSERT_TRUE(wait_for([&] { return panel->selected_files().size() == 1; })) << "the PDF is picked";

    click(button(w, QStringLiteral("Print what is on the canvas")));
    PrintPanel* print = nullptr;
    ASSERT_TRUE(wait_for([&] { return (print = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    EXPECT_TRUE(wait_for([&] { return print->sheet_count_label()->text() == QStringLiteral("1 sheet(s)"); }))
        << "the canvas's one slide, not the PDF's three pages: " << print->sheet_count_label()->text().toStdString();
    ASSERT_TRUE(pick_entry(print->destination_picker(), QStringLiteral("Print to PDF")));
    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    click(button(print, QStringLiteral("Print")));
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; }));
    const QImage sheet = rendered_by_pdftoppm(exports.filePath(printed_pdfs(exports).first()), scratch.path());
    // The rendering is not tested for null beforehand: a failed one counts 0 red pixels and fails
    // here.
    EXPECT_GT(count_if(sheet, red), 200) << "the printed sheet is the slide with its picture";

    // The same panel is laid out anew, so `print` stays in use, and the label's change from 1 to 3
    // sheets shows that the menu took the picked PDF.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Print")));
    EXPECT_TRUE(wait_for([&] { return print->sheet_count_label()->text() == QStringLiteral("3 sheet(s)"); }))
        << "File > Print prints what is picked: " << print->sheet_count_label()->text().toStdString();
}

namespace {

// Looks at the darkest channel, not at the grey value, so strong colours count as well as dark
// ones: yellow (255, 255, 0) has a grey of 215 but a lowest channel of 0, and is marked. A light
// grey of 200 is not.
bool marked(QRgb c) { return std::min({qRed(c), qGreen(c), qBlue(c)}) < 170; }

// Share of pixels of `image` that are marked, not paper white (0 for an
// empty image).
double ink_share(const QImage& image)
{
    const int all = image.width() * image.height();
    // The cast comes before the division, which would otherwise be done in whole numbers: 300
    // marked pixels of 30000 give 0.01, not 0.
    return all > 0 ? double(count_if(image, marked)) / all : 0.0;
}

// Where a rectangle of the printed slide's scene lands on the printed
// page rendered at `dpi`: through the Print tab's own layout of the slide.
QRect on_printed_page(PrintPanel* panel, const QRectF& scene_rect, double dpi)
{
    // Maps in three steps: from the slide's scene into the preview's cell, from there to the
    // paper's own corner, then from points to pixels at `dpi`. It reads the layout the panel holds
    // now, so call it while the job in question is still laid out.
    PrintPreviewScene* preview = panel->scene();
    if (!preview || preview->sheets().isEmpty())
        return {};
    // The first sheet and the first usable cell decide the result, so it fits jobs of one slide on
    // one sheet, as the tests here print.
    const QRectF paper = preview->sheets().first().page;
    for (QGraphicsItem* item : preview->items()) {
        const auto* cell = dynamic_cast<PreviewSourceItem*>(item);
        // Other items of the preview are passed over, and so is a cell with an empty source, which
        // would make the scales below divide by zero.
        if (!cell || cell->source_rect().isEmpty())
            continue;
        // For example, a source of 1000 by 500 at (0, 0) shown in a target of 500 by 250 at (50,
        // 100) gives both scales 0.5. The scene rectangle (200, 100), 100 by 40, then lands at
        // (100, 150), 50 by 20.
        const double sx = cell->target().width() / cell->source_rect().width();
        const double sy = cell->target().height() / cell->source_rect().height();
        const QRectF in_points(cell->target().left() + (scene_rect.left() - cell->source_rect().left()) * sx,
                               cell->target().top() + (scene_rect.top() - cell->source_rect().top()) * sy,
                               scene_rect.width() * sx, scene_rect.height() * sy);
        // The sheet may lie anywhere in the preview, but the rendered page starts at (0, 0). With
        // the paper's corner at (20, 30), the example's (100, 150) becomes (80, 120).
        const QRectF on_paper = in_points.translated(-paper.topLeft());
        // A point is 1/72 inch. At 150 dpi the example starts at (166.67, 250) and measures 104.17
        // by 41.67; toAlignedRect rounds outwards to (166, 250), 105 by 42, so no edge is cut off.
        return QRectF(on_paper.topLeft() * dpi / 72.0, on_paper.size() * dpi / 72.0).toAlignedRect();
    }
    // Callers have to test for this empty rectangle before cutting the sheet with it, because
    // QImage::copy takes a null rectangle to mean the whole image.
    return {};
}

} // namespace

// A Bates stamp and an exhibit sticker on a page, printed to PDF: each
// prints as the canvas shows it (its place on the sheet, scaled to its size
// on screen, pixel against pixel), not as broken glyph outlines or a black
// block.
TEST(PrintRecordsJourney, APrintedBatesStampAndStickerLookAsTheyDoOnScreen)
{
    QTemporaryDir scratch;
    const QString pdf = test_files::write_text_pdf(scratch.filePath(QStringLiteral("exhibit.pdf")), 1);
    StartedCase started(QStringLiteral("Thorn v. Quince"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    // Selects the page by a click on its middle and reports whether the selection came about. It
    // runs before each of the two menu commands, so the second does not depend on what the first
    // left selected.
    auto select_page = [&] {
        click_at(view->viewport(), view_rect_of(view, page).center());
        return wait_for([&] { return context().matrix->is_selected(page->object_id()); });
    };
    ASSERT_TRUE(select_page());
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Apply Bates")));
    BatesTextBoxItem* stamp = nullptr;
    // `stamp`, like `sticker` below, is a bare pointer to an item on the canvas. The stamp's is
    // read again after printing, so the slide has to stay on the canvas until then.
    ASSERT_TRUE(wait_for([&] { return (stamp = first_object_of<BatesTextBoxItem>(view)) != nullptr; }));
    ASSERT_TRUE(select_page());
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Add Exhibit Sticker")));
    ExhibitStickerItem* sticker = nullptr;
    ASSERT_TRUE(wait_for([&] { return (sticker = first_object_of<ExhibitStickerItem>(view)) != nullptr; }));
    // Clears the selection before the canvas is grabbed, since handles in the grab would count as
    // differences from the printed sheet.
    click_at(view->viewport(), QPoint(3, 3));
    ASSERT_TRUE(wait_for([] { return !context().matrix->has_selection(); })) << "nothing selected: no handles";
    const QRectF sticker_rect = sticker->mapRectToScene(sticker->rect());
    auto on_screen = [&](const QRectF& scene_rect) {
        return view->viewport()->grab(view->mapFromScene(scene_rect).boundingRect()).toImage();
    };
    // Both grabs are taken before Print is pressed, while the canvas is still in front.
    const QImage stamp_screen = on_screen(stamp->mapRectToScene(stamp->rect()));
    const QImage sticker_screen = on_screen(sticker_rect);
    // An empty or blank grab has a share of 0 and stops the test here, so a blank stamp on paper
    // cannot pass by matching a blank on screen.
    ASSERT_GT(ink_share(stamp_screen), 0.01) << "the stamp's number shows on screen";

    click(button(w, QStringLiteral("Print what is on the canvas")));
    PrintPanel* print = nullptr;
    ASSERT_TRUE(wait_for([&] { return (print = visible_print_panel(w)) != nullptr; }));
    ASSERT_TRUE(wait_for([&] { return print->sheet_count_label()->text() == QStringLiteral("1 sheet(s)"); }));
    ASSERT_TRUE(pick_entry(print->destination_picker(), QStringLiteral("Print to PDF")));
    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    click(button(print, QStringLiteral("Print")));
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; }));
    // Finer than the default 40 dpi, because the stamp and the sticker are small: half an inch is
    // 75 pixels here against 20. The rendering and both calls of on_printed_page need the same
    // value, or the rectangles miss their place on the sheet.
    constexpr int DPI = 150;
    const QImage sheet = rendered_by_pdftoppm(exports.filePath(printed_pdfs(exports).first()), scratch.path(), DPI);
    ASSERT_FALSE(sheet.isNull());
    const QRect stamp_printed = on_printed_page(print, stamp->mapRectToScene(stamp->rect()), DPI);
    const QRect sticker_printed = on_printed_page(print, sticker_rect, DPI);
    ASSERT_FALSE(stamp_printed.isEmpty() || sticker_printed.isEmpty());
    // Both at the size the screen shows them, pixel against pixel.
    auto alike = [](const QImage& paper, const QImage& screen) {
        // The cut-out is brought to the grab's size first, since mean_difference takes unequal
        // sizes as wholly different. The aspect ratio is ignored because rounding to whole pixels
        // can change the two shapes slightly.
        return mean_difference(paper.scaled(screen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_RGB32),
                               screen.convertToFormat(QImage::Format_RGB32));
    };
    // (A number drawn at the printer's resolution filled the sticker black,
    // 118 apart, and broke the stamp's number into outlines, 22 apart.)
    EXPECT_LT(alike(sheet.copy(sticker_printed), sticker_screen), 50.0) << "the sticker, not a black block";
    // The limit has to stay under the 22 noted above to tell a whole number from broken outlines,
    // as the sticker's 50 stays under 118.
    EXPECT_LT(alike(sheet.copy(stamp_printed), stamp_screen), 15.0) << "the stamp's number at its size";
}

// A slide with a PDF page and a picture, printed to PDF four times: from
// the canvas, from the canvas again, from its timeline tile while the
// canvas shows another slide, and from the canvas once it is back on it.
// pdftoppm renders the four alike, each with
// the page's words and the picture (no plate, no blank page still
// loading), and the printed page looks as the canvas showed it.
TEST(PrintRecordsJourney, ASlidePrintsAsTheCanvasShowsItTwiceOverFromAnotherSlideAndBackOnIt)
{
    StartedCase started(QStringLiteral("Hazel v. Sorrel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir scratch;
    const QString pdf = test_files::write_text_pdf(scratch.filePath(QStringLiteral("Gate log.pdf")), 1);
    const QString picture = test_files::write_png(scratch.filePath(QStringLiteral("red.png")), 300, 200, Qt::red);
    // Kept because the canvas moves to another slide later; the id then finds this slide's tile.
    const QString slide = current_slide();
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(drop_picture(w, view, file, picture, 0.85, 0.8).isEmpty());
    click_at(view->viewport(), QPoint(3, 3));
    ASSERT_TRUE(wait_for([] { return !context().matrix->has_selection(); })) << "nothing selected: no handles";
    // What the canvas shows of the page: the part of it in sight.
    const QRectF in_sight = view->mapToScene(view->viewport()->rect()).boundingRect();
    // A grab holds no more than the viewport shows, so the page is cut to that part. The same
    // rectangle is later mapped onto the printed sheet, so both pictures cover the same piece of
    // the page.
    const QRectF page_shown = page->mapRectToScene(page->boundingRect()).intersected(in_sight);
    ASSERT_FALSE(page_shown.isEmpty());
    const QImage screen = view->viewport()
                              ->grab(view->mapFromScene(page_shown).boundingRect())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(ink_share(screen), 0.002) << "the page's words show on the canvas";

    CanvasTabBar* strip = w->parts().main_stage->tab_bar;
    // Read before the first print, while the canvas's tab is still the current one; it is needed
    // to find the way back to it.
    const QString canvas_tab = strip->current();
    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    PrintPanel* print = nullptr;
    // Runs one whole job: `open` brings up the Print tab, and `nth` is the number of PDFs Exports
    // must hold afterwards, so the calls have to count up from 1 without a gap. An ASSERT in here
    // leaves just the lambda, so the test checks HasFatalFailure after each call.
    auto print_to_pdf = [&](const std::function<void()>& open, int nth) {
        open();
        ASSERT_TRUE(wait_for([&] { return (print = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
        ASSERT_TRUE(wait_for([&] { return print->sheet_count_label()->text() == QStringLiteral("1 sheet(s)"); }));
        // The destination is picked when another one is showing; a choice kept from an earlier job
        // is left alone.
        if (print->destination_picker()->currentText() != QLatin1String("Print to PDF")) {
            ASSERT_TRUE(pick_entry(print->destination_picker(), QStringLiteral("Print to PDF")));
        }
        QAbstractButton* go = button(print, QStringLiteral("Print"));
        ASSERT_NE(go, nullptr);
        click(go);
        ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == nth; })) << "PDF " << nth;
    };
    auto from_canvas = [&] { click(button(w, QStringLiteral("Print what is on the canvas"))); };
    print_to_pdf(from_canvas, 1);
    // Ends the test if the job failed; otherwise the code below would go on with a `print` that
    // may still be null.
    ASSERT_FALSE(HasFatalFailure());
    constexpr int DPI = 60;
    // Worked out once, from the first job's layout, and used for all four sheets. That fits as
    // long as each job lays the slide out in the same place.
    const QRect page_printed = on_printed_page(print, page_shown, DPI);
    ASSERT_FALSE(page_printed.isEmpty());
    // Pressed with the Print tab in front, this lays out the deck. It has to come before the
    // second slide is added, while the deck is still one sheet.
    print_to_pdf(from_canvas, 2);
    ASSERT_FALSE(HasFatalFailure());
    // The canvas moves on to a new slide; the first is printed from its tile.
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    ASSERT_NE(current_slide(), slide);
    print_to_pdf(
        [&] {
            PresentationSlideWidget* tile = tile_of(w, slide);
            ASSERT_NE(tile, nullptr);
            QStringList seen;
            // The menu entries seen are collected for the failure message, which then shows what
            // the tile offered instead.
            ASSERT_TRUE(choose_from_menu_of(tile, QStringLiteral("Print 1 slide(s)"), &seen))
                << seen.join(" | ").toStdString();
        },
        3);
    ASSERT_FALSE(HasFatalFailure());
    // Back on the canvas, printed from there once more.
    ASSERT_TRUE(click_tile(w, slide));
    ASSERT_TRUE(shown_slide(slide, [&] { return rendered_page(view) != nullptr; }));
    // The canvas's tab in front again, as the Print tab's would lay out the deck.
    const QStringList tabs = strip->ids();
    // The strip has its tabs' places worked out for its present width, and the tab with the
    // remembered id is clicked in its middle. The deck has two slides by now: printed with the
    // Print tab in front it would make 2 sheets, and print_to_pdf would wait in vain for one.
    for (const auto& [index, rect] : strip->layout_for(strip->width()).tabs)
        if (tabs.value(index) == canvas_tab)
            click_at(strip, rect.center());
    ASSERT_TRUE(wait_for([&] { return strip->current() == canvas_tab; })) << "the canvas is in front";
    print_to_pdf(from_canvas, 4);
    ASSERT_FALSE(HasFatalFailure());

    const QStringList names = printed_pdfs(exports);
    ASSERT_EQ(names.size(), 4);
    QList<QImage> sheets;
    for (const QString& name : names) {
        sheets.append(rendered_by_pdftoppm(exports.filePath(name), scratch.path(), DPI));
        ASSERT_FALSE(sheets.back().isNull()) << "pdftoppm reads " << name.toStdString();
    }
    // The labels go with the sheets by position, so they are right as long as printed_pdfs lists
    // the files in the order they were printed.
    const char* how[] = {"from the canvas", "from the canvas again", "from its tile, off the canvas",
                         "from the canvas, back on it"};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(how[n]);
        const QImage& sheet = sheets.at(n);
        EXPECT_GT(count_if(sheet, red), 100) << "the picture";
        const QImage printed_page = sheet.copy(page_printed);
        // Measured against the screen and not a fixed number, with half as leeway for thin strokes
        // drawn at another resolution: a screen share of 0.01 asks for more than 0.005 on paper.
        EXPECT_GT(ink_share(printed_page), ink_share(screen) / 2) << "the page's words, not a blank or a plate";
        EXPECT_LT(mean_difference(printed_page.scaled(screen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                      .convertToFormat(QImage::Format_RGB32),
                                  screen),
                  20.0)
            << "the printed page looks as the canvas showed it";
        // The first sheet would be compared with itself. The others are compared as whole sheets,
        // so the picture and the margins count too, not just the page's part.
        if (n > 0) {
            EXPECT_LT(mean_difference(sheet, sheets.front()), 1.0) << "alike the first print";
        }
    }
}
