// A slide too large to paint in one turn, through the real main window: once
// painted, what the window shows is exactly the slide painted whole, after
// the open, after a click selects a shape, after select-all and after a nudge
// of every shape (whose rows the case file then holds).
#include "case_rows.h"
#include "image_compare.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/stage/global_stage_canvas.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using namespace user;

namespace {

// More than one turn of the event loop can paint.
constexpr int SHAPES = 4500;
constexpr int SEAM_ROUNDING = 4;

// The canvas as the window shows it: what was last painted into it.
QImage shown(GlobalStageCanvas* view)
{
    QWidget* viewport = view->viewport();
    QWidget* window = viewport->window();
    const QPoint at = viewport->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The canvas painted whole, in one call, as it stands now.
QImage painted_whole(GlobalStageCanvas* view)
{
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Once the canvas owes no band and what the window shows has stopped
// changing (the last of a large slide's paint has landed), it is the slide
// painted whole. A still picture alone is not enough: on a busy machine the
// next band can come later than the pause between two looks. Where a band
// ends across an outline its edge pixels are rasterised apart and may round
// a level or two off; a band left unpainted is off by far more.
bool shows_exactly_the_slide(GlobalStageCanvas* view)
{
    QImage last = shown(view);
    const bool still = wait_for(
        [&] {
            QTest::qWait(250);
            QImage now = shown(view);
            const bool same = !now.isNull() && now == last && !view->is_painting_in_bands();
            last = std::move(now);
            return same;
        },
        60000);
    return still && largest_channel_difference(last, painted_whole(view)) <= SEAM_ROUNDING;
}

qsizetype selected_count() { return context().matrix ? context().matrix->selection_set().size() : 0; }

} // namespace

TEST(Paint8Journey, ALargeSlideEndsDrawnExactlyAsPaintedWholeThroughClicksSelectAllAndANudge)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Penhallow v. Marsh");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project, first = made->first_slide;
    CaseFile file(project);

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Tresillian Holdings"), project, [&] {
        return case_rows::write_drawn_rectangles(project, first, QStringLiteral("shape_"), SHAPES);
    }));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(shown_slide(
        first, [&] { return int(canvas_objects(view).size()) == SHAPES; }, 60000));
    ASSERT_TRUE(shows_exactly_the_slide(view));
    const QImage unselected = shown(view);

    // A click on the topmost shape selects it; its frame and handles show.
    CanvasObjectItem* top = find_object(view, QStringLiteral("shape_%1").arg(SHAPES - 1));
    ASSERT_NE(top, nullptr);
    click_at(view->viewport(), view_rect_of(view, top).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(top->object_id()) && selected_count() == 1; }));
    ASSERT_TRUE(shows_exactly_the_slide(view));
    EXPECT_NE(shown(view), unselected);

    // Select-all touches every shape on the slide.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([] { return selected_count() == SHAPES; }, 20000));
    EXPECT_TRUE(shows_exactly_the_slide(view));

    // A nudge moves every shape: stored, and drawn where it went.
    const double before = file.object(QStringLiteral("shape_0"))->value("rel_x").toDouble();
    key(w, Qt::Key_Right);
    ASSERT_TRUE(
        wait_for([&] { return file.object(QStringLiteral("shape_0"))->value("rel_x").toDouble() > before; }, 30000));
    ASSERT_TRUE(wait_for(
        [&] {
            const auto last = file.object(QStringLiteral("shape_%1").arg(SHAPES - 1));
            return last && last->value("rel_x").toDouble() == top->pos().x();
        },
        30000));
    ASSERT_TRUE(shows_exactly_the_slide(view));
}
