// A filled-in witness statement (a PDF form: a text field holding "Jane
// Witness" and a ticked box, made with reportlab) through the real main
// window over two offscreen screens: dropped on the canvas, shown on the
// courtroom screen with its entries where pdftoppm draws them, and searched
// in focus, the hit standing over the value.
#include "courtroom_picture_support.h"
#include "focus_journey_support.h"
#include "form_pdf.h"

#include "app/app_main_window.h"
#include "core/engines/canvas/page_coords.h"
#include "core/engines/presentation/frame_geometry.h"
#include "core/focus/focus_items.h"
#include "core/focus/focus_search_controller.h"
#include "core/runtime/app_context.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/panels/focus_bars/focus_search_bar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Compares images by the share of dark pixels inside the same box of the form, so pictures of
// different sizes can be held against one pdftoppm drawing. Boxes start out in page points; one
// helper turns them into pixels of a page image, another carries them through the scene onto the
// courtroom's picture. The test measures the reference first, because every later check takes its
// tolerance from those figures. The same open page then goes through the canvas, the courtroom
// screen and the search in turn.
ProjectorManager* projector() { return context().projector_manager; }

// A box of the shown page (points) on the courtroom's picture, in its pixels.
QRectF on_courtroom(GlobalStageCanvas* view, SelectablePDFItem* page, const QRectF& points, const QSize& screen)
{
    const auto scene_at = [&](const QPointF& p) {
        return page->mapToScene(page_coords::points_to_scene(page->norm_reference_rect(), page->page_points_rect(), p));
    };
    // Two opposite corners are enough for an upright page; normalizing keeps width and height
    // positive should the mapping swap them.
    const QRectF scene = QRectF(scene_at(points.topLeft()), scene_at(points.bottomRight())).normalized();
    const QRectF source = view->canvas_rect();
    const QRectF target = frame_geometry::letterbox_rect(source.size().toSize(), screen);
    // Scene units to screen pixels. The canvas size was rounded to whole units for the letterbox,
    // so the two ratios can differ slightly and the smaller is used. With a canvas 1920 wide on a
    // target 960 wide, k is 0.5, and a box 100 units from the canvas's left edge lands 50 pixels
    // from the target's.
    const double k = std::min(target.width() / source.width(), target.height() / source.height());
    return {target.left() + (scene.left() - source.left()) * k, target.top() + (scene.top() - source.top()) * k,
            scene.width() * k, scene.height() * k};
}

// The share of dark pixels (grey below 128) inside a pixel box.
double ink(const QImage& image, const QRectF& box)
{
    // Rounds outward to whole pixels, then clips to the image so that no pixel outside it is read.
    // The share is taken of the clipped box, not of the one asked for.
    const QRect px = box.toAlignedRect().intersected(image.rect());
    // A null image or a box wholly outside ends here, which also avoids dividing by zero below.
    if (px.isEmpty())
        return 0;
    int dark = 0;
    // QRect's right and bottom are the last pixels inside it, hence <=.
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return double(dark) / (px.width() * px.height());
}

// A point is 1/72 inch: at 72 dpi the box is unchanged, at 144 dpi a corner at 100, 50 becomes
// 200, 100.
QRectF scaled(const QRectF& points, double dpi)
{
    return {points.topLeft() * dpi / 72.0, points.bottomRight() * dpi / 72.0};
}

} // namespace

TEST(FormJourney, AFilledInFormShowsItsEntriesInTheCourtroomAndItsSearchHitStandsOverTheValue)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString form = form_pdf::write_reportlab(files.filePath("witness statement.pdf"));
    ASSERT_FALSE(form.isEmpty()) << "python3-reportlab";
    const QImage reference = form_pdf::pdftoppm(form, files.filePath("reference"), 72);
    ASSERT_FALSE(reference.isNull()) << "pdftoppm";
    // Three points are taken off each side so that lines along the box's edge do not count as ink.
    const QRectF value = form_pdf::value_box().adjusted(3, 3, -3, -3);
    const QRectF tick = form_pdf::tick_box().adjusted(3, 3, -3, -3);
    const double value_ink = ink(reference, scaled(value, 72));
    const double tick_ink = ink(reference, scaled(tick, 72));
    // These floors also give the later checks meaning: with no ink in the reference the tolerances
    // would be zero and a blank page would match.
    ASSERT_GT(value_ink, 0.04) << "pdftoppm draws the value";
    ASSERT_GT(tick_ink, 0.04) << "and the tick";

    StartedCase started(QStringLiteral("Rowan v. Hazel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, form);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(file.count(QStringLiteral("exhibits"), QStringLiteral("page_count = 1")), 1);

    // The page on the canvas shows the entries.
    const QImage shown = page->original_image();
    // Shares compare across resolutions, so the page's own dpi need not be 72. A reference of 0.10
    // accepts 0.07 to 0.13.
    EXPECT_NEAR(ink(shown, scaled(value, page->dpi())), value_ink, 0.3 * value_ink);
    EXPECT_NEAR(ink(shown, scaled(tick, page->dpi())), tick_ink, 0.3 * tick_ink);

    // F5: the courtroom screen shows the slide, entries and all.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector() && projector()->is_showing() && projector()->window(); }));
    // The window can be up before its picture matches the slide, so the ink is measured only once
    // the two agree.
    ASSERT_TRUE(wait_for([&] {
        return courtroom_view::mean_difference(courtroom_view::settled_picture(projector()),
                                               courtroom_view::expected_picture(view)) < 2.0;
    }));
    const QImage courtroom = courtroom_view::settled_picture(projector());
    ASSERT_FALSE(courtroom.isNull());
    const QRectF value_there = on_courtroom(view, page, value, courtroom.size());
    ASSERT_GT(value_there.width(), 60) << "the page is large enough on the screen to read";
    // A wider tolerance than on the canvas, as the page is scaled again for the screen: 0.10
    // accepts 0.06 to 0.14.
    EXPECT_NEAR(ink(courtroom, value_there), value_ink, 0.4 * value_ink) << "the value on the courtroom screen";
    EXPECT_NEAR(ink(courtroom, on_courtroom(view, page, tick, courtroom.size())), tick_ink, 0.4 * tick_ink)
        << "the tick on the courtroom screen";

    // Back on the canvas, the value searched in focus: the hit stands over it.
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(double_click_into_focus(view, page));
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(type_into(w, QStringLiteral("Search document"), form_pdf::VALUE));
    QTest::keyClick(bar->search_bar->input, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return bar->search_bar->result_label->text() == QStringLiteral("1/1"); }))
        << bar->search_bar->result_label->text().toStdString();
    QPointer<SearchHighlightItem> layer = focus_manager()->search_controller()->highlight_layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(wait_for([&] { return !layer->rects().isEmpty(); }));
    const QRectF full = page->bounding_rect();
    // Item units per point, from the widths alone; the heights below rely on the same scale. A
    // page 612 points wide shown 1224 wide gives 2, so a rectangle 300 units from its left edge
    // starts at 150 points.
    const double k = full.width() / page->page_points_rect().width();
    QRectF hit;
    for (const QRectF& r : layer->rects())
        hit = hit.united(QRectF((r.x() - full.x()) / k, (r.y() - full.y()) / k, r.width() / k, r.height() / k));
    // Two points of slack on each side; a null hit is not contained and fails as well.
    EXPECT_TRUE(form_pdf::value_box().adjusted(-2, -2, 2, 2).contains(hit))
        << hit.x() << "," << hit.y() << " " << hit.width() << "x" << hit.height();
    // Lying within the field is not enough, since a hit over its blank part would pass that check;
    // this one needs letters beneath it.
    EXPECT_GT(ink(page->original_image(), scaled(hit, page->dpi())), 0.5 * value_ink)
        << "the letters under the hit are drawn";
}
