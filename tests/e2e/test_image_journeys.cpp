// Pictures and SVG drawings through the real main window: a dropped picture
// cropped with focus mode's frame, a shape drawn on a picture that moves and
// scales with it, dropped SVG files placed and refused. The case file is read
// through a second SQLite connection, before and after reopening.
#include "courtroom_picture_support.h"
#include "row_write_log.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/focus/focus_items.h"
#include "core/focus/focus_mode_controller.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/services/import/selectable_image_item.h"
#include "core/services/import/selectable_svg_item.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

// Fetched from the context at each call, so no test holds on to a manager between one started case
// and the next.
ModeManager* modes() { return context().mode_manager; }

// A picture whose left half is red and right half blue.
QString write_halves(const QString& path, int width, int height)
{
    // RGB32 carries no alpha, so the file is opaque throughout. The whole image is filled blue and
    // red is then painted over the left half; with integer division an odd width leaves its spare
    // column blue. A 400 pixel wide picture is red in columns 0 to 199 and blue from 200 to 399,
    // and the crop checks below count on that edge.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so it no longer holds the image
    // when the image is saved.
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    return image.save(path, "PNG") ? path : QString();
}

QString write_text(const QString& path, const QByteArray& text) { return test_files::write_bytes(path, text); }

// Gives null when the drop itself fails. Otherwise it polls until the first picture on the slide
// has its pixels, since size and colour mean nothing before that, and returns what the last poll
// found. It finds the dropped picture because the callers start with an empty slide.
SelectableImageItem* drop_picture(QWidget* w, GlobalStageCanvas* view, const QString& png)
{
    if (!drop_on_canvas(w, view, {png}))
        return nullptr;
    SelectableImageItem* image = nullptr;
    wait_for([&] { return (image = first_object_of<SelectableImageItem>(view)) && !image->pixmap().isNull(); });
    return image;
}

// Searches the view's child objects at each call and gives null if there is no controller among
// them, which is why the polling code below tests the pointer before using it.
FocusModeController* controller_of(GlobalStageCanvas* view) { return view->findChild<FocusModeController*>(); }

// Double-clicks the item's centre until focus opens on it (a recent exit's
// cooldown refuses the first tries).
bool double_click_into_focus(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    // Two waits are nested here: the outer one repeats the whole attempt, the inner one gives a
    // single double-click a short time to take effect. The state is looked at before clicking, so
    // a focus that opened late from the previous try ends the loop instead of receiving another
    // double-click.
    return wait_for([&] {
        FocusModeController* c = controller_of(view);
        if (modes()->focused_item() == item && c && c->crop_rect() && c->crop_rect()->scene())
            return true;
        // Centring comes before the click position is worked out, because scrolling moves the item
        // in the viewport. In the other order the double-click would land where the item used to
        // be.
        view->centerOn(item);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
        return wait_for([&] { return modes()->focused_item() == item; }, 700);
    });
}

// The result is in slide coordinates, so it can be compared before and after a focus session or a
// reopening whatever the view's scroll and zoom are by then.
QRectF scene_rect_of(const CanvasObjectItem* item) { return item->mapRectToScene(item->bounding_rect()); }

// The row must exist already, as the optional is dereferenced without a test; callers first wait
// for the object to be stored. The crop is a list of x, y, width and height. Anything but four
// entries gives a null rectangle of width 0, which a poll for a real width reads as "not stored
// yet".
QRectF stored_crop(const CaseFile& file, const QString& id)
{
    const QVariantList l = section_of(*file.object(id), "geometry").value("crop_rect").toList();
    return l.size() == 4 ? QRectF(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()) : QRectF();
}

// Reads the "text" property instead of casting to a label class, so a widget of whatever type can
// carry the notice; one without that property yields an empty string. Hidden widgets are passed
// over, so a notice that has been dismissed does not count as shown.
bool refusal_shown(QWidget* w, const QString& text)
{
    for (QWidget* label : w->findChildren<QWidget*>())
        if (label->isVisible() && label->property("text").toString().contains(text))
            return true;
    return false;
}

} // namespace

// The crop frame's right bar dragged 40% in and Escape: the picture shows its
// left 60% in place, the crop is stored in source pixels, and it is still so
// after reopening; the source is whole, so a later crop could widen it again.
TEST(ImageJourney, APictureCroppedInFocusStaysCroppedAfterReopening)
{
    // Declared ahead of the started case and therefore destroyed after it: the dropped file stays
    // on disk for as long as the window is running.
    QTemporaryDir files;
    const QString png = write_halves(files.filePath("halves.png"), 400, 300);
    StartedCase started(QStringLiteral("Crop Cove"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectableImageItem* image = drop_picture(w, view, png);
    ASSERT_NE(image, nullptr);
    const QString id = image->object_id();
    // The row appears some time after the item does. The calls to section_of and stored_crop
    // further down dereference the stored object, so they depend on this wait.
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    const QRectF before = scene_rect_of(image);

    ASSERT_TRUE(double_click_into_focus(view, image));
    FocusCropRectItem* frame = controller_of(view)->crop_rect();
    const QRectF framed = frame->scene_rect();
    EXPECT_NEAR(framed.width(), before.width(), 1.0) << "the frame is on the picture";
    const QPointF right_mid(framed.right(), framed.center().y());
    // The cut is a share of the frame's width on the slide, not a number of source pixels. A frame
    // 400 units wide gives a cut of 160, and the right bar is dragged from 400 to 240.
    const double cut = framed.width() * 0.4;
    // The frame lives in slide coordinates and the mouse in viewport pixels, hence the mapping of
    // both ends. Rounding to whole pixels is one reason the wait below accepts a few units of
    // difference.
    drag_on_view(view, view->mapFromScene(right_mid), view->mapFromScene(right_mid - QPointF(cut, 0)));
    ASSERT_TRUE(wait_for([&] { return std::abs(frame->scene_rect().width() - (framed.width() - cut)) < 3; }))
        << "frame width " << frame->scene_rect().width();
    // Read from the frame after the drag, not computed from the cut, so the picture is later
    // compared with the frame it was really cropped to and the drag's rounding does not count
    // against it.
    const QRectF wanted = frame->scene_rect();
    // Keyboard focus goes back to the canvas before Escape is pressed, so the key is not left to
    // another widget that happens to hold focus.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); }));

    const QRectF after = scene_rect_of(image);
    EXPECT_NEAR(after.left(), before.left(), 1.0) << "cropped in place";
    EXPECT_NEAR(after.width(), wanted.width(), 2.0);
    EXPECT_NEAR(after.height(), before.height(), 1.0);
    // The crop is kept in source pixels while the bounding rectangle is in slide units. 60% of 400
    // is 240, whatever size the picture has on the slide.
    EXPECT_NEAR(image->crop_rect().width(), 240, 3) << "the left 60% of 400 source pixels";
    EXPECT_EQ(image->pixmap().size(), QSize(400, 300)) << "the source is kept whole";
    // Saving follows the change with some delay, so the file is polled. Reopening before the crop
    // and the new width are both stored could bring back the picture as it was before the crop.
    ASSERT_TRUE(wait_for([&] { return std::abs(stored_crop(file, id).width() - image->crop_rect().width()) < 0.5; }))
        << "the crop is in the case file";
    ASSERT_TRUE(wait_for([&] {
        return std::abs(section_of(*file.object(id), "transform").value("width").toDouble() -
                        image->bounding_rect().width()) < 0.5;
    })) << "with the cropped size";
    const QRectF crop = image->crop_rect();

    // The object id is what links the two sessions. The item pointers taken before this point are
    // not used again; the picture is looked up afresh in the view that the reopened case supplies.
    ASSERT_TRUE(reopen(s, QStringLiteral("Crop Cove"), QStringLiteral("Crop Other"), project));
    SelectableImageItem* back = nullptr;
    ASSERT_TRUE(wait_for([&] { return (back = qobject_cast<SelectableImageItem*>(find_object(s.view(), id))); }));
    // Whole rectangles are compared, so a crop with the right width but shifted to another part of
    // the source would fail too.
    EXPECT_EQ(back->crop_rect(), crop) << "the crop survives reopening";
    EXPECT_NEAR(scene_rect_of(back).width(), after.width(), 1.0);
    EXPECT_NEAR(scene_rect_of(back).left(), after.left(), 1.0);
    // What shows is the crop: the far right column is the blue half's start.
    QImage shot(scene_rect_of(back).size().toSize(), QImage::Format_ARGB32);
    // The image's memory starts out undefined. With a transparent ground, a spot the scene does
    // not paint cannot pass for red or blue by chance.
    shot.fill(Qt::transparent);
    {
        // The inner block ends the painter before pixels are read from the image.
        QPainter p(&shot);
        s.view()->scene()->render(&p, QRectF(QPointF(0, 0), shot.size()), scene_rect_of(back));
    }
    // Of the 240 source columns left, 200 are red, so blue begins at five sixths of the width. In
    // a 240 pixel shot, column 60 is well inside the red and column 237 inside the blue strip. The
    // row at half height keeps clear of the top and bottom edges.
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 4, shot.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 3, shot.height() / 2)), QColor(Qt::blue));
}

// A picture with a rectangle drawn on it, cropped from the left in focus:
// one undo step and one write of each row; after the crop, its undo and its
// redo the rows read through a second connection, the items on the canvas
// and the courtroom picture on the second screen agree, and the rectangle
// stays where it was on the slide.
TEST(ImageJourney, ACropOfAPictureWithAShapeOnItIsOneStepThatTheCaseFileCanvasAndCourtFollow)
{
    // The courtroom picture needs a screen besides the main window's. Asserting it first ends the
    // test with a clear message instead of a timeout after F5.
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString png = write_halves(files.filePath("halves.png"), 400, 300);
    StartedCase started(QStringLiteral("Crop Court"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectableImageItem* image = drop_picture(w, view, png);
    ASSERT_NE(image, nullptr);
    const QString id = image->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    click_at(view->viewport(), view_rect_of(view, image).center());
    ASSERT_TRUE(wait_for([&] { return image->isSelected(); }));
    const QRect on_view = view_rect_of(view, image);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    // The rectangle spans 60% to 85% of the picture's width and 25% to about 58% of its height.
    // The later crop removes the left 40%, so the rectangle lies wholly in the part that stays: on
    // a picture 400 wide it runs from 240 to 340, and the cut is at 160.
    const QPoint from = on_view.topLeft() + QPoint(on_view.width() * 3 / 5, on_view.height() / 4);
    drag_on_view(view, from, from + QPoint(on_view.width() / 4, on_view.height() / 3));
    // Asking for rows by parent id means the wait ends when the rectangle is stored as a child of
    // this picture; a rectangle stored loose on the slide would not satisfy it.
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(id)).size() == 1; }));
    const QString shape_id =
        file.objects(QStringLiteral("parent_id = '%1'").arg(id)).front().value("object_id").toString();
    CanvasObjectItem* shape = find_object(view, shape_id);
    ASSERT_NE(shape, nullptr);
    // The drawing tool hands back to Select mode after the drag. Waiting for that first means
    // Escape and F5 do not reach a tool that is still in hand.
    ASSERT_TRUE(wait_for([&] { return modes()->current_mode() == ApplicationMode::Select; }));
    key(w, Qt::Key_Escape);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector && projector->is_showing(); })) << "F5 shows the slide in court";
    // Showing the slide in court brings up another window. The main window is made active again so
    // that keyboard focus and the shortcuts that follow belong to it.
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    // The fixed point for all stages below. It is a scene position, because the rectangle's own
    // position is relative to the picture, whose left edge the crop moves.
    const QPointF shape_on_slide = shape->scenePos();
    const double full_width = image->bounding_rect().width();
    // The stack's index goes up by one with a new step or a redo and down by one with an undo, so
    // this one number tells how many steps an action made and whether an undo took effect.
    auto steps = [] { return context().undo_manager->stack()->index(); };

    // The rows and the items agree; the picture is cropped or whole.
    auto agree = [&](bool cropped, const char* step) {
        // Called for several stages from the same lines; the trace puts the stage's name into a
        // failure message.
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] {
            // A whole picture stores 400; the cropped one should store about 240, and 200 to 280
            // leaves room for the drag. A crop not stored yet reads as 0 and fails both branches,
            // so the poll goes on. The second condition then ties the stored width to the item's
            // own crop.
            const double stored = stored_crop(file, id).width();
            return (cropped ? stored > 200 && stored < 280 : std::abs(stored - 400.0) < 0.5) &&
                std::abs(image->crop_rect().width() - stored_crop(file, id).width()) < 0.5;
        })) << "the crop in the case file and on the canvas: "
            << stored_crop(file, id).width() << " / " << image->crop_rect().width();
        const auto row = file.object(id);
        // An ASSERT inside a lambda leaves the lambda, not the test. It guards the dereferences
        // below, while the calling test carries on with its next line.
        ASSERT_TRUE(row);
        EXPECT_NEAR(row->value("rel_w").toDouble(), image->bounding_rect().width(), 0.5) << "the picture's width";
        EXPECT_NEAR(row->value("rel_x").toDouble(), image->pos().x(), 0.5) << "and place";
        // Cropping must not rescale what is left. With a full width of 800 on the slide and a crop
        // of 240 from 400 source pixels, the picture should be 480 wide.
        EXPECT_NEAR(image->bounding_rect().width(), full_width * image->crop_rect().width() / 400.0, 1.0);
        const auto child = file.object(shape_id);
        ASSERT_TRUE(child);
        // The rectangle is checked twice over: its place relative to the picture against the
        // stored row, and its place on the slide against the fixed point. The first may change
        // with the crop, the second may not.
        EXPECT_NEAR(child->value("rel_x").toDouble(), shape->pos().x(), 0.5) << "the rectangle's place in the picture";
        EXPECT_NEAR(child->value("rel_y").toDouble(), shape->pos().y(), 0.5);
        EXPECT_NEAR(shape->scenePos().x(), shape_on_slide.x(), 1.0) << "the rectangle stays where it was";
        EXPECT_NEAR(shape->scenePos().y(), shape_on_slide.y(), 1.0);
        // The court is rendered apart from the canvas and catches up later, so both pictures are
        // taken anew at each poll. The mean difference has a small allowance instead of demanding
        // identical pixels.
        EXPECT_TRUE(wait_for([&] {
            return courtroom_view::mean_difference(courtroom_view::settled_picture(projector),
                                                   courtroom_view::expected_picture(view)) < 2.0;
        })) << "the courtroom shows the slide as the canvas does";
    };
    // Besides checking the starting state, this waits for canvas, file and court to agree before
    // any writes are counted.
    agree(false, "before");
    // The counts below read the journey_writes table, so counting has to be in place before the
    // crop, its undo and its redo happen.
    ASSERT_TRUE(row_write_log::count_row_writes(project));
    auto writes = [&](const QString& of) {
        return file.count(QStringLiteral("journey_writes"), QStringLiteral("object_id = '%1'").arg(of));
    };
    auto one_write_each = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(writes(id), 1) << "one write of the picture's row";
        // The rectangle's row is expected to change as well: its place is stored relative to the
        // picture, and the picture's left edge moves while the rectangle stays put on the slide.
        EXPECT_EQ(writes(shape_id), 1) << "one write of the rectangle's row";
        // Empties the count for the next stage. Without it the undo would be judged on its own
        // write plus the crop's and read 2 instead of 1.
        row_write_log::execute_on(project, "DELETE FROM journey_writes");
    };

    // The left 40% cut away with focus mode's frame.
    const int before = steps();
    ASSERT_TRUE(double_click_into_focus(view, image));
    FocusCropRectItem* frame = controller_of(view)->crop_rect();
    const QRectF framed = frame->scene_rect();
    const QPointF left_mid(framed.left(), framed.center().y());
    drag_on_view(view, view->mapFromScene(left_mid), view->mapFromScene(left_mid + QPointF(framed.width() * 0.4, 0)));
    // Dragging the left bar 40% inwards leaves 0.6 of the frame. The limit of 0.65 allows for
    // pixel rounding but still rules out a frame that has hardly moved.
    ASSERT_TRUE(wait_for([&] { return frame->scene_rect().width() < framed.width() * 0.65; }));
    // Writes made while focus opened or the frame was dragged are thrown away here, so the count
    // covers what leaving focus writes.
    row_write_log::execute_on(project, "DELETE FROM journey_writes");
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); }));
    // The stack must have grown by exactly one. The undo below backs this up: a single Ctrl+Z has
    // to bring the index back to where it was, which it could not do if the crop had been split
    // into two steps.
    ASSERT_TRUE(wait_for([&] { return steps() == before + 1; })) << "one undo step: " << steps() - before;
    agree(true, "cropped");
    one_write_each("cropped");

    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before; }));
    agree(false, "undone");
    one_write_each("undone");
    // Ctrl+Shift+Z is the redo. The index must return to one above the start, which shows the step
    // was kept on the stack and not recorded anew at another place.
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before + 1; }));
    agree(true, "redone");
    one_write_each("redone");
}

// A picture with a rectangle on it, shown in court, replaced by another
// picture dropped onto it: one undo step "Replace object"; the old picture
// and its rectangle leave the case file, the canvas and the court, the new
// one stands in the old one's place; undone, both come back exactly as they
// were stored (the rectangle on the picture again); redone, they leave again.
TEST(ImageJourney, APictureDroppedOnAPictureReplacesItAndItsShapeAsOneStepThatCaseFileCanvasAndCourtFollow)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString first = write_halves(files.filePath("first.png"), 400, 300);
    // Differs from the first picture in colour and in shape, so a court still showing the old
    // picture would not match the canvas.
    QImage green(200, 200, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString second = files.filePath("second.png");
    ASSERT_TRUE(green.save(second, "PNG"));
    StartedCase started(QStringLiteral("Replace Court"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectableImageItem* image = drop_picture(w, view, first);
    ASSERT_NE(image, nullptr);
    const QString id = image->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    const QRect on_view = view_rect_of(view, image);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    // The rectangle covers 20% to 40% of the picture both ways and leaves its centre free. The
    // second picture is dropped on that centre, so it lands on the picture itself and not on the
    // rectangle.
    const QPoint from = on_view.topLeft() + QPoint(on_view.width() / 5, on_view.height() / 5);
    drag_on_view(view, from, from + QPoint(on_view.width() / 5, on_view.height() / 5));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(id)).size() == 1; }));
    const QString shape_id =
        file.objects(QStringLiteral("parent_id = '%1'").arg(id)).front().value("object_id").toString();
    ASSERT_TRUE(wait_for([&] { return modes()->current_mode() == ApplicationMode::Select; }));
    key(w, Qt::Key_Escape);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector && projector->is_showing(); })) << "F5 shows the slide in court";
    QApplication::setActiveWindow(w);
    // Polls until the court picture and the canvas are nearly equal. It returns the result instead
    // of asserting, so callers can choose whether a mismatch ends the test.
    auto court_agrees = [&] {
        return wait_for([&] {
            return courtroom_view::mean_difference(courtroom_view::settled_picture(projector),
                                                   courtroom_view::expected_picture(view)) < 2.0;
        });
    };
    ASSERT_TRUE(court_agrees());
    // Both rows are kept as they stand before the replacement; the undo is measured against these
    // copies.
    const auto picture_row = file.object(id);
    const auto shape_row = file.object(shape_id);
    ASSERT_TRUE(picture_row && shape_row);
    // Taken while the old picture is still there. After the drop the test goes by ids and this
    // position and leaves the old item pointer alone, since the replacement takes that item off
    // the canvas.
    const QPointF place = image->scenePos();
    auto steps = [] { return context().undo_manager->stack()->index(); };
    const int before = steps();

    // The second picture dropped on the middle of the first.
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, view_rect_of(view, image).center()), {second}));
    auto replaced = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] { return !file.object(id) && !file.object(shape_id); }))
            << "the old picture and its rectangle leave the case file";
        EXPECT_TRUE(wait_for([&] { return !find_object(view, id) && !find_object(view, shape_id); }))
            << "and the canvas";
        // The new picture's id is read from its row each time instead of being remembered, so the
        // same check serves after the drop and after the redo. Requiring exactly one row also
        // guards the call to front below.
        const auto rows = file.objects(QStringLiteral("object_type = 'Image'"));
        ASSERT_EQ(rows.size(), 1u) << "one picture is stored: the new one";
        CanvasObjectItem* now = find_object(view, rows.front().value("object_id").toString());
        ASSERT_NE(now, nullptr) << "the new picture is on the canvas";
        EXPECT_NEAR(now->scenePos().x(), place.x(), 1.0) << "in the old one's place";
        EXPECT_NEAR(now->scenePos().y(), place.y(), 1.0);
        EXPECT_NEAR(rows.front().value("rel_x").toDouble(), now->pos().x(), 0.5);
        EXPECT_TRUE(court_agrees()) << "the courtroom shows the slide as the canvas does";
    };
    // Replacing involves removing two objects and adding one. The index going up by one shows they
    // were grouped, so that one Ctrl+Z takes back all of it.
    ASSERT_TRUE(wait_for([&] { return steps() == before + 1; })) << "one undo step: " << steps() - before;
    EXPECT_EQ(context().undo_manager->stack()->undoText(), QStringLiteral("Replace object"));
    replaced("replaced");

    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before; }));
    EXPECT_TRUE(wait_for([&] { return file.object(id) && file.object(shape_id); })) << "undone: both stored again";
    // The metadata is compared as one stored value, so a property lost or altered on the way
    // through undo would show even if nothing here names it.
    EXPECT_EQ(file.object(id)->value("metadata_json"), picture_row->value("metadata_json"))
        << "the picture's row as it was";
    EXPECT_EQ(file.object(shape_id)->value("metadata_json"), shape_row->value("metadata_json"));
    EXPECT_EQ(file.object(shape_id)->value("parent_id").toString(), id);
    EXPECT_EQ(file.objects(QStringLiteral("object_type = 'Image'")).size(), 1u) << "the new picture left";
    CanvasObjectItem* back = nullptr;
    CanvasObjectItem* shape_back = nullptr;
    ASSERT_TRUE(wait_for([&] {
        // Both are looked up in the same poll and by id. The items on the canvas after an undo
        // need not be the objects from before, so the pointers are renewed.
        back = find_object(view, id);
        shape_back = find_object(view, shape_id);
        return back && shape_back;
    })) << "both on the canvas again";
    // The stored parent id and the item tree are separate things: the row was checked above, and
    // this checks that the rectangle hangs on the picture again and will move with it.
    EXPECT_EQ(shape_back->parentItem(), back) << "the rectangle on the picture";
    EXPECT_NEAR(back->scenePos().x(), place.x(), 1.0);
    EXPECT_TRUE(court_agrees());

    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before + 1; }));
    replaced("redone");
}

// A rectangle drawn on a picture becomes its child: stored with the
// picture's id as parent, it moves with the picture, scales with it when a
// handle is dragged (the picture renders sharply again on release), and is
// the picture's child after reopening.
TEST(ImageJourney, AShapeDrawnOnAPictureMovesAndScalesWithItAndIsStoredAsItsChild)
{
    QTemporaryDir files;
    const QString png = write_halves(files.filePath("board.png"), 500, 400);
    StartedCase started(QStringLiteral("Host Harbour"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectableImageItem* image = drop_picture(w, view, png);
    ASSERT_NE(image, nullptr);
    const QString image_id = image->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(image_id).has_value(); }));

    const QRect on_view = view_rect_of(view, image);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint from = on_view.topLeft() + QPoint(on_view.width() / 5, on_view.height() / 5);
    drag_on_view(view, from, from + QPoint(on_view.width() / 5, on_view.height() / 5));
    // The query goes by type and says nothing of a parent, so the rectangle is found even if it
    // was not attached to the picture. The two checks that follow then report that by itself.
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    const QString shape_id =
        file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    CanvasObjectItem* shape = find_object(view, shape_id);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->parentItem(), image) << "the shape is the picture's child";
    ASSERT_TRUE(wait_for([&] { return file.object(shape_id)->value("parent_id").toString() == image_id; }))
        << "stored with the picture as its parent: "
        << file.object(shape_id)->value("parent_id").toString().toStdString();

    // Move the picture by a spot away from the shape.
    ASSERT_TRUE(wait_for([&] { return modes()->current_mode() == ApplicationMode::Select; }));
    const QPointF shape_before = shape->scenePos();
    const QPointF image_before = image->scenePos();
    // The grip lies one sixth in from the bottom right corner, at about 83% of the width and
    // height. The rectangle ends at 40%, and the corner's handle is well away, so the drag takes
    // hold of the picture and moves it without resizing.
    const QPoint grip = view_rect_of(view, image).bottomRight() - QPoint(on_view.width() / 6, on_view.height() / 6);
    drag_on_view(view, grip, grip + QPoint(120, 60));
    ASSERT_TRUE(wait_for([&] { return (image->scenePos() - image_before).manhattanLength() > 20; }));
    // The distance is measured, not assumed to be 120 by 60, because those are viewport pixels and
    // the zoom decides how many slide units they make.
    const QPointF moved = image->scenePos() - image_before;
    EXPECT_NEAR((shape->scenePos() - shape_before).x(), moved.x(), 0.5) << "the shape follows";
    EXPECT_NEAR((shape->scenePos() - shape_before).y(), moved.y(), 0.5);
    ASSERT_TRUE(wait_for([&] {
        return std::abs(file.object(image_id)->value("rel_x").toDouble() - image->pos().x()) < 0.5;
    })) << "the picture's place is stored";

    // Drag the bottom-right handle out: the shape scales with the picture.
    ASSERT_TRUE(wait_for([&] { return image->isSelected() && image->handles_visible(); }));
    const double width_before = image->bounding_rect().width();
    const QRectF shape_rect_before = shape->rect();
    const QPoint corner = view->mapFromScene(image->mapToScene(image->bounding_rect().bottomRight()));
    // The target is half the picture's size beyond its corner, which asks for 1.5 times the width.
    // The wait accepts anything over 1.3 and the real factor is taken afterwards.
    const QPoint pulled = view->mapFromScene(image->mapToScene(
        image->bounding_rect().bottomRight() + QPointF(width_before * 0.5, image->bounding_rect().height() * 0.5)));
    drag_on_view(view, corner, pulled);
    ASSERT_TRUE(wait_for([&] { return image->bounding_rect().width() > width_before * 1.3; }))
        << "width " << image->bounding_rect().width() << " from " << width_before;
    // The factor the resize really reached. With 1.5, a rectangle 100 wide has to come out at 150,
    // give or take the tolerance.
    const double k = image->bounding_rect().width() / width_before;
    EXPECT_NEAR(shape->rect().width(), shape_rect_before.width() * k, 1.5) << "the shape scaled on release";
    // The rendered pixmap is compared with the picture's width in viewport pixels. One left over
    // from before the resize would still have the old width and be too small.
    ASSERT_TRUE(wait_for([&] {
        const QSize shown = image->display_pixmap().size();
        const QRectF on_screen = view->mapFromScene(scene_rect_of(image)).boundingRect();
        return std::abs(shown.width() - on_screen.width()) <= 2;
    })) << "rendered once more at the final size";
    // The rectangle's place within the picture after scaling, kept for the comparison after
    // reopening.
    const QPointF offset = shape->pos();
    // Reopening reads the case file, so the scaled size has to be in it first.
    ASSERT_TRUE(wait_for([&] {
        return std::abs(section_of(*file.object(shape_id), "transform").value("width").toDouble() -
                        shape->rect().width()) < 0.5;
    })) << "the scaled shape is stored";

    ASSERT_TRUE(reopen(s, QStringLiteral("Host Harbour"), QStringLiteral("Host Other"), project));
    EXPECT_EQ(file.object(shape_id)->value("parent_id").toString(), image_id);
    CanvasObjectItem* shape_back = nullptr;
    ASSERT_TRUE(wait_for([&] { return (shape_back = find_object(s.view(), shape_id)) != nullptr; }));
    auto* image_back = qobject_cast<SelectableImageItem*>(find_object(s.view(), image_id));
    ASSERT_NE(image_back, nullptr);
    EXPECT_EQ(shape_back->parentItem(), image_back) << "the picture's child again";
    // The old width times the factor is the width after the drag; this checks that it came from
    // the file and was not reset to the picture's natural size.
    EXPECT_NEAR(image_back->bounding_rect().width(), width_before * k, 1.0) << "the picture keeps its new size";
    EXPECT_NEAR(shape_back->pos().x(), offset.x(), 1.0);
    EXPECT_NEAR(shape_back->pos().y(), offset.y(), 1.0);
}

// After white removal the image focus bar's Native switch shows the native
// file again and back, the crop staying as it was; the choice is stored.
TEST(ImageJourney, TheNativeSwitchOfTheFocusBarShowsEitherVersionAndKeepsTheCrop)
{
    QTemporaryDir files;
    const QString jpeg = files.filePath("scan.jpg");
    {
        QImage scan(400, 300, QImage::Format_RGB32);
        scan.fill(Qt::white);
        // A black block from 100,80 to 299,219 on white. The margin around it is what white
        // removal clears, and the pixel at 5,5 sampled later lies in that margin. As a JPEG has no
        // alpha channel, transparency there can come only from the edited version.
        QPainter(&scan).fillRect(QRect(100, 80, 200, 140), Qt::black);
        ASSERT_TRUE(scan.save(jpeg, "JPG", 95));
    }
    StartedCase started(QStringLiteral("Switch Sound"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectableImageItem* image = drop_picture(w, view, jpeg);
    ASSERT_NE(image, nullptr);
    const QString id = image->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    // The item's path tells which version it shows, so the native path is noted before the edit
    // replaces it and serves as the reference for the switch.
    const QString native = image->file_path();
    click_at(view->viewport(), view_rect_of(view, image).center());
    ASSERT_TRUE(wait_for([&] { return image->isSelected(); }));
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Erase"), QStringLiteral("Auto-Remove White Pixels")));
    // Reads the row again at every call, which makes it fit for polling.
    auto source = [&] { return section_of(*file.object(id), "source"); };
    // Removing the white pixels gets a much longer limit than the other waits. The edited path is
    // read after this, when the case file already names the edited version as the active one.
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "edited"; }, 30000));
    const QString edited = image->file_path();
    ASSERT_NE(edited, native);

    // Crop the left half away in focus, then switch versions there.
    ASSERT_TRUE(double_click_into_focus(view, image));
    FocusCropRectItem* frame = controller_of(view)->crop_rect();
    const QRectF framed = frame->scene_rect();
    const QPointF left_mid(framed.left(), framed.center().y());
    drag_on_view(view, view->mapFromScene(left_mid), view->mapFromScene(left_mid + QPointF(framed.width() / 2, 0)));
    // The left bar went halfway in, so about 0.5 of the frame is expected. In source pixels that
    // is near 200 of 400, which the limit of 260 below confirms with room to spare.
    ASSERT_TRUE(wait_for([&] { return frame->scene_rect().width() < framed.width() * 0.6; }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); }));
    const QRectF crop = image->crop_rect();
    ASSERT_LT(crop.width(), 260);

    ASSERT_TRUE(double_click_into_focus(view, image));
    auto* bar = qobject_cast<ImageFocusModeBar*>(context().focus_mode_manager->bar(QStringLiteral("Image")));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->isVisible() && bar->native_switch->is_ui_enabled(); }))
        << "the switch is live once there is an edited version";
    // The switch is on for the native file and off for the edited one, so it starts off here and
    // the first click turns to the native version.
    EXPECT_FALSE(bar->native_switch->isChecked()) << "the edited version shows";
    click(bar->native_switch);
    ASSERT_TRUE(wait_for([&] { return image->file_path() == native; }));
    // The sampled pixel is in the half that was cropped away. It can still be read because the
    // item keeps the whole source, and its alpha tells the versions apart: 255 in the native file,
    // 0 once white has been removed.
    EXPECT_EQ(qAlpha(image->original_picture().pixel(5, 5)), 255) << "the native pixels, white and opaque";
    // Waiting for the stored choice before clicking back makes sure this version reaches the case
    // file too, instead of being overtaken by the next click.
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "native"; }));
    click(bar->native_switch);
    ASSERT_TRUE(wait_for([&] { return image->file_path() == edited; }));
    EXPECT_EQ(qAlpha(image->original_picture().pixel(5, 5)), 0);
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "edited"; }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); }));
    // The crop was taken before the versions were switched back and forth, so an exact match shows
    // that neither switch nor leaving focus changed it.
    EXPECT_EQ(image->crop_rect(), crop) << "the crop is kept across versions";

    // The same switch on the picture's ribbon page, outside focus.
    click_at(view->viewport(), view_rect_of(view, image).center());
    ASSERT_TRUE(wait_for([&] { return image->isSelected(); }));
    ToggleSliderSwitch* ribbon_native = nullptr;
    ASSERT_TRUE(wait_for([&] {
        // More than one switch may carry this object name, so the visible one is picked. The
        // search is repeated in the poll because the picture's page comes up some time after the
        // selection.
        for (auto* box : w->findChildren<ToggleSliderSwitch*>(QStringLiteral("ribbon_image_native")))
            if (box->isVisible())
                ribbon_native = box;
        return ribbon_native && ribbon_native->isEnabled();
    })) << "the picture's page offers its native version";
    EXPECT_FALSE(ribbon_native->isChecked()) << "the edited version shows";
    // This starts from the edited version again, as the focus bar was left on it, and ends on the
    // native one.
    click(ribbon_native);
    ASSERT_TRUE(wait_for([&] { return image->file_path() == native; }));
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "native"; }));
    EXPECT_EQ(image->crop_rect(), crop);
}

// With the ribbon on, a picture in focus has no bar on the stage: the
// ribbon's image page switches it between its versions there, and the case
// file keeps the choice.
TEST(ImageJourney, InFocusTheRibbonsImagePageSwitchesThePictureBetweenItsVersions)
{
    QTemporaryDir files;
    const QString jpeg = files.filePath("scan.jpg");
    {
        QImage scan(400, 300, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QPainter(&scan).fillRect(QRect(100, 80, 200, 140), Qt::black);
        ASSERT_TRUE(scan.save(jpeg, "JPG", 95));
    }
    StartedCase started(QStringLiteral("Ribbon Sound"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectableImageItem* image = drop_picture(w, view, jpeg);
    ASSERT_NE(image, nullptr);
    const QString id = image->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    const QString native = image->file_path();
    click_at(view->viewport(), view_rect_of(view, image).center());
    ASSERT_TRUE(wait_for([&] { return image->isSelected(); }));
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Erase"), QStringLiteral("Auto-Remove White Pixels")));
    auto source = [&] { return section_of(*file.object(id), "source"); };
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "edited"; }, 30000));
    const QString edited = image->file_path();

    ASSERT_TRUE(double_click_into_focus(view, image));
    ToggleSliderSwitch* ribbon_native = nullptr;
    // Polled because the switch has to be both showing and enabled before it can be clicked.
    ASSERT_TRUE(wait_for([&] {
        for (auto* box : w->findChildren<ToggleSliderSwitch*>(QStringLiteral("ribbon_image_native")))
            if (box->isVisible())
                ribbon_native = box;
        return ribbon_native && ribbon_native->isEnabled();
    })) << "the picture's page offers its native version in focus";
    // The bar may not exist at all, in which case the pointer is null; either that or a hidden bar
    // satisfies the check.
    auto* stage_bar = context().focus_mode_manager->bar(QStringLiteral("Image"));
    EXPECT_TRUE(!stage_bar || !stage_bar->isVisible()) << "no image bar on the stage";
    EXPECT_FALSE(ribbon_native->isChecked()) << "the edited version shows";
    click(ribbon_native);
    ASSERT_TRUE(wait_for([&] { return image->file_path() == native; }));
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "native"; }));
    click(ribbon_native);
    ASSERT_TRUE(wait_for([&] { return image->file_path() == edited; }));
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "edited"; }));
    // Checked after both clicks: using the ribbon, which lies outside the canvas, must not end the
    // focus session.
    EXPECT_TRUE(modes()->is_focus_active()) << "still in focus";
}

// A dropped SVG file is a vector picture on the slide, stored with its text,
// back after reopening and sharp when drawn eight times larger.
TEST(ImageJourney, ADroppedSvgIsPlacedStoredAndBackAfterReopening)
{
    QTemporaryDir files;
    const QString svg = write_text(files.filePath("plan.svg"),
                                   "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='60'>"
                                   "<rect x='0' y='0' width='50' height='60' fill='#ff0000'/>"
                                   "<rect x='50' y='0' width='50' height='60' fill='#0000ff'/></svg>");
    StartedCase started(QStringLiteral("Vector Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {svg}));
    SelectableSvgItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] { return (item = first_object_of<SelectableSvgItem>(view)) != nullptr; }));
    EXPECT_TRUE(item->is_valid());
    // One SVG unit becomes one slide unit: the drawing's width of 100 and height of 60 are the
    // item's size.
    EXPECT_EQ(item->bounding_rect().size(), QSizeF(100, 60));
    const QString id = item->object_id();
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'SVG'")).size() == 1; }));
    // The second rectangle's colour stands near the end of the markup, so finding it shows that
    // the text itself was stored and not just a path or a rendered image.
    EXPECT_TRUE(section_of(*file.object(id), "svg").value("svg_data").toString().contains("#0000ff"));
    const QRectF placed = scene_rect_of(item);

    ASSERT_TRUE(reopen(s, QStringLiteral("Vector Quay"), QStringLiteral("Vector Other"), project));
    SelectableSvgItem* back = nullptr;
    ASSERT_TRUE(wait_for([&] { return (back = qobject_cast<SelectableSvgItem*>(find_object(s.view(), id))); }));
    EXPECT_TRUE(back->is_valid());
    EXPECT_NEAR(scene_rect_of(back).left(), placed.left(), 1.0);
    EXPECT_NEAR(scene_rect_of(back).width(), placed.width(), 1.0);

    // Eight times larger the red-blue edge is still one pixel wide.
    QImage big(800, 480, QImage::Format_ARGB32);
    big.fill(Qt::white);
    {
        QPainter p(&big);
        // The edge between the colours is at 50 in the drawing and so at 400 in this image. The
        // pixels at 398 and 402 lie two to either side of it; a small bitmap blown up eight times
        // would smear or blend there.
        p.scale(8, 8);
        // The item paints straight into the image in its own coordinates, so neither the view's
        // zoom nor its scroll affects the result.
        back->paint_item(&p, nullptr, nullptr);
    }
    EXPECT_EQ(QColor(big.pixel(398, 240)), QColor(Qt::red));
    EXPECT_EQ(QColor(big.pixel(402, 240)), QColor(Qt::blue));

    // Ctrl+C hands other programs the drawing's text; a drawing from another
    // program pastes as a drawing, a hostile one gives nothing.
    click_at(s.view()->viewport(), view_rect_of(s.view(), back).center());
    ASSERT_TRUE(wait_for([&] { return back->isSelected(); }));
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    // The drawing has to be selected and the canvas must have keyboard focus before this key, or
    // there is nothing for the copy to take.
    key(w, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime && mime->data(QStringLiteral("image/svg+xml")).contains("#0000ff");
    }));
    // Counted after the reopening and before the first paste, as the base for both pastes below.
    const int rows = file.count(QStringLiteral("canvas_objects"));
    const auto paste_drawing = [&](const QByteArray& text) {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/svg+xml"), text);
        // The clipboard takes ownership of the mime data, which is why it is made with new and not
        // deleted here.
        QGuiApplication::clipboard()->setMimeData(mime);
        s.view()->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_V, Qt::ControlModifier);
    };
    // A drawing with nothing external in it is accepted, so there are two SVG rows afterwards. It
    // also proves that pasting works, without which the refusal below would mean little.
    paste_drawing("<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'><circle r='9'/></svg>");
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'SVG'")).size() == 2; }));
    paste_drawing("<svg xmlns='http://www.w3.org/2000/svg'><image href='file:///etc/hostname'/></svg>");
    QCoreApplication::processEvents();
    // The one extra row is the circle pasted before; the drawing that refers to a local file must
    // not add another.
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects")), rows + 1) << "the hostile drawing adds no row";
}

// SVG files that link outside themselves, declare entities, are oversized or
// are not SVG are refused with a notice naming them, and nothing is placed.
TEST(ImageJourney, HostileSvgFilesAreRefusedAndNothingIsPlaced)
{
    QTemporaryDir files;
    // Shared by the cases so that they differ in the one thing each is refused for. The xlink
    // prefix is declared because the linked case uses it; undeclared, that file would be malformed
    // and could be refused for the wrong reason.
    const QByteArray head = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                            "width='50' height='50'>";
    QByteArray huge = head + "<!--";
    // The five mebibytes sit inside an XML comment, so the file is well formed and draws nothing.
    // Its size is the one reason left to refuse it.
    huge += QByteArray(5 * 1024 * 1024, 'x');
    huge += "--></svg>";
    const struct
    {
        // Serves as the file's name on disk and as the start of the expected notice.
        const char* name;
        QByteArray text;
        // The rest of the notice after the name and a space: for the oversized file the whole text
        // looked for is "huge.svg is too large".
        const char* notice;
    } cases[] = {
        {"linked.svg", head + "<image xlink:href='file:///etc/hostname' width='50' height='50'/></svg>",
         "refers to files or addresses outside it"},
        {"remote.svg", head + "<rect width='5' height='5' fill='url(http://example.invalid/p#g)'/></svg>",
         "refers to files or addresses outside it"},
        {"entities.svg", "<!DOCTYPE svg [<!ENTITY a \"aaaa\">]>" + head + "<text>&a;</text></svg>",
         "declares XML entities"},
        {"huge.svg", huge, "is too large"},
        {"broken.svg", head + "<rect width='5'", "could not be read"},
    };
    StartedCase started(QStringLiteral("Refusal Reach"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // One count serves for all the cases, since they run in the same window and none may add a
    // row. Something placed by one case would also show in those after it.
    const int before = file.count("canvas_objects");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write_text(files.filePath(QString::fromLatin1(c.name)), c.text);
        // The drop as such has to succeed for a refused file too; the refusal comes from the
        // import that follows.
        ASSERT_TRUE(drop_on_canvas(w, view, {path}));
        // The file's name is part of the text, which matters because the first two cases share a
        // reason: a notice still showing for the first could otherwise pass for the second. The
        // wait also comes before the checks below, so that they look at the canvas and the file
        // once the import has given its answer.
        EXPECT_TRUE(wait_for([&] {
            return refusal_shown(
                w, QStringLiteral("%1 %2").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.notice)));
        })) << "the notice names the file and the reason";
        EXPECT_EQ(first_object_of<SelectableSvgItem>(view), nullptr);
        EXPECT_EQ(file.count("canvas_objects"), before);
    }
}
