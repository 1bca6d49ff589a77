// The contextual ribbon in its palette above the canvas, the Edit menu's
// clipboard entries and a palette moved by its grip, through the real main
// window; the case file is read through a second connection and the layout
// across restarts (a restart is a second process sharing the home).
#include "map_journey_support.h"
#include "shown_widgets.h"
#include "user_driver.h"
#include "ribbon_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/input/keybinding_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/theme_manager.h"
#include "core/storage/database_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "test_support.h"
#include "ui/docks/dock_preview_overlay.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/ribbon/pages/media_pages.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/ribbon/pages/shape_line_controls.h"
#include "ui/widgets/ribbon/pages/shape_line_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <ostream>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Carries the phase from the parent test to its child process. Both sides use this constant,
// because a child that does not find the variable skips its test instead of running the phase.
constexpr char PHASE_ENV[] = "QH_E2E_RIBBON_PALETTE_PHASE";

// Reads the stored visuals of one object afresh on each call, so it can be polled. A missing row
// or key reads as a default value: pen_style then gives 0, which is neither Qt::SolidLine (1) nor
// Qt::DashLine (2), so absent data cannot pass for either style.
QVariantMap visuals(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    if (!row)
        return {};
    const QJsonObject meta = QJsonDocument::fromJson(row->value("metadata_json").toString().toUtf8()).object();
    return meta.value(QLatin1String("visuals")).toObject().toVariantMap();
}

// The index goes up with each new command and back down with an undo, unlike the count of commands
// on the stack. Tests compare it with a value taken beforehand; -1 stands for no undo manager.
int undo_index() { return context().undo_manager ? context().undo_manager->stack()->index() : -1; }

// Draws with the armed tool and answers the new object of that type.
QString draw(AppMainWindow* w, const CaseFile& file, const QString& caption, const QString& entry, const QString& type,
             QPoint from, QPoint to)
{
    // The same filter serves the list before, the count while waiting and the search after, so
    // objects of other types appearing meanwhile do not disturb the result.
    const QString where = QStringLiteral("object_type = '%1'").arg(type);
    QStringList before;
    for (const QVariantMap& row : file.objects(where))
        before << row.value("object_id").toString();
    // A failure at any step answers an empty id, which callers must check before using it in a
    // lookup.
    if (!pick_from_menu(w, caption, entry))
        return {};
    GlobalStageCanvas* view = context().canvas;
    drag_on_view(view, from, to);
    // Waits for the stored row and also for the return to select mode. A caller that clicked while
    // the tool was still armed would start another drawing instead of selecting.
    if (!wait_for([&] { return int(file.objects(where).size()) == before.size() + 1; }) ||
        !wait_for([] { return mode() == QLatin1String("select"); }))
        return {};
    // Rows come in no set order: the new one is the id not there before.
    for (const QVariantMap& row : file.objects(where))
        if (!before.contains(row.value("object_id").toString()))
            return row.value("object_id").toString();
    return {};
}

// The shape page, when it is what the contextual palette shows.
ShapeLinePage* shown_shape_page(ToolPaletteMount* mount)
{
    // Each link may be missing: no mount, no palette, or a palette that is hidden. All of them
    // answer null, so the function can be polled while the ribbon is changing.
    ContextualControlsPalette* palette = mount ? mount->contextual_palette.data() : nullptr;
    if (!palette || !palette->isVisible())
        return nullptr;
    auto* page = qobject_cast<ShapeLinePage*>(palette->content->page(QStringLiteral("shape_line")));
    // The switcher can hand out a page that is not the one on show, so finding it is not enough;
    // its visibility decides.
    return page && page->isVisible() ? page : nullptr;
}

// One step down the combo's entries, as the arrow key does on a closed combo.
void step_down(QComboBox* combo)
{
    // The result depends on the entry the combo stands on, so callers check the starting value or
    // know it from a newly drawn line.
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Down);
}

} // namespace

// Selecting a line brings the shape page up in the contextual palette, in
// place of the canvas operations. "Dashed" and a filled end arrow chosen
// there are stored, each one undo step, in exactly the form the right-click
// menu stores for another line; undo takes them back one at a time.
TEST(Ribbon2Journey, ALineStyledFromThePaletteIsStoredAsTheRightClickMenuStoresIt)
{
    StartedCase started(QStringLiteral("Alder Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ToolPaletteMount* mount = w->parts().tool_palette_mount;
    ASSERT_TRUE(mount && mount->contextual_palette);
    PaletteContentSwitcher* switcher = mount->contextual_palette->content;
    const QPoint c = view->viewport()->rect().center();
    // The two lines lie on opposite sides of the centre, with midpoints at -185, -50 and 135, 70,
    // so a click on one cannot land on the other.
    const QString by_menu = draw(w, file, "Line", "Line", "Line", c + QPoint(-260, -80), c + QPoint(-110, -20));
    const QString by_ribbon = draw(w, file, "Line", "Line", "Line", c + QPoint(60, 40), c + QPoint(210, 100));
    ASSERT_FALSE(by_menu.isEmpty());
    ASSERT_FALSE(by_ribbon.isEmpty());

    // One line at a time: Escape clears what the drawing left selected.
    const auto select_only = [&](const QString& id) {
        // Escape has to reach the canvas, and a combo or button used just before may still hold
        // the focus.
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Escape);
        if (!wait_for([&] { return selected_ids().isEmpty(); }))
            return false;
        // The centre of a straight line's bounds is its midpoint, so the click falls on the stroke
        // itself. The wait then asks for exactly this id, not merely for this id among others.
        click_at(view->viewport(), view_rect_of(view, find_object(view, id)).center());
        return wait_for([&] { return selected_ids() == QStringList{id}; });
    };
    ASSERT_TRUE(select_only(by_menu));
    // The selection is kept in more than one place. The matrix must agree with the canvas before
    // the restyle, or the change could go to another object.
    ASSERT_EQ(context().matrix->get_selection(), QStringList{by_menu});
    ASSERT_TRUE(restyle(view, find_object(view, by_menu), "Line Style", "Dashed"));
    ASSERT_TRUE(wait_for([&] { return visuals(file, by_menu).value("pen_style").toInt() == int(Qt::DashLine); }));
    // The second line must still be undashed here; otherwise its later change through the ribbon
    // would prove nothing. The message lists the selection, which would explain a style applied to
    // both.
    ASSERT_NE(visuals(file, by_ribbon).value("pen_style").toInt(), int(Qt::DashLine))
        << context().matrix->get_selection().join(',').toStdString();
    ASSERT_TRUE(restyle(view, find_object(view, by_menu), "Arrow Ends", "Arrow at End"));
    ASSERT_TRUE(wait_for([&] { return visuals(file, by_menu).value("end_head").toString() == "triangle"; }));

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    // An empty selection has to bring the canvas tab back first, so that the shape page seen next
    // is the answer to selecting the second line and not left over from the first.
    ASSERT_TRUE(wait_for([&] { return switcher->current_tab_key() == QStringLiteral("canvas"); }))
        << "nothing selected: the canvas operations; selected " << selected_ids().join(',').toStdString() << " shown "
        << switcher->current_tab_key().toStdString();
    ASSERT_TRUE(select_only(by_ribbon));
    ASSERT_TRUE(wait_for([&] { return shown_shape_page(mount) != nullptr; }))
        << "the line's page shows in the contextual palette";
    EXPECT_FALSE(switcher->page(QStringLiteral("canvas"))->isVisible()) << "in place of the canvas operations";
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("ribbon_host")), nullptr) << "no row of its own above the canvas";
    // Fetched again once the wait has succeeded; the helper answers null as soon as the page is
    // not on show.
    ShapeLinePage* page = shown_shape_page(mount);
    ASSERT_TRUE(page->ends()->isVisible()) << "a line has ends";
    QComboBox* style = page->line_style()->combo();
    QComboBox* end = page->ends()->end_combo();
    ASSERT_TRUE(style->isEnabled() && end->isEnabled());
    // One key press must go from Solid to Dashed, so the combo has to start on Solid. This also
    // shows that the page reads the selected line and does not carry over the dashed style of the
    // other.
    ASSERT_EQ(style->currentData().toInt(), int(Qt::SolidLine))
        << "the page shows this line's own style; stored " << visuals(file, by_ribbon).value("pen_style").toInt()
        << " live " << int(ShapeLinePage::line_style_of(find_object(view, by_ribbon)));

    // Taken after both lines were drawn and selected and after the menu edits, so only the two
    // combo changes count from here.
    const int before = undo_index();
    step_down(style);
    ASSERT_TRUE(wait_for([&] { return visuals(file, by_ribbon).value("pen_style").toInt() == int(Qt::DashLine); }));
    EXPECT_EQ(undo_index(), before + 1) << "the style is one undo step";
    step_down(end);
    ASSERT_TRUE(wait_for([&] { return visuals(file, by_ribbon).value("end_head").toString() == "triangle"; }));
    EXPECT_EQ(undo_index(), before + 2) << "the ends are one more";
    // start_head is compared although neither route set it: changing one end must leave the other
    // in the same stored form too.
    for (const char* key : {"pen_style", "start_head", "end_head"})
        EXPECT_EQ(visuals(file, by_ribbon).value(key), visuals(file, by_menu).value(key))
            << key << ": the same stored form as the right-click menu's";

    // The combo was used last and still has the focus. It is handed back to the canvas so that
    // Ctrl+Z is pressed where a user would undo a drawing step.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return visuals(file, by_ribbon).value("end_head").toString() == "none"; }));
    // The first undo may take back only the arrow. Were both changes merged into one step, the
    // style would already be solid here.
    EXPECT_EQ(visuals(file, by_ribbon).value("pen_style").toInt(), int(Qt::DashLine)) << "one step at a time";
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return visuals(file, by_ribbon).value("pen_style").toInt() == int(Qt::SolidLine); }));
    EXPECT_EQ(visuals(file, by_menu).value("pen_style").toInt(), int(Qt::DashLine)) << "the other line is untouched";
}

// Edit ▸ Copy then Edit ▸ Paste places a second rectangle with an id of its
// own; Edit ▸ Cut takes the selected one away in one undo step.
TEST(Ribbon2Journey, EditMenuCopyPasteAndCutActOnTheCanvas)
{
    StartedCase started(QStringLiteral("Briar Gate"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint c = view->viewport()->rect().center();
    // The rectangle runs from 150, 60 to 30, 0 left of and above the centre, so it is 120 by 60,
    // and a point 30 below its top left corner is the middle of its left side.
    const QPoint top_left = c - QPoint(150, 60);
    const QString id = draw(w, file, "Shape", "Rectangle", "Rectangle", top_left, c - QPoint(30, 0));
    ASSERT_FALSE(id.isEmpty());
    const QString rects = QStringLiteral("object_type = 'Rectangle'");
    // On its left side, where it was drawn: the item's bounds reach past its
    // outline by more pixels the closer the slide is zoomed.
    click_at(view->viewport(), top_left + QPoint(0, 30));
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Edit"), QStringLiteral("Copy"))) << "Copy is enabled in Edit";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Edit"), QStringLiteral("Paste")));
    // Counting the stored rows shows that the paste reached the file. The id is then found by
    // exclusion, as only one of the two rows can be the original.
    ASSERT_TRUE(wait_for([&] { return file.objects(rects).size() == 2; })) << "the paste is stored";
    QString pasted;
    for (const QVariantMap& row : file.objects(rects))
        if (row.value("object_id").toString() != id)
            pasted = row.value("object_id").toString();
    ASSERT_FALSE(pasted.isEmpty()) << "the copy has a fresh id";
    EXPECT_NE(find_object(view, pasted), nullptr) << "and is on the canvas";

    // The original is selected again before cutting, and the wait confirms its id. Whatever the
    // paste left selected, Cut has to act on this one, since the checks below expect the pasted
    // copy to survive.
    click_at(view->viewport(), top_left + QPoint(0, 30));
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
    // Read after the paste, so that the paste's own step is not counted as part of the cut.
    const int before = undo_index();
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Edit"), QStringLiteral("Cut")));
    ASSERT_TRUE(wait_for([&] { return !file.object(id).has_value(); })) << "Cut takes the selected rectangle away";
    EXPECT_TRUE(file.object(pasted).has_value());
    EXPECT_EQ(undo_index(), before + 1);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Edit"), QStringLiteral("Paste")));
    // Two again: the earlier copy, which the cut left alone, and a new one made from the cut
    // rectangle.
    EXPECT_TRUE(wait_for([&] { return file.objects(rects).size() == 2; })) << "what was cut can be pasted";
}

// A text box and a rectangle selected together show the canvas operations;
// a PDF page in focus offers only its own page, with the Bates controls,
// whatever is selected meanwhile; leaving focus gives the selection's page
// back.
TEST(Ribbon2Journey, MixedSelectionsShowTheCanvasAndAFocusedPageOnlyItsOwnPage)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Deed 4.pdf"), 1);
    StartedCase started(QStringLiteral("Cedar Row"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    PaletteContentSwitcher* switcher = w->parts().tool_palette_mount->contextual_palette->content;
    const QPoint c = view->viewport()->rect().center();
    const QString rect = draw(w, file, "Shape", "Rectangle", "Rectangle", c - QPoint(300, 150), c - QPoint(180, 60));
    ASSERT_FALSE(rect.isEmpty());

    click(button_under_caption(w, QStringLiteral("Text")));
    click_at(view->viewport(), c + QPoint(120, -140));
    // The row is there as soon as the box is placed, before a word is typed, so this wait only
    // shows that there is a box to type into.
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Text Box'")).size() == 1; }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Lot 12"));
    key(w, Qt::Key_Return);
    // Return ends the typing. Ctrl+A must come after that, since in a box still being edited it
    // would select the text and not the objects.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return selected_ids().size() == 2; })) << "Ctrl+A selects both";
    EXPECT_TRUE(wait_for([&] { return switcher->current_tab_key() == QStringLiteral("canvas"); }))
        << "a text box with a rectangle: the canvas operations";
    // Neither the text page nor the shape page may be offered, because each would suit only one of
    // the two selected objects.
    EXPECT_EQ(switcher->available_tabs(), QStringList{"canvas"});
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return selected_ids().isEmpty(); }));

    // The drop helper is given window coordinates, so the point is mapped from the viewport. It
    // lies below the centre, away from the rectangle and the text box above it.
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, c + QPoint(0, 120)), {pdf}));
    CanvasObjectItem* page = nullptr;
    ASSERT_TRUE(wait_for(
        [&] {
            for (CanvasObjectItem* item : canvas_objects(view))
                if (item->is_pdf_page())
                    page = item;
            return page != nullptr;
        },
        30000));
    // Tries the double-click again until the page has the focus, giving each try 700 ms. The focus
    // is looked at first, so that a focus arriving late is not met with another double-click.
    ASSERT_TRUE(wait_for([&] {
        if (context().mode_manager->focused_item() == page)
            return true;
        // Centring comes before the page's rectangle is worked out, because scrolling moves the
        // page on screen and a point taken earlier would miss it.
        view->centerOn(page);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, page).center());
        return wait_for([&] { return context().mode_manager->focused_item() == page; }, 700);
    })) << "a double-click puts the page in focus";
    ASSERT_TRUE(wait_for([&] { return switcher->current_tab_key() == QStringLiteral("pdf"); }));
    EXPECT_EQ(switcher->available_tabs(), QStringList{"pdf"}) << "only the page's own tab";
    auto* pdf_page = qobject_cast<PdfPage*>(switcher->page(QStringLiteral("pdf")));
    ASSERT_NE(pdf_page, nullptr);
    ASSERT_NE(pdf_page->focus_bar(), nullptr);
    DefaultBtnDropdown* bates = pdf_page->focus_bar()->bates.bates_dropdown;
    ASSERT_NE(bates, nullptr);
    EXPECT_TRUE(wait_for([&] { return pdf_page->isVisible() && bates->isVisible(); })) << "with the Bates controls";
    // The lock applies to changing tabs, not to the controls on the page: the Bates button must
    // stay enabled while switching is off.
    EXPECT_FALSE(switcher->is_tab_switching_enabled()) << "locked while the page is in focus";
    EXPECT_TRUE(bates->isEnabled()) << "the Bates button acts";
    // A button without a menu leaves this list empty, so the check below fails with its message
    // instead of following a null pointer.
    QStringList entries;
    if (bates->menu())
        for (QAction* entry : bates->menu()->actions())
            entries << entry->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Apply Bates"))) << "it opens the Bates entries";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return !context().mode_manager->focused_item(); })) << "Escape leaves focus";
    // Asks only that the page's own tab is gone. Which tab replaces it depends on what is selected
    // after the focus ends.
    EXPECT_TRUE(wait_for([&] { return switcher->current_tab_key() != QStringLiteral("pdf"); }))
        << "the selection's page is back";
    EXPECT_TRUE(switcher->is_tab_switching_enabled());
}

// Clicking a rectangle, a text box, a map and bare canvas in turn swaps the
// ribbon's page each time; the canvas keeps its room and the slide its place
// on screen to the pixel, so nothing moves under the pointer.
TEST(Ribbon2Journey, SelectingObjectsOfEachKindLeavesTheSlideWhereItIs)
{
    StartedCase started(QStringLiteral("Marsh v. Quarry"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    PaletteContentSwitcher* switcher = w->parts().tool_palette_mount->contextual_palette->content;
    const QPoint c = view->viewport()->rect().center();
    // The map, the rectangle and the text box are all placed before any position is measured,
    // since adding objects is not what this test is about.
    MapObjectItem* map = place_map(w, view, QSize(200, 140));
    ASSERT_NE(map, nullptr);
    const QString rect = draw(w, file, "Shape", "Rectangle", "Rectangle", c - QPoint(300, 150), c - QPoint(180, 60));
    ASSERT_FALSE(rect.isEmpty());
    click(button_under_caption(w, QStringLiteral("Text")));
    click_at(view->viewport(), c + QPoint(160, -160));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Text Box'")).size() == 1; }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Gate 3"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString text = file.objects(QStringLiteral("object_type = 'Text Box'")).front().value("object_id").toString();

    // Down and to the left of the centre, while the rectangle is up and left and the text box up
    // and right. The wait after the click proves the spot is bare, because hitting an object would
    // leave an id selected.
    const QPoint bare = c + QPoint(-300, 170);
    click_at(view->viewport(), bare);
    ASSERT_TRUE(wait_for([] { return selected_ids().isEmpty(); }));
    ASSERT_TRUE(wait_for([&] { return switcher->current_tab_key() == QStringLiteral("canvas"); }));
    // The reference position is taken only once the canvas page is showing and the view has
    // settled. Measured earlier, a layout still in progress would look like movement caused by the
    // clicks.
    const SlidePlace start = settled_place(w, view);
    ASSERT_FALSE(start.slide.isEmpty());

    // An empty id stands for bare canvas. The order passes from object to object as well as
    // through an empty selection, and comes back to the rectangle and the text box, so a shift
    // that builds up over several page changes would show too.
    const std::vector<CanvasClick> clicks = {{"the rectangle", rect}, {"bare canvas", {}},
                                             {"the text box", text},  {"the map", map->object_id()},
                                             {"the rectangle", rect}, {"the text box", text},
                                             {"bare canvas", {}}};
    QStringList pages;
    // A fatal assertion inside a helper only returns from that helper. This wrapper ends the test
    // as well, so the page list is not judged after an incomplete run.
    ASSERT_NO_FATAL_FAILURE(click_each_keeping_place(w, view, bare, clicks, start, pages));
    pages.removeDuplicates();
    // Guards against a ribbon that never changes: the slide would then keep its place, but for the
    // wrong reason. Repeats are removed first, so going back and forth between two pages counts as
    // 2 and fails.
    EXPECT_GE(pages.size(), 3) << "the clicks went through pages of different kinds: " << pages.join(',').toStdString();
}

// Under the dark theme the menu bar is hidden and Ctrl+S still saves; a new
// binding for Save takes effect at once. Space in a modal message box over
// the canvas presses the box's button instead of panning or playing.
TEST(Ribbon2Journey, SaveKeysWorkWithTheBarHiddenAndSpaceReachesAModalBox)
{
    StartedCase started(QStringLiteral("Elm Reach"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // The test needs the dark theme, as that is where the bar is hidden; both are asserted so that
    // a changed default shows up here and not as a puzzling pass.
    ASSERT_EQ(w->parts().core.theme_manager->current_theme(), QStringLiteral("dark"));
    MenuDockTabs* bar = w->parts().menu_dock_tabs;
    ASSERT_FALSE(bar->menu_bar()->isVisible());
    // The spy has to exist before the key is pressed, or a save made during the key event would go
    // unrecorded.
    QSignalSpy saved(context().database_manager.data(), &DatabaseManager::project_saved);
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return saved.count() >= 1; })) << "Ctrl+S saves with the bar hidden";

    // The registry is changed directly, and the menu action must carry the new shortcut by the
    // time the call returns, with no restart or reopening of the case.
    context().keybinding_registry->assign(QStringLiteral("file.save"), QStringLiteral("Ctrl+Shift+S"));
    EXPECT_EQ(bar->action(QStringLiteral("file.save"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")))
        << "File, Save takes the new key at once";
    // Compared with the count at this moment and not with a fixed number, since the first key may
    // have led to more than one save.
    const int before = saved.count();
    key(w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(wait_for([&] { return saved.count() > before; })) << "and the new key saves";

    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Remove?"),
                    QMessageBox::Yes | QMessageBox::No, w);
    box.setDefaultButton(QMessageBox::No);
    // Shown with show() and not exec(), so the box is modal to the user while the test keeps
    // running and can send it keys.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.activateWindow();
    // Being visible is not enough: Space goes to the focused widget, so the focus must be inside
    // the box. With no focused widget the ancestor test is false and the wait goes on.
    ASSERT_TRUE(wait_for([&] { return box.isVisible() && box.isAncestorOf(QApplication::focusWidget()); }))
        << "the box takes the focus";
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused, Qt::Key_Space);
    EXPECT_TRUE(wait_for([&] { return !box.isVisible(); })) << "Space pressed the box's focused button";
    // Tells a pressed button from a box that merely disappeared; clickedButton() is null when no
    // button was used.
    EXPECT_NE(box.clickedButton(), nullptr);
}

// Escape on a pen path of three clicked points ends the path as it is,
// open, instead of clearing the selection or dropping the path.
TEST(Ribbon2Journey, EscapeEndsAThreePointPenPathOpen)
{
    StartedCase started(QStringLiteral("Fir Lane"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // Counts objects of every type, so a pen that stored each clicked point or segment as an
    // object of its own would go past the expected one more.
    const int before = file.count(QStringLiteral("canvas_objects"));
    QAbstractButton* pen = button_under_caption(w, QStringLiteral("Pen"));
    ASSERT_NE(pen, nullptr);
    click(pen);
    // The clicks must not start in select mode, where they would select things instead of adding
    // points. The test does not depend on the name of the pen's own mode.
    ASSERT_TRUE(wait_for([] { return mode() != QLatin1String("select"); }));
    const QPoint c = view->viewport()->rect().center();
    // The three points form a peak, 120 to either side and 90 up. They are far apart and not in
    // line, so none of them falls back on the first point, where a click could be taken as closing
    // the path.
    for (const QPoint& at : {c + QPoint(-120, 0), c + QPoint(0, -90), c + QPoint(120, 0)})
        click_at(view->viewport(), at);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == before + 1; }))
        << "the path is kept";
    SelectablePathItem* path = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* item : canvas_objects(view))
            if (auto* p = qobject_cast<SelectablePathItem*>(item))
                path = p;
        return path != nullptr;
    }));
    EXPECT_FALSE(path->is_closed()) << "Escape leaves it open";
    // Exactly the clicked points: ending with Escape may not add one at the pointer nor drop the
    // last one.
    EXPECT_EQ(path->points().size(), 3);
}

// The child phases: "move" drags the contextual palette by its grip to the
// canvas region's bottom edge (the preview shows there first) and quits;
// "check" finds it still at the bottom.
TEST(Ribbon2Journey, PaletteChild)
{
    // In an ordinary run of the whole suite the variable is unset and the test skips itself. Only
    // the parent test below gives it a phase.
    const QString phase = qEnvironmentVariable(PHASE_ENV);
    if (phase.isEmpty())
        GTEST_SKIP() << "runs only as a child of APaletteDraggedToTheBottomStaysThereAfterARestart";
    // The case name includes the phase, so the two runs open different cases. The palette's place
    // therefore has to come from the shared home and not from the case file.
    StartedCase started(QStringLiteral("Palette ") + phase);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ToolPaletteMount* mount = w->parts().tool_palette_mount;
    ASSERT_TRUE(mount);
    CanvasRegion* region = mount->canvas_region;
    ContextualControlsPalette* palette = mount->contextual_palette;
    // Before the layout is done the palette may have no area yet, and an early reading would fail
    // the checks of either phase.
    ASSERT_TRUE(
        wait_for([&] { return palette->isVisible() && region->dockWidgetArea(palette) != Qt::NoDockWidgetArea; }));
    if (phase == QLatin1String("move")) {
        // The move proves something only if the palette starts elsewhere, so the top is required
        // before the drag.
        ASSERT_EQ(region->dockWidgetArea(palette), Qt::TopDockWidgetArea);
        // Eight pixels inside the lower edge, in screen coordinates: for a region 600 high that is
        // 592 from its top. The same point is both the drop target and the measure for the
        // preview.
        const QPoint bottom = region->mapToGlobal(QPoint(region->width() / 2, region->height() - 8));
        bool previewed = false;
        // The callback runs while the button is still held, the only time the preview can be seen.
        // The flag starts false, so a callback that is never reached fails the check as well.
        drag_on_screen(palette->grip, palette->grip->rect().center(), bottom, [&] {
            DockPreviewOverlay* preview = palette->grip->preview();
            // The preview may not exist yet, so it is tested for null before use. Its bottom must
            // reach the held point, and it must be the area form and not the line form.
            previewed = palette->isFloating() && preview && preview->isVisible() &&
                preview->geometry().bottom() >= bottom.y() && !preview->line_mode();
        });
        EXPECT_TRUE(previewed) << "while held over the bottom edge, the palette floats and the zone shows there";
        // Both parts matter: the palette has to have left its floating state as well as belong to
        // the bottom area.
        ASSERT_TRUE(wait_for([&] {
            return region->dockWidgetArea(palette) == Qt::BottomDockWidgetArea && !palette->isFloating();
        })) << "released there, it docks at the bottom";
        EXPECT_FALSE(palette->grip->preview()->isVisible()) << "the preview goes with the release";
    } else {
        // No wait for a move here: the palette was already visible and docked at the start of this
        // phase, so the restored place must be right from the beginning.
        EXPECT_EQ(region->dockWidgetArea(palette), Qt::BottomDockWidgetArea) << "still at the bottom after a restart";
        EXPECT_FALSE(palette->isFloating());
    }
    // Close comes before reset so that the window gets a close event, as when a user quits;
    // destroying it outright would send none. The window is gone before the process ends, and
    // nothing may use w after this.
    s.window->close();
    s.window.reset();
}

TEST(Ribbon2Journey, APaletteDraggedToTheBottomStaysThereAfterARestart)
{
    // The child is picked by its full test name, which must follow any renaming of PaletteChild. A
    // skipped test also exits with 0, so the variable has to reach the child for its result to
    // mean anything.
    const auto run_phase = [](const char* phase) {
        return run_child(QStringLiteral("Ribbon2Journey.PaletteChild"),
                         {{QLatin1String(PHASE_ENV), QString::fromLatin1(phase)}});
    };
    const ChildRun moved = run_phase("move");
    // Stops here if the move failed, since the second phase would then only report a palette that
    // was never moved. A child that did not finish counts as a failure whatever its exit code, and
    // its output is shown as the reason.
    ASSERT_TRUE(moved.finished && moved.exit_code == 0) << moved.out.toStdString();
    const ChildRun checked = run_phase("check");
    EXPECT_TRUE(checked.finished && checked.exit_code == 0) << checked.out.toStdString();
}
