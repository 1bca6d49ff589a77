// A PDF page with a rectangle drawn on it and a picture sent behind it where
// they overlap, then the page dragged, undone and redone, resized, undone
// and redone: after each step the case file read through a second
// connection, the canvas and the courtroom picture on the second screen
// stack the page over the picture, and the canvas as the window shows it is
// what a full repaint draws (no outline left where the page stood).
#include "courtroom_picture_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/engines/presentation/frame_geometry.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/registries/dock_facade.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QAbstractButton>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace user;

namespace {

// The index is the place in the undo history: an undo lowers it by one and a redo raises it again,
// while the number of stored commands would stay the same after an undo. Without a manager it is
// -1.
int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

// The canvas as the window shows it: what was last painted into it.
QImage shown(GlobalStageCanvas* view)
{
    QWidget* viewport = view->viewport();
    QWidget* window = viewport->window();
    // The grab below is of the top-level window, so the viewport's corner has to be given in that
    // window's coordinates.
    const QPoint at = viewport->mapTo(window, QPoint(0, 0));
    // Reads the pixels already on the screen. Grabbing the widget itself would render it afresh,
    // and an outline left behind would not be in the image.
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ by more than antialiasing rounds off.
int pixels_apart(const QImage& a, const QImage& b)
{
    // Images that cannot be compared give a count above zero, so they do not pass for equal: a
    // null first image gives 0 * 0 + 1 = 1.
    if (a.size() != b.size() || a.isNull())
        return a.width() * a.height() + 1;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The limit is on the sum over the three channels: differences of 10, 20 and 30 add up
            // to 60 and are let through, 61 counts as a changed pixel.
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60)
                ++apart;
        }
    return apart;
}

// Once what the window shows has stopped changing, the pixels that differ
// from the same canvas repainted whole.
int stale_pixels(GlobalStageCanvas* view)
{
    QImage last = shown(view);
    // Settled means two grabs 150 ms apart are identical. The result is not checked: if the wait
    // runs out, the comparison goes on with the latest grab, which is in `last` either way.
    wait_for([&] {
        QTest::qWait(150);
        QImage now = shown(view);
        const bool same = !now.isNull() && now == last;
        last = std::move(now);
        return same;
    });
    // repaint() paints before it returns, where update() would only schedule it. `last` has to be
    // taken before this call, since the repaint wipes out the leftovers being counted.
    view->viewport()->repaint();
    return pixels_apart(last, shown(view));
}

// Whether a pixel is the picture's blue.
bool is_blue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 140; }

} // namespace

// The same check, page_on_top, runs after sending back, after making, undoing and redoing two
// edits, and after reopening: 1 + 2 * 3 + 1 = 8 times. The lambdas capture page, picture, view and
// projector by reference, so they follow these variables when they are set anew.
TEST(PageStackingJourney, APageMovedOrResizedThenUndoneAndRedoneStaysOverThePictureAndLeavesNoOutlineBehind)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("Rowan v. Sable");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, test_files::write_letter_pdf(dir.filePath("Exhibit 7.pdf"), 1));
    ASSERT_NE(page, nullptr);
    // The ids are kept as strings because the item pointers do not outlast the reopening at the
    // end; the new items are found by id.
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));

    // A rectangle drawn on the page: the page's child.
    QAbstractButton* shape_tool = button_under_caption(w, QStringLiteral("Shape"));
    ASSERT_NE(shape_tool, nullptr);
    click(shape_tool);
    // The corners are given in the page's own coordinates and mapped through the scene to the
    // view, so the drag lands on the page at whatever zoom and position it has.
    drag_on_view(view, view->mapFromScene(page->mapToScene(QPointF(60, 60))),
                 view->mapFromScene(page->mapToScene(QPointF(260, 200))));
    auto children = [&] {
        return file.objects(QStringLiteral("object_type = 'Rectangle' AND parent_id = '%1'").arg(page_id));
    };
    ASSERT_TRUE(wait_for([&] { return children().size() == 1; })) << "the rectangle is stored on the page";
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    key(w, Qt::Key_Escape);

    // A picture dropped beside the page's right edge, over it.
    const QRect page_on_screen = view_rect_of(view, page);
    const QRect port = view->viewport()->rect();
    const QString png = test_files::write_png(dir.filePath(QStringLiteral("quay.png")), 200, 140, QColor(40, 90, 200));
    // The drop point is passed as fractions of the viewport: with the page's right edge at 596 in
    // a viewport 1000 wide, x is 600 / 1000 = 0.6.
    const QString picture_id = drop_picture(w, view, file, png, double(page_on_screen.right() + 4) / port.width(),
                                            double(page_on_screen.center().y()) / port.height());
    ASSERT_FALSE(picture_id.isEmpty());
    CanvasObjectItem* picture = find_object(view, picture_id);
    ASSERT_NE(picture, nullptr);
    // Z values settle which item is on top only among siblings, so the comparisons below would
    // mean nothing if the picture had become a child of the page.
    ASSERT_TRUE(file.object(picture_id)->value("parent_id").toString().isEmpty()) << "the picture is on the stage";
    ASSERT_TRUE(page->sceneBoundingRect().intersects(picture->sceneBoundingRect())) << "the picture overlaps the page";

    ProjectorManager* projector = nullptr;
    // Also sets `projector`, which page_on_top reads for the courtroom picture, so this has to
    // succeed before the first check. The canvas takes the focus first so that F5 is sent with it
    // active.
    auto show_in_court = [&] {
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_F5);
        projector = context().projector_manager;
        return wait_for([&] { return projector && projector->is_showing(); });
    };
    ASSERT_TRUE(show_in_court()) << "F5 shows the slide in court";

    ASSERT_TRUE(choose_from_context_menu(view, view_rect_of(view, picture).center(), QStringLiteral("Send to Back")));
    // Needs an id whose row is in the case file, because the lookup's result is dereferenced
    // without a test.
    auto z_of = [&](const QString& id) { return file.object(id)->value("z_index").toDouble(); };
    ASSERT_TRUE(wait_for([&] { return z_of(picture_id) < z_of(page_id); })) << "the case file sends it back";

    // The page over the picture in the case file, on the canvas and in
    // court, and the canvas free of anything a repaint would not draw.
    auto page_on_top = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_LT(z_of(picture_id), z_of(page_id)) << "the case file";
        EXPECT_TRUE(wait_for([&] { return picture->zValue() < page->zValue(); }))
            << "the canvas: picture " << picture->zValue() << ", page " << page->zValue();
        EXPECT_TRUE(wait_for([&] {
            auto* panel = qobject_cast<UICanvasStageSelection*>(
                dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
            CanvasSelectionTreeModel* model = panel ? panel->tree_manager()->model() : nullptr;
            const QModelIndex page_row = model ? model->get_item_by_object_id(page_id) : QModelIndex();
            const QModelIndex picture_row = model ? model->get_item_by_object_id(picture_id) : QModelIndex();
            // A lower row number is higher in the list. A missing panel, model or row gives an
            // invalid index, which keeps the wait going instead of counting as a pass.
            return page_row.isValid() && picture_row.isValid() && page_row.row() < picture_row.row();
        })) << "Slide Elements lists the page above the picture";
        // Worked out anew at each step because the edits move or resize the page. Its center is
        // the point probed both in court and on the canvas.
        const QRectF overlap = page->sceneBoundingRect() & picture->sceneBoundingRect();
        ASSERT_FALSE(overlap.isEmpty()) << "the picture still overlaps the page";
        const QRectF source = view->canvas_rect();
        const QRect box = frame_geometry::letterbox_rect(source.size().toSize(), {1920, 1080});
        const double ratio = std::min(box.width() / source.width(), box.height() / source.height());
        // Carries the scene point into the 1920x1080 picture. For a 1600x1200 canvas at the origin
        // and a box of 1440x1080 at (240, 0), the ratio is 0.9 and the point (800, 600) lands on
        // (960, 540).
        const QPointF in_court = QPointF(box.topLeft()) + (overlap.center() - source.topLeft()) * ratio;
        EXPECT_TRUE(wait_for([&] {
            const QImage court = courtroom_view::settled_picture(projector);
            // Both tests are needed: the mean runs over the whole picture, so a small overlap
            // stacked the wrong way could stay under 2.0, while the single pixel says nothing
            // about the rest.
            return !court.isNull() && !is_blue(court.pixel(in_court.toPoint())) &&
                courtroom_view::mean_difference(court, courtroom_view::expected_picture(view)) < 2.0;
        })) << "the courtroom draws the page over the picture";
        const QPoint on_canvas = view->mapFromScene(overlap.center());
        EXPECT_FALSE(is_blue(shown(view).pixel(on_canvas))) << "the canvas draws the page over the picture";
        // Comes last because it repaints the canvas; a look at the window after it would see the
        // fresh painting, not what the step left there.
        EXPECT_EQ(stale_pixels(view), 0) << "the canvas shows what a full repaint draws";
    };
    page_on_top("sent back");

    struct Edit
    {
        const char* name;
        std::function<void()> make;
    };
    // The positions are computed when an edit runs, not here, so the second edit starts from the
    // page as the redone drag left it.
    const std::vector<Edit> edits = {
        {"a drag of the page",
         [&] {
             const QPoint from = view->mapFromScene(page->mapToScene(page->boundingRect().center()));
             drag_on_view(view, from, from + QPoint(12, 8));
         }},
        {"the page's bottom-right handle",
         [&] {
             ASSERT_TRUE(wait_for([&] { return page->handles_visible(); })) << "the handles show";
             const QRectF rect = page->bounding_rect();
             const QPoint corner = view->mapFromScene(page->mapToScene(rect.bottomRight())) - QPoint(1, 1);
             // Makes sure the press will hit the handle, one pixel inside the corner. A drag that
             // missed it could move the page instead and still add an undo step.
             ASSERT_TRUE(page->get_handle_at(page->mapFromScene(view->mapToScene(corner))).has_value())
                 << "the corner handle is under the pointer";
             drag_on_view(view, corner, corner + QPoint(16, 12));
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
        // Taken before the edit as the base for the three waits: starting from 5, the index has to
        // go to 6, back to 5 on undo and to 6 again on redo.
        const int steps = undo_steps();
        edit.make();
        // An ASSERT that fails inside the edit's lambda returns only from that lambda, so the test
        // has to stop itself here. A fatal failure from an earlier page_on_top is caught here too.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
        page_on_top("made");
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps; }));
        page_on_top("undone");
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
        page_on_top("redone");
    }

    // Opened again, the case shows the page over the picture as before.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Tamsin Wharf"), project));
    // The items found before belong to the view from before the reopening, so view, page and
    // picture are all replaced before page_on_top uses them again.
    view = s.view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(wait_for([&] { return find_object(view, page_id) && find_object(view, picture_id); }));
    page = find_object(view, page_id);
    picture = find_object(view, picture_id);
    // F5 is pressed only if the courtroom picture is no longer up; `projector` was set by the
    // first show_in_court.
    if (!projector->is_showing()) {
        ASSERT_TRUE(show_in_court()) << "F5 shows the slide in court";
    }
    page_on_top("reopened");
}
