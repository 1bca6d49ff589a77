/*
 * Brings Bates numbering and exhibit stickers to life in a main window by creating one
 * BatesManager and connecting menus, docks and signals to it. `build` makes the manager as a child
 * of the window and puts it in the core slot, then sets up the docks, the "Bates" menu and the
 * Color Picker link. The menu reads the focused stamp and active page from the manager again
 * whenever it opens, so it keeps no state of its own. `wire_bar` and `bind_run_settings` attach
 * further controls to the same manager later, so they need the one that `build` created.
 */
#include "app/stamp_wiring.h"

#include "app/window_parts.h"
#include "core/canvas/canvas_object_item.h"
#include "core/modes/mode_manager.h"
#include "core/registries/dock_facade.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stamps/bates_manager.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/page_child_actions.h"
#include "core/stamps/stamp_types.h"
#include "core/storage/database_manager.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/stamps/bates_text_box_widget.h"
#include "ui/panels/stamps/ui_exhibit_sticker.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace stamp_wiring {

namespace {

const QString STICKER_VIEWER = QStringLiteral("Exhibit Sticker Viewer");
// This is both the dock's object name and the key the settings factory searches for, so the two
// uses must keep the same value or a second dock would be built.
const QString BATES_SETTINGS = QStringLiteral("bates_settings");

// The Bates Settings dock, built at its first call.
using SettingsDock = std::function<QDockWidget*()>;

const char* const FONT_FAMILIES[] = {"Arial",   "Times New Roman", "Courier New", "Verdana",     "Tahoma",
                                     "Georgia", "Comic Sans MS",   "Impact",      "Trebuchet MS"};

// The dock takes over `content` through setWidget and belongs to `window`. It starts hidden, so it
// stays out of sight until something calls `show_dock`.
QDockWidget* plain_dock(QMainWindow* window, const QString& object_name, const QString& title, QWidget* content,
                        Qt::DockWidgetArea area)
{
    auto* dock = new QDockWidget(title, window);
    dock->setObjectName(object_name);
    dock->setWidget(content);
    window->addDockWidget(area, dock);
    dock->hide();
    return dock;
}

// Null is accepted because the settings factory returns null once the window is gone.
void show_dock(QDockWidget* dock)
{
    if (!dock)
        return;
    dock->show();
    // Showing is not enough when the dock is tabbed behind another one; raising brings its tab to
    // the front.
    dock->raise();
}

// The object name is more than a label: the aboutToShow handler in `build_menu` picks the
// availability rule by it, so renaming an entry here means renaming it there.
QAction* add_entry(QMenu* menu, const QString& text, const QString& name)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

// The stamp's own style, changed through the manager as the bars change it.
void style_focused(BatesManager* manager, const QVariantMap& properties)
{
    // The map carries only the property being changed, for example just `font_family` or just
    // `bold`.
    if (manager)
        manager->on_bates_text_properties_changed(properties);
}

// Needs a menu bar to hang on. Without the dock tabs or their bar it returns early, and the rest
// of `build` still goes on without a "Bates" menu.
void build_menu(WindowParts* parts, BatesManager* manager, const SettingsDock& settings_dock)
{
    MenuDockTabs* tabs = parts->menu_dock_tabs;
    QMenuBar* bar = tabs ? tabs->menu_bar() : nullptr;
    if (!bar)
        return;
    QMenu* menu = bar->addMenu(qh::tr("Bates"));
    menu->setObjectName(QStringLiteral("menu_bates"));
    // The handlers hold this guarded pointer and test it before use. The manager is also the
    // connection context, so Qt drops the connections when it is destroyed.
    QPointer<BatesManager> m(manager);
    QObject::connect(add_entry(menu, qh::tr("Apply Bates"), QStringLiteral("action_bates_apply")), &QAction::triggered,
                     manager, [m] {
                         if (m)
                             m->apply_bates();
                     });
    QObject::connect(add_entry(menu, qh::tr("Remove Bates"), QStringLiteral("action_bates_remove")),
                     &QAction::triggered, manager, [m] {
                         if (m)
                             m->remove_bates();
                     });
    QObject::connect(add_entry(menu, qh::tr("Reset Bates"), QStringLiteral("action_bates_reset")), &QAction::triggered,
                     manager, [m] {
                         if (m)
                             m->reset_bates();
                     });
    QObject::connect(add_entry(menu, qh::tr("Batch Apply"), QStringLiteral("action_bates_batch")), &QAction::triggered,
                     manager, [m] {
                         if (m)
                             m->batch_apply_bates();
                     });
    menu->addSeparator();
    QAction* lock = add_entry(menu, qh::tr("Lock Bates"), QStringLiteral("action_bates_lock"));
    lock->setCheckable(true);
    // Listens to `triggered`, which Qt emits for a user's choice but not for setChecked. The
    // aboutToShow handler can therefore set the tick to match the stamp without calling back into
    // the manager. Switching to `toggled` would turn opening the menu into an edit.
    QObject::connect(lock, &QAction::triggered, manager, [m](bool on) {
        if (m)
            m->on_bates_lock_toggled(on);
    });
    QAction* hide = add_entry(menu, qh::tr("Hide Bates"), QStringLiteral("action_bates_hide"));
    hide->setCheckable(true);
    // Checked means hidden, the reverse of `is_bates_visible`, so the tick is set from the negated
    // value when the menu opens.
    QObject::connect(hide, &QAction::triggered, manager, [m](bool on) {
        if (m)
            m->on_bates_hide_toggled(on);
    });
    QMenu* fonts = menu->addMenu(qh::tr("Bates Font"));
    fonts->setObjectName(QStringLiteral("menu_bates_font"));
    // An action group is exclusive by default, so ticking one family clears the one ticked before.
    auto* family_group = new QActionGroup(fonts);
    for (const char* family : FONT_FAMILIES) {
        // The family name is not translated, because the entry's text is later compared with the
        // stamp's `font_family` to find the one to tick.
        QAction* a = fonts->addAction(QString::fromLatin1(family));
        a->setCheckable(true);
        family_group->addAction(a);
        QObject::connect(a, &QAction::triggered, manager, [m, name = QString::fromLatin1(family)] {
            style_focused(m, {{QStringLiteral("font_family"), name}});
        });
    }
    QAction* bold = add_entry(menu, qh::tr("Bold Bates"), QStringLiteral("action_bates_bold"));
    bold->setCheckable(true);
    QObject::connect(bold, &QAction::triggered, manager, [m](bool on) {
        style_focused(m, {{QStringLiteral("bold"), on}});
    });
    QAction* settings = add_entry(menu, qh::tr("Bates Settings"), QStringLiteral("action_bates_settings"));
    // The factory is copied into the handler and called at the click, so the dock is built on
    // first use and found again on later ones.
    QObject::connect(settings, &QAction::triggered, parts->frame, [settings_dock] { show_dock(settings_dock()); });
    menu->addSeparator();
    QObject::connect(add_entry(menu, qh::tr("Add Exhibit Sticker"), QStringLiteral("action_add_exhibit_sticker")),
                     &QAction::triggered, manager, [m] {
                         // The page is asked for at the click, not when the menu is built, so the
                         // sticker goes to whatever is active then.
                         if (m)
                             m->add_exhibit_sticker(m->active_page_item());
                     });

    // The entries show what they act on: a stamp's switches follow the stamp,
    // page actions need a page or picture.
    QObject::connect(menu, &QMenu::aboutToShow, manager, [m, lock, hide, bold, fonts, menu] {
        // Both may be null and are independent: a page can be active with no stamp on it, which
        // gives Remove a different reason from having no page.
        BatesTextBoxItem* stamp = m ? m->focused_stamp() : nullptr;
        CanvasObjectItem* target = m ? m->active_page_item() : nullptr;
        const QString no_page = qh::tr("Select a PDF page or a picture first.");
        const QString no_stamp = qh::tr("Select a Bates stamp first.");
        // Entries whose names match no rule here pass through untouched, so Bates Settings stays
        // available with nothing selected. Lock, Hide and Bold are handled after the loop.
        for (QAction* a : menu->actions()) {
            const QString name = a->objectName();
            if (name == QLatin1String("action_bates_apply") || name == QLatin1String("action_bates_reset") ||
                name == QLatin1String("action_add_exhibit_sticker"))
                unavailable_control::set_available(a, target != nullptr, no_page);
            // Remove takes the stamp of the page shown: without one it has nothing to take.
            if (name == QLatin1String("action_bates_remove"))
                unavailable_control::set_available(
                    a, stamp != nullptr, target ? qh::tr("This page has no Bates number to remove.") : no_page);
            // The null test comes first, so `supports_batch` is not asked about a missing target.
            // With a picture active the target exists but the entry is still refused, and the
            // message explains why.
            if (name == QLatin1String("action_bates_batch"))
                unavailable_control::set_available(
                    a, target && page_child_actions::supports_batch(target),
                    target ? qh::tr("Batch Apply numbers the pages of a PDF document: a picture has one.") : no_page);
        }
        for (QAction* a : {lock, hide, bold})
            unavailable_control::set_available(a, stamp != nullptr, no_stamp);
        // The font submenu is switched through its menu action, which greys out the whole submenu
        // at its parent entry.
        unavailable_control::set_available(fonts->menuAction(), stamp != nullptr, no_stamp);
        // QMenu does not show the tooltips of its actions unless told to.
        menu->setToolTipsVisible(true);
        // With no focused stamp this and the ticks below are cleared, so nothing is left over from
        // the stamp shown at the last opening.
        lock->setChecked(stamp && stamp->is_bates_locked());
        hide->setChecked(stamp && !stamp->is_bates_visible());
        bold->setChecked(stamp && stamp->bold());
        // A stamp whose family is not in FONT_FAMILIES leaves the whole list unticked.
        for (QAction* a : fonts->actions())
            a->setChecked(stamp && a->text() == stamp->font_family());
    });
}

} // namespace

// A missing widget is ignored, which lets `wire_bar` pass on a bar that has no settings row.
void bind_run_settings(BatesTextBoxWidget* widget, BatesManager* manager)
{
    if (widget)
        widget->bind(manager);
}

// Does nothing without a manager, and skips whichever controls the bar left null.
void wire_bar(BatesManager* manager, const BarControls& c)
{
    if (!manager)
        return;
    // Qt can recognise a repeated connection only for member functions, not for lambdas. The
    // targets passed here must therefore stay methods of the manager, or UniqueConnection would no
    // longer keep repeated calls from connecting twice.
    const auto on = [manager](QAction* action, auto method) {
        if (action)
            QObject::connect(action, &QAction::triggered, manager, method, Qt::UniqueConnection);
    };
    on(c.apply, &BatesManager::apply_bates_slot);
    on(c.remove, &BatesManager::remove_bates_slot);
    on(c.reset, &BatesManager::reset_bates);
    on(c.batch_apply, &BatesManager::batch_apply_bates_slot);
    on(c.add_exhibit_sticker, &BatesManager::add_exhibit_sticker_slot);
    // The switches use `toggled`, which also fires when code changes their state, unlike the
    // menu's `triggered`. Code that sets a switch to mirror a stamp reaches the manager too.
    if (c.lock_switch)
        QObject::connect(c.lock_switch, &QAbstractButton::toggled, manager, &BatesManager::on_bates_lock_toggled,
                         Qt::UniqueConnection);
    if (c.hide_switch)
        QObject::connect(c.hide_switch, &QAbstractButton::toggled, manager, &BatesManager::on_bates_hide_toggled,
                         Qt::UniqueConnection);
    bind_run_settings(c.run_settings, manager);
}

MenuProvider menu_provider(BatesManager* manager) { return page_child_actions::make_provider(manager); }

void register_panel_classes()
{
    // The factory returns a widget without a parent and ignores the dependencies; whoever builds
    // it has to place it, as `plain_dock` does below.
    register_panel_class(QStringLiteral("UIExhibitSticker"),
                         [](const WidgetDeps&) -> QWidget* { return new UIExhibitSticker; });
}

void build(WindowParts* parts)
{
    // The hydrator is dereferenced without a test, so it must exist before `build` runs.
    register_stamp_types(*parts->hydrator);
    // The window owns the manager, so it lives as long as the frame unless deleted earlier.
    auto* manager = new BatesManager(parts->frame);
    parts->core.bates_manager = manager;

    // One record for every bar, seeded from each case as it opens.
    if (DatabaseManager* db = parts->core.database_manager)
        QObject::connect(db, &DatabaseManager::project_opened, manager, [manager] { manager->seed_from_case(); });
    // The mode manager is optional, as is the database above: without one, only its own connection
    // is left out.
    if (ModeManager* modes = parts->core.mode_manager)
        QObject::connect(modes, &ModeManager::remove_all_bates_requested, manager, &BatesManager::remove_all_bates);

    // Until the Bates focus bar exists, its run settings live in a dock,
    // hidden at start: built when its menu entry is first chosen.
    QPointer<QMainWindow> owner(parts->frame);
    QPointer<BatesManager> bound(manager);
    // The factory outlives this call inside the menu handler, so it keeps guarded pointers rather
    // than raw ones.
    const SettingsDock settings_dock = [owner, bound]() -> QDockWidget* {
        if (!owner)
            return nullptr;
        // Looks only among the window's direct children, where `plain_dock` puts the dock. This
        // lookup is what makes a second call return the first dock.
        if (auto* built = owner->findChild<QDockWidget*>(BATES_SETTINGS, Qt::FindDirectChildrenOnly))
            return built;
        auto* settings_panel = new QWidget;
        auto* settings_layout = new QVBoxLayout(settings_panel);
        auto* settings_row = new BatesTextBoxWidget(settings_panel, BatesTextBoxWidget::Arrangement::Stacked);
        settings_layout->addWidget(settings_row);
        // The stretch takes up the spare height, which keeps the settings row at the top of the
        // dock.
        settings_layout->addStretch(1);
        settings_row->bind(bound);
        return plain_dock(owner, BATES_SETTINGS, qh::tr("Bates Settings"), settings_panel, Qt::BottomDockWidgetArea);
    };

    // The class is registered before `build_panel` is called below, so its factory is already
    // known by then.
    register_panel_classes();
    // Stays null when the dock system lists the viewer, or when no spec or panel can be had. In
    // those cases no Window Tools entry is added here.
    QDockWidget* viewer_dock = nullptr;
    // Under the dock system the viewer is a tab of its catalogue group, with
    // its Window Tools entry.
    DockFacade* docks = dock_facade();
    // Asked by id: the dock system builds the viewer when it is first shown.
    const bool docked = docks && docks->dock_ids().contains(STICKER_VIEWER);
    if (const PanelSpec* spec = docked ? nullptr : panel_spec(STICKER_VIEWER))
        if (QWidget* panel = build_panel(*spec, {}))
            viewer_dock = plain_dock(parts->frame, STICKER_VIEWER, panel_title(STICKER_VIEWER), panel, spec->area);
    if (MenuDockTabs* tabs = parts->menu_dock_tabs)
        if (QMenu* tools = tabs->window_tools_menu(); tools && viewer_dock) {
            QAction* open = tools->addAction(panel_title(STICKER_VIEWER));
            open->setObjectName(QStringLiteral("action_show_Exhibit_Sticker_Viewer"));
            QObject::connect(open, &QAction::triggered, parts->frame, [viewer_dock] { show_dock(viewer_dock); });
        }

    build_menu(parts, manager, settings_dock);

    // A fill picked while stamps or stickers are selected is theirs.
    if (auto* picker = qobject_cast<UI_ColorPicker*>(parts->color_picker.data()))
        QObject::connect(picker, &UI_ColorPicker::colorChanged, manager,
                         [manager, parts](const QColor& color, const QString& channel) {
                             // The selection manager is read when a colour is picked, so it may be
                             // set after `build`. `parts` is held as a raw pointer and has to
                             // outlive this connection.
                             SelectionManager* selection = parts->core.selection_manager;
                             // Colours for other channels are ignored here, so for example a line
                             // colour does not change a stamp's fill.
                             if (channel != QLatin1String("fill") || !selection)
                                 return;
                             manager->set_fill(selection->get_selected_items(), color);
                         });
}

} // namespace stamp_wiring
