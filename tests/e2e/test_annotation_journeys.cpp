// Drawing annotations through the real main window: the toolbar's Line
// button, a drag on the canvas, the case file read through a second SQLite
// connection, undo, the end-point handles and reopening the case.
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/selectable_line_base_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/text_box_item.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

// The row's transform section, which is where a line's end points are kept.
QVariantMap transform_of(const QVariantMap& row) { return section_of(row, "transform"); }

// Builds the line from the four numbers in the row's transform. A key that is missing reads as 0,
// so a row whose ends are not written yet gives a line of length 0 rather than an error; the wait
// on the length after the first drag relies on that.
QLineF stored_line(const QVariantMap& row)
{
    const QVariantMap t = transform_of(row);
    return QLineF(t.value("line_x1").toDouble(), t.value("line_y1").toDouble(), t.value("line_x2").toDouble(),
                  t.value("line_y2").toDouble());
}

// Null both when no object has the id and when the object is of another class, so a non-null
// result also proves that the object came back as a line.
SelectableLineBaseItem* line_item(GlobalStageCanvas* view, const QString& id)
{
    return qobject_cast<SelectableLineBaseItem*>(find_object(view, id));
}

} // namespace

TEST(AnnotationJourney, DrawnLineIsStoredUndoneResizedAndReopened)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Cedar v. Lakeside")));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    // Reads the case file on its own connection, so what the checks below see has reached the file
    // and is not just held by the window.
    CaseFile file(project);
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);

    // The Line button is enabled and arms the line tool.
    QAbstractButton* line_button = button_under_caption(w, QStringLiteral("Line"));
    ASSERT_NE(line_button, nullptr) << "the toolbar offers Line";
    ASSERT_TRUE(line_button->isEnabled());
    click(line_button);
    ASSERT_TRUE(wait_for(
        [] { return context().mode_manager && context().mode_manager->current_mode() == ApplicationMode::Line; }));

    // The drag is centred on the viewport: it starts 80 px left of and 40 px above the centre and
    // ends 80 px right of and 40 px below it, about 179 px in length.
    const QPoint from = view->viewport()->rect().center() - QPoint(80, 40);
    const QPoint to = from + QPoint(160, 80);
    drag_on_view(view, from, to);
    auto line_rows = [&] { return file.objects(QStringLiteral("object_type = 'Line'")); };
    ASSERT_TRUE(wait_for([&] { return line_rows().size() == 1; })) << "one line row in the case file";
    const QString id = line_rows().front().value("object_id").toString();
    // The row can show up before its end points do, so the length is waited for separately.
    // Reading the optional directly is fine here because the id was just taken from an existing
    // row.
    ASSERT_TRUE(wait_for([&] { return stored_line(*file.object(id)).length() > 50; }))
        << "the stored ends span the drag";
    // The ends as first stored are the baseline for the rest of the test: the resize must differ
    // from them and its undo must return to them.
    const QLineF drawn = stored_line(*file.object(id));
    SelectableLineBaseItem* line = line_item(view, id);
    ASSERT_NE(line, nullptr);
    // The item's line is in its own coordinates, so each end goes through the scene to viewport
    // pixels, the units of the drag. The 3 px tolerance below allows for rounding to whole pixels.
    const QLineF on_screen(view->mapFromScene(line->mapToScene(line->line().p1())),
                           view->mapFromScene(line->mapToScene(line->line().p2())));
    EXPECT_NEAR(on_screen.p2().x(), to.x(), 3);
    EXPECT_NEAR(on_screen.p2().y(), to.y(), 3);
    EXPECT_EQ(line->start_head(), ArrowHead::None);
    EXPECT_EQ(line->end_head(), ArrowHead::None);
    EXPECT_TRUE(wait_for([] { return context().mode_manager->current_mode() == ApplicationMode::Select; }))
        << "a one-shot tool returns to select";

    // Undo removes the row and the item; redo brings both back.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // While the row may be gone only has_value is asked; stored_line needs an existing row and is
    // not used until redo has restored it.
    EXPECT_TRUE(wait_for([&] { return !file.object(id).has_value(); })) << "undo removes the line's row";
    EXPECT_EQ(find_object(view, id), nullptr);
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value() && line_item(view, id); })) << "redo restores it";

    // Select the line, then drag its far end: only that end moves, stored.
    line = line_item(view, id);
    // The item was looked up again by id just above, because undo took the earlier one off the
    // canvas and the old pointer must not be used after redo.
    const QPoint middle = view->mapFromScene(line->mapToScene(line->line().center()));
    click_at(view->viewport(), middle);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); })) << "a click on the line selects it";
    const QPoint end = view->mapFromScene(line->mapToScene(line->line().p2()));
    // Pulls the far end 60 px straight down. Stored values are in canvas units and not pixels, so
    // the wait asks just for a change in y2 of more than 20, enough to tell a real move from
    // rounding.
    drag_on_view(view, end, end + QPoint(0, 60));
    ASSERT_TRUE(wait_for([&] {
        const QLineF now = stored_line(*file.object(id));
        return std::abs(now.y2() - drawn.y2()) > 20;
    })) << "the end handle's drag is stored";
    const QLineF resized = stored_line(*file.object(id));
    EXPECT_NEAR(resized.x1(), drawn.x1(), 1e-6) << "the other end stays";
    EXPECT_NEAR(resized.y1(), drawn.y1(), 1e-6);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // Undo is compared with the ends as drawn and redo with the ends as resized. Both must match
    // to 1e-6, so a step that lands merely close to the earlier position fails.
    EXPECT_TRUE(wait_for([&] { return std::abs(stored_line(*file.object(id)).y2() - drawn.y2()) < 1e-6; }))
        << "undo puts the end back";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return std::abs(stored_line(*file.object(id)).y2() - resized.y2()) < 1e-6; }));

    // Another case, then this one again: the line comes back as a line.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Spruce Partners")));
    // With the second case open the line must be gone from the canvas. Without this check, finding
    // it later could mean that it had stayed there and was never rebuilt from the file.
    EXPECT_TRUE(wait_for([&] { return !find_object(s.view(), id); }));
    ASSERT_TRUE(go_to_start_screen(w));
    // The case was created as "Cedar v. Lakeside", but its row in the list reads "Cedar v
    // Lakeside", without the full stop. The list has to be searched by the second form.
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Cedar v Lakeside")); }));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project; }));
    // The canvas is asked for again through the session after the case changes, and the line is
    // found by its stored id rather than by any earlier pointer.
    ASSERT_TRUE(wait_for([&] { return line_item(s.view(), id) != nullptr; })) << "the line is rebuilt on reopening";
    const QLineF back = line_item(s.view(), id)->line();
    EXPECT_NEAR(back.x2(), resized.x2(), 1e-6);
    EXPECT_NEAR(back.y2(), resized.y2(), 1e-6);
    EXPECT_EQ(file.objects(QStringLiteral("object_type = 'Line'")).size(), 1u) << "reopening adds no row";
}

TEST(AnnotationJourney, TypedTextBoxIsStoredUndoneAndReopened)
{
    StartedCase started(QStringLiteral("Maple v. Harbourside"));
    ASSERT_TRUE(started.opened());
    // These names refer to the members of `started`, which therefore has to stay alive to the end
    // of the test.
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);

    QAbstractButton* text_button = button_under_caption(w, QStringLiteral("Text"));
    ASSERT_NE(text_button, nullptr) << "the toolbar offers Text";
    ASSERT_TRUE(text_button->isEnabled());
    click(text_button);
    ASSERT_TRUE(wait_for(
        [] { return context().mode_manager && context().mode_manager->current_mode() == ApplicationMode::Text; }));

    // A click places a box ready for typing; Enter commits the words.
    const QPoint at = view->viewport()->rect().center() - QPoint(100, 25);
    click_at(view->viewport(), at);
    auto box_rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    ASSERT_TRUE(wait_for([&] { return box_rows().size() == 1; })) << "one text box row";
    const QString id = box_rows().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_NE(box, nullptr);
    // Typing has to wait for the editor to open; keys sent earlier would reach the canvas instead
    // of the box.
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); })) << "the new box opens for typing";
    QTest::keyClicks(view->viewport(), QStringLiteral("Witness left at 9 pm"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); })) << "Enter ends the edit";
    // Gives an empty string both when the row is missing and when it holds no text. That is why
    // the removal of the box is checked through file.object and not through this.
    auto stored_text = [&] {
        const auto row = file.object(id);
        return row ? section_of(*row, "content").value("text").toString() : QString();
    };
    ASSERT_TRUE(wait_for([&] { return stored_text() == QStringLiteral("Witness left at 9 pm"); }))
        << "the typed text is stored: " << stored_text().toStdString();
    EXPECT_EQ(section_of(*file.object(id), "content").value("color").toString(), QStringLiteral("#000000"))
        << "the glyph colour is stored as it is";

    // Undo takes back the edit, then the box; redo brings both back.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored_text().isEmpty(); }))
        << "undo restores the empty box, not its hint: " << stored_text().toStdString();
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return !file.object(id).has_value(); })) << "undo removes the box's row";
    // Two redos answer the two undos: the first brings back the empty box, the second its words.
    // Waiting for the words therefore covers both steps.
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return stored_text() == QStringLiteral("Witness left at 9 pm"); }))
        << "redo stores box and words again";

    // Reopening the case brings the box back with its words.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Willow Freight")));
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Maple v Harbourside")); }));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project; }));
    ASSERT_TRUE(wait_for([&] { return qobject_cast<TextBoxItem*>(find_object(s.view(), id)) != nullptr; }));
    auto* back = qobject_cast<TextBoxItem*>(find_object(s.view(), id));
    EXPECT_EQ(back->to_plain_text(), QStringLiteral("Witness left at 9 pm"));
    // The box keeps its width and comes back as tall as its words made it.
    EXPECT_EQ(back->rect().width(), 200.0);
    EXPECT_GE(back->rect().height(), 50.0);
    EXPECT_EQ(back->color(), QColor(0, 0, 0)) << "black text comes back black";
}

// The Line button's menu offers Arrow: the drawn arrow has its head, is
// stored as an arrow and comes back as one.
TEST(AnnotationJourney, ArrowFromTheLineMenuComesBackAsAnArrow)
{
    StartedCase started(QStringLiteral("Alder Shipping"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    QAbstractButton* line_button = button_under_caption(w, QStringLiteral("Line"));
    ASSERT_NE(line_button, nullptr);
    DefaultBtnDropdown* split = nullptr;
    // The captioned button sits inside the split button that owns the menu, so the walk goes up
    // through the parents to the nearest DefaultBtnDropdown. If none is found it ends at the
    // window with null, and the assertion stops the test.
    for (QWidget* up = line_button; up && !split; up = up->parentWidget())
        split = qobject_cast<DefaultBtnDropdown*>(up);
    ASSERT_TRUE(split && split->menu());
    QAction* arrow_entry = nullptr;
    for (QAction* action : split->menu()->actions())
        if (action->text() == QLatin1String("Arrow"))
            arrow_entry = action;
    ASSERT_NE(arrow_entry, nullptr) << "the Line menu offers Arrow";
    arrow_entry->trigger();
    // The drag waits until the subtype has changed, since the menu entry decides which kind of
    // line the next drag draws.
    ASSERT_TRUE(wait_for([] { return context().mode_manager->current_subtype() == QStringLiteral("arrow"); }));

    const QPoint from = view->viewport()->rect().center();
    drag_on_view(view, from, from + QPoint(150, -40));
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Arrow'")); };
    ASSERT_TRUE(wait_for([&] { return rows().size() == 1; })) << "one arrow row";
    const QString id = rows().front().value("object_id").toString();
    // The cast is part of the check: a plain line stored under the arrow's type would give null
    // here.
    auto* arrow = qobject_cast<SelectableArrowItem*>(find_object(view, id));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->end_head(), ArrowHead::Triangle);
    // Kept by value, because the item it came from is not used again once the case is closed. The
    // drag of 150 px across and 40 px up is about 155 px long.
    const QLineF drawn = arrow->line();
    EXPECT_GT(drawn.length(), 100);

    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Rowan Mills")));
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Alder Shipping")); }));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project; }));
    ASSERT_TRUE(wait_for([&] { return qobject_cast<SelectableArrowItem*>(find_object(s.view(), id)) != nullptr; }))
        << "the arrow is rebuilt as an arrow";
    auto* back = qobject_cast<SelectableArrowItem*>(find_object(s.view(), id));
    EXPECT_EQ(back->end_head(), ArrowHead::Triangle);
    // Both ends must match the line read before the case was left, so the arrow keeps its
    // direction as well as its length.
    EXPECT_EQ(back->line(), drawn);
}
