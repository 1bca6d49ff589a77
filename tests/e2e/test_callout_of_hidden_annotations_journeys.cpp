// A callout of a page whose annotations are switched off shows none of
// them, enlarged or not: not on the canvas, not in court.
#include "courtroom_picture_support.h"
#include "focus_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/image_tools/callout_item.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Samples every second pixel in both directions, about a quarter of the picture: a yellow patch of
// 100 by 40 counts as 1000. White is left out by the limit on blue.
int yellow_pixels(const QImage& image)
{
    int found = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 195 && c.green() > 195 && c.blue() < 150)
                ++found;
        }
    return found;
}

// Takes a new picture on each call, so a polled check sees the projector's current state.
QImage court() { return courtroom_view::settled_picture(context().projector_manager); }

} // namespace

// Yellow is first shown to be present on the page and in the callout; without those counts, the
// zeros at the end would prove nothing.
TEST(HiddenCalloutJourney, ACalloutOfAPageWithItsAnnotationsOffShowsNoneOnTheCanvasOrInCourt)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("Exhibit 8.pdf")), 1);
    StartedCase started(QStringLiteral("Teasel v. Rowan"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    view->centerOn(page);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    ASSERT_TRUE(
        wait_for([&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page->object_id())).size() == 1; }));
    key(w, Qt::Key_Escape);
    // The baseline for the callout check further down, taken while the page alone shows the
    // highlight.
    const int page_yellow = yellow_pixels(view->viewport()->grab().toImage());
    ASSERT_GT(page_yellow, 20) << "the highlight shows on the page";

    // The Callout tool over the highlighted part of the page.
    click(button_under_caption(w, QStringLiteral("Callout")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    const QRect on_screen = view_rect_of(view, page);
    // Multiplying before dividing keeps the integer fractions from becoming 0. A page shown 400 by
    // 800 pixels is dragged from (50, 100) to (266, 320), measured from its top left corner.
    const QPoint from = on_screen.topLeft() + QPoint(on_screen.width() / 8, on_screen.height() / 8);
    drag_on_view(view, from, on_screen.topLeft() + QPoint(on_screen.width() * 2 / 3, on_screen.height() * 2 / 5));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Callout'")).size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    auto* callout = first_object_of<CalloutItem>(view);
    ASSERT_NE(callout, nullptr);

    // Fits the whole canvas, so the page and its callout are counted in one picture.
    view->fitInView(view->canvas_rect(), Qt::KeepAspectRatio);
    ASSERT_TRUE(wait_for([&] { return yellow_pixels(view->viewport()->grab().toImage()) > page_yellow; }))
        << "the callout shows the highlight enlarged";

    // The page's annotations switched off in focus, and out again.
    QApplication::setActiveWindow(w);
    // Double-clicked below the callout's window, on the page itself.
    ASSERT_TRUE(wait_for([&] {
        if (focus_manager()->active_key() == QLatin1String("PDF"))
            return true;
        const QRect shown = view_rect_of(view, page);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(shown.center().x(), shown.top() + shown.height() * 7 / 8));
        return wait_for([&] { return focus_manager()->active_key() == QLatin1String("PDF"); }, 700);
    }));
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    // The click flips the switch, so it must be on beforehand; otherwise the click would turn the
    // annotations on.
    ASSERT_TRUE(wait_for([&] { return bar->annotations_switch->isEnabled() && bar->annotations_switch->isChecked(); }));
    click(bar->annotations_switch);
    QApplication::setActiveWindow(w);
    // The click on the bar may have taken the keyboard focus, so the viewport gets it back before
    // Escape is sent.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); })) << "focus ended";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    // The manager is tested for null first, so the wait can go on until there is one that is
    // showing.
    ASSERT_TRUE(wait_for([] { return context().projector_manager && context().projector_manager->is_showing(); }));
    // Fits the canvas again, since focus may have changed the view; a zero count means little if
    // the callout lies outside the picture.
    view->fitInView(view->canvas_rect(), Qt::KeepAspectRatio);
    // A single sampled yellow pixel, on the page or in the callout, keeps this from passing. As an
    // EXPECT it lets the court check below run even when it fails.
    EXPECT_TRUE(wait_for([&] { return yellow_pixels(view->viewport()->grab().toImage()) == 0; }))
        << "nothing yellow on the canvas: " << yellow_pixels(view->viewport()->grab().toImage());
    EXPECT_TRUE(wait_for([&] { return yellow_pixels(court()) == 0; }))
        << "nothing yellow in court: " << yellow_pixels(court());
}
