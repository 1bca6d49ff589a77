// Resource Manager journeys through the real main window: a PDF unfolded
// and searched shows its exhibit number on its rows; a file put on the
// canvas from the right-click menu is stored (read back through a second
// connection to the case file); a callout drawn on the canvas is listed on
// the Callouts page and a double-click there selects it.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/callout_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/registries/dock_facade.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/services/resources/resource_file_system.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/resource_manager/badge_strip.h"
#include "ui/panels/resource_manager/callouts_page.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/resource_row_delegate.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace user;

namespace {

// A right-click on a row: selects it, then the context menu the tree asks for.
QMenu* right_click_tree_row(QTreeWidget* tree, const QString& text)
{
    // Looked up by its text in the tree as it stands now. A row that isn't listed gives a null
    // menu before any event is sent, which is why callers check the result.
    QTreeWidgetItem* item = row_named(tree, text);
    if (!item)
        return nullptr;
    // Worked out once and reused, so the left click, the right press, the menu request and the
    // release all land on the same row, even if the click changes the selection.
    const QPoint at = point_of(tree, item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    // QTest hands bare mouse events to the widget, so the menu request that follows a real right
    // press has to be sent by hand. It carries the viewport point to find the row and the global
    // point for placing a popup. sendEvent delivers it before returning, so the event can live on
    // the stack.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    QMenu* menu = nullptr;
    // The result of the wait is dropped on purpose: menu is set again on each poll, and when no
    // menu comes up it is left null for the caller to assert on.
    wait_for([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    });
    return menu;
}

// Chooses an entry as a user would, by a click inside the menu rather than by triggering the
// action. The text must match exactly, count included, as in "Put 1 item on the canvas". A
// disabled entry is passed over, so false means that no enabled entry has that text.
bool choose_in_menu(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() != text || !action->isEnabled())
            continue;
        // actionGeometry is in the menu's own coordinates, the ones mouseClick expects, so the
        // menu has to be on screen and laid out by now.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return true;
    }
    return false;
}

// Counts direct children that aren't hidden. A search hides rows without removing them, so
// childCount alone would still say 20 when 19 of 20 pages are filtered out, where this gives 1.
int shown_children(QTreeWidgetItem* item)
{
    int n = 0;
    for (int i = 0; i < item->childCount(); ++i)
        n += item->child(i)->isHidden() ? 0 : 1;
    return n;
}

} // namespace

// Window Tools opens the panel; the Exhibits folder and the exhibit PDF
// unfold; searching "page 12" keeps that one page row, which carries the
// exhibit's number, as the PDF's own row does.
TEST(ResourcesJourney, AnUnfoldedExhibitShowsItsNumberOnTheFoundPage)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Larch v. Northgate")));
    const QString project = s.project();
    // The Exhibits folder lies beside the project file. The exhibit is registered below by its
    // path relative to that same folder, so the two must name the same file.
    const QString exhibits = QFileInfo(project).absoluteDir().filePath(QStringLiteral("Exhibits"));
    const QString exhibit = test_files::write_letter_pdf(QDir(exhibits).filePath("Letter of Intent.pdf"), 20);
    DatabaseManager* db = context().database_manager;
    ASSERT_NE(db, nullptr);
    // Registered before the panel is opened, so the number is already in the case when the rows
    // are first looked at. An empty return counts as failure.
    ASSERT_FALSE(
        db->exhibits()
            .add_exhibit(QStringLiteral("Exhibits/Letter of Intent.pdf"), QStringLiteral("PX-12"), QString(), 20)
            .isEmpty());

    UIResourceManager* panel = reopen_resource_manager(w);
    ASSERT_NE(panel, nullptr) << "Window Tools opens the Resource Manager";
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    // Qt gives keyboard focus only to widgets of the active window, and the arrow key and the
    // typed search below depend on it.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Letter of Intent.pdf")) != nullptr; }));
    // This pointer is kept through the unfolding and the search, so the test also relies on the
    // tree keeping this item rather than building a new one.
    QTreeWidgetItem* pdf_row = row_named(tree, QStringLiteral("Letter of Intent.pdf"));
    // Reads the badge state stored on column 0 of the row, so the checks look at the row's data
    // and not at painted pixels. A row without such data gives a default state.
    const auto strip_of = [](QTreeWidgetItem* item) {
        return item->data(0, ResourceRowDelegate::STRIP_ROLE).value<BadgeStripState>();
    };
    EXPECT_EQ(badge_strip::slot_text(badge_strip::Slot::EXHIBIT, strip_of(pdf_row)), QStringLiteral("PX-12"))
        << "the file row shows its exhibit number";
    EXPECT_TRUE(badge_strip::slot_text(badge_strip::Slot::LINK, strip_of(pdf_row)).isEmpty())
        << "a file inside the case has no link mark";

    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("Letter of Intent.pdf")));
    // The click above made the PDF the current row, and the Right key unfolds the current row of a
    // tree.
    key(w, Qt::Key_Right);
    ASSERT_TRUE(wait_for([&] { return pdf_row->childCount() == 20; })) << "twenty page rows";
    EXPECT_EQ(badge_strip::slot_text(badge_strip::Slot::INFO, strip_of(pdf_row)), QStringLiteral("20 Pages"));

    // Of "Page 1" to "Page 20" only "Page 12" contains this text, letter case aside, so exactly
    // one child should stay shown.
    ASSERT_TRUE(type_into(w, QStringLiteral("Search Keywords"), QStringLiteral("page 12")));
    ASSERT_TRUE(wait_for([&] { return shown_children(pdf_row) == 1; })) << shown_children(pdf_row);
    QTreeWidgetItem* page = row_named(tree, QStringLiteral("Page 12"));
    ASSERT_NE(page, nullptr);
    // A page row's key is its file's path plus the page number counted from 1, so the twelfth page
    // ends in "#page=12".
    EXPECT_EQ(page->data(0, ResourceFileExplorer::KEY_ROLE).toString(), exhibit + QStringLiteral("#page=12"));
    // Page rows paint their strip like file rows: it must fit the row shown.
    const int slot = qobject_cast<ResourceRowDelegate*>(tree->itemDelegate())->exhibit_width();
    // Asks for the fit with the row's real rectangle and the exhibit width the delegate is using,
    // so the answer depends on the panel's present width.
    const ResourceRowDelegate::StripFit fit = ResourceRowDelegate::strip_fit(tree->visualItemRect(page),
                                                                             tree->indexFromItem(page), slot);
    // The whole slot must lie inside the viewport: a number cut off at the right edge fails, and
    // so does a null rectangle, which QRect never counts as contained.
    const QRect number = badge_strip::slot_rect(badge_strip::Slot::EXHIBIT, fit.rect, fit.layout);
    EXPECT_TRUE(fit.shown && tree->viewport()->rect().contains(number))
        << "the page row's exhibit number is on screen: " << number.right() << " of " << tree->viewport()->width();
    EXPECT_EQ(badge_strip::slot_text(badge_strip::Slot::EXHIBIT, strip_of(page)), QStringLiteral("PX-12"))
        << "the found page carries its exhibit's number";
    EXPECT_EQ(badge_strip::slot_tooltip(badge_strip::Slot::EXHIBIT, strip_of(page)), QStringLiteral("Exhibit PX-12"));
}

// A Desktop file right-clicked: "Put 1 item on the canvas" places it, and
// the case file (read through a second connection) holds it; the same menu
// offers to merge it, being outside the case, and the merged copy lands
// in the case under a counter name while the Desktop file stays.
TEST(ResourcesJourney, RightClickPutsAFileOnTheCanvasAndMergesItIntoTheCase)
{
    // Declared before the session, so it is destroyed after it and the folder is still there while
    // the window closes.
    QTemporaryDir desktop;
    QDir(desktop.path()).mkpath(QStringLiteral("Desktop"));
    // Set before the session starts, so the tree finds this folder as the Desktop and not the real
    // one. The path is captured by value, so the locator holds no reference to a local.
    resource_file_system::set_desktop_locator([root = desktop.path()] { return QDir(root).filePath("Desktop"); });
    const QString loose = test_files::write_letter_pdf(QDir(desktop.path()).filePath("Desktop/Site Survey.pdf"), 2);

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Alder v. Quarry")));
    CaseFile file(s.project());
    // A file of the same name is put in Exhibits first, so that the later merge meets a name
    // already taken.
    const QString taken = QFileInfo(s.project()).absoluteDir().filePath(QStringLiteral("Exhibits/Site Survey.pdf"));
    test_files::write_letter_pdf(taken, 1);

    UIResourceManager* panel = reopen_resource_manager(w);
    ASSERT_NE(panel, nullptr);
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->desktop_root(); }));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Desktop")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Site Survey.pdf")) != nullptr; }))
        << "the Desktop lists its file";
    QTreeWidgetItem* row = row_named(tree, QStringLiteral("Site Survey.pdf"));
    EXPECT_EQ(badge_strip::slot_text(badge_strip::Slot::LINK,
                                     row->data(0, ResourceRowDelegate::STRIP_ROLE).value<BadgeStripState>()),
              QStringLiteral("📎"))
        << "a Desktop file is marked linked";

    // Only a rise above this count is awaited, so the check doesn't depend on the canvas being
    // empty at the start.
    const int before = file.count("canvas_objects", "object_type = 'PDF'");
    QMenu* menu = right_click_tree_row(tree, QStringLiteral("Site Survey.pdf"));
    ASSERT_NE(menu, nullptr) << "a right-click opens the row menu";
    // Separators are left out, so the joined list in a failure message shows just the entries that
    // can be read.
    QStringList entries;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            entries << a->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Merge 1 linked file into this case")))
        << entries.join(", ").toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Batch Rename")));
    ASSERT_TRUE(choose_in_menu(menu, QStringLiteral("Put 1 item on the canvas")));
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'PDF'") > before; }))
        << "the file lands on the canvas and in the case file";
    // The highest rowid is the row added last, which is the file just placed.
    const auto placed = file.rows(QStringLiteral("SELECT metadata_json FROM canvas_objects WHERE object_type = 'PDF' "
                                                 "ORDER BY rowid DESC LIMIT 1"));
    ASSERT_FALSE(placed.empty());
    EXPECT_TRUE(placed.front().value("metadata_json").toString().contains(QStringLiteral("Site Survey")));

    // Merging the same file: its name is taken in Exhibits, so the copy gets
    // a counter name and the Desktop file stays.
    ASSERT_TRUE(wait_for([&] { return tree->desktop_root() != nullptr; }));
    // A double-click toggles the folder, so it is sent only when the file isn't listed; on an
    // unfolded Desktop it would fold the folder and hide the row. The row is found again by name,
    // not through the earlier pointer.
    if (!row_named(tree, QStringLiteral("Site Survey.pdf"))) {
        ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Desktop")));
    }
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Site Survey.pdf")) != nullptr; }));
    // The folder's file count is compared later, so the test needn't know which counter name the
    // copy gets.
    const QStringList before_merge = QDir(QFileInfo(taken).absolutePath()).entryList(QDir::Files);
    menu = right_click_tree_row(tree, QStringLiteral("Site Survey.pdf"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(choose_in_menu(menu, QStringLiteral("Merge 1 linked file into this case")));
    ASSERT_TRUE(wait_for([&] {
        return QDir(QFileInfo(taken).absolutePath()).entryList(QDir::Files).size() > before_merge.size();
    })) << "a copy arrives in the case";
    EXPECT_TRUE(QFileInfo::exists(loose)) << "the Desktop file stays";
    for (const QString& name : QDir(QFileInfo(taken).absolutePath()).entryList(QDir::Files))
        EXPECT_FALSE(name.endsWith(QStringLiteral(".part"))) << name.toStdString();
    // The merge is seen to end before the session and the temporary folder go away.
    EXPECT_TRUE(wait_for([&] { return !tree->merge_running(); }));
}

// A callout drawn over a page region is listed on the Callouts page; a
// double-click on its card selects the callout on the canvas.
TEST(ResourcesJourney, TheCalloutsPageListsADrawnCalloutAndSelectsIt)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 5.pdf"), 1);
    StartedCase started(QStringLiteral("Rowan Holdings"));
    ASSERT_TRUE(started.opened());
    // These names refer to members of started, so they are good only while it lives and are taken
    // after opened() has been checked.
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    CanvasObjectItem* page = nullptr;
    // An item can be on the canvas before its picture is there. Waiting for a real width and a
    // picture makes sure that the callout has something to crop.
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_pdf_page() && c->rect().width() > 1 && !c->original_picture().isNull())
                page = c;
        return page != nullptr;
    })) << "the page is placed and rendered";

    UIResourceManager* panel = reopen_resource_manager(w);
    ASSERT_NE(panel, nullptr);
    VertNavBtn* tile = panel->navigation()->tile(QStringLiteral("Callouts"));
    ASSERT_TRUE(tile && tile->isEnabled());
    click(tile);
    CalloutsWidget* callouts = panel->callouts();
    ASSERT_TRUE(wait_for([&] { return callouts->isVisible(); }));
    // The empty state and the zero are checked first, so the change to one callout further down is
    // known to come from the drawing.
    EXPECT_TRUE(callouts->showing_empty_state());
    EXPECT_EQ(callouts->count_text(), QStringLiteral("Total Callouts: 0"));

    QAbstractButton* callout_button = button_under_caption(w, QStringLiteral("Callout"));
    ASSERT_NE(callout_button, nullptr);
    click(callout_button);
    // The drag has to wait for this mode, or another tool would take it.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    // Brings the page into view, and the events are processed so that the scrolling is done before
    // page points are turned into view points.
    view->centerOn(page);
    QCoreApplication::processEvents();
    // The corners are given in the page's own coordinates, a region 200 wide and 100 high, and
    // mapped through the scene to the view, so the same region is drawn at any zoom or scroll
    // position.
    drag_on_view(view, view->mapFromScene(page->mapToScene(QPointF(100, 150))),
                 view->mapFromScene(page->mapToScene(QPointF(300, 250))));
    // Queries the case file anew on each call, so it can be polled.
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Callout'")); };
    ASSERT_TRUE(wait_for([&] { return rows().size() == 1; })) << "one callout row in the case file";
    const QString id = rows().front().value("object_id").toString();

    ASSERT_TRUE(wait_for([&] { return callouts->card(id) != nullptr; })) << "the page lists the callout";
    EXPECT_FALSE(callouts->showing_empty_state());
    EXPECT_EQ(callouts->count_text(), QStringLiteral("Total Callouts: 1"));
    ASSERT_EQ(callouts->sections().size(), 1);
    CalloutCard* card = callouts->card(id);
    EXPECT_TRUE(wait_for([&] { return card->has_thumbnail(); })) << "the card shows the cropped region";

    // The tool hands back to select mode by itself after the drawing; the test waits for that and
    // doesn't switch.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    // Without this, a callout still selected from being drawn would let the next check pass even
    // if the double-click did nothing.
    context().matrix->clear_selection();
    ASSERT_TRUE(wait_for([&] { return card->isVisible(); }));
    QTest::mouseDClick(card, Qt::LeftButton, {}, card->rect().center());
    EXPECT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }))
        << "the double-clicked card selects its callout";

    // Notes typed on the card: one step, stored; undone, the case file and
    // the card hold the notes before; redone, the typed ones again.
    QLineEdit* notes = card->findChild<QLineEdit*>();
    ASSERT_NE(notes, nullptr);
    // Reads the stored object afresh each time. The object must exist, as the result is
    // dereferenced unchecked; the wait for its row above sees to that.
    auto stored_notes = [&] { return section_of(*file.object(id), "identity").value("notes").toString(); };
    const QString before = stored_notes();
    // The stack's index goes up by one for each pushed step and down on undo. Comparing it with a
    // starting value leaves earlier steps out of account.
    auto steps = [] { return context().undo_manager->stack()->index(); };
    const int step = steps();
    click(notes);
    // Thirteen characters are typed but one step is expected, so the notes must be committed as a
    // whole and not key by key.
    QTest::keyClicks(notes, QStringLiteral("Key admission"));
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return stored_notes() == QLatin1String("Key admission"); })) << "the notes are stored";
    EXPECT_EQ(steps(), step + 1) << "one undo step for the typed notes";
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_EQ(steps(), step + 1) << "the same notes again are no step";
    // A focused line edit takes Ctrl+Z for its own text undo, so the focus goes to the canvas
    // first and the program's undo gets the key.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored_notes() == before && notes->text() == before; }))
        << "undone in the case file and on the card: " << notes->text().toStdString();
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Redo also shows that putting the old notes back on the card pushed no step of its own, since
    // a new step would have discarded the one to redo.
    EXPECT_TRUE(wait_for([&] {
        return stored_notes() == QLatin1String("Key admission") && notes->text() == QLatin1String("Key admission");
    })) << "redone";
}
