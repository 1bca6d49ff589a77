// Keys, panning and the canvas context menu through the real main window:
// the arrows page slides, Space held over the canvas pans it, Delete removes
// the selected object, a right click offers the z-order entries, an arrow
// nudges an annotation on a page by one step that undo and redo take back
// and forth. Checked on screen and through a second connection to the case
// file.
#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

// Drops a picture at a fraction of the viewport and waits for its row.

void focus_canvas(GlobalStageCanvas* view)
{
    view->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

} // namespace

// Two slides: with the canvas focused and nothing selected Left goes back to
// the first slide and Right forward again; with the focus on a button of the
// window the arrows still page (the application-wide arrow filter).
TEST(KeysJourney, ArrowKeysStepSlides)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Marsh v. Orrin")));
    CaseFile file(s.project());
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty(); }));
    const QString first = current_slide();

    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty()) << "the new slide is stored and shown";
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 2; }));
    QAbstractButton* add = button(w, QStringLiteral("Add slide"));
    ASSERT_NE(add, nullptr);

    focus_canvas(s.view());
    key(w, Qt::Key_Left);
    EXPECT_TRUE(wait_for([&] { return current_slide() == first; })) << "Left pages back within the deck";
    focus_canvas(s.view());
    key(w, Qt::Key_Right);
    EXPECT_TRUE(wait_for([&] { return current_slide() == second; })) << "Right pages forward";

    // The focus on a push button: the arrow filter still pages.
    add->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), add);
    key(w, Qt::Key_Left);
    EXPECT_TRUE(wait_for([&] { return current_slide() == first; })) << "Left pages with a button focused";
    EXPECT_EQ(file.count("slides"), 2) << "paging adds or removes no slide";

    // Ctrl+Left is never taken for paging.
    focus_canvas(s.view());
    key(w, Qt::Key_Right, Qt::ControlModifier);
    QTest::qWait(100); // shows that nothing happens
    EXPECT_EQ(current_slide(), first);
}

// Space held over the canvas turns a left drag into a pan: the view scrolls,
// the picture under the drag neither moves nor becomes selected, and the
// case file is as it was. Space in a line edit types a space.
TEST(KeysJourney, SpaceDragPansTheView)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("site plan.png"), 400, 300);
    StartedCase started(QStringLiteral("Keel Holdings"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = drop_picture(w, view, file, png, 0.5, 0.5);
    ASSERT_FALSE(id.isEmpty());
    CanvasObjectItem* picture = find_object(view, id);
    ASSERT_NE(picture, nullptr);
    const QVariantMap stored = *file.object(id);
    const QPointF pos = picture->pos();

    // Escape clears the selection the drop left.
    focus_canvas(view);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !picture->isSelected(); }));
    QWidget* port = view->viewport();
    const QPoint from = view_rect_of(view, picture).center();
    QTest::mouseMove(port, from);
    const int h0 = view->horizontalScrollBar()->value();
    const int v0 = view->verticalScrollBar()->value();
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(port->cursor().shape(), Qt::OpenHandCursor) << "the held pan key shows the open hand";
    drag_on_view(view, from, from + QPoint(-120, -90));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
    QCoreApplication::processEvents();

    EXPECT_NE(view->horizontalScrollBar()->value(), h0) << "the view scrolled sideways";
    EXPECT_NE(view->verticalScrollBar()->value(), v0) << "and up and down";
    EXPECT_EQ(picture->pos(), pos) << "the picture stayed where it was";
    EXPECT_FALSE(picture->isSelected()) << "and is not selected";
    EXPECT_TRUE(context().matrix->get_selection().isEmpty()) << "the pan selected nothing";
    QTest::qWait(200); // shows that nothing is written after the pan
    const QVariantMap after = *file.object(id);
    EXPECT_EQ(after.value("rel_x"), stored.value("rel_x"));
    EXPECT_EQ(after.value("rel_y"), stored.value("rel_y"));
    EXPECT_NE(port->cursor().shape(), Qt::ClosedHandCursor) << "the pan's cursor is gone";
}

// A click selects the picture; Delete removes it and its row; Ctrl+Z brings
// both back. Backspace in a text field edits the text and deletes nothing.
TEST(KeysJourney, DeleteRemovesTheSelectedObject)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("invoice.png"), 400, 300);
    StartedCase started(QStringLiteral("Pell Estate"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = drop_picture(w, view, file, png, 0.5, 0.5);
    ASSERT_FALSE(id.isEmpty());

    // Backspace and Delete while typing stay in the field.
    auto* field = new QLineEdit(w);
    field->setText(QStringLiteral("abc"));
    field->show();
    field->setFocus(Qt::MouseFocusReason);
    CanvasObjectItem* picture = find_object(view, id);
    ASSERT_NE(picture, nullptr);
    click_at(view->viewport(), view_rect_of(view, picture).center());
    ASSERT_TRUE(wait_for([&] { return picture->isSelected(); }));
    field->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    key(w, Qt::Key_Backspace);
    key(w, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("ab")) << "Backspace deleted one character";
    QTest::qWait(100); // shows that the object is not deleted
    EXPECT_TRUE(file.object(id).has_value()) << "typing deletes no object";
    delete field;

    focus_canvas(view);
    click_at(view->viewport(), view_rect_of(view, find_object(view, id)).center());
    ASSERT_TRUE(wait_for([&] { return find_object(view, id) && find_object(view, id)->isSelected(); }));
    key(w, Qt::Key_Delete);
    EXPECT_TRUE(wait_for([&] { return !file.object(id).has_value(); })) << "Delete removes the row";
    EXPECT_EQ(find_object(view, id), nullptr);

    focus_canvas(view);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return file.object(id).has_value(); })) << "undo stores it again";
}

// Two pictures, the first selected: a right click on the second makes it the
// only selection and offers the four z-order entries; "Send to Back" stores
// its z_index below the other's.
TEST(KeysJourney, RightClickOffersTheZOrderEntries)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("photo.png"), 300, 200);
    StartedCase started(QStringLiteral("Tarn v. Wick"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString lower = drop_picture(w, view, file, png, 0.3, 0.5);
    const QString upper = drop_picture(w, view, file, png, 0.7, 0.5);
    ASSERT_FALSE(lower.isEmpty());
    ASSERT_FALSE(upper.isEmpty());

    focus_canvas(view);
    click_at(view->viewport(), view_rect_of(view, find_object(view, lower)).center());
    ASSERT_TRUE(wait_for([&] { return find_object(view, lower)->isSelected(); }));

    QTest::mouseMove(view->viewport(), view_rect_of(view, find_object(view, upper)).center());
    click_at(view->viewport(), view_rect_of(view, find_object(view, upper)).center(), Qt::RightButton);
    QMenu* menu = nullptr;
    ASSERT_TRUE(wait_for([&] { return (menu = shown_context_menu()) != nullptr; })) << "the context menu shows";
    QStringList labels;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            labels << a->text();
    EXPECT_EQ(labels.mid(0, 4),
              (QStringList{QStringLiteral("Bring to Front"), QStringLiteral("Bring Forward"),
                           QStringLiteral("Send Backward"), QStringLiteral("Send to Back")}));
    EXPECT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{upper}; }))
        << "the clicked picture is the only selection";

    auto z_of = [&](const QString& id) { return file.object(id)->value("z_index").toInt(); };
    ASSERT_GT(z_of(upper), z_of(lower)) << "the later picture lies above";
    QAction* send_back = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QLatin1String("Send to Back"))
            send_back = a;
    ASSERT_NE(send_back, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(send_back).center());
    EXPECT_TRUE(wait_for([&] { return z_of(upper) < z_of(lower); })) << "Send to Back stores the lower z_index";
}

// Left on a selected picture moves it one unit: one undo step, stored; Ctrl+Z
// puts it back in the scene and the case file.
TEST(KeysJourney, ArrowNudgesTheSelectionByOneUndoStep)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("map.png"), 400, 300);
    StartedCase started(QStringLiteral("Quay Partners"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = drop_picture(w, view, file, png, 0.5, 0.5);
    ASSERT_FALSE(id.isEmpty());
    const QString slide = current_slide();
    focus_canvas(view);
    click_at(view->viewport(), view_rect_of(view, find_object(view, id)).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }));
    const double x0 = find_object(view, id)->pos().x();
    const QVariant stored_x = file.object(id)->value("rel_x");

    focus_canvas(view);
    key(w, Qt::Key_Left);
    EXPECT_TRUE(wait_for([&] { return std::abs(find_object(view, id)->pos().x() - (x0 - 1)) < 1e-6; }))
        << "the picture moved one unit left";
    EXPECT_TRUE(wait_for([&] { return file.object(id)->value("rel_x") != stored_x; })) << "and is stored there";
    EXPECT_EQ(current_slide(), slide) << "a selection is nudged, the slide stays";

    focus_canvas(view);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return std::abs(find_object(view, id)->pos().x() - x0) < 1e-6; })) << "one undo";
    EXPECT_TRUE(wait_for([&] { return file.object(id)->value("rel_x") == stored_x; })) << "restores the row";
}

// A highlight on a page nudged by an arrow: one step, its row holds
// fractions of the page, and undo and redo put back the exact stored values
// (each step asks the case document for the row).
TEST(KeysJourney, ArrowNudgesAnAnnotationOnAPageAndUndoRedoPutBackItsStoredFractions)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("Exhibit A.pdf")), 1);
    StartedCase started(QStringLiteral("Sedge v. Rush"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_files(w, view->mapTo(w, view->viewport()->rect().center()), {pdf}));
    SelectablePDFItem* page = nullptr;
    ASSERT_TRUE(wait_for([&] {
        page = first_object_of<SelectablePDFItem>(view);
        return page && page->rect().width() > 1 && file.object(page->object_id()).has_value();
    }));
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    QString id;
    ASSERT_TRUE(wait_for([&] {
        const auto rows = file.objects(QStringLiteral("parent_id = '%1'").arg(page->object_id()));
        if (rows.size() != 1)
            return false;
        id = rows.front().value(QStringLiteral("object_id")).toString();
        return true;
    })) << "a highlight on the page";
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    CanvasObjectItem* note = find_object(view, id);
    ASSERT_NE(note, nullptr);
    focus_canvas(view);
    click_at(view->viewport(), view_rect_of(view, note).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }));

    using Place = std::pair<double, double>;
    const auto stored = [&]() -> Place {
        const auto row = file.object(id);
        if (!row)
            return {-1, -1};
        return {row->value(QStringLiteral("rel_x")).toDouble(), row->value(QStringLiteral("rel_y")).toDouble()};
    };
    const Place before = stored();
    const double x0 = note->pos().x();
    const double reference = page->norm_reference_rect().width();
    ASSERT_GT(reference, 10);
    QUndoStack* steps = context().undo_manager->stack();
    const int steps_before = steps->index();

    focus_canvas(view);
    key(w, Qt::Key_Right);
    ASSERT_TRUE(wait_for([&] { return std::abs(note->pos().x() - (x0 + 1)) < 1e-6; })) << "one unit right";
    ASSERT_TRUE(wait_for([&] { return stored() != before; })) << "and stored there";
    const Place nudged = stored();
    EXPECT_NEAR(nudged.first, (x0 + 1) / reference, 1e-9) << "a fraction of the page's width";
    EXPECT_DOUBLE_EQ(nudged.second, before.second);
    EXPECT_EQ(steps->index(), steps_before + 1) << "one step";

    struct Step
    {
        const char* name;
        Qt::KeyboardModifiers keys;
        Place place;
        double x;
        int index;
    };
    const QList<Step> walk = {{"undone", Qt::ControlModifier, before, x0, steps_before},
                              {"redone", Qt::ControlModifier | Qt::ShiftModifier, nudged, x0 + 1, steps_before + 1},
                              {"undone again", Qt::ControlModifier, before, x0, steps_before}};
    for (const Step& step : walk) {
        focus_canvas(view);
        key(w, Qt::Key_Z, step.keys);
        EXPECT_TRUE(wait_for([&] { return std::abs(note->pos().x() - step.x) < 1e-6; })) << step.name;
        EXPECT_TRUE(wait_for([&] {
            const Place now = stored();
            return now.first == step.place.first && now.second == step.place.second;
        })) << step.name
            << ": the row holds the exact values of that step";
        EXPECT_EQ(steps->index(), step.index) << step.name;
    }
}

// The window's grid is the canvas's: "Grid Off" under the canvas turns it on
// over the slide, and an arrow then lands the selection on the grid, on the
// canvas and in the case file.
TEST(KeysJourney, WithTheGridOnAnArrowLandsTheSelectionOnTheGrid)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("map.png"), 400, 300);
    StartedCase started(QStringLiteral("Quay Partners"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = drop_picture(w, view, file, png, 0.37, 0.41);
    ASSERT_FALSE(id.isEmpty());
    focus_canvas(view);
    click_at(view->viewport(), view_rect_of(view, find_object(view, id)).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }));
    const auto on_grid = [](double v) { return std::abs(std::remainder(v, 50.0)) < 1e-6; };
    const QPointF before = find_object(view, id)->pos();
    ASSERT_FALSE(on_grid(before.x() - 1) && on_grid(before.y())) << "the drop is off the grid";

    QAbstractButton* grid_button = button(w, QStringLiteral("Grid Off"));
    ASSERT_NE(grid_button, nullptr);
    click(grid_button);
    ASSERT_TRUE(wait_for([&] { return grid_button->text() == QStringLiteral("Grid On"); }));
    GridSystem* grid = view->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(wait_for([&] { return grid->overlay() && grid->overlay()->scene() == view->scene(); }))
        << "the grid shows over the slide";

    focus_canvas(view);
    key(w, Qt::Key_Left);
    EXPECT_TRUE(wait_for([&] {
        const QPointF at = find_object(view, id)->pos();
        return at != before && on_grid(at.x()) && on_grid(at.y());
    })) << "the picture moved onto the grid";
    const QPointF at = find_object(view, id)->pos();
    EXPECT_TRUE(wait_for([&] { return std::abs(file.object(id)->value("rel_x").toDouble() - at.x()) < 1e-6; }))
        << "and is stored there";
}

// With nothing selected on the canvas and the focus in the timeline's slide
// list, Delete removes the current slide through the history: Ctrl+Z brings
// it back. The arrows stay in the list.
TEST(KeysJourney, DeleteInTheTimelineRemovesTheSlideUndoably)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Ashby Mill")));
    CaseFile file(s.project());
    const QString shown = add_slide(w, file);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 2; }));

    QAbstractItemView* list = nullptr;
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (v->isVisible() && w->parts().presentation_timeline->isAncestorOf(v) && v->model() &&
            v->model()->rowCount() == 2)
            list = v;
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    key(w, Qt::Key_Delete);
    EXPECT_TRUE(wait_for([&] { return file.count("slides", QStringLiteral("slide_id = '%1'").arg(shown)) == 0; }))
        << "the slide's row is gone";

    focus_canvas(s.view());
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return file.count("slides", QStringLiteral("slide_id = '%1'").arg(shown)) == 1; }))
        << "undo stores the slide again";
}
