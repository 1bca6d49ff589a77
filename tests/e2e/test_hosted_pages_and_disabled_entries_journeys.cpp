// The palettes around the canvas through the real main window: the
// transcript's ribbon page rides the Canvas palette and its nav bar the
// canvas's bottom row, and the top bar's entries that have nothing to act
// on are there but disabled.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/canvas_quadrant_controls.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/canvas_stage/zoom_slider.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/ribbon/pages/transcript_page.h"
#include "ui/widgets/ribbon/transcript_nav_bar.h"
#include "test_files.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Two pages of numbered lines, as a court reporter's text file has them.
QString write_transcript(const QString& path)
{
    QByteArray text;
    for (int page = 1; page <= 2; ++page) {
        text += "0000" + QByteArray::number(page) + "\n";
        for (int line = 1; line <= 5; ++line)
            text += "  " + QByteArray::number(line) + "   Q.  Line " + QByteArray::number(line) + " of page " +
                QByteArray::number(page) + ".\n";
    }
    return test_files::write_bytes(path, text);
}

// The entry of that text in any menu of the window, visible or not.
QAction* menu_entry(QWidget* window, const QString& text)
{
    for (QMenu* menu : window->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == text)
                return action;
    return nullptr;
}

} // namespace

// Selected, a transcript shows its page on the Canvas palette (no strip of
// its own above the canvas); opened in the editor, the nav bar takes the
// grid button's and the position fields' place in the bottom row, and
// leaving gives them back.
TEST(Docks2Journey, TheTranscriptPageRidesTheCanvasPaletteAndItsNavBarTheBottomRow)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Reyes deposition.txt"));
    ASSERT_FALSE(transcript.isEmpty());
    StartedCase started(QStringLiteral("Reyes Ledger"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);

    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("transcript_strip")), nullptr);
    ContextualControlsPalette* palette = w->parts().tool_palette_mount->contextual_palette;
    PaletteContentSwitcher* switcher = palette->content;

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view_rect_of(view, item).center());
    EXPECT_TRUE(wait_for([&] { return switcher->current_tab_key() == QLatin1String("transcript"); }))
        << "a selected transcript brings its page up";
    auto* page = w->findChild<TranscriptPage*>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(palette->isAncestorOf(page)) << "the page is a page of the Canvas palette";
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->transcript(), item);

    UICanvasStage* stage = w->parts().canvas_stage;
    auto* bar = w->findChild<TranscriptNavBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->parentWidget(), stage->stage_grid->parentWidget()) << "the bar lives in the bottom row";
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(stage->stage_grid->isVisible());

    const int window_w = w->width();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }));
    EXPECT_TRUE(wait_for([&] { return bar->isVisible(); }));
    EXPECT_FALSE(stage->stage_grid->isVisible()) << "the nav bar takes the grid button's place";
    EXPECT_FALSE(stage->quadrant_controls->isVisible());
    EXPECT_FALSE(stage->zoom_slider->isVisible()) << "the zoom slider gives its room too";
    QCoreApplication::processEvents();
    EXPECT_EQ(w->width(), window_w) << "the bar never widens the window";
    EXPECT_EQ(switcher->current_tab_key(), QStringLiteral("transcript"));
    EXPECT_EQ(switcher->watermark_text(), QStringLiteral("Transcript Editor"));
    EXPECT_LE(bar->height(), bar->parentWidget()->height()) << "one row of compact controls";

    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }));
    EXPECT_TRUE(wait_for([&] { return !bar->isVisible() && stage->stage_grid->isVisible(); }));
    EXPECT_TRUE(stage->quadrant_controls->isVisible() && stage->zoom_slider->isVisible());
    EXPECT_NE(switcher->watermark_text(), QStringLiteral("Transcript Editor"));
}

// Entries with no action behind them are shown, disabled, and choosing
// them changes nothing; the mount has no colour palette to toggle. The Flag
// Timeline palette is mounted from the start, so its entry is enabled.
TEST(Docks2Journey, EntriesWithNothingBehindThemAreShownDisabled)
{
    StartedCase started(QStringLiteral("Quarry Lane"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    for (const char* text : {"Load Layout", "Save Layout", "Color Palette"}) {
        QAction* entry = menu_entry(w, QString::fromLatin1(text));
        ASSERT_TRUE(entry) << text << " is in the menus";
        EXPECT_FALSE(entry->isEnabled()) << text;
    }
    QAction* flag_timeline = menu_entry(w, QStringLiteral("Flag Timeline Panel"));
    ASSERT_TRUE(flag_timeline);
    EXPECT_TRUE(flag_timeline->isEnabled()) << "a palette stands behind it";
    EXPECT_FALSE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Load Layout")));
    EXPECT_FALSE(w->parts().tool_palette_mount->toggle_palette(QStringLiteral("color")));
    EXPECT_FALSE(w->parts().tool_palette_mount->color_palette);
}

// Escape steps back one thing at a time: out of focus mode first, leaving
// the selection as it was, and only then does it clear the selection.
TEST(Docks2Journey, EscapeLeavesFocusModeFirstThenClearsTheSelection)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Survey 2.pdf"), 1);
    StartedCase started(QStringLiteral("Alder Flats"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    CanvasObjectItem* page = nullptr;
    ASSERT_TRUE(wait_for(
        [&] {
            for (CanvasObjectItem* item : canvas_objects(view))
                if (item->is_pdf_page())
                    page = item;
            return page != nullptr;
        },
        30000));
    ModeManager* modes = context().mode_manager;
    ASSERT_TRUE(wait_for([&] {
        if (modes->focused_item() == page)
            return true;
        view->centerOn(page);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, page).center());
        return wait_for([&] { return modes->focused_item() == page; }, 700);
    })) << "a double-click puts the page in focus";
    MatrixSlideObjects* matrix = context().matrix;
    const QStringList held = matrix->get_selection();

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes->focused_item(); })) << "the first Escape leaves focus mode";
    EXPECT_EQ(matrix->get_selection(), held) << "and changes no selection";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return matrix->is_selected(page->object_id()); }));
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(wait_for([&] { return matrix->get_selection().isEmpty(); })) << "the next clears the selection";
    EXPECT_FALSE(modes->focused_item());
}
