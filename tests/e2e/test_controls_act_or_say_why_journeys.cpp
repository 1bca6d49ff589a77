// Every control of the window, in each state a trial team meets (nothing
// selected; a shape, a text box, a picture, a PDF page, a video or a map
// selected), either acts or is disabled with its reason visible; and the
// controls that used to look alive while doing nothing now act or say why.
#include "acting_controls_support.h"
#include "ribbon_journey_support.h"
#include "flag_journey_support.h"
#include "map_journey_support.h"
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "app/window_parts.h"
#include "core/canvas/canvas_object_item.h"
#include "core/map_object/map_object_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "ui/panels/flag_timeline/flag_timeline_dock_panel.h"
#include "ui/panels/flag_timeline/flag_timeline_panel.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/flag_timeline/flag_moment_edit.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>
#include <QUndoStack>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

using namespace user;
using video_journey::make_mp4;
using video_journey::video_on;

namespace {

QString caption_of(const QAction* action) { return unavailable_control::caption(action).remove(QLatin1Char('&')); }

// Labels standing in a menu (a heading, the program's version) are not
// controls: they are disabled because there is nothing to press.
bool is_label(const QAction* action)
{
    const QString text = caption_of(action);
    return text.startsWith(QStringLiteral("—")) || text.startsWith(QStringLiteral("QuillHarbor "));
}

// Disabled entries of `menu` and its submenus that do not say why; each
// menu is opened first, as the user opens it, so its entries are brought up
// to date.
int visited = 0;

void silent_entries(QMenu* menu, const QString& path, QWidget* window, QStringList& found)
{
    if (!menu)
        return;
    menu->popup(window->mapToGlobal(QPoint(40, 40)));
    wait_for([&] { return menu->isVisible(); }, 2000);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || caption_of(action).isEmpty() || !action->isVisible())
            continue;
        const QString here = path + QStringLiteral(" ▸ ") + caption_of(action);
        ++visited;
        if (!action->isEnabled() && !is_label(action) && !unavailable_control::says_why(action))
            found << here;
        if (action->menu() && action->isEnabled())
            silent_entries(action->menu(), here, window, found);
    }
    menu->close();
    QCoreApplication::processEvents();
}

// A name for a button the user can find: its text, tooltip or object name,
// and the dock it sits in.
QString name_of(QAbstractButton* button)
{
    QString name = button->text().isEmpty() ? button->toolTip() : button->text();
    if (name.isEmpty())
        name = button->objectName();
    for (QWidget* up = button->parentWidget(); up; up = up->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(up))
            return dock->windowTitle() + QStringLiteral(": ") + name;
    return name;
}

void silent_buttons(QWidget* window, QStringList& found)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->isEnabled() || unavailable_control::says_why(button))
            continue;
        // A tab strip's own scroll arrows and a dock's frame buttons are Qt's.
        if (qobject_cast<QTabBar*>(button->parentWidget()) || qobject_cast<QDockWidget*>(button->parentWidget()))
            continue;
        found << name_of(button);
    }
}

// Every silent entry of a right-click menu and its submenus.
void silent_popup(QMenu* menu, const QString& path, QStringList& found)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || caption_of(action).isEmpty() || !action->isVisible())
            continue;
        const QString here = path + QStringLiteral(" ▸ ") + caption_of(action);
        if (!action->isEnabled() && !is_label(action) && !unavailable_control::says_why(action))
            found << here;
        if (action->menu())
            silent_popup(action->menu(), here, found);
    }
}

// The entries of the right-click menu at `at`, all levels, as "A ▸ B".
QStringList context_entries(GlobalStageCanvas* view, QPoint at, QStringList* silent = nullptr)
{
    QStringList all;
    choose_from_context_menu(view, at, QStringLiteral("\x01"), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& path) {
            for (QAction* action : m->actions()) {
                if (action->isSeparator())
                    continue;
                const QString here = path.isEmpty() ? caption_of(action)
                                                    : path + QStringLiteral(" ▸ ") + caption_of(action);
                all << here;
                if (action->menu())
                    walk(action->menu(), here);
            }
        };
        walk(menu, {});
        if (silent)
            silent_popup(menu, QStringLiteral("right-click"), *silent);
        return true;
    });
    return all;
}

QAction* window_tools_entry(AppMainWindow* w, const QString& id)
{
    QMenu* tools = w->parts().menu_dock_tabs->window_tools_menu();
    for (QAction* action : tools->actions())
        if (caption_of(action) == id)
            return action;
    return nullptr;
}

// One object of each kind, each on a slide of its own.
struct Kind
{
    QString what;
    QString slide;
    QString object_id; // empty: nothing selected
};

// ---- Each enabled control pressed: it must act ----

// Entries that leave the case or the program, each walked by a journey of
// its own (the start screen, case switches, quitting, the show).
bool leaves_the_case(const QString& path)
{
    static const QStringList away{QStringLiteral("Exit"),         QStringLiteral("Quit"),
                                  QStringLiteral("Close Case"),   QStringLiteral("Start Screen"),
                                  QStringLiteral("New Case"),     QStringLiteral("Open Case"),
                                  QStringLiteral("Restart"),      QStringLiteral("Save As"),
                                  QStringLiteral("Save Case As"), QStringLiteral("Import Case")};
    const QString last = path.section(QStringLiteral(" ▸ "), -1).remove(QStringLiteral("…")).trimmed();
    return away.contains(last);
}

struct Leaf
{
    QString path;
    QList<QMenu*> chain; // the menus opened on the way, outermost first
    QPointer<QAction> action;
};

void leaves_of(QMenu* menu, const QString& path, QList<QMenu*> chain, QWidget* window, std::vector<Leaf>& out)
{
    chain.append(menu);
    menu->popup(window->mapToGlobal(QPoint(40, 40)));
    wait_for([&] { return menu->isVisible(); }, 2000);
    // Read while it shows: an entry may wait on something only then.
    QList<QAction*> actions;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !caption_of(action).isEmpty() && action->isVisible() && action->isEnabled() &&
            !is_label(action))
            actions << action;
    menu->close();
    for (QAction* action : actions) {
        const QString here = path + QStringLiteral(" ▸ ") + caption_of(action);
        if (action->menu())
            leaves_of(action->menu(), here, chain, window, out);
        else if (!leaves_the_case(here))
            out.push_back({here, chain, action});
    }
}

// Opens `leaf`'s menus as a user does and clicks it; false when it is no
// longer there or no longer enabled once its menu shows.
bool click_leaf(QWidget* window, const Leaf& leaf, acting::OwnMenus& own)
{
    QMenu* menu = nullptr;
    for (QMenu* each : leaf.chain) {
        own.append(each);
        if (!each->isVisible())
            each->popup(window->mapToGlobal(QPoint(40, 40)));
        wait_for([&] { return each->isVisible(); }, 2000);
        menu = each;
    }
    if (!menu || !leaf.action || !leaf.action->isEnabled() || !leaf.action->isVisible())
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(leaf.action).center());
    for (QMenu* each : leaf.chain)
        if (each->isVisible())
            each->close();
    return true;
}

// Presses every enabled entry of the menu bar, every enabled button of the
// ribbon and the top bar and every entry of their split buttons' menus,
// and every entry of the right-click menu at `at`, each from the state it
// started in; the controls that changed nothing land in `inert`. With
// `pressed_before` (the controls pressed with nothing selected) only what
// acts on the selection is pressed again: the Edit menu, the contextual
// palette, the right-click menu, and whatever was not enabled before.
void press_everything(AppMainWindow* w, GlobalStageCanvas* view, acting::Watcher& watcher, QPoint at,
                      QSet<QString>& pressed_before, bool first, QStringList& inert, int& pressed)
{
    const acting::Standing start = acting::standing(w, at);
    // `chosen` tells whether the control is the choice already in force (a
    // checked tool or theme): pressed again it rightly changes nothing.
    const auto once = [&](const QString& name, const std::function<bool(acting::OwnMenus&)>& press,
                          const std::function<bool()>& chosen = {}) {
        const bool already = chosen && chosen();
        const acting::Look before = watcher.settled();
        bool could = true;
        const acting::Outcome out = acting::press_and_watch(watcher, before,
                                                            [&](acting::OwnMenus& own) { could = press(own); });
        if (first)
            pressed_before.insert(name);
        if (could) {
            ++pressed;
            if (!out.acted && !already)
                inert << name;
        }
        acting::return_to(w, view, start);
    };

    std::vector<Leaf> leaves;
    for (QAction* top : w->parts().menu_dock_tabs->menu_bar()->actions())
        if (top->menu() && top->isEnabled())
            leaves_of(top->menu(), caption_of(top), {}, w, leaves);
    const auto again = [&](const QString& name) {
        return first || !pressed_before.contains(name) || name.startsWith(QStringLiteral("Edit ▸ "));
    };
    for (const Leaf& leaf : leaves)
        if (again(leaf.path))
            once(
                leaf.path, [&](acting::OwnMenus& own) { return click_leaf(w, leaf, own); },
                [&] { return leaf.action && leaf.action->isCheckable() && leaf.action->isChecked(); });

    // The ribbon, the canvas's header and the top bar.
    std::vector<QPointer<QAbstractButton>> buttons;
    std::vector<Leaf> split_leaves;
    const QList<QWidget*> bars{w->parts().tool_palette_mount->canvas_region.data(), w->parts().menu_dock_tabs.data()};
    for (QWidget* bar : bars) {
        if (!bar || !bar->isVisible())
            continue;
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !qobject_cast<QTabBar*>(b->parentWidget()))
                buttons.push_back(b);
        for (DefaultBtnDropdown* split : bar->findChildren<DefaultBtnDropdown*>())
            if (split->isVisible() && split->isEnabled() && split->menu())
                leaves_of(split->menu(), name_of(split->main_button), {}, w, split_leaves);
    }
    QWidget* contextual = w->parts().tool_palette_mount->contextual_palette.data();
    for (const QPointer<QAbstractButton>& b : buttons)
        if (b && (again(name_of(b)) || (contextual && contextual->isAncestorOf(b))))
            once(
                name_of(b),
                [&](acting::OwnMenus&) {
                    if (!b || !b->isVisible() || !b->isEnabled())
                        return false;
                    click(b);
                    return true;
                },
                [&] {
                    // The select tool while selecting, shown pressed or not.
                    return b &&
                        ((b->isCheckable() && b->isChecked()) ||
                         (name_of(b).startsWith(QStringLiteral("Canvas: Select")) &&
                          mode() == QLatin1String("select")));
                });
    for (const Leaf& leaf : split_leaves)
        if (again(leaf.path))
            once(
                leaf.path, [&](acting::OwnMenus& own) { return click_leaf(w, leaf, own); },
                [&] { return leaf.action && leaf.action->isCheckable() && leaf.action->isChecked(); });

    // The right-click menu where the object stands.
    std::vector<Leaf> context;
    const auto open_context = [&]() -> QMenu* {
        click_at(view->viewport(), at, Qt::RightButton);
        QMenu* menu = nullptr;
        wait_for([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 3000);
        return menu;
    };
    if (QMenu* menu = open_context()) {
        // Read while it is open: the menu is made anew at each right-click.
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& path) {
            for (QAction* action : m->actions()) {
                if (action->isSeparator() || caption_of(action).isEmpty() || !action->isEnabled() ||
                    !action->isVisible() || is_label(action))
                    continue;
                const QString here = path + QStringLiteral(" ▸ ") + caption_of(action);
                if (action->menu())
                    walk(action->menu(), here);
                else
                    context.push_back({here, {}, nullptr});
            }
        };
        walk(menu, QStringLiteral("right-click"));
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    for (const Leaf& leaf : context)
        once(leaf.path, [&](acting::OwnMenus& own) {
            QMenu* menu = open_context();
            if (!menu)
                return false;
            own.append(menu);
            // The menu is made anew at each right-click: its entries by caption.
            QStringList steps = leaf.path.split(QStringLiteral(" ▸ "));
            steps.removeFirst();
            for (int i = 0; i < steps.size(); ++i) {
                QAction* found = nullptr;
                for (QAction* action : menu->actions())
                    if (!action->isSeparator() && caption_of(action) == steps.at(i) && action->isEnabled())
                        found = action;
                if (!found)
                    break;
                if (i + 1 == steps.size()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(found).center());
                    return true;
                }
                if (!found->menu())
                    break;
                QMenu* sub = found->menu();
                own.append(sub);
                sub->popup(menu->mapToGlobal(menu->actionGeometry(found).topRight()));
                wait_for([&] { return sub->isVisible(); }, 2000);
                menu = sub;
            }
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            return false;
        });
}

} // namespace

// The table: for each state, every entry of the menu bar and every button
// on screen is enabled or says why it is not, and so is every entry of the
// right-click menu on the selected object.
TEST(ControlsJourney, EveryMenuEntryAndButtonActsOrSaysWhyInEachState)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath(QStringLiteral("Exhibit 4.png")), 320, 200);
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("Lease.pdf")), 2);
    const QString mp4 = make_mp4(files.filePath(QStringLiteral("Deposition.mp4")));
    ASSERT_FALSE(mp4.isEmpty());
    StartedCase started(QStringLiteral("Fernwood v. Ashby"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint middle = view->viewport()->rect().center();

    std::vector<Kind> kinds;
    kinds.push_back({QStringLiteral("nothing selected"), current_slide(), {}});

    // A shape drawn with the Shape tool.
    kinds.push_back({QStringLiteral("a shape"), current_slide(), {}});
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Ellipse")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    drag_on_view(view, middle - QPoint(80, 60), middle + QPoint(80, 60));
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == 1; }));
    kinds.back().object_id = file.objects().front().value("object_id").toString();

    // A text box typed in.
    kinds.push_back({QStringLiteral("a text box"), add_slide(w, file), {}});
    ASSERT_FALSE(kinds.back().slide.isEmpty());
    click(button_under_caption(w, QStringLiteral("Text")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("text"); }));
    click_at(view->viewport(), middle);
    TextBoxItem* box = nullptr;
    ASSERT_TRUE(wait_for([&] { return (box = first_object_of<TextBoxItem>(view)) && box->is_editing(); }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Seen at noon"));
    key(w, Qt::Key_Return);
    kinds.back().object_id = box->object_id();

    kinds.push_back({QStringLiteral("a picture"), add_slide(w, file), {}});
    kinds.back().object_id = drop_picture(w, view, file, png);
    ASSERT_FALSE(kinds.back().object_id.isEmpty());

    kinds.push_back({QStringLiteral("a PDF page"), add_slide(w, file), {}});
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_TRUE(page);
    kinds.back().object_id = page->object_id();

    kinds.push_back({QStringLiteral("a map"), add_slide(w, file), {}});
    MapObjectItem* map = place_map(w, view, QSize(240, 160));
    ASSERT_TRUE(map);
    kinds.back().object_id = map->object_id();

    // Last: a selected video brings the Video Editor over the timeline.
    kinds.push_back({QStringLiteral("a video"), add_slide(w, file), {}});
    ASSERT_TRUE(drop_on_canvas(w, view, {mp4}));
    ASSERT_TRUE(wait_for([&] { return video_on(view) != nullptr; }, 30000));
    kinds.back().object_id = video_on(view)->object_id();

    QMenuBar* bar = w->parts().menu_dock_tabs->menu_bar();
    ASSERT_TRUE(bar);
    acting::Watcher watcher(project);
    QSet<QString> pressed_before;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what.toStdString());
        ASSERT_TRUE(click_tile(w, kind.slide));
        ASSERT_TRUE(shown_slide(kind.slide));
        click_at(view->viewport(), QPoint(4, 4));
        ASSERT_TRUE(wait_for([] { return selected_ids().isEmpty(); }));
        QPoint at = QPoint(4, 4);
        if (!kind.object_id.isEmpty()) {
            CanvasObjectItem* item = find_object(view, kind.object_id);
            ASSERT_TRUE(item);
            view->centerOn(item);
            QCoreApplication::processEvents();
            const QRect shown = view_rect_of(view, item);
            // A video's middle is its play button.
            at = shown.center() + QPoint(0, item == video_on(view) ? shown.height() / 3 : 0);
            click_at(view->viewport(), at);
            ASSERT_TRUE(wait_for([&] { return selected_ids() == QStringList{kind.object_id}; }));
        }
        QStringList silent;
        visited = 0;
        for (QAction* top : bar->actions())
            if (top->menu())
                silent_entries(top->menu(), caption_of(top), w, silent);
        EXPECT_GT(visited, 40) << "every menu was opened and read";
        silent_buttons(w, silent);
        if (!kind.object_id.isEmpty())
            context_entries(view, at, &silent);
        // Buttons whose tooltip describes what they do, disabled, must say
        // why instead: the map's marker buttons and the editor's seam check.
        const std::vector<std::pair<QString, QString>> described{{QStringLiteral("Fit"), QStringLiteral(" yet")},
                                                                 {QStringLiteral("Remove"), QStringLiteral(" yet")},
                                                                 {QStringLiteral("Export"), QStringLiteral(" yet")},
                                                                 {QStringLiteral("Check Seams"),
                                                                  QStringLiteral(" first")}};
        for (const auto& [text, reason] : described)
            for (QAbstractButton* b : buttons_named(w, text))
                if (!b->isEnabled() && !b->toolTip().contains(reason))
                    silent << text + QStringLiteral(" (") + b->toolTip() + QStringLiteral(")");
        EXPECT_TRUE(silent.isEmpty()) << "disabled with no reason given:\n  "
                                      << silent.join(QStringLiteral("\n  ")).toStdString();

        // Each enabled one pressed, from this state, must act.
        QStringList inert;
        int pressed = 0;
        QElapsedTimer clock;
        clock.start();
        press_everything(w, view, watcher, at, pressed_before, &kind == &kinds.front(), inert, pressed);
        std::fprintf(stderr, "%s: %d controls pressed in %lld ms\n", qPrintable(kind.what), pressed,
                     static_cast<long long>(clock.elapsed()));
        EXPECT_GT(pressed, &kind == &kinds.front() ? 50 : 5);
        EXPECT_TRUE(inert.isEmpty()) << "pressed, nothing came of it:\n  "
                                     << inert.join(QStringLiteral("\n  ")).toStdString();
    }
}

// Window Tools entries whose panel holds only its title say so instead of
// opening an empty page.
TEST(ControlsJourney, PanelsHoldingOnlyATitleAreNotOfferedAsWorking)
{
    StartedCase started(QStringLiteral("Hollis Yard"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    for (const char* id : {"Timeline Event Editor", "Exhibit Sticker Viewer", "Transcript Editor"}) {
        SCOPED_TRACE(id);
        QAction* entry = window_tools_entry(w, QLatin1String(id));
        ASSERT_TRUE(entry);
        EXPECT_FALSE(entry->isEnabled());
        EXPECT_TRUE(unavailable_control::says_why(entry));
        EXPECT_FALSE(choose_menu(w, QStringLiteral("Window Tools"), QLatin1String(id)));
    }
    // The working panels beside them still open.
    QAction* log = window_tools_entry(w, QStringLiteral("Log Event Viewer"));
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isEnabled());
}

// The File Shredder with nothing listed: its Shred & Delete button is
// disabled and says where files come from; once a file is dropped on the
// panel it is enabled again.
TEST(ControlsJourney, ShredAndDeleteWithNoFilesSaysWhereFilesComeFrom)
{
    QTemporaryDir files;
    const QString doomed = test_files::write_file(files.filePath(QStringLiteral("draft notes.txt")), "x");
    StartedCase started(QStringLiteral("Marlow Dock"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("File Shredder")));
    UIFileShredder* shredder = nullptr;
    ASSERT_TRUE(wait_for([&] { return (shredder = w->findChild<UIFileShredder*>()) && shredder->isVisible(); }));
    QAbstractButton* run = shredder->action_button();
    EXPECT_FALSE(run->isEnabled());
    EXPECT_TRUE(unavailable_control::says_why(run));
    ASSERT_TRUE(drop_files(w, shredder->mapTo(w, shredder->rect().center()), {doomed}));
    EXPECT_TRUE(wait_for([&] { return run->isEnabled(); }));
    EXPECT_TRUE(run->toolTip().isEmpty());
}

// The Flag Timeline palette shown by hand with no timeline being edited:
// Exit is disabled and says why, and a click on a flag type says how to
// place one instead of doing nothing.
TEST(ControlsJourney, TheFlagPaletteOutsideTheEditorSaysHowToUseIt)
{
    StartedCase started(QStringLiteral("Penrose Mill"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")));
    FlagTimelinePanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = w->findChild<FlagTimelinePanel*>()) && panel->isVisible(); }));
    QAbstractButton* exit = button(panel, QStringLiteral("⬅  Exit Flag Timeline"));
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
        if (b->text().contains(QStringLiteral("Exit Flag Timeline")))
            exit = b;
    ASSERT_TRUE(exit);
    EXPECT_FALSE(exit->isEnabled());
    EXPECT_TRUE(unavailable_control::says_why(exit));
    QWidget* bar_type = panel->type_button(QStringLiteral("Bar"));
    ASSERT_TRUE(bar_type);
    EXPECT_TRUE(bar_type->toolTip().contains(QStringLiteral("Drag")));
    click(bar_type);
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("No flag timeline is open")); }));
}

// The right-click Style entries offer a stroke width only to what draws an
// outline: a shape has them, a text box does not.
TEST(ControlsJourney, StrokeWidthIsOfferedOnlyWhereItShows)
{
    StartedCase started(QStringLiteral("Tamsin Reach"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint middle = view->viewport()->rect().center();
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    drag_on_view(view, middle - QPoint(200, 60), middle - QPoint(40, -60));
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString shape = file.objects().front().value("object_id").toString();
    click(button_under_caption(w, QStringLiteral("Text")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("text"); }));
    click_at(view->viewport(), middle + QPoint(120, 0));
    TextBoxItem* box = nullptr;
    ASSERT_TRUE(wait_for([&] { return (box = first_object_of<TextBoxItem>(view)) && box->is_editing(); }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Gate 4"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));

    const auto has_width = [](const QStringList& entries) {
        return std::any_of(entries.begin(), entries.end(),
                           [](const QString& e) { return e.contains(QStringLiteral("Stroke Width")); });
    };
    const QRect shape_at = view_rect_of(view, find_object(view, shape));
    EXPECT_TRUE(has_width(context_entries(view, shape_at.center())));
    const QRect box_at = view_rect_of(view, box);
    click_at(view->viewport(), box_at.center());
    ASSERT_TRUE(wait_for([&] { return selected_ids() == QStringList{box->object_id()}; }));
    EXPECT_FALSE(has_width(context_entries(view, box_at.center()))) << "a text box draws no outline to widen";
}

// The main part of Special Copy has no copy of its own to make: a press
// opens its entries, as its arrow does, instead of doing nothing.
TEST(ControlsJourney, PressingSpecialCopyOpensItsEntries)
{
    StartedCase started(QStringLiteral("Ostrander Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QAbstractButton* main = nullptr;
    for (DefaultBtnDropdown* split : w->findChildren<DefaultBtnDropdown*>())
        if (split->isVisible() && split->menu())
            for (QAction* action : split->menu()->actions())
                if (action->text() == QLatin1String("Copy to PowerPoint"))
                    main = split->main_button;
    ASSERT_TRUE(main);
    // The menu runs modally: it is read and closed from inside its loop.
    QStringList shown;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, w, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                shown << action->text();
            menu->close();
            look.stop();
        }
    });
    look.start();
    click(main);
    EXPECT_TRUE(wait_for([&] { return !shown.isEmpty(); }, 5000));
    EXPECT_TRUE(shown.contains(QStringLiteral("Copy to PowerPoint"))) << shown.join(", ").toStdString();
}

// Selection Properties' When follows a flag dragged to another date.
TEST(ControlsJourney, AFlagsWhenFollowsItsDrag)
{
    StartedCase started(QStringLiteral("Wexley Hold"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    w->resize(2200, 1500);
    const QString timeline_id = draw_timeline(w, view, file);
    ASSERT_FALSE(timeline_id.isEmpty());
    FlagTimelineItem* line = timeline_on(view, timeline_id);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->flags().size(), 1);
    FlagItem* flag = line->flags().first();
    const QPoint middle = view->mapFromScene(flag->sceneBoundingRect().center());
    click_at(view->viewport(), middle);
    ASSERT_TRUE(wait_for([&] { return selected_ids() == QStringList{flag->object_id()}; }));
    QDateTimeEdit* when = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (QDateTimeEdit* edit : w->findChildren<QDateTimeEdit*>())
            if (edit->isVisible() && edit->toolTip() == QLatin1String("The flag's date and time on the timeline"))
                when = edit;
        return when != nullptr;
    }));
    const QDateTime before = line->flag_datetime(*flag);
    EXPECT_EQ(when->dateTime(), flag_moment::shown(before));
    drag_on_view(view, middle, middle + QPoint(160, 0));
    ASSERT_TRUE(wait_for([&] { return line->flag_datetime(*flag) != before; })) << "the drag moved the flag";
    EXPECT_TRUE(wait_for([&] { return when->dateTime() == flag_moment::shown(line->flag_datetime(*flag)); }))
        << when->dateTime().toString(Qt::ISODate).toStdString() << " for "
        << line->flag_datetime(*flag).toString(Qt::ISODate).toStdString();

    // In the editor, the bottom tab's When shows the flag picked on the
    // timeline, not a date of its own.
    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return context().mode_manager->focused_item() == line; }));
    const QPoint now_at = view->mapFromScene(flag->sceneBoundingRect().center());
    click_at(view->viewport(), now_at);
    ASSERT_TRUE(wait_for([&] { return selected_ids() == QStringList{flag->object_id()}; }));
    FlagTimelineDockPanel* tab = nullptr;
    ASSERT_TRUE(wait_for([&] { return (tab = w->findChild<FlagTimelineDockPanel*>()) && tab->isVisible(); }))
        << "the Flag Timeline tab shows in the editor";
    QDateTimeEdit* tab_when = nullptr;
    for (QDateTimeEdit* edit : tab->findChildren<QDateTimeEdit*>())
        if (edit->displayFormat().contains(QLatin1String("HH")))
            tab_when = edit;
    ASSERT_TRUE(tab_when);
    EXPECT_TRUE(wait_for([&] { return tab_when->dateTime() == flag_moment::shown(line->flag_datetime(*flag)); }))
        << tab_when->text().toStdString();
}

// A rectangle turned into an ellipse with the ribbon's Shape box is named
// as an ellipse in the slide's element list, and the name is stored.
TEST(ControlsJourney, AShapeSwappedToAnotherKindIsNamedAfterIt)
{
    StartedCase started(QStringLiteral("Ravel Crossing"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint middle = view->viewport()->rect().center();
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    drag_on_view(view, middle - QPoint(80, 60), middle + QPoint(80, 60));
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == 1; }));
    const QString id = file.objects().front().value("object_id").toString();
    CanvasObjectItem* shape = find_object(view, id);
    ASSERT_TRUE(shape);
    click_at(view->viewport(), view_rect_of(view, shape).center());
    ASSERT_TRUE(wait_for([&] { return selected_ids() == QStringList{id}; }));
    MatrixSlideObjects* matrix = context().matrix;
    ASSERT_EQ(matrix->labels().short_name(id), QStringLiteral("Rectangle 1"));
    QComboBox* kind = nullptr;
    ASSERT_TRUE(wait_for([&] {
        kind = w->findChild<QComboBox*>(QStringLiteral("ribbon_shape_type"));
        return kind && kind->isVisible();
    }));
    auto* path = qobject_cast<SelectablePathItem*>(shape);
    ASSERT_TRUE(path);
    const QList<PathPoint> corners = path->points();
    auto steps = [] { return context().undo_manager->stack()->index(); };
    const int before = steps();
    // The row read through a second connection: its outline and kind.
    auto stored = [&](const char* section) { return section_of(*file.object(id), section); };
    auto stored_as = [&](bool smooth, const QString& name) {
        const QVariantList points = stored("geometry").value("points").toList();
        return points.size() == 4 && points.first().toMap().value("is_smooth").toBool() == smooth &&
            stored("geometry").value("element_name").toString() == name && path->points().first().is_smooth == smooth;
    };
    kind->setCurrentIndex(kind->findData(QStringLiteral("ellipse")));
    EXPECT_TRUE(wait_for([&] { return shape->container_element_name() == QLatin1String("Ellipse"); }));
    EXPECT_TRUE(wait_for([&] { return matrix->labels().short_name(id) == QLatin1String("Ellipse 1"); }))
        << matrix->labels().short_name(id).toStdString();
    EXPECT_EQ(steps(), before + 1) << "one undo step";
    EXPECT_TRUE(wait_for([&] { return stored_as(true, QStringLiteral("Ellipse")); })) << "the ellipse is stored";
    EXPECT_EQ(stored("identity").value("shape_kind").toString(), QStringLiteral("Ellipse"));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return matrix->labels().short_name(id) == QLatin1String("Rectangle 1"); }))
        << "undone, it is the rectangle again: " << matrix->labels().short_name(id).toStdString();
    EXPECT_TRUE(wait_for([&] { return stored_as(false, QStringLiteral("Rectangle")); })) << "and stored so";
    EXPECT_EQ(path->points(), corners) << "the canvas draws the rectangle's corners";
    EXPECT_FALSE(stored("identity").contains("shape_kind")) << "the row's kind name is as it was";
    EXPECT_EQ(shape->container_element_name(), QStringLiteral("Rectangle"));
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(wait_for([&] { return stored_as(true, QStringLiteral("Ellipse")); })) << "redone";
    EXPECT_TRUE(wait_for([&] { return matrix->labels().short_name(id) == QLatin1String("Ellipse 1"); }));
}

// A pasted copy of an ellipse is an ellipse too: "Ellipse 2", not "Path 1".
TEST(ControlsJourney, APastedEllipseIsNamedAsAnEllipse)
{
    StartedCase started(QStringLiteral("Tollan Spur"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint middle = view->viewport()->rect().center();
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Ellipse")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    drag_on_view(view, middle - QPoint(80, 60), middle + QPoint(80, 60));
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString id = file.objects().front().value("object_id").toString();
    click_at(view->viewport(), view_rect_of(view, find_object(view, id)).center());
    ASSERT_TRUE(wait_for([&] { return selected_ids() == QStringList{id}; }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_C, Qt::ControlModifier);
    key(w, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == 2; }));
    QString copy;
    for (const QVariantMap& row : file.objects())
        if (row.value("object_id").toString() != id)
            copy = row.value("object_id").toString();
    CanvasObjectItem* pasted = nullptr;
    ASSERT_TRUE(wait_for([&] { return (pasted = find_object(view, copy)) != nullptr; }));
    EXPECT_EQ(pasted->container_element_name(), QStringLiteral("Ellipse"));
    EXPECT_TRUE(copy.startsWith(QStringLiteral("ellipse_"))) << copy.toStdString();
    EXPECT_EQ(context().matrix->labels().short_name(copy), QStringLiteral("Ellipse 2"));
}

// A path drawn with the Pen is no listed shape: the ribbon's Shape box names
// it "Path", not the rectangle selected before it, and choosing a kind there
// still turns it into that kind.
TEST(ControlsJourney, APenPathIsNamedAsAPathInTheShapeBox)
{
    StartedCase started(QStringLiteral("Marrow Ford"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint middle = view->viewport()->rect().center();
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    drag_on_view(view, middle - QPoint(200, 60), middle - QPoint(100, 0));
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == 1; }));
    const QString rect_id = file.objects().front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    click(button_under_caption(w, QStringLiteral("Pen")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("pen"); }));
    const std::vector<QPoint> corners{middle + QPoint(60, 60), middle + QPoint(180, 60), middle + QPoint(120, -40)};
    for (const QPoint& at : corners)
        click_at(view->viewport(), at);
    click_at(view->viewport(), corners.front() + QPoint(1, 1));
    auto paths = [&] { return file.objects(QStringLiteral("object_type = 'Path'")); };
    ASSERT_TRUE(wait_for([&] { return paths().size() == 1 && mode() == QLatin1String("select"); }));
    const QString path_id = paths().front().value("object_id").toString();

    CanvasObjectItem* rect = find_object(view, rect_id);
    ASSERT_TRUE(rect);
    click_at(view->viewport(), view_rect_of(view, rect).center());
    ASSERT_TRUE(wait_for([&] { return selected_ids() == QStringList{rect_id}; }));
    QComboBox* kind = nullptr;
    ASSERT_TRUE(wait_for([&] {
        kind = w->findChild<QComboBox*>(QStringLiteral("ribbon_shape_type"));
        return kind && kind->isVisible() && kind->currentText() == QLatin1String("Rectangle");
    })) << (kind ? kind->currentText().toStdString() : std::string("no Shape box"));

    // On the path's bottom edge, halfway along.
    click_at(view->viewport(), (corners[0] + corners[1]) / 2);
    ASSERT_TRUE(wait_for([&] { return selected_ids() == QStringList{path_id}; }));
    // No listed kind is current; the box shows its placeholder.
    EXPECT_TRUE(wait_for([&] { return kind->isVisible() && kind->currentIndex() == -1; }))
        << "the Shape box reads " << kind->currentText().toStdString();
    EXPECT_EQ(kind->placeholderText(), QStringLiteral("Path"));

    kind->setCurrentIndex(kind->findData(QStringLiteral("ellipse")));
    CanvasObjectItem* path = find_object(view, path_id);
    ASSERT_TRUE(path);
    EXPECT_TRUE(wait_for([&] { return path->container_element_name() == QLatin1String("Ellipse"); }));
    EXPECT_EQ(kind->currentText(), QStringLiteral("Ellipse"));
}
