// A page's annotations switched off in its focus bar, and a picture's
// annotations switched off on the ribbon's Image page: each is one undo
// step, undone and redone with the keys, and after every step the case
// file read through a second connection, the items on the canvas and the
// courtroom picture on the second screen agree.
#include "courtroom_picture_support.h"
#include "focus_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using namespace user;

namespace {

// Gives the undo stack's index rather than its count, because an undo lowers the index while the
// undone command stays on the stack. Without an undo manager the result is -1, which can't be
// confused with the 0 of an empty stack.
int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

// Looks at every second pixel of every second row, so the result is about a quarter of the yellow
// pixels. A null image has no width or height and gives 0.
int yellow_pixels(const QImage& image)
{
    int found = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c(image.pixel(x, y));
            // The blue limit keeps white out: (255, 255, 255) fails it while (255, 255, 120)
            // counts. The dock picture's own (60, 120, 90) already fails on red.
            if (c.red() > 195 && c.green() > 195 && c.blue() < 150)
                ++found;
        }
    return found;
}

ProjectorManager* projector() { return context().projector_manager; }

QImage court() { return courtroom_view::settled_picture(projector()); }

// The window is activated before the viewport takes focus, since Qt gives keyboard focus only
// within the active window. Called after a click on a bar or the ribbon, so that the next key
// isn't left to the widget just clicked.
void back_to_canvas(AppMainWindow* w, GlobalStageCanvas* view)
{
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
}

// Draws a rectangle with the Shape menu from one point of the view to another.
bool draw_rectangle(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, QPoint from, QPoint to)
{
    // Counts every rectangle in the case file, not just those on one picture, so the caller has to
    // compare with the count from before the drag.
    const auto count = [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size(); };
    const std::size_t before = count();
    if (!pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")))
        return false;
    drag_on_view(view, from, to);
    // True only once the new row is stored and the tool is back to select. Without the second
    // wait, the next click or drag could still belong to the Shape tool.
    return wait_for([&] { return count() == before + 1; }) &&
        wait_for([] { return mode() == QLatin1String("select"); });
}

} // namespace

TEST(AnnotationSwitchJourney, APagesOrAPicturesAnnotationsSwitchedOffAreOneStepThatTheCaseFileCanvasAndCourtFollow)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    // Declared before the case so that it is destroyed after it: the folder with the two files
    // outlasts the case that was given them.
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("Exhibit 12.pdf")), 1);
    const QString png = test_files::write_png(files.filePath(QStringLiteral("dock.png")), 420, 300,
                                              QColor(60, 120, 90));
    StartedCase started(QStringLiteral("Sorrel v. Tamarack"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    // A page with a highlight, on the left.
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    // The page's switch is stored under this id, while its highlight hangs from object_id(), so
    // both ids are needed.
    const QString pdf_page_id = page->pdf_page_id();
    view->centerOn(page);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    QString highlight_id;
    ASSERT_TRUE(wait_for([&] {
        // The id is taken only when the page has exactly one child row; with none yet, the wait
        // goes on.
        const auto rows = file.objects(QStringLiteral("parent_id = '%1'").arg(page->object_id()));
        if (rows.size() == 1)
            highlight_id = rows.front().value(QStringLiteral("object_id")).toString();
        return !highlight_id.isEmpty();
    }));
    key(w, Qt::Key_Escape);

    // A picture with two rectangles drawn on it, on the right.
    view->fitInView(view->canvas_rect(), Qt::KeepAspectRatio);
    const QString picture_id = drop_picture(w, view, file, png, 0.8, 0.5);
    ASSERT_FALSE(picture_id.isEmpty());
    CanvasObjectItem* picture = find_object(view, picture_id);
    ASSERT_NE(picture, nullptr);
    // Measured after the view was fitted, because view coordinates hold only for the current zoom
    // and scroll. Both drags below rely on the view staying put.
    const QRect on_picture = view_rect_of(view, picture);
    const QPoint corner = on_picture.topLeft();
    const int pw = on_picture.width();
    const int ph = on_picture.height();
    // On a picture 400 by 280 in the view, the first rectangle runs from (50, 35) to (150, 105)
    // and the second from (250, 175) to (350, 245). They don't overlap, and the bottom middle
    // stays free for a later click.
    ASSERT_TRUE(
        draw_rectangle(w, view, file, corner + QPoint(pw / 8, ph / 8), corner + QPoint(pw * 3 / 8, ph * 3 / 8)));
    ASSERT_TRUE(draw_rectangle(w, view, file, corner + QPoint(pw * 5 / 8, ph * 5 / 8),
                               corner + QPoint(pw * 7 / 8, ph * 7 / 8)));
    QStringList drawn;
    ASSERT_TRUE(wait_for([&] {
        // Emptied on each poll; otherwise ids from an earlier poll would be counted again and the
        // size could pass 2.
        drawn.clear();
        for (const QVariantMap& row : file.objects(QStringLiteral("parent_id = '%1'").arg(picture_id)))
            drawn << row.value(QStringLiteral("object_id")).toString();
        return drawn.size() == 2;
    })) << "both rectangles are the picture's";
    key(w, Qt::Key_Escape);

    view->fitInView(view->canvas_rect(), Qt::KeepAspectRatio);
    back_to_canvas(w, view);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return projector() && projector()->is_showing(); })) << "F5 shows the slide in court";
    back_to_canvas(w, view);

    // The page's switch is one value for the whole page, not a flag on each highlight. No row
    // gives an empty string, which the caller, testing only for "0", takes as shown.
    const auto switch_stored = [&] {
        const auto rows = file.rows(
            QStringLiteral("SELECT value FROM project_metadata WHERE key = 'vis_%1'").arg(pdf_page_id));
        return rows.empty() ? QString() : rows.front().value(QStringLiteral("value")).toString();
    };
    // A missing row or a missing is_visible also counts as shown, so true doesn't prove that the
    // object exists. The canvas check in agree covers that, as it needs the item itself.
    const auto row_shown = [&](const QString& id) {
        const auto row = file.object(id);
        const QVariant shown = row ? section_of(*row, "interaction").value("is_visible") : QVariant();
        return !shown.isValid() || shown.toBool();
    };

    // One way to switch annotations off, with what it affects and where the result is stored, so
    // that the loop below can run the same steps for each.
    struct Kind
    {
        const char* name;
        // The annotations the switch shows or hides.
        QStringList annotations;
        // Switches them off through the window.
        std::function<void()> switch_off;
        // Whether the case file says they show.
        std::function<bool()> stored_shown;
    };
    // The ids are copied into the list here, so the highlight and both rectangles must be known by
    // now. The functions refer to the test's locals and work only while those live.
    const std::vector<Kind> kinds = {
        {"a page's Annotations switch in its focus bar",
         {highlight_id},
         [&] {
             ASSERT_TRUE(double_click_into_focus(view, page));
             PDFFocusModeBar* bar = focus_manager()->pdf_bar();
             ASSERT_NE(bar, nullptr);
             // A click toggles, so the switch has to be on first; clicking it while off would turn
             // the annotations on.
             ASSERT_TRUE(wait_for(
                 [&] { return bar->annotations_switch->isEnabled() && bar->annotations_switch->isChecked(); }));
             click(bar->annotations_switch);
             back_to_canvas(w, view);
             key(w, Qt::Key_Escape);
             // The view is fitted again only after focus has ended, so the next kind measures and
             // clicks its picture with the whole canvas in view.
             ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); })) << "focus ended";
             view->fitInView(view->canvas_rect(), Qt::KeepAspectRatio);
         },
         [&] { return switch_stored() != QLatin1String("0"); }},
        {"a picture's Annotations box on the ribbon's Image page", drawn,
         [&] {
             // Below the rectangles, on the picture itself.
             const QRect shown = view_rect_of(view, picture);
             // A third of the height below the centre: on the 400 by 280 picture that is about
             // (200, 233), left of the second rectangle and below the first. Hitting a rectangle
             // would not select the picture itself.
             click_at(view->viewport(), shown.center() + QPoint(0, shown.height() / 3));
             ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{picture_id}; }));
             ToggleSliderSwitch* box = nullptr;
             ASSERT_TRUE(wait_for([&] {
                 // Several switches may carry this object name, so only one that is visible and
                 // enabled is taken.
                 for (auto* b : w->findChildren<ToggleSliderSwitch*>(QStringLiteral("ribbon_image_annotations")))
                     if (b->isVisible() && b->isEnabled())
                         box = b;
                 return box && box->isChecked();
             })) << "the Image page offers its annotations";
             click(box);
             back_to_canvas(w, view);
         },
         [&] { return row_shown(drawn.front()) && row_shown(drawn.back()); }},
    };

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Uses EXPECT so that a mismatch in one place doesn't hide the others, and polls each
        // place so that it may catch up in its own time.
        auto agree = [&](bool shown, const char* step) {
            SCOPED_TRACE(step);
            EXPECT_TRUE(wait_for([&] { return kind.stored_shown() == shown; })) << "the case file";
            for (const QString& id : kind.annotations) {
                EXPECT_TRUE(wait_for([&] {
                    // Looked up by id on every poll, so no item pointer is kept across undo and
                    // redo. A missing item fails even when hidden is expected: switching off must
                    // hide the annotation, not remove it.
                    CanvasObjectItem* item = find_object(view, id);
                    return item && item->isVisible() == shown;
                })) << "the canvas";
            }
            // Only the highlight is yellow; the rectangles in court are left to the picture
            // comparison below. Up to 20 sampled pixels still count as no highlight.
            if (kind.annotations.contains(highlight_id)) {
                EXPECT_TRUE(wait_for([&] { return (yellow_pixels(court()) > 20) == shown; }))
                    << "the highlight in court: " << yellow_pixels(court());
            }
            EXPECT_TRUE(wait_for([&] {
                return courtroom_view::mean_difference(court(), courtroom_view::expected_picture(view)) < 2.0;
            })) << "the courtroom shows the slide as the canvas does";
        };
        agree(true, "before");
        // Setting up has already added steps, so everything is measured from here. From 5, say,
        // switching off gives 6, undo 5, redo 6 and the last undo 5.
        const int steps = undo_steps();
        kind.switch_off();
        // A failed ASSERT inside switch_off returns only from that function, so the test has to
        // stop here itself.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step: " << undo_steps();
        agree(false, "switched off");
        back_to_canvas(w, view);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps; }));
        agree(true, "undone");
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
        agree(false, "redone");
        // Leaves the annotations shown, as the next kind's first check expects. The step still
        // open to redo is dropped when the next command is pushed, so the index again rises by
        // one.
        key(w, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps; }));
        agree(true, "undone for the next");
    }
}

// The ribbon's Image page switches a picture's drawing off and on; each is
// one undo step, and the case file, the canvas and the switch itself agree
// through undo and redo.
TEST(AnnotationSwitchJourney, TheImagePagesAnnotationsSwitchShowsWhatThePictureShowsThroughUndoAndRedo)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath(QStringLiteral("quay.png")), 420, 300,
                                              QColor(60, 120, 90));
    StartedCase started(QStringLiteral("Sorrel v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    view->fitInView(view->canvas_rect(), Qt::KeepAspectRatio);
    const QString picture_id = drop_picture(w, view, file, png, 0.5, 0.5);
    ASSERT_FALSE(picture_id.isEmpty());
    CanvasObjectItem* picture = find_object(view, picture_id);
    ASSERT_NE(picture, nullptr);
    const QRect on_picture = view_rect_of(view, picture);
    const QPoint corner = on_picture.topLeft();
    ASSERT_TRUE(draw_rectangle(w, view, file, corner + QPoint(on_picture.width() / 8, on_picture.height() / 8),
                               corner + QPoint(on_picture.width() * 3 / 8, on_picture.height() * 3 / 8)));
    QString drawn;
    ASSERT_TRUE(wait_for([&] {
        const auto rows = file.objects(QStringLiteral("parent_id = '%1'").arg(picture_id));
        if (rows.size() == 1)
            drawn = rows.front().value(QStringLiteral("object_id")).toString();
        return !drawn.isEmpty();
    })) << "the rectangle is the picture's";
    key(w, Qt::Key_Escape);
    back_to_canvas(w, view);

    // Below the rectangle, on the picture itself.
    const QRect shown = view_rect_of(view, picture);
    // Five sixths of the way down the picture, while the rectangle ends at three eighths, so the
    // click selects the picture and not the drawing.
    click_at(view->viewport(), shown.center() + QPoint(0, shown.height() / 3));
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{picture_id}; }));
    ToggleSliderSwitch* annotations = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (auto* b : w->findChildren<ToggleSliderSwitch*>(QStringLiteral("ribbon_image_annotations")))
            if (b->isVisible() && b->isEnabled())
                annotations = b;
        return annotations != nullptr;
    })) << "the Image page offers the picture's annotations";
    // Searched from the found switch's parent, so that it comes from the same page and not from
    // another widget with that name.
    auto* native = annotations->parentWidget()->findChild<ToggleSliderSwitch*>(QStringLiteral("ribbon_image_native"));
    ASSERT_NE(native, nullptr);
    EXPECT_FALSE(native->isEnabled()) << "a picture without an edited version";
    EXPECT_FALSE(native->toolTip().isEmpty()) << "the disabled Native switch says why";

    const auto stored_shown = [&] {
        const auto row = file.object(drawn);
        const QVariant shown = row ? section_of(*row, "interaction").value("is_visible") : QVariant();
        return !shown.isValid() || shown.toBool();
    };
    // Here the switch is checked too: undo and redo change the annotations without a click on it,
    // and it has to follow. The first call also makes sure it is on before it is clicked.
    const auto agree = [&](bool shown, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] { return stored_shown() == shown; })) << "the case file";
        EXPECT_TRUE(wait_for([&] {
            CanvasObjectItem* item = find_object(view, drawn);
            return item && item->isVisible() == shown;
        })) << "the canvas";
        EXPECT_TRUE(wait_for([&] { return annotations->isChecked() == shown; })) << "the switch";
    };
    agree(true, "drawn");
    // From 4, say, off gives 5 and on gives 6; the undos go back to 5 (off) and 4 (on), and the
    // redo returns to 5 (off).
    const int steps = undo_steps();
    click(annotations);
    ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step: " << undo_steps();
    agree(false, "switched off");
    click(annotations);
    ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 2; })) << "one more step: " << undo_steps();
    agree(true, "switched on");
    back_to_canvas(w, view);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
    agree(false, "on undone");
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return undo_steps() == steps; }));
    agree(true, "off undone");
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
    agree(false, "off redone");
    // The picture was selected once, before the first click; neither the switch nor undo and redo
    // may change that.
    EXPECT_EQ(context().matrix->get_selection(), QStringList{picture_id}) << "the picture stays selected";
}
