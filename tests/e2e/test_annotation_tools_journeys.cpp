// Annotation tools through the real main window: the Highlight and Text
// tools inside a callout, a picture's crop undone, a brush stroke resized by
// its handle, and white made transparent on a PDF page. The case file is read
// through a second SQLite connection, before and after reopening.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/engines/drawing/path_serialization.h"
#include "core/focus/focus_items.h"
#include "core/focus/focus_mode_controller.h"
#include "core/canvas/selectable_line_base_item.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/image_tools/vector_selection_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/services/import/selectable_image_item.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

// Measures in scene coordinates, so a reading taken before an edit can be compared with one taken
// after it, even if the edit changed the item's position, scale or local rectangle.
QRectF scene_rect_of(const CanvasObjectItem* item) { return item->mapRectToScene(item->bounding_rect()); }

// A point `f` (fractions of its box) of the callout's window, on the view.
QPoint in_window(GlobalStageCanvas* view, const CalloutItem* callout, QPointF f)
{
    // The fractions apply in the callout's local coordinates and are mapped to the scene and the
    // view afterwards, so they name the same spot at any zoom or scroll. In a 200 by 100 box whose
    // corner is (0, 0), {0.1, 0.85} is local (20, 85). The result is not clipped, so the callout
    // has to be scrolled into view first.
    const QRectF box = callout->bounding_rect();
    return view->mapFromScene(
        callout->mapToScene(QPointF(box.left() + f.x() * box.width(), box.top() + f.y() * box.height())));
}

} // namespace

// Highlight and Text inside a callout's window make the page's own objects:
// stored with the page as parent, at the page point under the pointer, and
// mirrored by the window; the highlight is one undo step, the typed box's
// words are stored, and both are the page's children after reopening.
TEST(Annot2Journey, HighlightAndTextInsideACalloutGoOnThePageItShows)
{
    QTemporaryDir files;
    const QString name = QStringLiteral("Linden Moorings");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    // After reopening, the tests ask s.view() for the canvas and look objects up again by id.
    // Pointers and the view taken here belong to the session before that.
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, test_files::write_letter_pdf(files.filePath("Exhibit 31.pdf"), 1));
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    click(button_under_caption(w, QStringLiteral("Callout")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    // View points are computed from the current scroll position, so the page is centred and
    // pending events are processed before any page point is mapped for the drag.
    view->centerOn(page);
    QCoreApplication::processEvents();
    drag_on_view(view, view->mapFromScene(page->mapToScene(QPointF(100, 150))),
                 view->mapFromScene(page->mapToScene(QPointF(300, 250))));
    auto callouts = [&] { return file.objects(QStringLiteral("object_type = 'Callout'")); };
    // A row read over the second connection has been committed, which is more than an item merely
    // being on the canvas. The id used to find the live callout comes from that row.
    ASSERT_TRUE(wait_for([&] { return callouts().size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString callout_id = callouts().front().value("object_id").toString();
    auto* callout = qobject_cast<CalloutItem*>(find_object(view, callout_id));
    ASSERT_NE(callout, nullptr);
    // Leaves nothing selected, so the drag inside the window further down does not start on a
    // selected callout.
    key(w, Qt::Key_Escape);
    context().matrix->clear_selection();
    // The region is kept as fractions of the page's reference rectangle and is turned back into
    // page units here: with a reference 600 wide, a src_rel_x of 0.25 is 150. Taking it from the
    // callout rather than from the drag's own numbers keeps pixel rounding of that drag out of the
    // later comparisons.
    const QRectF reference = page->norm_reference_rect();
    const auto& r = callout->region();
    const QRectF called_out(r.src_rel_x * reference.width(), r.src_rel_y * reference.height(),
                            r.src_rel_w * reference.width(), r.src_rel_h * reference.height());
    view->centerOn(callout);
    QCoreApplication::processEvents();

    // Highlight: a drag across the middle half of the window.
    click(button_under_caption(w, QStringLiteral("Highlight")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("highlight"); }));
    // The two queries are used as a pair. Waiting on anywhere() and then asserting on_page() makes
    // a row stored under the wrong parent fail at once with its own message, where waiting on
    // on_page() alone would only time out.
    auto on_page = [&](const char* type) {
        return file.objects(
            QStringLiteral("object_type = '%1' AND parent_id = '%2'").arg(QLatin1String(type), page_id));
    };
    auto anywhere = [&](const char* type) {
        return file.objects(QStringLiteral("object_type = '%1'").arg(QLatin1String(type)));
    };
    drag_on_view(view, in_window(view, callout, {0.25, 0.25}), in_window(view, callout, {0.75, 0.75}));
    ASSERT_TRUE(wait_for([&] { return anywhere("Highlight Box").size() == 1; }));
    ASSERT_EQ(on_page("Highlight Box").size(), 1u) << "stored under the page, not the callout";
    const QString highlight_id = on_page("Highlight Box").front().value("object_id").toString();
    CanvasObjectItem* highlight = find_object(view, highlight_id);
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->parent_canvas_item(), page);
    // The drag ran from a quarter to three quarters of the window, so the highlight starts a
    // quarter into the called-out region and spans half of it. For a region at (100, 150) of 200
    // by 100 that is position (150, 175) and width 100. The tolerance of 4 page units absorbs
    // rounding to whole view pixels.
    EXPECT_NEAR(highlight->pos().x(), called_out.left() + called_out.width() / 4, 4);
    EXPECT_NEAR(highlight->pos().y(), called_out.top() + called_out.height() / 4, 4);
    EXPECT_NEAR(highlight->bounding_rect().width(), called_out.width() / 2, 4) << "at the page's scale";
    EXPECT_TRUE(callout->get_portal_annotations().contains(highlight)) << "the window mirrors it";
    // Puts focus on the canvas, so that no other widget holds it when the undo shortcut is sent.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // Asks for the type under any parent, because an empty on_page() would also be true if undo
    // had only moved the row elsewhere.
    ASSERT_TRUE(wait_for([&] { return anywhere("Highlight Box").empty(); })) << "one undo removes it";
    // The highlight has to exist again for the rest of the test: it is looked up by the same id
    // after reopening, so redo must bring back that id and not make a new object. The earlier
    // highlight pointer is not used past the undo.
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return on_page("Highlight Box").size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    // Text: a click in the window's lower part, words, Enter.
    click(button_under_caption(w, QStringLiteral("Text")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("text"); }));
    // At 0.85 down and 0.1 across, the click is clear of the mirrored highlight, which covers 0.25
    // to 0.75 both ways, so it lands on bare page.
    click_at(view->viewport(), in_window(view, callout, {0.1, 0.85}));
    ASSERT_TRUE(wait_for([&] { return anywhere("Text Box").size() == 1; }));
    ASSERT_EQ(on_page("Text Box").size(), 1u) << "the box is the page's";
    const QString box_id = on_page("Text Box").front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, box_id));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent_canvas_item(), page);
    EXPECT_NEAR(box->pos().x(), called_out.left() + called_out.width() * 0.1, 4);
    EXPECT_NEAR(box->pos().y(), called_out.top() + called_out.height() * 0.85, 4);
    // The keys go to the viewport, so they reach the box only once its editor is open.
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Seen at noon"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] {
        return section_of(*file.object(box_id), "content").value("text").toString() == QLatin1String("Seen at noon");
    }));

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Linden Other"), project));
    // Both objects are found by id alone, and the parent is compared by object id too, since the
    // page has been rebuilt and its old pointer means nothing here.
    for (const QString& id : {highlight_id, box_id}) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(wait_for([&] { return find_object(s.view(), id) != nullptr; }));
        CanvasObjectItem* back = find_object(s.view(), id);
        ASSERT_NE(back->parent_canvas_item(), nullptr);
        EXPECT_EQ(back->parent_canvas_item()->object_id(), page_id) << "back on the page";
    }
    EXPECT_EQ(qobject_cast<TextBoxItem*>(find_object(s.view(), box_id))->to_plain_text(),
              QStringLiteral("Seen at noon"));
}

// A crop made with focus mode's frame is one undo step: Ctrl+Z shows and
// stores the whole picture in its old place, Ctrl+Shift+Z crops it again,
// and the crop is what comes back after reopening.
TEST(Annot2Journey, APictureCropIsOneUndoStep)
{
    QTemporaryDir files;
    // The size sets the numbers used below: an uncropped picture has the crop rectangle (0, 0,
    // 400, 300), and cutting its height in half leaves 150.
    const QString png = test_files::write_png(files.filePath("scan.png"), 400, 300);
    const QString name = QStringLiteral("Birch Slip");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {png}));
    SelectableImageItem* image = nullptr;
    // An item whose pixmap is still null does not count, so the rectangle kept as the uncropped
    // baseline is measured on a picture that has its pixels.
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (auto* i = qobject_cast<SelectableImageItem*>(c); i && !i->pixmap().isNull())
                image = i;
        return image != nullptr;
    }));
    const QString id = image->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    const QRectF whole = scene_rect_of(image);
    // A list that is absent or does not have four numbers gives an empty rectangle. That equals
    // neither the whole picture nor the crop, so the waits below go on polling instead of passing
    // by accident.
    auto stored_crop = [&] {
        const QVariantList l = section_of(*file.object(id), "geometry").value("crop_rect").toList();
        return l.size() == 4 ? QRectF(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()) : QRectF();
    };
    auto stored_width = [&] { return section_of(*file.object(id), "transform").value("width").toDouble(); };

    FocusModeController* controller = view->findChild<FocusModeController*>();
    // The condition acts as well as checks. Each pass first looks for the focused picture with its
    // frame in the scene, and only without them centres the picture and double-clicks again,
    // giving focus a short time to arrive. One lost double-click therefore does not fail the test.
    ASSERT_TRUE(wait_for([&] {
        if (context().mode_manager->focused_item() == image && controller && controller->crop_rect() &&
            controller->crop_rect()->scene())
            return true;
        view->centerOn(image);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, image).center());
        return wait_for([&] { return context().mode_manager->focused_item() == image; }, 700);
    }));
    FocusCropRectItem* frame = controller->crop_rect();
    const QRectF framed = frame->scene_rect();
    // The middle of the bottom edge is pulled up by half the frame's height, so the top and the
    // width should stay as they are and a 300 high picture keeps its upper 150.
    const QPointF bottom_mid(framed.center().x(), framed.bottom());
    drag_on_view(view, view->mapFromScene(bottom_mid),
                 view->mapFromScene(bottom_mid - QPointF(0, framed.height() / 2)));
    ASSERT_TRUE(wait_for([&] { return std::abs(frame->scene_rect().height() - framed.height() / 2) < 3; }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    // The crop is read from the picture only after focus mode has ended, because Escape is what
    // closes the frame and leaves its result on the image.
    ASSERT_TRUE(wait_for([&] { return !context().mode_manager->is_focus_active(); }));
    ASSERT_NEAR(image->crop_rect().height(), 150, 3);
    // Keeps the rectangle really produced, which may be a little off 150 because of pixel
    // rounding. Redo and reopening are compared with this value exactly.
    const QRectF crop = image->crop_rect();
    // The crop must be in the file before undo is sent. Otherwise the next wait could find the
    // whole picture still stored from before the crop and pass without undo having done anything.
    ASSERT_TRUE(wait_for([&] { return std::abs(stored_crop().height() - crop.height()) < 0.5; }));

    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return stored_crop() == QRectF(0, 0, 400, 300); })) << "undo stores the whole picture";
    EXPECT_EQ(image->crop_rect(), QRectF(0, 0, 400, 300));
    // The scene rectangle was measured before focus mode, so these two checks catch an undo that
    // restores the crop but leaves the picture shifted or scaled.
    EXPECT_NEAR(scene_rect_of(image).top(), whole.top(), 1.0);
    EXPECT_NEAR(scene_rect_of(image).height(), whole.height(), 1.0);
    // The stored width is compared with the live item and not with a fixed number, which ties the
    // row's transform to what the canvas shows after undo.
    EXPECT_TRUE(wait_for([&] { return std::abs(stored_width() - image->bounding_rect().width()) < 0.5; }));
    EXPECT_TRUE(file.object(id).has_value()) << "the picture itself stays";

    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Redo has to give back the very same rectangle, so there is no tolerance here as there was
    // for the mouse drag.
    ASSERT_TRUE(wait_for([&] { return stored_crop() == crop; })) << "redo crops again";
    EXPECT_EQ(image->crop_rect(), crop);

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Birch Other"), project));
    SelectableImageItem* back = nullptr;
    // The assignment inside the condition is intended: the wait ends once the cast gives a
    // non-null pointer, and that pointer stays in back for the checks that follow.
    ASSERT_TRUE(wait_for([&] { return (back = qobject_cast<SelectableImageItem*>(find_object(s.view(), id))); }));
    ASSERT_TRUE(wait_for([&] { return !back->pixmap().isNull(); }));
    EXPECT_EQ(back->crop_rect(), crop);
}

// A brush stroke shows resize handles once selected; dragging the corner
// handle scales its outline, which is stored, undone in one step and back
// after reopening.
TEST(Annot2Journey, ABrushStrokeResizesByItsHandle)
{
    const QString name = QStringLiteral("Cedar Reach");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QAbstractButton* brush = button_under_caption(w, QStringLiteral("Brush"));
    ASSERT_TRUE(brush && brush->isEnabled());
    click(brush);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("paintbrush"); }));
    // The drag starts 120 left of and 40 above the centre and ends 80 right of and 20 below it, so
    // the stroke lies around the middle of the viewport with room to grow when its corner is
    // pulled.
    const QPoint from = view->viewport()->rect().center() - QPoint(120, 40);
    drag_on_view(view, from, from + QPoint(200, 60));
    auto strokes = [&] { return file.objects(QStringLiteral("object_type = 'Vector Selection'")); };
    ASSERT_TRUE(wait_for([&] { return strokes().size() == 1; }));
    const QString id = strokes().front().value("object_id").toString();
    // Decodes the path kept in the row, so every width compared below is that of the persisted
    // outline. It is the bare path's box, while the item's bounding_rect() is used only to find
    // the handle.
    auto outline = [&] {
        return deserialize_painter_path(section_of(*file.object(id), "brush").value(QStringLiteral("path_bin")))
            .boundingRect();
    };
    // This outline is the baseline for the resize and the undo, so it is taken only once a path of
    // real width is in the file, not as soon as the row appears.
    ASSERT_TRUE(wait_for([&] { return outline().width() > 100; }));
    const QRectF drawn = outline();
    // The brush has to be put away first, or the click meant to select the stroke would paint.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    auto* stroke = qobject_cast<VectorSelectionManager*>(find_object(view, id));
    ASSERT_NE(stroke, nullptr);
    // For a stroke running between opposite corners, the middle of its box lies on the line
    // itself, so the click hits the stroke and not empty canvas beside it.
    click_at(view->viewport(), view->mapFromScene(stroke->mapToScene(stroke->path().boundingRect().center())));
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }));
    ASSERT_TRUE(wait_for([&] { return stroke->handles_visible(); })) << "a selected stroke shows its handles";
    const QRectF box = stroke->bounding_rect();
    // Mapping to whole pixels can put the exact corner just outside the item, so the point is
    // drawn one pixel inwards. The assertion below then confirms that a handle is there, which
    // keeps a missed grab apart from a resize that did not work.
    const QPoint corner = view->mapFromScene(stroke->mapToScene(box.bottomRight())) - QPoint(1, 1);
    ASSERT_TRUE(stroke->get_handle_at(stroke->mapFromScene(view->mapToScene(corner))).has_value())
        << "the corner handle is under the pointer";
    drag_on_view(view, corner, corner + QPoint(100, 40));
    // The pull is 100 by 40 view pixels, while only 60 more in width and 20 more in height are
    // asked for. At a scale of one, a 200 wide outline would reach about 300 and needs to pass
    // 260, which leaves room for the handle's inset.
    ASSERT_TRUE(wait_for([&] { return outline().width() > drawn.width() + 60; })) << "the larger outline is stored";
    const QRectF resized = outline();
    EXPECT_GT(resized.height(), drawn.height() + 20);

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // The drag widened the outline by more than 60, so coming back to within 1 after a single undo
    // shows that the whole drag was one step. Had it been recorded in pieces, one undo would stop
    // in between.
    EXPECT_TRUE(wait_for([&] { return std::abs(outline().width() - drawn.width()) < 1; })) << "one undo";
    EXPECT_TRUE(file.object(id).has_value()) << "the stroke stays";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return std::abs(outline().width() - resized.width()) < 1; }));

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Cedar Other"), project));
    ASSERT_TRUE(wait_for([&] {
        auto* back = qobject_cast<VectorSelectionManager*>(find_object(s.view(), id));
        return back && std::abs(back->path().boundingRect().width() - resized.width()) < 1;
    })) << "the resized stroke comes back";
}

// Erase ▸ Auto-Remove White Pixels on a selected PDF page: the page shows
// transparent paper, a PNG with alpha named after its page is written beside
// the case's PDF (which stays byte for byte), and the page's row records it;
// a second run writes a new file and leaves the first as it was.
TEST(Annot2Journey, WhiteRemovedFromAPdfPageIsWrittenBesideItsFile)
{
    QTemporaryDir files;
    const QString name = QStringLiteral("Poplar Locks");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, test_files::write_letter_pdf(files.filePath("Exhibit 40.pdf"), 1));
    ASSERT_NE(page, nullptr);
    const QString id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    const QString pdf = page->file_path();
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    // Taken before the first run, so that the later comparison covers everything the run does to
    // the PDF.
    const QByteArray pdf_hash = sha256_of(pdf);
    // A pixel close to the page's corner stands for bare paper. It must be opaque at the start, or
    // finding alpha 0 there after the run would prove nothing.
    ASSERT_EQ(qAlpha(page->original_picture().pixel(3, 3)), 255) << "white paper before";

    view->centerOn(page);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, page).center());
    // Both the matrix's selection and Qt's own selected flag must name the page before the menu
    // command is given, as the command works on the selection.
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id) && page->isSelected(); }));
    auto source = [&] { return section_of(*file.object(id), "source"); };
    // A relative path in the row is resolved against the project folder, and an absolute one is
    // returned as it is. An empty value is handled apart, because resolving it would give the
    // folder itself and look like a path.
    auto edited_file = [&] {
        const QString stored = source().value("edited_path").toString();
        return stored.isEmpty() ? QString() : QDir(project).absoluteFilePath(stored);
    };
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Erase"), QStringLiteral("Auto-Remove White Pixels")));
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "edited"; }, 30000));
    const QString first = edited_file();
    ASSERT_TRUE(QFileInfo(first).isFile()) << first.toStdString();
    // The expected name is built from the page's current file, not from the file dropped at the
    // start. A PDF called Exhibit 40.pdf gives Exhibit 40_p1_edited.png for its first page.
    EXPECT_EQ(QFileInfo(first).fileName(), QFileInfo(pdf).completeBaseName() + "_p1_edited.png");
    EXPECT_EQ(QFileInfo(first).dir(), QFileInfo(pdf).dir()) << "beside the PDF";
    const QString alpha = test_files::identify_alpha(first);
    EXPECT_TRUE(alpha == QLatin1String("True") || alpha == QLatin1String("Blend")) << alpha.toStdString();
    EXPECT_EQ(sha256_of(pdf), pdf_hash) << "the PDF is unchanged";
    EXPECT_EQ(qAlpha(page->original_picture().pixel(3, 3)), 0) << "the paper shows transparent";
    EXPECT_EQ(QImage(first).size(), page->original_picture().size());
    const QByteArray first_hash = sha256_of(first);

    // The row is written as the run ends, so the next one may start.
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Erase"), QStringLiteral("Fast Erase White")));
    // active_version already says edited after the first run, so it cannot signal the end of the
    // second. The path changing to a file that exists on disk does.
    ASSERT_TRUE(wait_for([&] { return edited_file() != first && QFileInfo(edited_file()).isFile(); }, 30000))
        << "a second run writes its own file";
    EXPECT_EQ(QFileInfo(edited_file()).fileName(), QFileInfo(pdf).completeBaseName() + "_p1_edited_2.png");
    EXPECT_EQ(sha256_of(first), first_hash) << "the first derivative stays byte for byte";

    // Read before the session changes, so the row can be compared with its own earlier value once
    // the case is open again.
    const QString last = edited_file();
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Poplar Other"), project));
    ASSERT_TRUE(wait_for([&] { return find_object(s.view(), id) != nullptr; }));
    EXPECT_EQ(edited_file(), last) << "the page's row still names its derivative";
    EXPECT_EQ(source().value("active_version").toString(), QStringLiteral("edited"));
}

namespace {

// What a drawn object is, to compare with its rebuilt self.
struct Drawn
{
    QString entry;
    QString id;
    QString class_name;
    QSizeF size;
    // The value -1 marks a field that does not apply to the object's class. It is the same before
    // and after reopening, so every field can be compared for every object without asking which
    // kind it is.
    int points = -1;
    bool closed = false;
    int start_head = -1;
    int end_head = -1;
    double width = 0;
    QString pen;
};

// Copies values and keeps no pointer, because the item is gone by the time its rebuilt self is
// compared. The casts fill in the outline or the heads only for classes that have them, and the
// class name comes from the meta-object, so it is the item's actual class.
Drawn describe(const QString& entry, CanvasObjectItem* item)
{
    Drawn d;
    d.entry = entry;
    d.id = item->object_id();
    d.class_name = QString::fromLatin1(item->metaObject()->className());
    d.size = item->bounding_rect().size();
    if (auto* path = qobject_cast<SelectablePathItem*>(item)) {
        d.points = int(path->points().size());
        d.closed = path->is_closed();
    }
    if (auto* line = qobject_cast<SelectableLineBaseItem*>(item)) {
        d.start_head = int(line->start_head());
        d.end_head = int(line->end_head());
    }
    d.width = item->custom_pen_width();
    // The name includes alpha, as in #80ff0000 for a half transparent red, so a lost opacity shows
    // up as a difference. An item without a colour of its own gives an empty string, which matches
    // only another without one.
    d.pen = item->custom_pen_color() ? item->custom_pen_color()->name(QColor::HexArgb) : QString();
    return d;
}

} // namespace

// Every entry of the Shape menu and Line, Arrow and Arc of the Line menu,
// each drawn by a drag: one new row, one undo step (undo removes it, redo
// stores it again), and after reopening the same class, size, outline,
// heads, width and colour.
TEST(Annot2Journey, EveryShapeLineArrowAndArcIsOneUndoStepAndComesBack)
{
    const QString name = QStringLiteral("Spruce Terminal");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    struct Entry
    {
        QString caption;
        QString text;
    };
    std::vector<Entry> entries;
    for (const char* caption : {"Shape", "Line"}) {
        QAbstractButton* main = button_under_caption(w, QLatin1String(caption));
        DefaultBtnDropdown* split = nullptr;
        // The button found by its caption may sit inside the split button, so the search climbs
        // from it through its parents until one is the dropdown. If the caption is not found the
        // loop does not run, and the assertion below reports it.
        for (QWidget* up = main; up && !split; up = up->parentWidget())
            split = qobject_cast<DefaultBtnDropdown*>(up);
        ASSERT_TRUE(split && split->menu()) << caption;
        // The entries are read from the live menus, so a newly added shape is tested without a
        // change here. In return, each named entry must be something a single drag can draw.
        for (QAction* action : split->menu()->actions())
            if (!action->isSeparator() && !action->text().isEmpty()) {
                EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
                entries.push_back({QLatin1String(caption), action->text()});
            }
    }
    ASSERT_GE(entries.size(), 22u) << "19 shapes and 3 lines";

    auto ids = [&] {
        QStringList all;
        for (const QVariantMap& row : file.objects())
            all << row.value("object_id").toString();
        return all;
    };
    // Filled after each redo and read only after reopening, so the reference is the object as redo
    // rebuilt it.
    std::vector<Drawn> drawn;
    const QPoint origin = view->viewport()->rect().topLeft() + QPoint(40, 40);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        SCOPED_TRACE(e.text.toStdString());
        const QStringList before = ids();
        ASSERT_TRUE(pick_from_menu(w, e.caption, e.text));
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape") || mode() == QLatin1String("line"); }));
        // Lays the drawings out six to a row, 110 by 90 pixels apart. Entry 7 is in column 1 of
        // row 1, so it starts at 40 + 110 = 150 and 40 + 90 = 130. As a drag covers 80 by 60,
        // there are 30 pixels between neighbours and no drag begins on an earlier drawing.
        const QPoint from = origin + QPoint(int(i % 6) * 110, int(i / 6) * 90);
        drag_on_view(view, from, from + QPoint(80, 60));
        QString id;
        // The new object is the id that was not in the list taken before the drag. The size check
        // belongs to the same condition, so a drag that stored two rows does not pass.
        ASSERT_TRUE(wait_for([&] {
            for (const QString& now : ids())
                if (!before.contains(now))
                    id = now;
            return !id.isEmpty() && ids().size() == before.size() + 1;
        })) << "one new row";
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
        CanvasObjectItem* item = find_object(view, id);
        ASSERT_NE(item, nullptr);
        EXPECT_GT(item->bounding_rect().width(), 20) << "it spans the drag";

        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return !file.object(id).has_value(); })) << "one undo removes it";
        // List equality includes order, so this holds only if the remaining rows are also read
        // back in the same order as before.
        EXPECT_EQ(ids(), before) << "and nothing else";
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        // Waits for the row and the canvas item together, then looks the item up afresh, since the
        // pointer from before the undo may no longer be the object on the canvas.
        ASSERT_TRUE(wait_for([&] { return file.object(id).has_value() && find_object(view, id) != nullptr; }));
        drawn.push_back(describe(e.text, find_object(view, id)));
    }
    // The line menu's own classes are there.
    auto class_of = [&](const char* entry) {
        for (const Drawn& d : drawn)
            if (d.entry == QLatin1String(entry))
                return d.class_name;
        return QString();
    };
    EXPECT_EQ(class_of("Arrow"), QStringLiteral("SelectableArrowItem"));
    EXPECT_EQ(class_of("Arc"), QStringLiteral("SelectableArcItem"));
    EXPECT_EQ(class_of("Line"), QStringLiteral("SelectableLineItem"));

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Spruce Other"), project));
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.entry.toStdString());
        ASSERT_TRUE(wait_for([&] { return find_object(s.view(), d.id) != nullptr; }));
        const Drawn back = describe(d.entry, find_object(s.view(), d.id));
        EXPECT_EQ(back.class_name, d.class_name);
        // Sizes may differ by up to half a unit after being stored and rebuilt, while point
        // counts, the closed flag, heads and colour must match exactly.
        EXPECT_NEAR(back.size.width(), d.size.width(), 0.5);
        EXPECT_NEAR(back.size.height(), d.size.height(), 0.5);
        EXPECT_EQ(back.points, d.points);
        EXPECT_EQ(back.closed, d.closed);
        EXPECT_EQ(back.start_head, d.start_head);
        EXPECT_EQ(back.end_head, d.end_head);
        EXPECT_DOUBLE_EQ(back.width, d.width);
        EXPECT_EQ(back.pen, d.pen);
    }
}

// A text box's edit: Enter commits the words, a later edit ended by Escape
// restores them (stored unchanged, no undo step); with words selected in the
// editor the Highlight button highlights them as one undo step, stored in
// the box's HTML and back after reopening.
TEST(Annot2Journey, TextBoxEscapeRestoresAndHighlightMarksTheSelectedWords)
{
    const QString name = QStringLiteral("Hemlock Pier");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    click(button_under_caption(w, QStringLiteral("Text")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("text"); }));
    click_at(view->viewport(), view->viewport()->rect().center() - QPoint(100, 25));
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    ASSERT_TRUE(wait_for([&] { return rows().size() == 1; }));
    const QString id = rows().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Seen at noon"));
    key(w, Qt::Key_Return);
    auto content = [&] { return section_of(*file.object(id), "content"); };
    ASSERT_TRUE(wait_for([&] { return content().value("text").toString() == QLatin1String("Seen at noon"); }));
    // The baseline is taken after the box has been created and its first words stored, so the
    // counts below measure only the later edits.
    QUndoStack* stack = context().undo_manager->stack();
    const int steps = stack->count();

    // Opens the editor by double-clicking, with retries. Checking is_editing() first matters: a
    // further double-click in an open editor would select a word, and the typing that follows
    // could replace it.
    auto edit = [&] {
        return wait_for([&] {
            if (box->is_editing())
                return true;
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, box).center());
            return wait_for([&] { return box->is_editing(); }, 700);
        });
    };
    ASSERT_TRUE(edit());
    // Moves the caret to the very end and drops whatever selection the double-click left, so the
    // new words are appended to the old.
    QTest::keyClick(view->viewport(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view->viewport(), QStringLiteral(" and again"));
    // Confirms that the typing arrived. Without it, the check after Escape would also pass if no
    // key had reached the editor.
    ASSERT_EQ(box->to_plain_text(), QStringLiteral("Seen at noon and again"));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));
    EXPECT_EQ(box->to_plain_text(), QStringLiteral("Seen at noon")) << "Escape restores the words";
    EXPECT_TRUE(wait_for([&] { return content().value("text").toString() == QLatin1String("Seen at noon"); }));
    EXPECT_EQ(stack->count(), steps) << "and adds no undo step";

    // "noon" selected in the editor, then the Highlight button.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    ASSERT_TRUE(edit());
    // The text has 12 characters, and "Seen at " takes the first 8. From the end, four steps left
    // with Shift select positions 8 to 12, which is the range of start 8 and length 4 used in the
    // checks below.
    QTest::keyClick(view->viewport(), Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view->viewport(), Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(box->editor() && box->editor()->textCursor().selectedText() == QLatin1String("noon"));
    // The same button starts the highlight tool when no text is being edited. Here the editor's
    // selection has to survive the click, as it is what gets marked.
    click(button_under_caption(w, QStringLiteral("Highlight")));
    ASSERT_TRUE(wait_for([&] { return box->is_range_highlighted(8, 4); })) << "the selected words are highlighted";
    EXPECT_FALSE(box->is_range_highlighted(0, 8)) << "and only they";
    EXPECT_EQ(stack->count(), steps + 1) << "one undo step";
    EXPECT_EQ(stack->undoText(), QStringLiteral("Highlight text"));
    // background-color is the style Qt writes for a character background in its HTML, so its
    // presence shows that the highlight was stored with the text.
    ASSERT_TRUE(wait_for([&] { return content().value("text_html").toString().contains("background-color"); }))
        << "stored with the box";
    // The colour is taken from the box itself before undo removes it, so the final comparison does
    // not depend on which highlight colour is the default.
    const QString colour = box->range_highlight_color(8, 4);
    // The editor may or may not still be open after the button, so it is closed only if needed.
    // Undo is then sent with no editor left to take it for itself.
    if (box->is_editing())
        key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return !box->is_range_highlighted(8, 4); })) << "undo removes the highlight";
    EXPECT_TRUE(wait_for([&] { return !content().value("text_html").toString().contains("background-color"); }));
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return content().value("text_html").toString().contains("background-color"); }));

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Hemlock Other"), project));
    TextBoxItem* back = nullptr;
    ASSERT_TRUE(wait_for([&] { return (back = qobject_cast<TextBoxItem*>(find_object(s.view(), id))); }));
    EXPECT_EQ(back->to_plain_text(), QStringLiteral("Seen at noon"));
    // Compares the whole list, so a second range, a range split in two, or a shifted start fails
    // as well as a changed colour.
    EXPECT_EQ(back->highlighted_ranges(), (QList<TextBoxItem::HighlightedRange>{{8, 4, colour}}));
}
