// Focus mode through the real main window: a double-click opens a page
// alone, the crop frame crops it in place, the PDF bar turns pages and
// searches, the annotation switches are stored, and a text box's style is
// one undo step however often it was focused. The case file is read through
// a second SQLite connection.
#include "courtroom_picture_support.h"
#include "focus_journey_support.h"
#include "row_write_log.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_editor.h"
#include "core/transcript_object/transcript_view.h"
#include "core/services/designation/designation_service.h"
#include "core/focus/focus_items.h"
#include "core/focus/focus_mode_controller.h"
#include "core/focus/focus_search_controller.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "plain_text_pdf.h"
#include "test_files.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/color_picker/color_pallet_wheel.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/panels/focus_bars/focus_navigators.h"
#include "ui/panels/focus_bars/focus_search_bar.h"
#include "ui/panels/focus_bars/text_properties_panel.h"
#include "ui/widgets/buttons/default_checkbox.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

using namespace user;

namespace {

// Finds a page that has come to life on the canvas: a PDF item that is dormant, or whose rect is
// not yet wider than 1, is passed over. It returns null when there is none, so it can stand
// directly in a wait_for condition while a case is loading.
SelectablePDFItem* first_page(GlobalStageCanvas* view)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (auto* page = qobject_cast<SelectablePDFItem*>(c); page && page->rect().width() > 1 && !page->is_dormant())
            return page;
    return nullptr;
}

// Reads the stored row through the given connection and unpacks the "identity" object from its
// metadata_json. A missing row, unreadable JSON or a missing "identity" ends in an empty map, so
// callers can poll it. A missing page_num then reads as 0, which is why the tests wait for values
// that an empty map cannot give, such as page_num 2.
QVariantMap identity_of(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    if (!row)
        return {};
    const QJsonObject meta = QJsonDocument::fromJson(row->value("metadata_json").toString().toUtf8()).object();
    return meta.value(QStringLiteral("identity")).toObject().toVariantMap();
}

// Null until there is a focus manager, and null if that manager has no PDF bar, so a test checks
// it or first waits until focus is active.
PDFFocusModeBar* pdf_bar() { return focus_manager() ? focus_manager()->pdf_bar() : nullptr; }

FocusModeController* controller_of(GlobalStageCanvas* view) { return view->findChild<FocusModeController*>(); }

// The page counts from 0, as the search controller's matches do. The box is in PDF points with its
// origin at the page's top left, the form in which pdftotext reports it.
struct Word
{
    int page;
    QRectF box;
};

// The words' boxes as an independent reader sees them.
std::vector<Word> pdftotext_words(const QString& pdf, const QString& word)
{
    // Needs the pdftotext program on the search path. If it cannot start, the output is empty and
    // so is the list of words, and the caller's check on the number of words fails before any box
    // is compared.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Word> words;
    // Starts one below the first page, because each page tag raises it before that page's words
    // are read: the first tag makes it 0.
    int page = -1;
    // One pattern catches both page tags and words, so they come in document order and a word
    // belongs to the page tag last seen. For a page tag the five captures stay empty, hence the
    // early continue.
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // Punctuation and digits attached to a word are dropped before comparing, so "witness,"
        // and "witness." both count as "witness". The comparison minds case: "Witness" would not
        // count.
        text.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
        if (text == word)
            words.push_back({page,
                             QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Left, top and right within `tolerance`. The reader's box reaches the
// font's descent below the baseline while ours ends at the glyphs' own
// bottom ("witness" has no descender), so the bottom only has to lie
// between the baseline region and the reader's.
bool near(const QRectF& ours, const QRectF& theirs, double tolerance)
{
    // With a tolerance of 1.0 and a reader's box that ends at y = 100, our bottom may lie from 97
    // to 101, while left, top and right may each differ by 1 at most.
    return std::abs(ours.left() - theirs.left()) <= tolerance && std::abs(ours.top() - theirs.top()) <= tolerance &&
        std::abs(ours.right() - theirs.right()) <= tolerance && ours.bottom() <= theirs.bottom() + tolerance &&
        ours.bottom() >= theirs.bottom() - 3.0;
}

} // namespace

// Takes one page through a whole crop: frame it, drag the right bar in, leave with Escape, then
// close and reopen the case to see that the crop was stored. A second visit to focus that leaves
// the frame alone must then change nothing. The later parts depend on the crop made in the first.
TEST(FocusJourney, DoubleClickFramesThePageAndEscapeCropsItInPlace)
{
    // Declared before the session, so it is destroyed after it: the PDF stays on disk for as long
    // as the window exists.
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("f.pdf"), 10);
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Focus Crop")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    // Taken in scene coordinates, since a crop can change the item's own rect. The left edge
    // recorded here must survive a crop from the right.
    const QRectF before = page->mapRectToScene(page->rect());

    ASSERT_TRUE(double_click_into_focus(view, page));
    FocusModeController* controller = controller_of(view);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->overlay() && controller->overlay()->scene() == view->scene()) << "the slide is dimmed";
    ASSERT_TRUE(controller->overlay()->isVisible());
    FocusCropRectItem* crop = controller->crop_rect();
    ASSERT_TRUE(crop && crop->scene());
    const QRectF framed = crop->scene_rect();
    EXPECT_NEAR(framed.width(), page->mapRectToScene(page->rect()).width(), 1.0) << "the frame is on the page";
    ASSERT_NE(pdf_bar(), nullptr);
    EXPECT_TRUE(wait_for([&] { return pdf_bar()->isVisible(); })) << "the PDF bar is on the stage";

    // The right bar 100 units in.
    const QPointF right_mid(framed.right(), framed.center().y());
    // The drag works in viewport pixels while the frame is measured in scene units. Both ends are
    // rounded to whole pixels on the way, so the wait below allows the new width to miss its 100
    // units by up to 3.
    const QPoint from = view->mapFromScene(right_mid);
    const QPoint to = view->mapFromScene(right_mid - QPointF(100, 0));
    drag_on_view(view, from, to);
    ASSERT_TRUE(wait_for([&] { return std::abs(crop->scene_rect().width() - (framed.width() - 100)) < 3; }))
        << "frame width " << crop->scene_rect().width() << " from " << framed.width();
    // The page is later compared with the frame as it really ended up, not with the nominal width
    // less 100. That keeps the rounding of the drag out of the tighter tolerance of 1.5.
    const QRectF wanted = crop->scene_rect();

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    // The mode manager's flag and the focus manager's active key are separate states. Waiting for
    // both makes sure that the mode has ended and that no bar still counts as active before the
    // page is measured.
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active() && focus_manager()->active_key().isEmpty(); }));
    EXPECT_EQ(controller->overlay()->scene(), nullptr) << "the dimming is gone";
    EXPECT_FALSE(pdf_bar()->isVisible());
    const QRectF after = page->mapRectToScene(page->rect());
    EXPECT_NEAR(after.left(), before.left(), 1.0) << "the page keeps its place";
    EXPECT_NEAR(page->mapRectToScene(page->rect()).width(), wanted.width(), 1.5) << "cropped in place";

    // Reopen the case: the crop is still there.
    const double cropped_width = page->mapRectToScene(page->rect()).width();
    ASSERT_TRUE(go_to_start_screen(s.window.get()));
    // A second case is opened in between, so the first one has to come back from its file and not
    // from what was still on the canvas.
    ASSERT_TRUE(create_case(w, QStringLiteral("Focus Other")));
    ASSERT_TRUE(go_to_start_screen(s.window.get()));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Focus Crop")); }));
    ASSERT_TRUE(wait_for([&] { return s.window->is_canvas_surface_visible() && first_page(view); }));
    SelectablePDFItem* again = nullptr;
    // The item found by id may still be dormant or without a size while the case loads. Its width
    // means something once both conditions have passed.
    ASSERT_TRUE(wait_for([&] {
        again = qobject_cast<SelectablePDFItem*>(find_object(view, page_id));
        return again && !again->is_dormant() && again->rect().width() > 1;
    }));
    EXPECT_NEAR(again->mapRectToScene(again->rect()).width(), cropped_width, 1.5) << "the crop survives reopening";
    // The crop is a window on the full image: the reopened item still holds the whole original,
    // and its crop rect must be clearly narrower, by more than 10.
    EXPECT_LT(again->crop_rect().width(), again->original_image().width() - 10);

    // A double-click on the dimmed area leaves focus.
    ASSERT_TRUE(double_click_into_focus(view, again));
    controller = controller_of(view);
    // The overlay's focus rect is the opening left in the dimming, in scene coordinates. A point
    // 40 units to the right of it, at half its height, therefore lies on the dimmed part.
    const QRectF cut = controller->overlay()->focus_rect();
    const QPointF outside(cut.right() + 40, cut.center().y());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->mapFromScene(outside));
    EXPECT_TRUE(wait_for([&] { return !modes()->is_focus_active() && focus_manager()->active_key().isEmpty(); }));
    EXPECT_EQ(modes()->current_mode(), ApplicationMode::Select);
    EXPECT_NEAR(again->mapRectToScene(again->rect()).width(), cropped_width, 1.5) << "an untouched frame crops nothing";
}

// A page with a rectangle drawn on it, shown in court, cropped on the left
// with focus mode's frame: one undo step, one write of the page's row and of
// the rectangle's; after the crop, its undo and its redo the case file read
// through a second connection, the canvas and the courtroom agree, and the
// rectangle stays where it was on the slide.
TEST(FocusJourney, ACropOfAPageWithARectangleOnItIsOneStepThatTheCaseFileCanvasAndCourtFollow)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("crop.pdf"), 2);
    StartedCase started(QStringLiteral("Page Crop Court"));
    ASSERT_TRUE(started.opened());
    // The names are references into `started`, not copies, so they hold as long as it does.
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    const QRect on_view = view_rect_of(view, page);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    // Places the rectangle from 60% to 80% of the page's width. On a page 500 pixels wide that is
    // 300 to 400. The later cut takes about 35% from the left, up to pixel 175, so the rectangle
    // stays whole on the cropped page.
    const QPoint from = on_view.topLeft() + QPoint(on_view.width() * 3 / 5, on_view.height() / 4);
    drag_on_view(view, from, from + QPoint(on_view.width() / 5, on_view.height() / 6));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(id)).size() == 1; }))
        << "the rectangle is stored on the page";
    const QString shape_id =
        file.objects(QStringLiteral("parent_id = '%1'").arg(id)).front().value("object_id").toString();
    CanvasObjectItem* shape = find_object(view, shape_id);
    ASSERT_NE(shape, nullptr);
    // The shape tool has to give way to Select before the keys are sent, so that Escape and F5 do
    // not arrive in the middle of a drawing.
    ASSERT_TRUE(wait_for([&] { return modes()->current_mode() == ApplicationMode::Select; }));
    key(w, Qt::Key_Escape);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector && projector->is_showing(); })) << "F5 shows the slide in court";
    // The courtroom window may have taken activation when it opened. The main window takes it
    // back, so the keys and drags that follow reach the canvas.
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    // The rectangle's place and the page's full width are recorded before the first change. Each
    // later state, cropped, undone or redone, is measured against these two values.
    const QPointF shape_on_slide = shape->scenePos();
    const double full_width = page->crop_rect().width();
    // The stack's index, not its count: an undone step stays on the stack for redo, so count()
    // would be the same before and after an undo. The index goes from before + 1 back to before,
    // and up again on redo.
    auto steps = [] { return context().undo_manager->stack()->index(); };
    auto stored_crop = [&] {
        // The crop is stored as four numbers: x, y, width and height. A list of another length
        // gives an empty rect, whose width of 0 is read below as "no crop stored". The row must
        // exist, as the test has waited for it.
        const QVariantList l = section_of(*file.object(id), "geometry").value("crop_rect").toList();
        return l.size() == 4 ? QRectF(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()) : QRectF();
    };

    // The rows and the items agree; the page is cropped or whole.
    auto agree = [&](bool cropped, const char* step) {
        // Compares the file, the canvas and the courtroom at one step, and polls where storing or
        // drawing may lag behind. The trace names the step in each failure. An ASSERT in here
        // leaves the lambda alone; the test itself goes on to its next line.
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] {
            // A missing crop is accepted at the step "before" and at no other. After an undo the
            // file must hold a crop as wide as the full page, within 0.5.
            const double stored = stored_crop().width();
            // A page never cropped holds no crop: all of it shows.
            if (stored <= 0 && std::string_view(step) == "before")
                return std::abs(page->crop_rect().width() - full_width) < 0.5;
            // The frame cuts about 35%, so about 65% stays: of a width of 600, 390 remain, between
            // the limits of 300 and 480. The wide band absorbs the rounding of the drag, while
            // canvas and file must agree with each other within 0.5.
            return (cropped ? stored > full_width * 0.5 && stored < full_width * 0.8
                            : std::abs(stored - full_width) < 0.5) &&
                std::abs(page->crop_rect().width() - stored) < 0.5;
        })) << "the crop in the case file and on the canvas: "
            << stored_crop().width() << " / " << page->crop_rect().width() << " of " << full_width;
        const auto row = file.object(id);
        ASSERT_TRUE(row);
        EXPECT_NEAR(row->value("rel_w").toDouble(), page->rect().width(), 0.5) << "the page's width";
        EXPECT_NEAR(row->value("rel_x").toDouble(), page->pos().x(), 0.5) << "and place";
        EXPECT_NEAR(row->value("rel_y").toDouble(), page->pos().y(), 0.5);
        const auto child = file.object(shape_id);
        ASSERT_TRUE(child);
        // For the page, rel_x and rel_w are compared as they stand, but a child's rel_x is a
        // fraction of its parent's width: 0.6 on a page 400 wide is x = 240. The same place is
        // also stored unscaled as transform.x, so a crop has to update both.
        EXPECT_NEAR(child->value("rel_x").toDouble() * page->rect().width(), shape->pos().x(), 0.5)
            << "the rectangle's place on the page";
        EXPECT_NEAR(section_of(*child, "transform").value("x").toDouble(), shape->pos().x(), 0.5);
        // A child's position counts from its page's origin, which a cut on the left can move. If
        // that origin moves 210 to the right, a rectangle at 360 on the page must become 150 to
        // stay where it was on the slide.
        EXPECT_NEAR(shape->scenePos().x(), shape_on_slide.x(), 1.0) << "the rectangle stays where it was";
        EXPECT_NEAR(shape->scenePos().y(), shape_on_slide.y(), 1.0);
        // The courtroom may draw the change later than the canvas, so both pictures are taken anew
        // on each try until their mean difference falls below 2.
        EXPECT_TRUE(wait_for([&] {
            return courtroom_view::mean_difference(courtroom_view::settled_picture(projector),
                                                   courtroom_view::expected_picture(view)) < 2.0;
        })) << "the courtroom shows the slide as the canvas does";
    };
    agree(false, "before");
    // Counting starts once the page and the rectangle are stored and in agreement, so the writes
    // that created them are not in the log.
    ASSERT_TRUE(row_write_log::count_row_writes(project));
    auto writes = [&](const QString& of) {
        return file.count(QStringLiteral("journey_writes"), QStringLiteral("object_id = '%1'").arg(of));
    };
    // Counts the writes since the log was last emptied, then empties it for the next step. Call it
    // after agree(), which has waited for the stored crop; called earlier, it could count before
    // the rows are written.
    auto one_write_each = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(writes(id), 1) << "one write of the page's row";
        EXPECT_EQ(writes(shape_id), 1) << "one write of the rectangle's row";
        row_write_log::execute_on(project, "DELETE FROM journey_writes");
    };

    // The left third cut away with focus mode's frame.
    const int before = steps();
    ASSERT_TRUE(double_click_into_focus(view, page));
    FocusCropRectItem* frame = controller_of(view)->crop_rect();
    ASSERT_TRUE(frame && frame->scene());
    const QRectF framed = frame->scene_rect();
    const QPointF left_mid(framed.left(), framed.center().y());
    drag_on_view(view, view->mapFromScene(left_mid), view->mapFromScene(left_mid + QPointF(framed.width() * 0.35, 0)));
    // A cut of 35% leaves 0.65 of the width, and the limit of 0.7 leaves room for pixel rounding.
    ASSERT_TRUE(wait_for([&] { return frame->scene_rect().width() < framed.width() * 0.7; }));
    // Opening focus and dragging the frame must not count towards the crop. With the log emptied
    // here, what it holds after Escape comes from leaving focus, where the crop is applied.
    row_write_log::execute_on(project, "DELETE FROM journey_writes");
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); }));
    ASSERT_TRUE(wait_for([&] { return steps() == before + 1; })) << "one undo step: " << steps() - before;
    EXPECT_EQ(context().undo_manager->stack()->undoText(), QStringLiteral("Crop page"));
    agree(true, "cropped");
    one_write_each("cropped");

    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before; }));
    agree(false, "undone");
    one_write_each("undone");
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before + 1; }));
    agree(true, "redone");
    one_write_each("redone");
}

// Follows one item through page turns, then through a change of document inside focus, and ends by
// removing it while it is still focused. At each stage the item's page and book ids must match
// what the registry gives for its current file.
TEST(FocusJourney, PageTurnsNameTheItemAndStoreThePageAndAnotherDocumentKeepsItsOwnBook)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("f.pdf"), 10);
    const QString other = test_files::write_letter_pdf(files.filePath("g.pdf"), 3);
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Focus Pages")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* second = drop_pdf(w, view, other);
    ASSERT_NE(second, nullptr);
    // Moved well aside so that the two pages do not lie on each other and the double-click below
    // meets the intended one.
    second->setPos(second->pos() + QPointF(1200, 0));
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));

    ASSERT_TRUE(double_click_into_focus(view, page));
    PDFFocusModeBar* bar = pdf_bar();
    ASSERT_TRUE(wait_for([&] { return bar->page_label->text() == QStringLiteral("Page 1 / 10"); }))
        << bar->page_label->text().toStdString();
    click(bar->next_btn);
    click(bar->next_btn);
    // The item counts pages from 0 while the bar and the element name count from 1: two clicks
    // from the first page give pdf_page_num 2, shown as "Page 3 / 10" and "PDF Page 3".
    ASSERT_TRUE(wait_for([&] { return page->pdf_page_num() == 2; }));
    EXPECT_EQ(page->container()->element_name(), QStringLiteral("PDF Page 3: f.pdf"));
    EXPECT_EQ(bar->page_label->text(), QStringLiteral("Page 3 / 10"));
    const QString book = page->pdf_book_id();
    // A page id belongs to a file, a page index and a book id together. Asking the registry for
    // the same three shows whether the item took on the new page's id or kept the old one.
    const QString page_id = context().pdf_pages_registry.data()->get_pdf_page_id(page->file_path(), 2, book);
    EXPECT_EQ(page->pdf_page_id(), page_id);
    EXPECT_TRUE(wait_for([&] {
        const QVariantMap identity = identity_of(file, id);
        return identity.value("page_num").toInt() == 2 && identity.value("pdf_page_id").toString() == page_id;
    })) << "the case file holds page 3 and its id";

    // The next document, still in focus: that file under its own book id.
    auto* documents = view->findChild<FocusDocumentNavigator*>(QStringLiteral("floating_document_navigator"));
    ASSERT_NE(documents, nullptr);
    ASSERT_TRUE(wait_for([&] { return documents->isVisible(); })) << "the document navigator stands by the frame";
    // ">" steps through the case's documents; the other one comes within two steps.
    for (int i = 0; i < 3 && QFileInfo(page->file_path()).fileName() != QStringLiteral("g.pdf"); ++i) {
        // The navigator changes the file held by the focused item and does not move focus to the
        // other item: `page` and its object id stay the same while file_path() becomes g.pdf. Each
        // click gets up to a second to take effect before the loop checks again.
        click(documents->next_button);
        wait_for([&] { return QFileInfo(page->file_path()).fileName() == QStringLiteral("g.pdf"); }, 1000);
    }
    ASSERT_EQ(QFileInfo(page->file_path()).fileName(), QStringLiteral("g.pdf"));
    const QString new_book = context().pdf_pages_registry.data()->get_pdf_book_id(page->file_path());
    EXPECT_NE(new_book, book);
    EXPECT_EQ(page->pdf_book_id(), new_book);
    // The book id comes from the file path, so the two items can be held to the same id when they
    // name the same path.
    if (page->file_path() == second->file_path()) {
        EXPECT_EQ(page->pdf_book_id(), second->pdf_book_id()) << "the same book as the file's own page";
    }
    EXPECT_EQ(page->pdf_page_id(),
              context().pdf_pages_registry.data()->get_pdf_page_id(page->file_path(), page->pdf_page_num(), new_book));
    EXPECT_TRUE(wait_for([&] {
        const QVariantMap identity = identity_of(file, id);
        return identity.value("pdf_book_id").toString() == new_book &&
            identity.value("file_path").toString().endsWith(QStringLiteral("g.pdf"));
    })) << "stored with its path";

    // The focused page removed while in focus: focus ends whole.
    FocusModeController* controller = controller_of(view);
    // The item is taken away without leaving focus first, so focus has to end by itself. The
    // controller was fetched beforehand, and `page` is not used from here on.
    view->remove_shape(page);
    EXPECT_TRUE(wait_for([&] { return !modes()->is_focus_active() && focus_manager()->active_key().isEmpty(); }));
    EXPECT_EQ(modes()->current_mode(), ApplicationMode::Select);
    EXPECT_TRUE(wait_for([&] { return !controller->overlay() || !controller->overlay()->scene(); }))
        << "no dimming is left behind";
    EXPECT_FALSE(bar->isVisible());
}

// Compares the search with pdftotext word by word, then checks the boxes drawn over a cropped
// page, the wrap in both directions and two queries without results. The crop comes first, so that
// an offset caused by it would show in the boxes.
TEST(FocusJourney, SearchFindsWhatAnIndependentReaderFindsAlsoOnACroppedPageAndWraps)
{
    QTemporaryDir files;
    const QString pdf = plain_text_pdf::write_depositions(files.filePath("f.pdf"), 10);
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Focus Search")));
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    // The reader is given the path the item itself holds, so both search the same file.
    const std::vector<Word> expected = pdftotext_words(page->file_path(), QStringLiteral("witness"));
    // Ten pages with four hits each. Later numbers rest on this: four boxes on a page, and the
    // last match being the box with index 3 on the page with index 9.
    ASSERT_EQ(expected.size(), 40u);

    // Crop the page first: the boxes must still sit on the words.
    ASSERT_TRUE(double_click_into_focus(view, page));
    FocusCropRectItem* crop = controller_of(view)->crop_rect();
    const QRectF framed = crop->scene_rect();
    const QPointF left_mid(framed.left(), framed.center().y());
    // The cut is on the left because that shifts where the visible part begins. Boxes measured
    // from the cropped edge instead of the full page would then miss their words.
    drag_on_view(view, view->mapFromScene(left_mid), view->mapFromScene(left_mid + QPointF(40, 0)));
    ASSERT_TRUE(wait_for([&] { return crop->scene_rect().width() < framed.width() - 30; }));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return focus_manager()->active_key().isEmpty(); }));
    ASSERT_TRUE(double_click_into_focus(view, page));

    PDFFocusModeBar* bar = pdf_bar();
    ASSERT_TRUE(type_into(w, QStringLiteral("Search document"), QStringLiteral("witness")));
    QTest::keyClick(bar->search_bar->input, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return bar->search_bar->result_label->text() == QStringLiteral("1/40"); }))
        << bar->search_bar->result_label->text().toStdString();
    FocusSearchController* search = focus_manager()->search_controller();
    ASSERT_EQ(search->match_count(), 40);
    for (int i = 0; i < 40; ++i) {
        // Matches are compared by index, so the search must also list them in the reader's order,
        // page after page.
        EXPECT_EQ(search->matches()[i].page, expected[i].page) << i;
        EXPECT_TRUE(near(search->matches()[i].rect, expected[i].box, 1.0))
            << i << " ours " << search->matches()[i].rect.x() << "," << search->matches()[i].rect.y() << " "
            << search->matches()[i].rect.right() << "," << search->matches()[i].rect.bottom() << " theirs "
            << expected[i].box.x() << "," << expected[i].box.y() << " " << expected[i].box.right() << ","
            << expected[i].box.bottom();
    }
    // The boxes over the cropped page: against the full page, in points.
    QPointer<SearchHighlightItem> layer = search->highlight_layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->rects().size(), 4);
    const QRectF full = page->bounding_rect();
    // Scene units per PDF point. An image 1275 pixels wide at 150 dpi is 1275 * 72 / 150 = 612
    // points; drawn 1224 units wide, the scale is 2, and a box 244 units from the full page's left
    // edge lies at 122 points.
    const double scale = full.width() / (page->original_image().width() * 72.0 / page->dpi());
    for (int i = 0; i < 4; ++i) {
        const QRectF r = layer->rects()[i];
        const QRectF points((r.x() - full.x()) / scale, (r.y() - full.y()) / scale, r.width() / scale,
                            r.height() / scale);
        EXPECT_TRUE(near(points, expected[i].box, 1.0)) << i;
    }

    // Back from the first match wraps to the last, on page 10.
    click(bar->search_bar->prev_button);
    EXPECT_TRUE(wait_for([&] { return bar->search_bar->result_label->text() == QStringLiteral("40/40"); }));
    EXPECT_TRUE(wait_for([&] { return page->pdf_page_num() == 9; })) << "the item turned to page 10";
    // The highlight counts within the page shown: match 40 of 40 has index 39 = 9 * 4 + 3, so it
    // is box 3 on page index 9.
    EXPECT_TRUE(wait_for([&] { return layer->current_index() == 3; }));
    click(bar->search_bar->next_button);
    EXPECT_TRUE(wait_for([&] { return bar->search_bar->result_label->text() == QStringLiteral("1/40"); }));
    EXPECT_TRUE(wait_for([&] { return page->pdf_page_num() == 0; }));

    // A query of great length, and one of punctuation only.
    bar->search_bar->input->setText(QString(5000, QLatin1Char('w')));
    QTest::keyClick(bar->search_bar->input, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return bar->search_bar->result_label->text() == QStringLiteral("No results"); }));
    // Nothing but punctuation is an ordinary query without results: the label says so and the step
    // button is disabled.
    bar->search_bar->input->setText(QStringLiteral("?!.,;:*"));
    QTest::keyClick(bar->search_bar->input, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return bar->search_bar->result_label->text() == QStringLiteral("No results"); }));
    EXPECT_FALSE(bar->search_bar->next_button->isEnabled());
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(wait_for([&] { return focus_manager()->active_key().isEmpty(); }));
    EXPECT_TRUE(layer.isNull() || layer->rects().isEmpty()) << "ending focus removes every box";
}

// Focus on a scanned page starts text recognition, and a search made meanwhile must say that
// reading is still going on and later fill in its results. "Deponent" stands once on each of three
// pages, hence the three matches at the end.
TEST(FocusJourney, AScanStillBeingRecognisedSaysReading)
{
    QTemporaryDir files;
    QList<QList<test_files::ScanWord>> words;
    for (int i = 0; i < 3; ++i)
        words.append({test_files::ScanWord(QStringLiteral("Deponent"), QPointF(72, 144)),
                      test_files::ScanWord(QStringLiteral("exhibit"), QPointF(72, 288))});
    // Small pages, each recognised in a fraction of a letter page's time:
    // on a busy machine three letter pages took minutes.
    const QString pdf = test_files::write_scan_pdf(files.filePath("scan.pdf"), words, QSizeF(288, 360));
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Focus Scan")));
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(double_click_into_focus(view, page));
    PDFFocusModeBar* bar = pdf_bar();
    FocusSearchController* search = focus_manager()->search_controller();
    ASSERT_TRUE(wait_for([&] { return search->is_indexing(); }, 5000)) << "focus asks for recognition";
    bar->search_bar->input->setText(QStringLiteral("Deponent"));
    QTest::keyClick(bar->search_bar->input, Qt::Key_Return);
    // Read at once after Return, without waiting. Recognition runs alongside and may already have
    // finished or found a word, so "Reading..." is demanded just when indexing is still on and
    // nothing has been found.
    const QString first = bar->search_bar->result_label->text();
    if (search->is_indexing() && search->match_count() == 0) {
        EXPECT_EQ(first, QStringLiteral("Reading..."));
    }
    // Once recognition finishes the search runs again by itself.
    EXPECT_TRUE(wait_for([&] { return search->match_count() == 3; }, 120000))
        << bar->search_bar->result_label->text().toStdString();
    EXPECT_EQ(bar->search_bar->result_label->text(), QStringLiteral("1/3"));
}

// Switches annotations off for the page, then spreads that to the book, and reads both settings
// back from the case file. The second half repeats the values already shown and expects neither a
// signal nor a changed row.
TEST(FocusJourney, TheAnnotationSwitchesAreStoredAndTheValueShownWritesNothing)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("f.pdf"), 3);
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Focus Switches")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    // A highlight on the page gives it annotations to switch.
    view->centerOn(page);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    ASSERT_TRUE(
        wait_for([&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page->object_id())).size() == 1; }));
    key(w, Qt::Key_Escape);

    ASSERT_TRUE(double_click_into_focus(view, page));
    PDFFocusModeBar* bar = pdf_bar();
    ASSERT_TRUE(wait_for([&] { return bar->annotations_switch->isEnabled(); })) << "the page has annotations";
    ASSERT_TRUE(bar->annotations_switch->isChecked());
    // Both settings live in the project_metadata table, one row per page id and one per book id,
    // told apart by the prefix.
    const QString page_key = QStringLiteral("vis_") + page->pdf_page_id();
    const QString book_key = QStringLiteral("bookvis_") + page->pdf_book_id();
    // Gives an empty string while there is no such row, so waiting for a non-empty value means
    // waiting for the first write.
    auto meta = [&](const QString& key) {
        const auto rows = file.rows(QStringLiteral("SELECT value FROM project_metadata WHERE key = '%1'").arg(key));
        return rows.empty() ? QString() : rows.front().value("value").toString();
    };
    click(bar->annotations_switch);
    ASSERT_TRUE(wait_for([&] { return !meta(page_key).isEmpty(); })) << "the page switch is stored";
    const QString stored_page = meta(page_key);
    EXPECT_FALSE(context().pdf_pages_registry.data()->is_annotations_visible_by_id(page->pdf_page_id()));

    // The order matters: the page switch is already off, so ticking All Pages passes "hidden" on
    // to the whole book. That is why the first of the pair below must be false.
    click(bar->all_pages_checkbox);
    ASSERT_TRUE(wait_for([&] { return !meta(book_key).isEmpty(); })) << "All Pages is stored for the book";
    const auto book_state = context().pdf_pages_registry.data()->is_book_annotations_visible(page->pdf_book_id());
    EXPECT_TRUE(book_state.second);
    EXPECT_FALSE(book_state.first);
    const QString stored_book = meta(book_key);

    // Asking for what the switch already shows writes nothing.
    QSignalSpy page_writes(context().pdf_pages_registry.data(), &PDFPagesRegistry::annotations_visibility_changed);
    QSignalSpy book_writes(context().pdf_pages_registry.data(), &PDFPagesRegistry::book_annotations_visibility_changed);
    focus_manager()->toggle_focused_annotations(bar->annotations_switch->isChecked());
    focus_manager()->toggle_all_pages_annotations(bar->all_pages_checkbox->isChecked());
    // Lets queued events run before counting, so that a late signal would still be seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(page_writes.count(), 0);
    EXPECT_EQ(book_writes.count(), 0);
    EXPECT_EQ(meta(page_key), stored_page);
    EXPECT_EQ(meta(book_key), stored_book);
}

// Focus is entered repeatedly on purpose. If each entry hooked the bar to the box once more, a
// single click on Bold would run three times and leave three undo steps. The colour edits
// afterwards use the same open bar.
TEST(FocusJourney, ATextBoxFocusedThreeTimesTakesOneEditAsOneUndoStep)
{
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Focus Text")));
    GlobalStageCanvas* view = s.view();
    QAbstractButton* text_tool = button_under_caption(w, QStringLiteral("Text"));
    ASSERT_NE(text_tool, nullptr);
    click(text_tool);
    const QPoint at = view->viewport()->rect().center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    TextBoxItem* box = nullptr;
    // The cast assigns `box` as the loop goes, and a cast that fails sets it to null. It therefore
    // points at the text box when the wait succeeds and is null otherwise.
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if ((box = qobject_cast<TextBoxItem*>(c)))
                return true;
        return false;
    }));
    // The letters go to the widget that holds keyboard focus, where the new box is being edited,
    // and to the window when no widget has it.
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : w, QStringLiteral("Sworn"));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active() && focus_manager()->active_key().isEmpty(); }));

    // Focus on the box three times, as the text tool opens it.
    for (int i = 0; i < 3; ++i) {
        // Leaving focus starts a cooldown in the mode manager. The next entry waits until it is
        // over, so the rounds do not run into each other.
        ASSERT_TRUE(wait_for([&] { return !modes()->is_exit_cooldown_active(); }));
        modes()->set_mode(ApplicationMode::Focus);
        modes()->set_focus_item(box);
        ASSERT_TRUE(wait_for([&] { return focus_manager()->active_key() == QLatin1String("Text"); }));
        // The third round stays in focus, so the bar is open and tied to the box for the edits
        // that follow.
        if (i < 2) {
            modes()->set_mode(ApplicationMode::Select);
            ASSERT_TRUE(wait_for([&] { return focus_manager()->active_key().isEmpty(); }));
        }
    }
    auto* bar = qobject_cast<TextFocusModeBar*>(focus_manager()->bar(QStringLiteral("Text")));
    ASSERT_TRUE(bar && bar->isVisible());
    EXPECT_TRUE(bar->exit_button_area->isHidden()) << "the text bar has no exit button";
    QUndoStack* stack = context().undo_manager->stack();
    // Nothing is undone in this test, so each new step raises count() by exactly one, and the
    // newest step is the last entry.
    const int before = stack->count();
    const bool was_bold = box->is_bold();
    EXPECT_EQ(bar->properties_panel->bold_button->isChecked(), was_bold) << "the bar shows the box's style";
    click(bar->properties_panel->bold_button);
    EXPECT_TRUE(wait_for([&] { return box->is_bold() != was_bold; }));
    EXPECT_EQ(stack->count(), before + 1) << "one edit, one undo step";
    EXPECT_EQ(stack->text(stack->count() - 1), QStringLiteral("Change text properties"));

    // The bar's Fill swatch opens the Color Picker panel; a drag across its
    // wheel colours the box and undoes as one step.
    ASSERT_NE(bar->color_picker, nullptr);
    emit bar->color_picker->openPickerRequested(QStringLiteral("fill"));
    UI_ColorPicker* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = w->findChild<UI_ColorPicker*>()) && panel->isVisible(); }));
    const int picks_before = stack->count();
    ColorPalletWheel* wheel = panel->wheel();
    ASSERT_TRUE(wheel && wheel->isVisible());
    const QPoint middle = wheel->rect().center();
    // Stays four pixels inside the rim: a wheel of 200 by 160 gives a radius of 160 / 2 - 4 = 76.
    const int r = std::min(wheel->width(), wheel->height()) / 2 - 4;
    // The drag passes the right, the bottom and the left of the wheel, so it goes through several
    // colours between press and release. They have to end up in one undo step, not one for each
    // move.
    QTest::mousePress(wheel, Qt::LeftButton, {}, middle + QPoint(r, 0));
    QTest::mouseMove(wheel, middle + QPoint(0, r));
    QTest::mouseMove(wheel, middle + QPoint(-r, 0));
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, middle + QPoint(-r, 0));
    EXPECT_EQ(stack->count(), picks_before + 1) << "a drag across the wheel is one undo step";
    // rgb() leaves transparency out of the comparison. A box without a colour of its own falls
    // back to an invalid QColor, which reads as black and so differs from a picked hue.
    EXPECT_EQ(box->custom_brush_color().value_or(QColor()).rgb(), panel->fill_color().rgb());
    EXPECT_EQ(stack->text(stack->count() - 1), QStringLiteral("Change fill color"));

    // The panel's line swatch chosen: the bar's pair edits the line too, and back.
    ASSERT_EQ(bar->color_picker->edit_mode(), QStringLiteral("fill"));
    click(panel->line_swatch());
    EXPECT_TRUE(wait_for([&] { return bar->color_picker->edit_mode() == QLatin1String("line"); }))
        << "the bar's pair still edits the " << bar->color_picker->edit_mode().toStdString();
    click(panel->fill_swatch());
    EXPECT_TRUE(wait_for([&] { return bar->color_picker->edit_mode() == QLatin1String("fill"); }));
}

// A highlight request for a range that is already designated removes the designation, unless it
// carries an objection. Both cases are tried on separate lines of the transcript, so the first
// leaves nothing behind for the second.
TEST(FocusJourney, HighlightOnAnExactRangeKeepsADesignationThatCarriesAnObjection)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Morrow deposition.txt"));
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Focus Transcript")));
    GlobalStageCanvas* view = s.view();
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, port.center()), {transcript}));
    TranscriptControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if ((item = qobject_cast<TranscriptControllerItem*>(c)))
                return true;
        return false;
    }));
    // The transcript is loaded after the item appears on the canvas, so its reader and the
    // reader's model are waited for separately.
    ASSERT_TRUE(wait_for([&] { return item->reader() && item->reader()->model(); }));
    // Tries the double-click again until the view's property says that the editor is open. The
    // property is asked first, so no further double-click lands in an open editor, and the inner
    // wait gives each attempt 700 ms to take effect.
    ASSERT_TRUE(wait_for([&] {
        if (view->property("_transcript_editor_active").toBool())
            return true;
        view->centerOn(item);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
        return wait_for([&] { return view->property("_transcript_editor_active").toBool(); }, 700);
    })) << "the Transcript Editor opens";
    // The editor works on its own copy of the object.
    ASSERT_TRUE(s.window->parts().transcripts.editor && s.window->parts().transcripts.editor->item());
    item = s.window->parts().transcripts.editor->item();
    ASSERT_NE(item->reader(), nullptr);
    const QString source = item->source_id();
    ASSERT_FALSE(source.isEmpty());
    DesignationService* designations = context().designation_service;
    ASSERT_NE(designations, nullptr);

    // Highlight toggles a plain designation on and off.
    emit item->reader()->highlight_requested(1, 1, 1, 2);
    ASSERT_TRUE(wait_for([&] { return designations_over(source, 1, 1, 1, 2) == 1; }))
        << "all " << designations->list_designations().size() << " of source "
        << designations->list_designations(source).size() << " "
        << (designations->list_designations().isEmpty()
                ? std::string()
                : QJsonDocument(QJsonObject::fromVariantMap(designations->list_designations().first().toMap()))
                      .toJson(QJsonDocument::Compact)
                      .toStdString());
    emit item->reader()->highlight_requested(1, 1, 1, 2);
    ASSERT_TRUE(wait_for([&] { return designations_over(source, 1, 1, 1, 2) == 0; }));

    // One that carries an objection stays, and the user is told why.
    emit item->reader()->highlight_requested(1, 3, 1, 4);
    ASSERT_TRUE(wait_for([&] { return designations_over(source, 1, 3, 1, 4) == 1; }));
    QString id;
    for (const QVariant& v : designations->list_designations(source))
        if (v.toMap().value("start_line").toInt() == 3)
            id = v.toMap().value("designation_id").toString();
    ASSERT_TRUE(designations->add_objection(id, QStringLiteral("Defense")).has_value());
    emit item->reader()->highlight_requested(1, 3, 1, 4);
    // A count of 1 is already true before the request, so waiting for it would prove nothing.
    // Pending events are run first, to give a removal the chance to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(designations_over(source, 1, 3, 1, 4), 1) << "the objection keeps its designation";
    EXPECT_EQ(designations->objections_for(id).size(), 1);
    // The message is looked for by a fragment of its text in the labels under the main window, so
    // the test does not depend on which widget shows it.
    EXPECT_TRUE(wait_for([&] {
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("objections or rulings")))
                return true;
        return false;
    })) << "the refusal is shown";
}
