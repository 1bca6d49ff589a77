// Colour and inspector journeys through the real main window: the Color
// Picker opened from the top bar drives the highlight tool's colour, which
// the case keeps; the Selection Properties inspector renames the selected
// object. Checked on screen and through a second connection to the case file.
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/registries/dock_facade.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/color_picker/swatch_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUndoStack>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace user;

namespace {

// Unpacks the metadata_json column of a row into nested maps. A missing column or malformed text
// parses to an empty object, so the chained lookups in the tests fall back to default values and a
// poll goes on waiting instead of failing on a parse error.
QVariantMap metadata_of(const QVariantMap& row)
{
    return QJsonDocument::fromJson(row.value(QStringLiteral("metadata_json")).toString().toUtf8())
        .object()
        .toVariantMap();
}

// Answers the raw stored text and does not parse it, so a comparison also depends on spacing and
// letter case. No row and an empty value both come back as an empty string.
QString stored_tool_colors(const CaseFile& file)
{
    const auto rows = file.rows(QStringLiteral("SELECT value FROM project_metadata WHERE key = 'tool_colors'"));
    return rows.empty() ? QString() : rows.front().value(QStringLiteral("value")).toString();
}

CanvasObjectItem* first_page(GlobalStageCanvas* view)
{
    // The width test skips a page item whose rectangle is still a pixel wide or less. Callers poll
    // until this is non-null, which makes one wait cover both "placed" and "has a real size".
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->is_pdf_page() && c->rect().width() > 1)
            return c;
    return nullptr;
}

} // namespace

// Window Tools > Color Picker; with the highlight tool armed a swatch becomes
// the highlight colour of this case: the next box is painted in it, the case
// file keeps it, another case stays yellow and reopening the first brings it
// back. Selecting the box shows its colour in the panel; the inspector
// renames it with one undo step.
TEST(ColourJourney, PickedHighlightColourBelongsToTheCase)
{
    // Declared before the session, so it is destroyed after it: the PDF stays on disk for as long
    // as the window may read it.
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 9.pdf"), 1);

    StartedCase started(QStringLiteral("Alder v. Northwind"));
    ASSERT_TRUE(started.opened());
    // The names are bound by reference to the members of started, which must therefore stay alive
    // for the whole test; the lambdas below capture them the same way.
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    ASSERT_TRUE(wait_for([&] { return first_page(view) != nullptr; })) << "the page is placed and rendered";

    QWidget* picker_dock = show_panel(w, QStringLiteral("Color Picker"));
    ASSERT_NE(picker_dock, nullptr) << "Window Tools opens the Color Picker";
    auto* picker = qobject_cast<UI_ColorPicker*>(picker_dock);
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->is_frozen()) << "the placed page is selected and its border can be coloured";
    // Clears the selection the drop left behind. The panel has to be seen frozen here, otherwise
    // the check after arming the tool could pass because of the selected page and not because of
    // the tool.
    click_at(view->viewport(), QPoint(3, 3));
    EXPECT_TRUE(wait_for([&] { return picker->is_frozen(); })) << "nothing to colour in select mode";

    QAbstractButton* highlight = button_under_caption(w, QStringLiteral("Highlight"));
    ASSERT_NE(highlight, nullptr);
    click(highlight);
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); })) << "the armed highlight tool enables the panel";
    EXPECT_EQ(picker->fill_color(), QColor(255, 255, 0)) << "the panel shows the tool's colour";
    EXPECT_EQ(picker->mode(), QStringLiteral("fill"));

    QAbstractButton* blue = button(picker_dock, QStringLiteral("#0099FF"));
    ASSERT_NE(blue, nullptr);
    click(blue);
    // The registry is read straight after the click with no wait, so the new colour must be in
    // force when the click returns. Only the case file is polled.
    EXPECT_EQ(context().ui_registry->tool_color(QStringLiteral("highlight.box")), QColor(0x00, 0x99, 0xff));
    // The match is on the whole value: the swatch found as #0099FF is stored in lower case, and
    // highlight.box is the only key because no other tool was given a colour.
    ASSERT_TRUE(wait_for([&] {
        return stored_tool_colors(file) == QStringLiteral("{\"highlight.box\": \"#0099ff\"}");
    })) << stored_tool_colors(file).toStdString();

    CanvasObjectItem* page = first_page(view);
    const QString page_id = page->object_id();
    // The drag is laid out in fractions of the page as it appears, so it stays inside at any zoom.
    // A page shown 300 by 400 pixels is dragged from 60, 80 to 160, 130 relative to its corner; a
    // start outside the page would not test a highlight belonging to it.
    const QRect on_screen = view_rect_of(view, page);
    const QPoint from = on_screen.topLeft() + QPoint(on_screen.width() / 5, on_screen.height() / 5);
    drag_on_view(view, from, from + QPoint(on_screen.width() / 3, on_screen.height() / 8));
    // Queries the file again on every call, so it can be polled. The highlight is recognised by
    // having the page as its parent.
    auto boxes = [&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page_id)); };
    ASSERT_TRUE(wait_for([&] { return boxes().size() == 1; })) << "one highlight stored";
    const QString box_id = boxes().front().value(QStringLiteral("object_id")).toString();
    // Both sides go through rgb(), which leaves the alpha out, so a translucent brush of the
    // picked hue still matches.
    EXPECT_TRUE(wait_for([&] {
        const QVariantMap visuals = metadata_of(boxes().front()).value(QStringLiteral("visuals")).toMap();
        return QColor::fromString(visuals.value(QStringLiteral("brush_color")).toString()).rgb() ==
            QColor(0x00, 0x99, 0xff).rgb();
    })) << "the box is painted in the picked colour";

    // Select it: the panel shows its colours; the inspector names it.
    QWidget* inspector_dock = show_panel(w, QStringLiteral("Selection Properties"));
    ASSERT_NE(inspector_dock, nullptr);
    auto* inspector = qobject_cast<SelectionProperties*>(inspector_dock);
    ASSERT_NE(inspector, nullptr);
    // The new box is selected already; a click on empty canvas, then on it.
    CanvasObjectItem* box = find_object(view, box_id);
    ASSERT_NE(box, nullptr);
    // The inspector must first be seen empty. The box is already selected after drawing, so
    // without this step the id check below would not show that a click selects it.
    click_at(view->viewport(), QPoint(5, 5));
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text().isEmpty(); }));
    click_at(view->viewport(), view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == box_id; })) << "the inspector shows the box";
    EXPECT_FALSE(picker->is_frozen()) << "a selected highlight enables the panel";
    EXPECT_EQ(picker->fill_color().rgb(), QColor(0x00, 0x99, 0xff).rgb());

    // Return, then the focus moving on: one rename.
    QApplication::setActiveWindow(w);
    // The count is taken just before the edit, after all the clicking and selecting, so the
    // difference measures the rename alone.
    QUndoStack* history = context().undo_manager->stack();
    const int steps_before = history->count();
    QLineEdit* name = inspector->name_box();
    click(name);
    // The field has to hold the focus for the later move to the canvas to send it a focus-out.
    // Selecting all makes the typed words replace the old name, not extend it.
    name->setFocus(Qt::MouseFocusReason);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Key admission"));
    QTest::keyClick(name, Qt::Key_Return);
    // A line edit reports the end of editing on Return and may do so again when it loses the
    // focus. Two renames would raise the count by 2, so the check for exactly one more step comes
    // after this move. It also takes Ctrl+Z away from the line edit, which has a text undo of its
    // own.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(history->count(), steps_before + 1);
    EXPECT_EQ(history->undoText(), QStringLiteral("Rename object"));
    EXPECT_TRUE(wait_for([&] {
        const auto row = file.object(box_id);
        return row &&
            metadata_of(*row).value(QStringLiteral("identity")).toMap().value(QStringLiteral("user_name")) ==
            QStringLiteral("Key admission");
    })) << "the rename is stored";
    EXPECT_TRUE(name->text().startsWith(QStringLiteral("Key admission"))) << name->text().toStdString();
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // An absent user_name converts to an empty string, and Qt treats null and empty strings as
    // equal, so this holds whether undo removes the key or stores an empty name.
    EXPECT_TRUE(wait_for([&] {
        const auto row = file.object(box_id);
        return row &&
            metadata_of(*row).value(QStringLiteral("identity")).toMap().value(QStringLiteral("user_name")) == QString();
    })) << "one undo step takes the rename back";
    EXPECT_TRUE(file.object(box_id).has_value()) << "and only the rename: the box stays";

    // Another case follows the shipped colour; the first keeps its own.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch Holdings")));
    EXPECT_EQ(context().ui_registry->tool_color(QStringLiteral("highlight.box")), QColor(255, 255, 0));
    ASSERT_TRUE(go_to_start_screen(w));
    // Created after the second case has set its yellow and before the first is reopened, so it
    // records only what the reopening announces.
    QSignalSpy announced(context().ui_registry.data(), &UiRegistry::tool_color_changed);
    // The list shows the case without the full stop of "v.", so the row is looked up by that
    // spelling. The double-click is retried until it succeeds.
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Alder v Northwind")); }));
    // Both conditions are needed: a visible canvas alone does not tell which case is open, so the
    // current path is compared with the one noted at the start.
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project; }));
    EXPECT_EQ(context().ui_registry->tool_color(QStringLiteral("highlight.box")), QColor(0x00, 0x99, 0xff));
    // The signal may come several times and for other tools, so one announcement with this tool
    // and this colour is enough, wherever it stands in the list.
    bool told = false;
    for (const QList<QVariant>& args : announced)
        told = told ||
            (args.at(0).toString() == QStringLiteral("highlight.box") &&
             args.at(1).value<QColor>() == QColor(0x00, 0x99, 0xff));
    EXPECT_TRUE(told) << "the tool button's swatch is redrawn in the case's colour";
}

// A case that cannot store the colour says so, and the highlight colour in
// force stays the one the case has (another connection holds its write lock).
TEST(ColourJourney, ARefusedColourIsReportedAndTheOldOneKept)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Corran Trust")));
    QWidget* picker_dock = show_panel(w, QStringLiteral("Color Picker"));
    ASSERT_NE(picker_dock, nullptr);
    auto* picker = qobject_cast<UI_ColorPicker*>(picker_dock);
    QAbstractButton* highlight = button_under_caption(w, QStringLiteral("Highlight"));
    ASSERT_NE(highlight, nullptr);
    click(highlight);
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); }));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(s.project()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything. Until the
    // rollback, another connection's write is refused as busy.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QAbstractButton* pink = button(picker_dock, QStringLiteral("#FF66FF"));
    ASSERT_NE(pink, nullptr);
    // The lock is released right after this click, so the test relies on the store being tried
    // within the click; one put off to a later event would find the file writable again.
    click(pink);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Yellow is the shipped colour, and this new case has never stored another. The registry and
    // the panel are checked separately because the panel could keep showing the pink that was
    // clicked.
    EXPECT_EQ(context().ui_registry->tool_color(QStringLiteral("highlight.box")), QColor(255, 255, 0));
    EXPECT_EQ(picker->fill_color().rgb(), QColor(255, 255, 0).rgb()) << "the panel shows the colour in force";
    StatusSnackbar* bar = context().status_snackbar;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->history().join(QStringLiteral("\n")).contains(QStringLiteral("could not store")))
        << bar->history().join(QStringLiteral("\n")).toStdString();
    // Opens a fresh connection after the lock is gone. Empty means that no tool_colors value was
    // left behind, not even a partial one.
    EXPECT_TRUE(stored_tool_colors(CaseFile(s.project())).isEmpty()) << "nothing was written";
}

// The inspector's resolution: 1200 is refused with a reason, the 200 preset
// renders every page again at 200 dpi.
TEST(ColourJourney, InspectorResolutionRendersPagesAgain)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 12.pdf"), 1);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Dunmore Estate")));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    ASSERT_TRUE(wait_for([&] { return first_page(view) != nullptr; }));
    QWidget* dock = show_panel(w, QStringLiteral("Selection Properties"));
    ASSERT_NE(dock, nullptr);
    auto* inspector = qobject_cast<SelectionProperties*>(dock);
    // The cast to the concrete page type is needed for dpi() at the end; the pointer is kept
    // because the same item is expected to render again in place.
    auto* page = qobject_cast<SelectablePDFItem*>(first_page(view));
    ASSERT_NE(page, nullptr);
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == page->object_id(); }));
    ASSERT_FALSE(inspector->dpi_row()->isHidden()) << "a page offers its resolution";
    PDFManager* pdf_manager = context().pdf_manager;
    ASSERT_NE(pdf_manager, nullptr);
    const int before = pdf_manager->default_dpi();
    // A precondition: if the default were 200 already, choosing the preset would change nothing
    // and the checks below would pass without it.
    ASSERT_NE(before, 200);

    QApplication::setActiveWindow(w);
    QLineEdit* dpi = inspector->dpi_box();
    click(dpi);
    dpi->setFocus(Qt::MouseFocusReason);
    dpi->selectAll();
    QTest::keyClicks(dpi, QStringLiteral("1200"));
    QTest::keyClick(dpi, Qt::Key_Return);
    // Return has already delivered the value, so the default can be compared at once. The reason
    // in the status history names the accepted range, 1 to 600, and 1200 is twice its upper end.
    EXPECT_EQ(pdf_manager->default_dpi(), before) << "1200 is refused";
    EXPECT_TRUE(context().status_snackbar->history().join(QStringLiteral("\n")).contains(QStringLiteral("1 to 600")));

    // The Presets arrow opens its menu; the user picks "200 DPI".
    QTimer::singleShot(0, [] {
        // Queued before the click because an open menu can hold the click until it closes, so the
        // choice has to be made from inside the menu's event loop.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("200 DPI"))
                    action->trigger();
        // Triggering an action from code does not close its menu. The popup is closed whether or
        // not the entry was found, so a missing entry fails the check below and does not leave the
        // click waiting.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    click(inspector->presets_button()->dropdown_button);
    EXPECT_EQ(pdf_manager->default_dpi(), 200);
    // The default changes at once but the page follows later, hence a direct check for the manager
    // and a poll for the item.
    EXPECT_TRUE(wait_for([&] { return page->dpi() == 200; })) << "the page renders again at 200 dpi";
    pdf_manager->set_default_dpi(before);
}
