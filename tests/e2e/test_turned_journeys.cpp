// A scan put into its PDF sideways (/Rotate 90) through the real main window:
// made searchable from the page's menu, searched in focus, and highlighted
// into an annotated copy. Where the words are is what the tesseract command
// reads on another renderer's raster; the copy is drawn back with pdftoppm.
#include "file_dialog_journey_support.h"
#include "focus_journey_support.h"
#include "turned_pages.h"

#include "app/app_main_window.h"
#include "core/engines/canvas/page_coords.h"
#include "core/focus/focus_items.h"
#include "core/focus/focus_search_controller.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "ui/panels/focus_bars/focus_search_bar.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace user;

namespace {

// The shown page's points on the page item, in the view's pixels.
QPoint on_view(GlobalStageCanvas* view, SelectablePDFItem* page, const QPointF& points)
{
    // Goes through three coordinate systems: page points to the item's own, then to the scene,
    // then to viewport pixels. The result holds only for the view's present scroll and zoom, so
    // call it after centring, right before the mouse is used.
    const QPointF local = page_coords::points_to_scene(page->norm_reference_rect(), page->page_points_rect(), points);
    return view->mapFromScene(page->mapToScene(local));
}

// The search boxes the canvas draws over the page, back in page points.
QList<QRectF> drawn_boxes_in_points(SelectablePDFItem* page, const SearchHighlightItem* layer)
{
    const QRectF full = page->bounding_rect();
    // Scene units per page point. A raster 2200 pixels wide at 200 dpi is 2200 * 72 / 200 = 792
    // points; drawn 1584 units wide, it gives 2, and a box 100 units from the page's left edge is
    // 50 points in. The one factor, taken from the width, also serves the heights, so the page
    // must be drawn in its raster's proportions.
    const double scale = full.width() / (page->original_image().width() * 72.0 / page->dpi());
    QList<QRectF> out;
    for (const QRectF& r : layer->rects())
        out.append(
            QRectF((r.x() - full.x()) / scale, (r.y() - full.y()) / scale, r.width() / scale, r.height() / scale));
    return out;
}

bool near(const QRectF& a, const QRectF& b, double tolerance)
{
    // Compares the four edges, so a box of the right size in the wrong place fails, as does one
    // that starts right but runs too long. With a tolerance of 4, a shift of 3 passes and a shift
    // of 5 does not.
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
        std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// White paper and grey letter edges have no saturation, and black print has no value, so neither
// counts. Pure yellow has 255 of both and does.
bool tinted(const QColor& c) { return c.hsvSaturation() > 80 && c.value() > 120; }

} // namespace

// The words' boxes are measured once, before the program opens, and the search box, the
// highlighting drag and the exported tint are all held against them. The steps build on each
// other: the search needs the recognised text, and the export needs the highlight.
TEST(TurnedPageJourney, ASidewaysScanIsSearchedAndHighlightedOnItsWords)
{
    QTemporaryDir files;
    using test_files::ScanWord;
    // One page with two rows of two words. "Objection" and "transcript" differ in both
    // coordinates, so they stay apart whichever way the page is turned.
    QList<QList<ScanWord>> pages{
        {ScanWord(QStringLiteral("Objection"), {72, 144}), ScanWord(QStringLiteral("sustained"), {300, 144}),
         ScanWord(QStringLiteral("Deposition"), {72, 300}), ScanWord(QStringLiteral("transcript"), {300, 300})}};
    const QString upright = test_files::write_scan_pdf(files.filePath("upright.pdf"), pages);
    const QString scan = turned_pages::turn(upright, files.filePath("turned scan.pdf"), 90);
    ASSERT_FALSE(scan.isEmpty());
    const QList<turned_pages::Word> read = turned_pages::recognised_words(scan, files.filePath("raster"));
    const QRectF transcript = turned_pages::box_of(read, QStringLiteral("transcript"));
    const QRectF objection = turned_pages::box_of(read, QStringLiteral("Objection"));
    ASSERT_FALSE(transcript.isEmpty()) << "the tesseract command reads the sideways scan";
    ASSERT_FALSE(objection.isEmpty());
    // An upright ten-letter word is wider than tall, so this shows that the turn took effect;
    // without it the rest would pass on an ordinary page.
    ASSERT_GT(transcript.height(), transcript.width()) << "the word runs down the page as shown";

    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Larch v. Maple")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, scan);
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->original_image().width(), page->original_image().height()) << "shown turned";

    // Made searchable from the page's menu.
    view->centerOn(page);
    QCoreApplication::processEvents();
    ASSERT_TRUE(
        choose_from_context_menu(view, view_rect_of(view, page).center(), QStringLiteral("Make Searchable (OCR)")));
    // The message quotes the file name chosen above, so the two must change together. Recognition
    // gets a far longer limit than the other waits.
    ASSERT_TRUE(wait_for(
        [&] {
            return context().status_snackbar->current_text() == QStringLiteral("\"turned scan.pdf\" is now searchable");
        },
        90000));
    EXPECT_EQ(file.count(QStringLiteral("ocr_pages"), QStringLiteral("status = 'done' AND engine = 'tesseract-eng'")),
              1);

    // Searched in focus: the box drawn over the page stands on the word.
    ASSERT_TRUE(double_click_into_focus(view, page));
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(type_into(w, QStringLiteral("Search document"), QStringLiteral("transcript")));
    QTest::keyClick(bar->search_bar->input, Qt::Key_Return);
    // The word stands once on the page, so a second hit would change the total as well as a miss.
    ASSERT_TRUE(wait_for([&] { return bar->search_bar->result_label->text() == QStringLiteral("1/1"); }))
        << bar->search_bar->result_label->text().toStdString();
    QPointer<SearchHighlightItem> layer = focus_manager()->search_controller()->highlight_layer();
    ASSERT_NE(layer, nullptr);
    // Waits for the box itself, not just the count in the bar, because first() below needs a list
    // that is not empty.
    ASSERT_TRUE(wait_for([&] { return layer->rects().size() == 1; }));
    const QRectF drawn = drawn_boxes_in_points(page, layer).first();
    EXPECT_TRUE(near(drawn, transcript, 4.0))
        << "drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " word "
        << transcript.x() << "," << transcript.y() << " " << transcript.width() << "x" << transcript.height();
    key(w, Qt::Key_Escape);
    // Focus has to be left before the canvas tools and the page's menu are used below.
    ASSERT_TRUE(wait_for([&] { return focus_manager()->active_key().isEmpty(); }));

    // Highlighted with the Highlight tool over the word, then written into a copy.
    QAbstractButton* highlight = button_under_caption(w, QStringLiteral("Highlight"));
    ASSERT_NE(highlight, nullptr);
    click(highlight);
    view->centerOn(page);
    QCoreApplication::processEvents();
    drag_on_view(view, on_view(view, page, transcript.topLeft()), on_view(view, page, transcript.bottomRight()));
    ASSERT_TRUE(wait_for([&] { return !page->childItems().isEmpty(); })) << "the highlight is on the page";
    key(w, Qt::Key_Escape);

    const QString copy = files.filePath("turned scan marked.pdf");
    // Set up before the menu entry is chosen, so that it is there to answer when the export opens
    // its save window.
    SaveWindowAnswers answers(copy);
    view->centerOn(page);
    QCoreApplication::processEvents();
    ASSERT_TRUE(choose_from_context_menu(view, view_rect_of(view, page).center(),
                                         QStringLiteral("Export PDF with Annotations...")));
    ASSERT_TRUE(wait_for([&] { return !answers.told().isEmpty(); }, 20000));
    answers.stop();
    EXPECT_TRUE(answers.told().startsWith(QStringLiteral("Exported 1 annotation"))) << qPrintable(answers.told());

    // Another renderer draws the copy: the tint lies on the word, not elsewhere.
    const QImage back = turned_pages::render(copy, files.filePath("back"), 72);
    ASSERT_FALSE(back.isNull());
    // At 72 dpi one pixel is one point, so the boxes fit the picture unscaled. The box is drawn in
    // by 2 points to leave out its edges, and the share stays well below 1 because dark letters do
    // not count as tinted.
    EXPECT_GT(turned_pages::share(back, transcript.adjusted(2, 2, -2, -2), 72, tinted), 0.4);
    EXPECT_LT(turned_pages::share(back, objection, 72, tinted), 0.02);
    // Share times picture area is the number of tinted pixels. For a word box of 12 by 60 points,
    // 720 in area, at most 1080 may be tinted on the whole page, which leaves room for a highlight
    // slightly larger than the word but not for a second one of its size.
    EXPECT_LT(turned_pages::share(back, QRectF(0, 0, back.width(), back.height()), 72, tinted) * back.width() *
                  back.height(),
              1.5 * transcript.width() * transcript.height())
        << "nothing else is tinted";
}
