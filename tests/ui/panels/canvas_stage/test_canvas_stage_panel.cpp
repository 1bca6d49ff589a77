/*
 * Exercises the stage panel as a user would, by typing into its fields, triggering its menu
 * entries and clicking its switch, and then reads the signals, canvas, grid or stage mode that
 * should have changed. Values travel both ways: input goes out as requests, and the state that
 * results is written back into the fields and switches. Grid, stage and toolbars are locals handed
 * to the panel by pointer, so their lifetimes and the order of set-up matter. The last test lays
 * out the whole panel and saves a picture of it.
 */
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/modes/mode_stage_manager.h"
#include "core/runtime/app_context.h"
#include "ui/panels/canvas_stage/canvas_quadrant_controls.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/canvas_stage/zoom_slider.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// setText alone does not count as an edit by the user; the Return key is what commits the value.
void type_and_enter(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Matches the entry's full text and gives null when there is none. The button must have a menu,
// and callers trigger the result unchecked, so a renamed entry breaks them at once.
QAction* menu_action(DefaultBtnDropdown* button, const QString& text)
{
    for (QAction* action : button->menu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

TEST(CanvasStagePanel, SizeFieldsParseClampAndFollowTheStage)
{
    UICanvasStage panel;
    // The panel asks for a size by signal; this connection carries the request to its canvas, so
    // that the canvas and the fields can be checked after it.
    panel.connect(&panel, &UICanvasStage::canvas_size_requested, panel.pdf_canvas, &GlobalStageCanvas::resize_canvas);
    QSignalSpy requested(&panel, &UICanvasStage::canvas_size_requested);
    EXPECT_EQ(panel.lineEdit_CanvasWidth->text(), "1920");
    EXPECT_EQ(panel.lineEdit_CanvasHeight->text(), "1080");

    panel.lineEdit_CanvasHeight->setText("720");
    // Capturing starts just before the key press and ends just after it, so the text holds little
    // besides the panel's own warning.
    testing::internal::CaptureStdout();
    type_and_enter(panel.lineEdit_CanvasWidth, "12.5");
    const QString logged = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(requested.count(), 0); // not a whole number: nothing
    // Reported through the logger, as a WARNING line of the panel's logger.
    EXPECT_TRUE(logged.contains("WARNING quillharbor.ui.panels.canvas_stage.ui_canvas_stage: "
                                "UICanvasStage: Invalid canvas size value."))
        << logged.toStdString();
    // Rejected input stays in the field for the user to correct.
    EXPECT_EQ(panel.lineEdit_CanvasWidth->text(), "12.5");

    struct Case
    {
        const char* w;
        const char* h;
        int ew;
        int eh;
    };
    // Both sides are held between 1 and 100000: "0" and "-3" become 1 and 1, while 999999 and
    // 100001 both become 100000.
    for (const Case& c :
         {Case{"1280", "720", 1280, 720}, Case{"0", "-3", 1, 1}, Case{"999999", "100001", 100000, 100000}}) {
        panel.lineEdit_CanvasHeight->setText(QString::fromLatin1(c.h));
        type_and_enter(panel.lineEdit_CanvasWidth, QString::fromLatin1(c.w));
        // last() needs at least one signal, so an empty spy ends the test here.
        ASSERT_FALSE(requested.isEmpty());
        EXPECT_EQ(requested.last().at(0).toInt(), c.ew);
        EXPECT_EQ(requested.last().at(1).toInt(), c.eh);
        EXPECT_EQ(panel.pdf_canvas->canvas_width(), c.ew);
        // The fields show the size in effect, not the typed text: after "999999" the width field
        // reads 100000.
        EXPECT_EQ(panel.lineEdit_CanvasWidth->text(), QString::number(c.ew));
        EXPECT_EQ(panel.lineEdit_CanvasHeight->text(), QString::number(c.eh));
    }
}

TEST(CanvasStagePanel, CoordinatesNeedTwoFiniteNumbers)
{
    UICanvasStage panel;
    QSignalSpy moved(&panel, &UICanvasStage::coordinates_changed);
    // An empty Y is not a number, while "inf" does parse as a double and therefore needs a
    // finiteness check of its own. Neither may send the X that was committed with it.
    panel.lineEdit_Yaxis->setText("");
    type_and_enter(panel.lineEdit_Xaxis, "10");
    panel.lineEdit_Yaxis->setText("inf");
    type_and_enter(panel.lineEdit_Xaxis, "10");
    EXPECT_EQ(moved.count(), 0);
    panel.lineEdit_Yaxis->setText("20.25");
    type_and_enter(panel.lineEdit_Xaxis, "10.5");
    ASSERT_EQ(moved.count(), 1);
    EXPECT_DOUBLE_EQ(moved.at(0).at(0).toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(moved.at(0).at(1).toDouble(), 20.25);
}

// A position left of or above the stage reads with its minus sign: the
// whole value fits in the field in the field's own font.
TEST(CanvasStagePanel, NegativePositionsShowTheirSign)
{
    UICanvasStage panel;
    panel.show();
    // The field widths compared below are real only once the window has been laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QGraphicsScene scene;
    auto* item = scene.addRect(0, 0, 10, 10);
    // The rectangle starts at 0,0 and has no parent, so this position is also its place in the
    // scene.
    item->setPos(-1920.5, -10800.25);
    panel.show_item_position(item);
    for (QLineEdit* field : {panel.lineEdit_Xaxis, panel.lineEdit_Yaxis, panel.lineEdit_CanvasWidth}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // Measures the longest value used here in the field's own font; the extra 8 pixels leave
        // room for the frame and margins around the text.
        const int needed = field->fontMetrics().horizontalAdvance(QStringLiteral("-10800.25"));
        EXPECT_LE(needed + 8, field->width()) << needed << " in " << field->width();
    }
    EXPECT_EQ(panel.lineEdit_Xaxis->text(), QStringLiteral("-1920.50"));
    EXPECT_EQ(panel.lineEdit_Yaxis->text(), QStringLiteral("-10800.25"));
    // With the cursor at the start, a line edit shows the beginning of its text, where the minus
    // sign is.
    EXPECT_EQ(panel.lineEdit_Xaxis->cursorPosition(), 0);
}

TEST(CanvasStagePanel, GridAndSnapSwitches)
{
    GridSystem grid;
    UICanvasStage panel;
    // The grid is declared before the panel, so it is destroyed after the panel that uses it.
    panel.pdf_canvas->set_grid(&grid);
    EXPECT_FALSE(panel.grid_enabled);
    // A blank button face is accepted as "Grid Off"; any other text must say so itself.
    EXPECT_EQ(panel.stage_grid->main_button->text().isEmpty() ? QString("Grid Off")
                                                              : panel.stage_grid->main_button->text(),
              "Grid Off");
    // Switching the grid on brings snapping with it.
    panel.toggle_grid();
    EXPECT_TRUE(grid.is_on());
    EXPECT_TRUE(grid.is_snap_enabled());
    // Snapping can be off while the grid stays on.
    menu_action(panel.stage_grid, "Snap Off")->trigger();
    EXPECT_TRUE(grid.is_on());
    EXPECT_FALSE(grid.is_snap_enabled());
    EXPECT_TRUE(panel.grid_enabled);
    // Going through "Grid Off" makes the following "Grid On" a change of state; snapping was off
    // before, so it must be that change that restores it.
    menu_action(panel.stage_grid, "Grid Off")->trigger();
    menu_action(panel.stage_grid, "Grid On")->trigger();
    EXPECT_TRUE(grid.is_snap_enabled()); // a real change brings snapping back
    panel.set_grid_enabled(false);
    EXPECT_FALSE(grid.is_on());
}

TEST(CanvasStagePanel, SlideCanvasSwitchFollowsTheStageModeWithoutEcho)
{
    ModeStageManager stage(nullptr, StageMode::Canvas);
    // Set before the panel is made, because the panel's constructor is where its switch takes the
    // stage mode: it is already checked below.
    context().mode_stage_manager = &stage;
    {
        // The inner block destroys the panel while the stage and the context pointer are still
        // valid.
        UICanvasStage panel;
        EXPECT_TRUE(panel.slide_toggle->isChecked());
        // Counts the stage's own changes: one set_mode() gives one signal, and a switch that
        // answered by setting the mode again could add more.
        QSignalSpy requests(&stage, &ModeStageManager::mode_changed);
        stage.set_mode(StageMode::PageViewer);
        EXPECT_FALSE(panel.slide_toggle->isChecked());
        EXPECT_EQ(requests.count(), 1); // the switch sent nothing back
        // The other direction: a click by the user does change the stage.
        panel.slide_toggle->click();
        EXPECT_EQ(stage.current_mode(), StageMode::Canvas);
    }
    // The context must not keep a pointer to a local that is about to go.
    context().mode_stage_manager = nullptr;
}

TEST(CanvasStagePanel, OverlayAndFocusBarsAdjustTheCanvasArea)
{
    UICanvasStage panel;
    panel.resize(900, 500);
    panel.show();
    // Lets the layout give the canvas area its width before the overlay bar is sized to it.
    QCoreApplication::processEvents();
    QWidget bar; // no preferred height
    panel.set_overlay_toolbar(&bar);
    EXPECT_EQ(bar.height(), 40); // preferred height 0 → 40
    EXPECT_EQ(bar.width(), panel.canvas_area_container->width());
    // The overlay lies over the canvas area, so the top margin grows by the bar's height and the
    // canvas starts below it; hiding the bar takes the margin back to 0.
    EXPECT_EQ(panel.canvas_area_layout->contentsMargins().top(), 40);
    panel.hide_overlay_toolbar();
    EXPECT_EQ(panel.canvas_area_layout->contentsMargins().top(), 0);

    QWidget focus_bar;
    // A height of its own, unlike the bar above, which had none.
    focus_bar.setFixedHeight(30);
    panel.set_focus_toolbar(&focus_bar);
    EXPECT_EQ(panel.focus_toolbar(), &focus_bar);
    EXPECT_FALSE(panel.focus_toolbar_container->isHidden());
    panel.restore_normal_toolbar();
    EXPECT_TRUE(panel.focus_toolbar_container->isHidden());
    // Both bars live on the stack, so they are taken out of any parent before the scope ends.
    focus_bar.setParent(nullptr);
    bar.setParent(nullptr);
}

TEST(CanvasStagePanel, ScreenshotOfThePanelWithItsToolMenu)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Made on the heap because the window becomes its parent through the layouts and deletes it.
    auto* stage = new UICanvasStage;
    CanvasToolMenu* menu = stage->canvas_tool_menu;
    // The menu belongs to the stage, but its two strips are separate widgets that the surrounding
    // window places: one above the stage, one to its left.
    QWidget* ops = menu->canvas_ops_widget();
    QWidget* annotations = menu->annotations_widget();
    layout->addWidget(ops);
    auto* row = new QHBoxLayout;
    annotations->setFixedWidth(260);
    row->addWidget(annotations);
    row->addWidget(stage, 1);
    layout->addLayout(row, 1);
    window.resize(1280, 760);
    window.show();
    QCoreApplication::processEvents();
    // Fitting depends on the view's final height, so the pending layout events are handled first;
    // the second round lets the new zoom settle before the picture is taken.
    stage->pdf_canvas->fit_height_in_view();
    QCoreApplication::processEvents();
    const QString path = QDir::temp().filePath("canvas_stage_panel.png");
    // Only the saving is checked; the picture is not compared with a reference.
    ASSERT_TRUE(window.grab().save(path));
    EXPECT_TRUE(ops->isVisible());
    EXPECT_TRUE(annotations->isVisible());
    EXPECT_TRUE(stage->zoom_slider->isVisible());
}
