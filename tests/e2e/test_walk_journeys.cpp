// Small things a new user meets on the first slide, driven through the real
// main window: the gestures and what the case file keeps of them.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/stage_manager.h"
#include "ui/stages/stage_window.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTreeView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace user;

namespace {

// A text box placed with the Text tool at the view's centre and the words
// typed into it, committed with Enter; its id, empty on failure.
QString type_text_box(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, const QString& words)
{
    click(button_under_caption(w, QStringLiteral("Text")));
    if (!wait_for([] { return mode() == QLatin1String("text"); }))
        return {};
    const auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    // Counted first, so the helper also works on a slide that already holds text boxes.
    const size_t before = rows().size();
    click_at(view->viewport(), view->viewport()->rect().center() - QPoint(100, 25));
    if (!wait_for([&] { return rows().size() == before + 1; }))
        return {};
    QString id;
    // The new box is told from older ones by being the one in editing, not by its place in the
    // rows. A row whose item is not on the canvas gives a null cast and is passed over.
    for (const QVariantMap& row : rows())
        if (auto* box = qobject_cast<TextBoxItem*>(find_object(view, row.value("object_id").toString()));
            box && box->is_editing())
            id = box->object_id();
    if (id.isEmpty())
        return {};
    // The text box is an item on the canvas and not a widget, so the keys are sent to the
    // viewport.
    QTest::keyClicks(view->viewport(), words);
    key(w, Qt::Key_Return);
    // The row is tested before its content is read, so a poll that finds no row just counts as not
    // yet stored.
    const bool stored = wait_for([&] {
        const auto row = file.object(id);
        return row && section_of(*row, "content").value("text").toString() == words;
    });
    // The id is given back only when the words are in the case file and the pointer tool is active
    // again, so a caller can go on clicking at once.
    return stored && wait_for([] { return mode() == QLatin1String("select"); }) ? id : QString();
}

// A rectangle drawn with the Shape tool, copied and pasted with the keys;
// the pasted one's id, empty on failure.
QString draw_and_paste_rectangle(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file)
{
    click(button_under_caption(w, QStringLiteral("Shape")));
    if (!wait_for([] { return mode() == QLatin1String("shape"); }))
        return {};
    // The drag runs from (-120, -40) to (-30, 30) around the viewport's centre, so the rectangle
    // is drawn wholly to the left of it.
    const QPoint at = view->viewport()->rect().center() - QPoint(120, 40);
    drag_on_view(view, at, at + QPoint(90, 70));
    const auto rectangles = [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")); };
    // Exactly one rectangle is waited for, so the slide must hold none when this is called; with
    // one already there the helper fails and returns an empty id.
    if (!wait_for([&] { return rectangles().size() == 1; }) ||
        !wait_for([] { return mode() == QLatin1String("select"); }))
        return {};
    // Remembered before the paste, as afterwards there are two rectangle rows and only this id
    // tells which one was drawn.
    const QString drawn = rectangles().front().value("object_id").toString();
    // The canvas needs the keyboard focus here, or the copy and paste keys could go to the button
    // or panel used last.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_C, Qt::ControlModifier);
    key(w, Qt::Key_V, Qt::ControlModifier);
    if (!wait_for([&] { return rectangles().size() == 2; }))
        return {};
    for (const QVariantMap& row : rectangles())
        if (row.value("object_id").toString() != drawn)
            return row.value("object_id").toString();
    return {};
}

} // namespace

// With the pointer tool, one double-click on a text box opens it for typing
// (it does not enter focus mode first), and the words typed are stored.
TEST(WalkJourney, OneDoubleClickWithThePointerEditsATextBox)
{
    StartedCase started(QStringLiteral("Aster v. Linden"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);

    const QString id = type_text_box(w, view, file, QStringLiteral("Exhibit A"));
    ASSERT_FALSE(id.isEmpty()) << "a box typed and stored";
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_NE(box, nullptr);
    // Reads the row without testing for it. That holds here because type_text_box returned an id
    // only after finding the row.
    auto stored = [&] { return section_of(*file.object(id), "content").value("text").toString(); };

    // Enter hands the canvas back to the pointer tool.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    // The box must be closed first; one still open from the typing would make the double-click
    // below look as if it worked.
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }, 2000)) << "one double-click opens the words";
    EXPECT_EQ(mode(), QLatin1String("select")) << "and does not enter focus mode";
    // Moves the cursor behind the last letter, so the new words follow "Exhibit A" wherever the
    // double-click had put it or whatever it had selected.
    QTest::keyClick(view->viewport(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view->viewport(), QStringLiteral(" shows the gate"));
    key(w, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return stored() == QLatin1String("Exhibit A shows the gate"); }))
        << stored().toStdString();
}

// A callout cut from a page leaves the page showing: the page keeps its
// picture and paints it around the region that was called out.
TEST(WalkJourney, ACalloutLeavesItsPageShowing)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 4.pdf"), 1);
    StartedCase started(QStringLiteral("Rowan v. Tide"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // A text box first, then the page dropped over it.
    const QString box_id = type_text_box(w, view, file, QStringLiteral("Under the page"));
    ASSERT_FALSE(box_id.isEmpty());
    CanvasObjectItem* box = find_object(view, box_id);
    // The box comes back from the case file, as it does on the next day.
    ASSERT_TRUE(reopen(s, QStringLiteral("Rowan v. Tide"), QStringLiteral("Birch Lane"), s.project()));
    // The reopened case has its own canvas and items, so only the id carries over; the view and
    // the box are looked up again.
    view = s.view();
    ASSERT_TRUE(wait_for([&] { return (box = find_object(view, box_id)) != nullptr; }));
    // Its words changed twice with the pointer.
    for (const QString& words : {QStringLiteral("Beside the page"), QStringLiteral("A")}) {
        auto* text = qobject_cast<TextBoxItem*>(box);
        ASSERT_NE(text, nullptr);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, box).center());
        ASSERT_TRUE(wait_for([&] { return text->is_editing(); }, 2000));
        // Selects the old words so that the typing replaces them: "Under the page" becomes "Beside
        // the page", then "A".
        QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(view->viewport(), words);
        key(w, Qt::Key_Return);
        ASSERT_TRUE(wait_for([&] { return !text->is_editing(); }));
    }
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    // What follows rests on this order: the box counts as covered only if the page is above it
    // from the start.
    ASSERT_LT(box->zValue(), page->zValue()) << "the page lands on top";
    view->centerOn(page);
    QCoreApplication::processEvents();
    // Counts dark pixels of the painted viewport inside an item's area, looking at every second
    // pixel both ways: a solid black area of 100 x 100 gives 2500. The area is cut to the picture,
    // so an item out of view gives 0 and no pixel outside the image is read.
    auto dark_pixels_in = [&](const QGraphicsItem* item) {
        const QImage shot = view->viewport()->grab().toImage();
        const QRect area = view_rect_of(view, item).intersected(shot.rect());
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                if (qGray(shot.pixel(x, y)) < 128)
                    ++dark;
        return dark;
    };
    auto dark_pixels_on_page = [&] { return dark_pixels_in(page); };
    // Counted before the highlight and the callout are made, as the measure for the last check of
    // the test.
    const int before = dark_pixels_on_page();
    // Zero needs both the box hidden and the page blank at that spot, since words of the page
    // there would count as well.
    ASSERT_EQ(dark_pixels_in(box), 0) << "the page covers the box";

    // A highlight on the page, left selected.
    click(button_under_caption(w, QStringLiteral("Highlight")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("highlight"); }));
    // The corners are given in the page's own coordinates and mapped through the scene to the
    // viewport, so the highlight covers the same part of the page at other zooms too.
    drag_on_view(view, view->mapFromScene(page->mapToScene(QPointF(150, 60))),
                 view->mapFromScene(page->mapToScene(QPointF(330, 90))));
    // The highlight is stored as a child of the page, so it is found by its parent id.
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page_id)).size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    ASSERT_GT(before, 0) << "the page's words are painted";

    click(button_under_caption(w, QStringLiteral("Callout")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    // A strip of 300 x 50 page units, far below the highlight, so the two do not overlap.
    drag_on_view(view, view->mapFromScene(page->mapToScene(QPointF(100, 650))),
                 view->mapFromScene(page->mapToScene(QPointF(400, 700))));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Callout'")).size() == 1; }));
    EXPECT_EQ(dark_pixels_in(box), 0) << "the page still covers the box: z " << box->zValue() << " under "
                                      << page->zValue();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    // The same pointer is expected and not just the same id: the callout must leave the page's
    // item in place, not swap it for a new one.
    CanvasObjectItem* still = find_object(view, page_id);
    ASSERT_EQ(still, page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_LT(box->zValue(), page->zValue()) << "the callout leaves the others in their order";
    // Focus returns to the canvas so that undo and redo reach it. The stacking is checked after
    // each, because either could renumber the objects.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Callout'")).empty(); }));
    EXPECT_LT(box->zValue(), page->zValue()) << "after undo";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Callout'")).size() == 1; }));
    EXPECT_LT(box->zValue(), page->zValue()) << "after redo";
    EXPECT_FALSE(page->original_picture().isNull()) << "the page keeps its picture";
    view->centerOn(page);
    QCoreApplication::processEvents();
    // A quarter is enough, as the callout and highlight may cover or tint some words. With 200
    // dark pixels before, more than 50 must be left; a page gone blank would fall below that.
    EXPECT_TRUE(wait_for([&] { return dark_pixels_on_page() > before / 4; }))
        << "the page is still painted: " << dark_pixels_on_page() << " dark pixels of " << before;
}

// The X and Y fields under the canvas follow the selected object: a dropped
// page dragged along shows where it now stands, and undo shows it back.
TEST(WalkJourney, ThePositionFieldsFollowADraggedPage)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 5.pdf"), 1);
    StartedCase started(QStringLiteral("Hazel v. Quarry"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    // The page must be in the case file before the case is closed, or there would be nothing to
    // bring back.
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    // The next day: the page comes back from the case file.
    ASSERT_TRUE(reopen(s, QStringLiteral("Hazel v. Quarry"), QStringLiteral("Elm Yard"), s.project()));
    view = s.view();
    // The old pointer belongs to the canvas before the reopen, so it is replaced by the page
    // rendered on the new one.
    ASSERT_TRUE(wait_for([&] { return (page = rendered_page(view)) != nullptr; }));
    auto* stage = w->findChild<UICanvasStage*>();
    ASSERT_TRUE(stage && stage->lineEdit_Xaxis && stage->lineEdit_Xaxis->isVisible());
    auto shown_x = [&] { return stage->lineEdit_Xaxis->text(); };
    // Gives -1 while the page has no row, so the wait for a value of 0 or more below also makes
    // sure that the row is there.
    auto stored_x = [&] {
        const auto row = file.object(page_id);
        return row ? row->value("rel_x").toDouble() : -1.0;
    };
    ASSERT_TRUE(wait_for([&] { return stored_x() >= 0; }));

    view->centerOn(page);
    QCoreApplication::processEvents();
    // The item's scene position is compared directly with the stored rel_x, so the two are taken
    // to be in the same unit.
    const double before = page->scenePos().x();
    const QPoint grab = view->mapFromScene(page->mapToScene(page->bounding_rect().center()));
    // The 60 pixels are viewport pixels. At a zoom of 2 the page moves only 30 scene units, so the
    // check asks just for more than 10.
    drag_on_view(view, grab, grab + QPoint(60, 0));
    ASSERT_TRUE(wait_for([&] { return std::abs(stored_x() - before) > 10; })) << "the move is stored";
    // The texts are compared letter for letter, so the number is written with two decimals: 412.5
    // has to read 412.50.
    const QString moved = QString::number(page->scenePos().x(), 'f', 2);
    EXPECT_TRUE(wait_for([&] { return shown_x() == moved; }))
        << "X shows " << shown_x().toStdString() << ", the page stands at " << moved.toStdString();

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // The field is looked at only after the stored value is back, so a wrong text then is the
    // field's doing and not a slow undo.
    ASSERT_TRUE(wait_for([&] { return std::abs(stored_x() - before) < 0.5; })) << "undo puts it back";
    EXPECT_TRUE(wait_for([&] { return shown_x() == QString::number(before, 'f', 2); }))
        << "X shows " << shown_x().toStdString();
}

// A pasted object is kept like a drawn one: after the case is closed and
// opened again it is still there, where it was pasted.
TEST(WalkJourney, APastedRectangleIsStillThereWhenTheCaseComesBack)
{
    StartedCase started(QStringLiteral("Laurel v. Pike"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    auto rectangles = [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")); };
    const QString pasted = draw_and_paste_rectangle(w, view, file);
    ASSERT_FALSE(pasted.isEmpty()) << "the paste is stored";
    // Read before the case is closed, so the position can be compared with the one found after the
    // reopen.
    const double x = file.object(pasted)->value("rel_x").toDouble();

    ASSERT_TRUE(reopen(s, QStringLiteral("Laurel v. Pike"), QStringLiteral("Spruce Dock"), project));
    // The view is asked for anew on each poll, because the canvas changes while the case is being
    // opened.
    EXPECT_TRUE(wait_for([&] { return find_object(s.view(), pasted) != nullptr; })) << "the pasted one is shown";
    ASSERT_TRUE(file.object(pasted).has_value()) << "and its row kept";
    EXPECT_DOUBLE_EQ(file.object(pasted)->value("rel_x").toDouble(), x);
    // Both must be there: the drawn one as well, and no extra copy made by the opening.
    EXPECT_EQ(rectangles().size(), 2u);
}

// The same after the slide's tab was torn out into its own window and that
// window closed again: closing a stage keeps the slide and all it holds.
TEST(WalkJourney, AStageClosedAfterAPasteKeepsThePastedObject)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Juniper v. Wharf")));
    const QString project = s.project();
    CaseFile file(project);
    auto rectangles = [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")); };
    ASSERT_FALSE(draw_and_paste_rectangle(w, s.view(), file).isEmpty());

    CanvasTabBar* strip = w->parts().main_stage->tab_bar;
    const QString slide = current_slide();
    // Gives -1 if the strip does not hold the slide. No tab then matches, the point stays at (0,
    // 0), and the isNull check below stops the test before a drag from a wrong place.
    const int index = strip->ids().indexOf(slide);
    QPoint grab;
    for (const auto& [i, rect] : strip->layout_for(strip->width()).tabs)
        if (i == index)
            grab = rect.center();
    ASSERT_FALSE(grab.isNull());
    QTest::mousePress(strip, Qt::LeftButton, {}, grab);
    // Pulls the tab straight down in eight steps until it is 40 pixels beyond the strip's height.
    // For a strip 40 high that is 80 pixels, 10 at a time.
    for (int i = 1; i <= 8; ++i) {
        const QPointF p = grab + QPoint(0, (CanvasTabBar::HEIGHT + 40) * i / 8);
        // Built by hand to carry the global position and the held left button. No button changes
        // during a move, so the first button argument is NoButton and the second names the one
        // held down.
        QMouseEvent move(QEvent::MouseMove, p, strip->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(strip, &move);
    }
    // Let go at the point of the last move, below the strip, so the drop happens outside the tab
    // bar.
    QTest::mouseRelease(strip, Qt::LeftButton, {}, grab + QPoint(0, CanvasTabBar::HEIGHT + 40));
    ASSERT_TRUE(wait_for([&] { return w->parts().stage_manager->windows().size() == 1; })) << "Stage 2 opened";
    // A QPointer turns null when its object is destroyed, so the wait below can watch the window
    // go without touching a deleted one.
    QPointer<StageWindow> stage(w->parts().stage_manager->windows().first());
    // The close button is painted by the tab bar and is not a widget of its own, so its place is
    // taken from the bar's layout for its present width.
    click_at(stage->tab_bar, stage->tab_bar->layout_for(stage->tab_bar->width()).win_close.center());
    ASSERT_TRUE(wait_for([&] { return !stage; })) << "Stage 2 closed";
    EXPECT_EQ(rectangles().size(), 2u) << "both rectangles kept after the stage closed";

    ASSERT_TRUE(reopen(s, QStringLiteral("Juniper v. Wharf"), QStringLiteral("Alder Quay"), project));
    // Counted again after the reopen, since a loss could show up only when the slide is read back.
    EXPECT_EQ(rectangles().size(), 2u) << "and after the case came back";
}

// Tool buttons whose tool is not built say so and cannot be pressed; the
// built ones can.
TEST(WalkJourney, ToolButtonsWithoutAToolAreDisabledAndSaySo)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Poplar v. Ferry")));
    // One row per tool button: the caption it is found by and whether it should be usable. Only
    // rows with false are also checked for the tooltip.
    struct Case
    {
        const char* caption;
        bool enabled;
    };
    const Case cases[] = {{"Redact", false}, {"Position", false}, {"Highlight", true},
                          {"Callout", true}, {"Shape", true},     {"Text", true}};
    for (const Case& c : cases) {
        QAbstractButton* b = button_under_caption(w, QLatin1String(c.caption));
        ASSERT_NE(b, nullptr) << c.caption;
        // Some tools sit in a DefaultBtnDropdown. There the whole dropdown is tested for being
        // enabled, and otherwise the button itself; the tooltip is read from the button in both
        // cases.
        QWidget* control = b->parentWidget() && qobject_cast<DefaultBtnDropdown*>(b->parentWidget())
            ? b->parentWidget()
            : static_cast<QWidget*>(b);
        EXPECT_EQ(control->isEnabled(), c.enabled) << c.caption;
        if (!c.enabled) {
            EXPECT_TRUE(b->toolTip().contains(QStringLiteral("not available yet"))) << c.caption;
        }
    }
}

// An object hidden with its eye in Slide Elements leaves the projector's
// picture at once, though hiding pushes no undo step; shown again, it is back.
TEST(WalkJourney, AnObjectHiddenInSlideElementsLeavesTheProjectorPicture)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Hawthorn v. Mill")));
    CaseFile file(s.project());
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    // Hiding is judged by the projector's frames, so the preview must be running before the
    // drawing starts.
    ASSERT_TRUE(wait_for([&] { return projector->is_preview_active(); }));
    // Collects the frames sent from here on, and the last entry is the newest picture. It is set
    // up before the drawing so that no frame of the rectangle is missed.
    QSignalSpy frames(projector, &ProjectorManager::frame_changed);
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    const QRect area = view->viewport()->rect();
    drag_on_view(view, area.center() - QPoint(120, 80), area.center() + QPoint(120, 80));
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")); };
    ASSERT_TRUE(wait_for([&] { return rows().size() == 1; }));
    const QString id = rows().front().value("object_id").toString();
    // Gives -1 while no frame has come, so a missing picture is not taken for an empty one with 0
    // dark pixels.
    auto dark_in_last_frame = [&] {
        return frames.isEmpty() ? -1 : dark_pixels(frames.last().first().value<QImage>());
    };
    ASSERT_TRUE(wait_for([&] { return dark_in_last_frame() > 10; }, 5000)) << "the rectangle is on the projector";

    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    ASSERT_TRUE(panel && panel->isVisible());
    QTreeView* tree = panel->tree_view();
    CanvasSelectionTreeModel* model = panel->tree_manager()->model();
    // The list may get its row later than the case file, and the eye can be clicked only once the
    // row exists.
    ASSERT_TRUE(wait_for([&] { return model->get_item_by_object_id(id).isValid(); }));
    // Finds the row by object id on each click, so the second click does not use an index from
    // before the first. It is scrolled into view because a click on a row outside the viewport
    // would miss it.
    auto click_eye = [&] {
        const QModelIndex eye = model->get_item_by_object_id(id).siblingAtColumn(0);
        tree->scrollTo(eye);
        click_at(tree->viewport(), tree->visualRect(eye).center());
    };
    // An object without a row gives an invalid QVariant, so a missing row is kept apart from a
    // stored true or false.
    auto stored_visible = [&] {
        const auto row = file.object(id);
        return row ? section_of(*row, "interaction").value("is_visible") : QVariant();
    };
    QApplication::setActiveWindow(w);
    click_eye();
    // The stored value is waited for first, so a failure below points to the projector and not to
    // a missed click.
    ASSERT_TRUE(wait_for([&] { return stored_visible() == QVariant(false); })) << "hidden and stored";
    // Exactly 0 can be asked because the rectangle is the only object put on this slide.
    EXPECT_TRUE(wait_for([&] { return dark_in_last_frame() == 0; }, 5000))
        << "the projector no longer shows it: " << dark_in_last_frame();
    click_eye();
    ASSERT_TRUE(wait_for([&] { return stored_visible() == QVariant(true); }));
    EXPECT_TRUE(wait_for([&] { return dark_in_last_frame() > 10; }, 5000)) << "shown again";
}

// Every object of a slide keeps its own place in the stacking order in the
// case file: a page, a drawn rectangle and a pasted copy of it.
TEST(WalkJourney, EachObjectOfASlideHasItsOwnStackingPlace)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 6.pdf"), 1);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Larch v. Bay")));
    const QString project = s.project();
    CaseFile file(project);
    ASSERT_FALSE(draw_and_paste_rectangle(w, s.view(), file).isEmpty());
    ASSERT_NE(drop_page(w, s.view(), pdf), nullptr);
    // The copy pasted once more, now over the page.
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    // The clipboard still holds the rectangle copied by draw_and_paste_rectangle, so pasting alone
    // makes the third one.
    key(w, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 3; }));
    // Takes only objects without a parent: what lies on a page is left out, as the test compares
    // the places of the slide's own objects.
    auto places = [&] {
        QList<int> z;
        for (const QVariantMap& row : file.objects(QStringLiteral("parent_id IS NULL")))
            z.append(row.value("z_index").toInt());
        return z;
    };
    // Three rectangles and the page make four; with fewer rows a shared place could go unseen.
    ASSERT_TRUE(wait_for([&] { return places().size() == 4; }));
    QList<int> z = places();
    // Sorting puts equal places side by side, where adjacent_find sees them: 0, 1, 1, 3 stops at
    // the first 1, while 0, 1, 2, 3 runs to the end and passes.
    std::sort(z.begin(), z.end());
    EXPECT_EQ(std::adjacent_find(z.begin(), z.end()), z.end()) << "no two share a place";
}

// A page double-clicked into focus mode is named above the Slide Elements
// list, which then lists only that page and what is on it.
TEST(WalkJourney, SlideElementsNamesTheFocusedPage)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 7.pdf"), 1);
    StartedCase started(QStringLiteral("Alder v. Crane"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // Puts two objects beside the page, so the list has something to leave out. With the page
    // alone, a single row would prove nothing.
    ASSERT_FALSE(draw_and_paste_rectangle(w, view, file).isEmpty());
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    view->centerOn(page);
    QCoreApplication::processEvents();
    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    ASSERT_TRUE(panel && panel->isVisible());
    // True only for a visible label with exactly this text, so a hidden label that still holds it
    // does not count.
    auto header_says = [&](const QString& text) {
        for (QLabel* label : panel->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text)
                return true;
        return false;
    };
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("focus"); })) << "the page is focused";
    // Waits for the header's text for no focus to go away, as the header may change a little after
    // the mode does.
    EXPECT_TRUE(wait_for([&] { return !header_says(QStringLiteral("No Page Focused")); }))
        << "the header names the focused page";
    CanvasSelectionTreeModel* model = panel->tree_manager()->model();
    // rowCount without an argument counts the top rows only, so things listed under the page's own
    // row do not raise it above 1.
    EXPECT_TRUE(wait_for([&] { return model->rowCount() == 1; })) << "only the page is listed";
}

// A recent case picked with one click and opened with Return, as a list row
// is opened from the keyboard; Return with no row picked opens nothing.
TEST(WalkJourney, ReturnOnAPickedRecentCaseOpensIt)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Alder v. Fenn")));
    // Kept to recognise the case later, as s.project() changes when the second case is created.
    const QString first = s.project();
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch Quay")));
    const QString second = s.project();
    // The checks below tell the two cases apart by these values, so they must differ.
    ASSERT_NE(first, second);
    ASSERT_TRUE(go_to_start_screen(w));

    // The start screen lists the case without the full stop typed in its name. The click is tried
    // again for up to 30 seconds, until the row is there.
    ASSERT_TRUE(wait_for([&] { return click_row(w, QStringLiteral("Alder v Fenn")); }, 30000));
    // The second case is still the current project while the start screen shows, so an unchanged
    // value means that the click opened nothing.
    EXPECT_EQ(s.project(), second) << "one click only picks the row";
    key(w, Qt::Key_Return);
    // Both are needed: the project must have changed to the first case and the canvas must be
    // showing, so a case that is only half opened does not pass.
    ASSERT_TRUE(wait_for([&] { return s.project() == first && w->is_canvas_surface_visible(); }, 30000))
        << s.project().toStdString();
}
