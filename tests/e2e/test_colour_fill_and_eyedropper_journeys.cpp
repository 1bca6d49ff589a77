// More colour and inspector journeys through the real main window: a
// selected straight line crosses out the fill on the Color Picker and on
// every swatch pair that follows the selection, and an empty selection
// freezes the panel; the inspector names a rectangle and shows the facts of
// a file picked in the Resource Manager, also once it is gone; the
// eyedropper's pick reaches the paintbrush through the window's colour
// routing, and with the projector on the second screen every way out of it
// cancels once.
#include "focus_journey_support.h"
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/paintbrush_controls.h"
#include "core/image_tools/text_box_item.h"
#include "core/managers/color_picker_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/buttons/default_slider.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/color_picker/screen_pipette.h"
#include "ui/widgets/inputs/labeled_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace user;

namespace {

std::vector<FocusModeColorPick*> swatch_pairs()
{
    std::vector<FocusModeColorPick*> pairs;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* pair = qobject_cast<FocusModeColorPick*>(widget))
            pairs.push_back(pair);
    return pairs;
}

int pairs_without_fill()
{
    int n = 0;
    for (FocusModeColorPick* pair : swatch_pairs())
        n += pair->fill_crossed() && !pair->supports_fill();
    return n;
}

// Draws one object with the armed tool; the id of the single stored row of `type`.
QString draw(GlobalStageCanvas* view, const CaseFile& file, const QString& type, QPoint from, QPoint to)
{
    drag_on_view(view, from, to);
    const QString where = QStringLiteral("object_type = '%1'").arg(type);
    if (!wait_for([&] { return file.objects(where).size() == 1; }))
        return {};
    return file.objects(where).front().value(QStringLiteral("object_id")).toString();
}

} // namespace

// Text boxes and shapes recoloured from the Color Picker and the colours
// undone: the panel shows what the case holds for the selected object after
// every undo and redo, and the undo history names the words' colour a text colour.
TEST(Colour2Journey, AfterUndoThePickerShowsTheSelectedObjectsStoredColour)
{
    StartedCase started(QStringLiteral("Rowan v. Tay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QColor orange(0xff, 0x8c, 0x00);
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    QUndoStack* history = context().undo_manager->stack();

    // A text box with words, selected.
    click(button_under_caption(w, QStringLiteral("Text")));
    ASSERT_TRUE(wait_for([] { return modes()->current_mode() == ApplicationMode::Text; }));
    click_at(view->viewport(), view->viewport()->rect().center() - QPoint(150, 60));
    auto boxes = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    ASSERT_TRUE(wait_for([&] { return boxes().size() == 1; }));
    const QString box_id = boxes().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, box_id));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Seen at dusk"));
    key(w, Qt::Key_Return);
    auto words_colour = [&] {
        const auto row = file.object(box_id);
        return row ? QColor::fromString(section_of(*row, "content").value("color").toString()) : QColor();
    };
    ASSERT_TRUE(wait_for([&] { return words_colour().isValid(); }));
    const QColor words = words_colour();
    ASSERT_NE(words.rgb(), orange.rgb());
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return modes()->current_mode() == ApplicationMode::Select; }));
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen() && picker->line_color().rgb() == words.rgb(); }));
    picker->set_edit_mode(QStringLiteral("line"));
    click(button(picker, QStringLiteral("#FF8C00")));
    ASSERT_TRUE(wait_for([&] { return words_colour().rgb() == orange.rgb(); })) << words_colour().name().toStdString();
    EXPECT_EQ(history->undoText(), QStringLiteral("Change text color"));
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return words_colour().rgb() == words.rgb(); }));
    EXPECT_TRUE(wait_for([&] { return picker->line_color().rgb() == words.rgb(); }))
        << "the picker still shows " << picker->line_color().name().toStdString();
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return words_colour().rgb() == orange.rgb(); }));
    EXPECT_TRUE(wait_for([&] { return picker->line_color().rgb() == orange.rgb(); })) << "redo shows it again";
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return words_colour().rgb() == words.rgb(); }));
    // Chosen again, the box still shows its words' colour.
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); }));
    EXPECT_TRUE(wait_for([&] { return picker->line_color().rgb() == words.rgb(); }))
        << "reselected, the picker shows " << picker->line_color().name().toStdString();

    // A rectangle's fill, picked twice and undone twice.
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center() + QPoint(40, 40);
    const QString rect_id = draw(view, file, QStringLiteral("Rectangle"), at, at + QPoint(160, 100));
    ASSERT_FALSE(rect_id.isEmpty());
    ASSERT_TRUE(wait_for([] { return modes()->current_mode() == ApplicationMode::Select; }));
    CanvasObjectItem* rect = find_object(view, rect_id);
    ASSERT_NE(rect, nullptr);
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, rect).center());
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen() && rect->isSelected(); }));
    const QColor before = *ColorPickerManager::get_item_colors(rect).fill;
    picker->set_edit_mode(QStringLiteral("fill"));
    for (const char* swatch : {"#0099FF", "#FF8C00"})
        click(button(picker, QLatin1String(swatch)));
    ASSERT_TRUE(wait_for([&] { return picker->fill_color().rgb() == orange.rgb(); }));
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return picker->fill_color().rgb() == QColor(0x00, 0x99, 0xff).rgb(); }))
        << "one undo: the picker shows " << picker->fill_color().name().toStdString();
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return picker->fill_color().rgb() == before.rgb(); }))
        << "two undos: the picker shows " << picker->fill_color().name().toStdString() << ", the rectangle "
        << before.name().toStdString();
}

// A straight line selected: the panel's fill is crossed out and it edits the
// line, and so is the fill of every swatch pair that follows the selection
// (the focus bars' and the ribbon's). A click on empty canvas in select mode
// freezes the panel: every field empty, the slider at 100.
TEST(Colour2Journey, AStraightLineCrossesOutTheFillEverywhereAndNothingSelectedFreezesThePanel)
{
    StartedCase started(QStringLiteral("Spruce v. Meadow"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    ColorPickerManager* colours = w->parts().color_picker_manager;
    ASSERT_NE(colours, nullptr);
    // The focus bars are built when focus first needs one; their pairs
    // follow the selection from then on.
    ASSERT_NE(focus_manager()->bar(QStringLiteral("PDF")), nullptr);
    const int registered = colours->context_picker_count();
    ASSERT_GE(registered, 4) << "the focus bars' pairs at least follow the selection";

    // A rectangle first: every channel open.
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center() - QPoint(250, 80);
    const QString rect_id = draw(view, file, QStringLiteral("Rectangle"), at, at + QPoint(140, 90));
    ASSERT_FALSE(rect_id.isEmpty());
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    CanvasObjectItem* rect = find_object(view, rect_id);
    ASSERT_NE(rect, nullptr);
    click_at(view->viewport(), QPoint(4, 4));
    click_at(view->viewport(), view_rect_of(view, rect).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(rect_id) && !picker->is_frozen(); }));
    picker->set_edit_mode(QStringLiteral("fill"));
    EXPECT_FALSE(picker->fill_crossed());
    EXPECT_EQ(pairs_without_fill(), 0) << "a rectangle takes a fill on every pair";

    // The straight line.
    QAbstractButton* line_button = button_under_caption(w, QStringLiteral("Line"));
    ASSERT_NE(line_button, nullptr);
    click(line_button);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("line"); }));
    const QPoint from = view->viewport()->rect().center() + QPoint(40, 60);
    const QString line_id = draw(view, file, QStringLiteral("Line"), from, from + QPoint(180, 70));
    ASSERT_FALSE(line_id.isEmpty());
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    CanvasObjectItem* line = find_object(view, line_id);
    ASSERT_NE(line, nullptr);
    click_at(view->viewport(), QPoint(4, 4));
    click_at(view->viewport(), from + QPoint(90, 35));
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(line_id); })) << "a click on the line selects it";
    EXPECT_TRUE(wait_for([&] { return picker->fill_crossed() && !picker->is_frozen(); }));
    EXPECT_EQ(picker->mode(), QStringLiteral("line")) << "the panel moves to the channel the line takes";
    EXPECT_FALSE(picker->line_crossed());
    // The contextual palette's pages (and their pairs) come with the first
    // selection of their kind: every pair registered by now is counted.
    EXPECT_GE(colours->context_picker_count(), registered);
    EXPECT_EQ(pairs_without_fill(), colours->context_picker_count())
        << "every pair that follows the selection crosses out its fill";

    // Nothing selected in select mode: frozen and blank.
    click_at(view->viewport(), QPoint(4, 4));
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection().isEmpty() && picker->is_frozen(); }));
    EXPECT_TRUE(picker->hex_field()->text().isEmpty()) << picker->hex_field()->text().toStdString();
    for (const char* name : {"C", "M", "Y", "K", "R", "G", "Bv", "H", "S", "B"}) {
        LabeledInput* field = picker->field(QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->line_edit->text().isEmpty()) << name;
    }
    EXPECT_EQ(picker->alpha_slider()->slider->value(), 100);
    EXPECT_FALSE(picker->isEnabled());
}

// The inspector names a selected rectangle; a PDF picked in the Resource
// Manager shows its kind, size, date and exhibit number, and once the file is
// gone the same pick says it is missing.
TEST(Colour2Journey, TheInspectorNamesARectangleAndShowsAPickedFilesFactsAlsoOnceItIsGone)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 31.pdf"), 2);
    StartedCase started(QStringLiteral("Poplar v. Ridge"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    auto* inspector = qobject_cast<SelectionProperties*>(show_panel(w, QStringLiteral("Selection Properties")));
    ASSERT_NE(inspector, nullptr);

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center() - QPoint(250, 80);
    const QString rect_id = draw(view, file, QStringLiteral("Rectangle"), at, at + QPoint(140, 90));
    ASSERT_FALSE(rect_id.isEmpty());
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    click_at(view->viewport(), QPoint(4, 4));
    click_at(view->viewport(), view_rect_of(view, find_object(view, rect_id)).center());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == rect_id; })) << "the ID row shows the object";
    EXPECT_FALSE(inspector->name_box()->text().isEmpty());
    EXPECT_EQ(inspector->name_box()->text(), SelectionProperties::object_label(rect_id))
        << inspector->name_box()->text().toStdString();
    EXPECT_TRUE(inspector->file_facts()->isHidden()) << "an object shows no file facts";

    // The PDF dropped on the canvas is copied into the case as an exhibit.
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, view->viewport()->rect().center() + QPoint(150, 0)), {pdf}));
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'PDF'") >= 1; }));
    ASSERT_TRUE(wait_for([&] { return file.count("exhibits") >= 1; })) << "the drop catalogues the exhibit";
    const QString copied = QFileInfo(s.project())
                               .absoluteDir()
                               .filePath(file.rows(QStringLiteral("SELECT relative_path FROM exhibits"))
                                             .front()
                                             .value("relative_path")
                                             .toString());
    ASSERT_TRUE(QFileInfo::exists(copied)) << copied.toStdString();
    // Its exhibit number is the row's alias (else its Bates prefix), never the row's id.
    const QVariantMap exhibit =
        file.rows(QStringLiteral("SELECT exhibit_id, alias, bates_prefix FROM exhibits")).front();
    QString number = exhibit.value("alias").toString();
    if (number.isEmpty())
        number = exhibit.value("bates_prefix").toString();
    ASSERT_FALSE(number.isEmpty());

    auto* panel = qobject_cast<UIResourceManager*>(show_panel(w, QStringLiteral("Resource Manager")));
    ASSERT_NE(panel, nullptr);
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    const QString name = QFileInfo(copied).fileName();
    const QString folder = QFileInfo(QFileInfo(copied).absolutePath()).fileName();
    ASSERT_TRUE(wait_for([&] { return row_named(tree, folder) != nullptr; })) << folder.toStdString();
    ASSERT_TRUE(wait_for([&] { return row_named(tree, name) || double_click_tree_row(tree, folder); }));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, name) != nullptr; })) << name.toStdString();
    show_panel(w, QStringLiteral("Selection Properties"));
    ASSERT_TRUE(click_tree_row(tree, name));
    ASSERT_TRUE(wait_for([&] { return inspector->file_facts()->isVisible(); })) << "the pick shows its facts";
    EXPECT_EQ(inspector->file_type_label()->text(), QStringLiteral("Type: pdf"));
    EXPECT_EQ(inspector->file_size_label()->text(),
              QStringLiteral("Size: ") + SelectionProperties::human_size(QFileInfo(copied).size()));
    EXPECT_EQ(inspector->file_modified_label()->text(),
              QStringLiteral("Modified: ") +
                  QFileInfo(copied).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    EXPECT_EQ(inspector->file_badges_label()->text(), QStringLiteral("Exhibit ") + number)
        << "its page on the slide carries no annotations";
    EXPECT_FALSE(inspector->file_badges_label()->text().contains(exhibit.value("exhibit_id").toString()));
    EXPECT_EQ(inspector->name_box()->text(), name);
    EXPECT_TRUE(inspector->id_box()->text().isEmpty());

    // Gone from the disk: the same row picked again says so and shows no size.
    ASSERT_TRUE(QFile::remove(copied));
    ASSERT_TRUE(click_tree_row(tree, folder));
    ASSERT_TRUE(wait_for([&] { return inspector->file_facts()->isHidden(); })) << "a folder shows no facts";
    ASSERT_TRUE(click_tree_row(tree, name)) << "the row stays until the tree is listed again";
    EXPECT_TRUE(wait_for([&] {
        return inspector->file_facts()->isVisible() &&
            inspector->file_modified_label()->text() ==
            QStringLiteral("Missing \u2014 file is no longer at this path.");
    })) << inspector->file_modified_label()->text().toStdString();
    EXPECT_EQ(inspector->file_type_label()->text(), QStringLiteral("Type: pdf"));
    EXPECT_TRUE(inspector->file_size_label()->text().isEmpty());
}

// Paintbrush armed: the eyedropper samples a known pixel of the second
// screen and that fill becomes the brush colour through the window's colour
// routing (a line pick leaves it). With the projector showing on the second
// screen the overlay covers the first only, and Esc, a right click and
// closing it each cancel exactly once.
TEST(Colour2Journey, TheEyedroppersPickPaintsTheBrushAndEveryWayOutCancelsOnce)
{
    ASSERT_GE(QGuiApplication::screens().size(), 2);
    QScreen* courtroom = QGuiApplication::screens().at(1);
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 8.pdf"), 1);
    StartedCase started(QStringLiteral("Willow v. Marsh"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    click_at(view->viewport(), QPoint(4, 4));
    ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));

    QAbstractButton* brush = button_under_caption(w, QStringLiteral("Brush"));
    ASSERT_NE(brush, nullptr);
    click(brush);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("paintbrush"); }));
    PaintbrushControls* controls = context().paintbrush_controls;
    ASSERT_NE(controls, nullptr);
    DockFacade* docks = dock_facade();
    docks->show_dock(QStringLiteral("Color Picker"));
    ASSERT_TRUE(wait_for([&] { return picker->isVisible() && picker->eyedropper_button()->isEnabled(); }));
    picker->set_edit_mode(QStringLiteral("fill"));

    const QColor known(0x2b, 0x6e, 0xc4);
    Plate plate(known);
    plate.setGeometry(QRect(courtroom->geometry().topLeft() + QPoint(400, 300), QSize(160, 120)));
    plate.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plate));
    plate.raise();

    click(picker->eyedropper_button());
    ASSERT_TRUE(wait_for([] { return shown_overlay() != nullptr; }));
    ScreenPipetteOverlay* overlay = shown_overlay();
    const QPoint target = plate.geometry().center();
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, overlay->mapFromGlobal(target));
    ASSERT_TRUE(wait_for([&] { return !picker->eyedropper_running(); }));
    EXPECT_EQ(picker->fill_color().rgb(), known.rgb()) << picker->fill_color().name().toStdString();
    EXPECT_TRUE(wait_for([&] { return controls->color().rgb() == known.rgb(); }))
        << "the brush paints in the sampled fill: " << controls->color().name().toStdString();
    ASSERT_EQ(mode(), QStringLiteral("paintbrush"));
    picker->set_edit_mode(QStringLiteral("line"));
    QAbstractButton* orange = button(picker, QStringLiteral("#FF8C00"));
    ASSERT_NE(orange, nullptr);
    click(orange);
    EXPECT_EQ(controls->color().rgb(), known.rgb()) << "a line colour is not the brush's";
    plate.hide();

    // The projector on the courtroom screen: that screen stays uncovered.
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    projector->set_target_screen(courtroom);
    QApplication::setActiveWindow(w);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector->is_showing(); })) << "F5 shows the projector";

    enum class Way { Escape, RightClick, Close };
    for (Way way : {Way::Escape, Way::RightClick, Way::Close}) {
        SCOPED_TRACE(static_cast<int>(way));
        ASSERT_TRUE(
            wait_for([&] { return picker->eyedropper_button()->isEnabled() && !picker->eyedropper_running(); }));
        QSignalSpy picked(picker, &UI_ColorPicker::colorChanged);
        click(picker->eyedropper_button());
        ASSERT_TRUE(wait_for([] { return shown_overlay() != nullptr; }));
        overlay = shown_overlay();
        ASSERT_EQ(overlay->covered_rects().size(), 1);
        EXPECT_EQ(overlay->covered_rects().front(), QGuiApplication::screens().at(0)->geometry());
        EXPECT_FALSE(overlay->geometry().intersects(courtroom->geometry())) << "the courtroom screen is not covered";
        QSignalSpy cancelled(overlay, &ScreenPipetteOverlay::cancelled);
        const QPoint inside = overlay->rect().center();
        switch (way) {
        case Way::Escape:
            QTest::keyClick(overlay, Qt::Key_Escape);
            break;
        case Way::RightClick:
            QTest::mouseClick(overlay, Qt::RightButton, Qt::NoModifier, inside);
            break;
        case Way::Close:
            overlay->close();
            break;
        }
        EXPECT_TRUE(wait_for([&] { return !picker->eyedropper_running(); }));
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_TRUE(picked.isEmpty()) << "a cancelled eyedropper picks nothing";
        EXPECT_EQ(controls->color().rgb(), known.rgb());
    }
    key(w, Qt::Key_Escape);
}
