// Start-up journeys through the real main window: the first screen shows the
// default layout's panels built and in place, the panels it hides wait
// unbuilt, and one opened from Window Tools is built then and shows its
// content, before and after a case is open. The keyboard alone goes from the
// start screen to an open case and its first edits.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/docks/panel_group.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/event_log/log_event_viewer.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/panels/start_screen/welcome_page.h"
#include "ui/stages/main_stage_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

PanelDockManager* dock_manager() { return qobject_cast<PanelDockManager*>(context().dock_manager.data()); }

// The visible label inside `panel` reading `text`.
bool shows_text(QWidget* panel, const QString& text)
{
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

// Opens a hidden panel from Window Tools as a user does and checks it was
// built only then, under its home group, and shows `text`.
void open_hidden_panel(AppMainWindow* w, const QString& id, const QString& group, const QString& text)
{
    PanelDockManager* docks = dock_manager();
    ASSERT_EQ(docks->built_panel(id), nullptr) << id.toStdString() << " is built before it is shown";
    QStringList built;
    const QMetaObject::Connection c = QObject::connect(docks, &PanelDockManager::panel_built, docks,
                                                       [&built](const QString& which, QWidget*) { built << which; });
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), panel_title(id))) << id.toStdString();
    QObject::disconnect(c);
    EXPECT_EQ(built, QStringList{id});
    QWidget* panel = docks->built_panel(id);
    ASSERT_NE(panel, nullptr) << id.toStdString();
    ASSERT_TRUE(wait_for([&] { return panel->isVisible(); })) << id.toStdString() << " does not show";
    EXPECT_TRUE(docks->is_dock_visible(id)) << id.toStdString();
    PanelGroup* home = docks->group(group);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(home->current_panel_key(), id);
    EXPECT_TRUE(home->isAncestorOf(panel)) << "built under the group that shows it";
    EXPECT_GT(panel->width(), 50);
    EXPECT_GT(panel->height(), 20);
    EXPECT_TRUE(shows_text(panel, text)) << id.toStdString() << " shows no " << text.toStdString();
}

// The widget as the window shows it.
QImage on_screen(QWidget* widget)
{
    QWidget* top = widget->window();
    return top->grab(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())).toImage();
}

// Presses Tab (or Shift+Tab) until the focus is on `target`; false when a
// round of the whole window never reaches it.
bool tab_to(QWidget* window, QWidget* target, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int i = 0; i < 400; ++i) {
        if (QApplication::focusWidget() == target)
            return true;
        key(window, Qt::Key_Tab, modifiers);
    }
    return QApplication::focusWidget() == target;
}

// Tabs to `target` and tells whether it looks different with the focus (a
// focus mark the user can see).
bool tab_shows_focus(QWidget* window, QWidget* target)
{
    if (QApplication::focusWidget() == target)
        key(window, Qt::Key_Tab);
    const QImage before = on_screen(target);
    if (!tab_to(window, target))
        return false;
    QCoreApplication::processEvents();
    return on_screen(target) != before;
}

// The open popup menu, if any.
QMenu* open_menu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Escape, once for each open menu (a submenu first).
bool menu_closes()
{
    for (int i = 0; i < 5 && open_menu(); ++i) {
        QTest::keyClick(open_menu(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    return wait_for([] { return open_menu() == nullptr; });
}

} // namespace

// Without the mouse: Tab reaches NEW and shows it, Return presses it, the
// name is typed, "Create New Case" shows the focus when Tab reaches it, and
// Return in the name field creates the case. In the case Tab reaches the top
// bar's buttons and the tool buttons, each marked; F10, Return and Space
// open the menus; Space on a tool button picks its tool and on "Add
// slide" stores a second slide. Back on the start screen the recent cases
// list shows that it has the focus.
TEST(StartJourney, TheKeyboardAloneOpensANewCaseAndMakesTheFirstEdits)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    QAbstractButton* start_new = button(w, QStringLiteral("NEW"));
    ASSERT_NE(start_new, nullptr);
    EXPECT_TRUE(tab_shows_focus(w, start_new)) << "NEW shows no focus mark";
    key(w, Qt::Key_Return);
    QLineEdit* name = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (QLineEdit* edit : w->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->placeholderText() == QLatin1String("New Case Name"))
                name = edit;
        return name != nullptr;
    })) << "Return on NEW does not open the new case page";
    ASSERT_TRUE(tab_to(w, name));
    QTest::keyClicks(name, QStringLiteral("Keyboard v. Mouse"));
    QAbstractButton* create = button(w, QStringLiteral("Create New Case"));
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(tab_shows_focus(w, create)) << "\"Create New Case\" shows no focus mark";
    ASSERT_TRUE(tab_to(w, name, Qt::ShiftModifier));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }))
        << "Return in the name field does not create the case";
    QCoreApplication::processEvents();
    CaseFile file(s.project());
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 1; }));

    // F10 opens the menus with an entry current, so the arrows go on from there.
    auto* menus = w->findChild<QMenu*>(QStringLiteral("hamburger_menu"));
    ASSERT_NE(menus, nullptr);
    key(w, Qt::Key_F10);
    ASSERT_TRUE(wait_for([&] { return open_menu() != nullptr && menus->isVisible(); })) << "F10 opens no menu";
    EXPECT_NE(menus->activeAction(), nullptr);
    ASSERT_TRUE(menu_closes());

    QWidget* hamburger = w->findChild<QWidget*>(QStringLiteral("btn_hamburger"));
    ASSERT_NE(hamburger, nullptr);
    ASSERT_TRUE(hamburger->isVisible());
    for (const char* name_of : {"btn_hamburger", "btn_print", "btn_snapshot"}) {
        QWidget* top_bar_button = w->findChild<QWidget*>(QString::fromLatin1(name_of));
        ASSERT_NE(top_bar_button, nullptr) << name_of;
        EXPECT_TRUE(tab_shows_focus(w, top_bar_button)) << name_of << " is not reached by Tab, or shows no mark";
    }
    for (const int opening : {Qt::Key_Return, Qt::Key_Space}) {
        ASSERT_TRUE(tab_to(w, hamburger));
        key(w, opening);
        EXPECT_TRUE(wait_for([] { return open_menu() != nullptr; })) << "key " << opening << " opens no menu";
        ASSERT_TRUE(menu_closes());
    }

    QAbstractButton* callout = button_under_caption(w, QStringLiteral("Callout"));
    ASSERT_NE(callout, nullptr);
    EXPECT_TRUE(tab_shows_focus(w, callout)) << "the tool button is not reached by Tab, or shows no mark";
    key(w, Qt::Key_Space);
    EXPECT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); })) << mode().toStdString();

    QAbstractButton* add = button(w, QStringLiteral("Add slide"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(tab_to(w, add));
    key(w, Qt::Key_Space);
    EXPECT_TRUE(wait_for([&] { return file.count("slides") == 2; })) << "the first edit is not stored";

    ASSERT_TRUE(go_to_start_screen(w));
    QListWidget* recent = w->parts().dashboard->welcome_page()->recent_list();
    ASSERT_TRUE(wait_for([&] { return recent->isVisible() && recent->count() > 0; }));
    EXPECT_TRUE(tab_shows_focus(w, recent)) << "the recent cases list shows no focus mark";
}

// Return on the focused "Create New Case" creates the case, as Space does.
TEST(StartJourney, ReturnOnCreateNewCaseCreatesTheCase)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QAbstractButton* start_new = button(w, QStringLiteral("NEW"));
    ASSERT_NE(start_new, nullptr);
    click(start_new);
    ASSERT_TRUE(type_into(w, QStringLiteral("New Case Name"), QStringLiteral("Return and Space")));
    QAbstractButton* create = button(w, QStringLiteral("Create New Case"));
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(tab_to(w, create));
    key(w, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }))
        << "Return on the focused button does not create the case";
    EXPECT_TRUE(s.project().endsWith(QLatin1String("Return and Space.qhproj"))) << s.project().toStdString();
}

// The first screen: the start screen in front, every panel of the default
// layout built, of its class and on screen in its group; the hidden ones not
// built. Window Tools then builds and shows two of them with their content,
// and the file tools built late still follow the Resource Manager.
TEST(StartJourney, TheFirstScreenHasItsPanelsAndHiddenOnesAreBuiltWhenOpened)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(wait_for([&] { return w->isVisible(); }));
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    ASSERT_NE(w->parts().main_stage, nullptr);
    EXPECT_TRUE(w->parts().main_stage->is_start_screen_visible());
    EXPECT_TRUE(w->parts().dashboard->isVisible());
    EXPECT_EQ(w->parts().dashboard->parentWidget(), w->parts().main_stage->stack());
    EXPECT_EQ(w->parts().canvas_surface->parentWidget(), w->parts().main_stage->stack());

    struct Shown
    {
        const char* id;
        const char* group;
        std::function<bool(QWidget*)> is_its_class;
    };
    const Shown shown[] = {
        {"Resource Manager", "left", [](QWidget* p) { return qobject_cast<UIResourceManager*>(p) != nullptr; }},
        {"Projector", "left_projector", [](QWidget* p) { return qobject_cast<UIProjector*>(p) != nullptr; }},
        {"Canvas Stage Selection", "right_q1",
         [](QWidget* p) { return qobject_cast<UICanvasStageSelection*>(p) != nullptr; }},
        {"Selection Properties", "right_q2",
         [](QWidget* p) { return qobject_cast<SelectionProperties*>(p) != nullptr; }},
        {"Color Picker", "right_q3", [](QWidget* p) { return qobject_cast<UI_ColorPicker*>(p) != nullptr; }},
        {"Log Event Viewer", "right_q4", [](QWidget* p) { return qobject_cast<LogEventViewer*>(p) != nullptr; }},
        {"Presentation Timeline", "bottom",
         [](QWidget* p) { return qobject_cast<UIPresentationTimeline*>(p) != nullptr; }},
    };
    for (const Shown& row : shown) {
        const QString id = QString::fromLatin1(row.id);
        QWidget* panel = docks->built_panel(id);
        ASSERT_NE(panel, nullptr) << row.id;
        EXPECT_TRUE(row.is_its_class(panel)) << row.id;
        EXPECT_TRUE(wait_for([&] { return panel->isVisible(); })) << row.id << " is not on the first screen";
        EXPECT_TRUE(docks->is_dock_visible(id)) << row.id;
        PanelGroup* group = docks->group(QString::fromLatin1(row.group));
        ASSERT_NE(group, nullptr) << row.group;
        EXPECT_TRUE(group->isAncestorOf(panel)) << row.id << " shows in its group";
        EXPECT_GT(panel->width(), 50) << row.id;
    }
    for (const PanelSpec& spec : PANEL_SPECS()) {
        if (!spec.visible_default) {
            EXPECT_EQ(docks->built_panel(spec.id), nullptr) << spec.id.toStdString() << " was built at start";
        }
    }

    // (The panels that hold only their title are not offered by Window Tools.)
    open_hidden_panel(w, QStringLiteral("MCP Server"), QStringLiteral("left"), QStringLiteral("Claude Code command:"));
    open_hidden_panel(w, QStringLiteral("File Scrubber"), QStringLiteral("purge"), QStringLiteral("No files selected"));

    // Built late, the shredder still takes the Resource Manager's selection.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("File Shredder")));
    auto* shredder = qobject_cast<FileOpPanel*>(docks->built_panel(QStringLiteral("File Shredder")));
    ASSERT_NE(shredder, nullptr);
    ASSERT_TRUE(wait_for([&] { return shredder->isVisible(); }));
    auto* resources = qobject_cast<UIResourceManager*>(docks->built_panel(QStringLiteral("Resource Manager")));
    ASSERT_NE(resources, nullptr);
    const QStringList picked{QStringLiteral("/cases/a/exhibit 1.pdf")};
    emit resources->selection_changed(picked);
    EXPECT_EQ(shredder->target_files(), picked);
}

// With a case open on the canvas, a hidden panel opened the first time is
// built and shown beside it, and the canvas stays in front.
TEST(StartJourney, AHiddenPanelOpenedOverAnOpenCaseIsBuiltAndShown)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Start Lazy Panels")));
    ASSERT_TRUE(wait_for([&] { return w->parts().main_stage->is_canvas_surface_visible(); }));
    // (The panels that hold only their title are not offered by Window Tools.)
    open_hidden_panel(w, QStringLiteral("MCP Server"), QStringLiteral("left"), QStringLiteral("Claude Code command:"));
    open_hidden_panel(w, QStringLiteral("File Scrubber"), QStringLiteral("purge"), QStringLiteral("No files selected"));
    EXPECT_TRUE(w->parts().main_stage->is_canvas_surface_visible());
    EXPECT_TRUE(s.view()->isVisible());
}

namespace {

QString focus_named()
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("(none)");
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(f))
        text = b->text().isEmpty() ? b->toolTip().left(30) : b->text();
    QString path;
    for (const QWidget* p = f->parentWidget(); p && !p->isWindow() && path.size() < 60; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            path += QLatin1Char('<') + p->objectName();
    return QStringLiteral("%1 '%2' '%3' %4")
        .arg(QString::fromLatin1(f->metaObject()->className()), f->objectName(), text, path);
}

// A button of the tool column beside the canvas: the canvas operations or
// the annotation tools.
bool in_tool_column(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->objectName() == QLatin1String("CanvasOpsStrip") || p->inherits("DensityGrid"))
            return true;
    return false;
}

} // namespace

// The start screen comes up with NEW holding the keyboard, and NEW shows it
// before any key is pressed: its mark is gone once Tab moves on.
TEST(StartJourney, NewShowsItHasTheKeyboardBeforeAnyKeyIsPressed)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QAbstractButton* start_new = button(w, QStringLiteral("NEW"));
    ASSERT_NE(start_new, nullptr);
    ASSERT_TRUE(wait_for([&] { return QApplication::focusWidget() == start_new; })) << focus_named().toStdString();
    QCoreApplication::processEvents();
    const QImage marked = on_screen(start_new);
    key(w, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), start_new);
    QCoreApplication::processEvents();
    EXPECT_NE(on_screen(start_new), marked) << "NEW looked the same with the keyboard as without it";
}

// In a case, Tab from the slide reaches the top bar's menu button within a
// few presses, before it walks the tool column; Tab still reaches the tools.
TEST(StartJourney, InACaseTabReachesTheTopBarBeforeTheToolColumn)
{
    StartedCase started(QStringLiteral("Tab Order"));
    ASSERT_TRUE(started.opened());
    AppMainWindow* w = started.w;
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    GlobalStageCanvas* view = started.view;
    click_at(view->viewport(), QPoint(5, 5));
    QWidget* hamburger = w->findChild<QWidget*>(QStringLiteral("btn_hamburger"));
    ASSERT_NE(hamburger, nullptr);
    QAbstractButton* callout = button_under_caption(w, QStringLiteral("Callout"));
    ASSERT_NE(callout, nullptr);
    QStringList seen{focus_named()};
    QStringList tools;
    for (int i = 0; i < 60 && QApplication::focusWidget() != hamburger; ++i) {
        key(w, Qt::Key_Tab);
        seen << focus_named();
        if (in_tool_column(QApplication::focusWidget()))
            tools << focus_named();
    }
    ASSERT_EQ(QApplication::focusWidget(), hamburger)
        << "Tab never reached the menu button:\n  " << seen.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(tools.isEmpty()) << tools.size() << " tool buttons came before the top bar:\n  "
                                 << seen.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_LE(seen.size(), 20) << seen.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(tab_to(w, callout)) << "Tab no longer reaches the tools";
}

// The recent cases list reached by Tab shows its first case chosen, and
// Return opens it with no arrow key pressed first.
TEST(StartJourney, ReturnInTheRecentCasesListOpensItsFirstCase)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QListWidget* recent = w->parts().dashboard->welcome_page()->recent_list();
    // Twice: the list is filled anew each time the start screen comes back.
    for (const QString& name : {QStringLiteral("Recent Return"), QStringLiteral("Recent Again")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(create_case(w, name));
        const QString project = s.project();
        ASSERT_TRUE(go_to_start_screen(w));
        ASSERT_TRUE(wait_for([&] { return recent->isVisible() && recent->count() > 0; }));
        ASSERT_EQ(recent->item(0)->data(Qt::UserRole).toString(), project);
        ASSERT_TRUE(tab_to(w, recent));
        EXPECT_EQ(recent->currentRow(), 0) << "the list took the keyboard with no case current";
        // The row Return opens is marked as chosen, not merely current.
        EXPECT_TRUE(recent->item(0)->isSelected()) << "the list shows no case as the one Return opens";
        key(w, Qt::Key_Return);
        EXPECT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }))
            << "Return in the list opened nothing";
        EXPECT_EQ(s.project(), project);
        ASSERT_TRUE(go_to_start_screen(w));
    }
}
