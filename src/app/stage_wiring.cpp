/*
 * Joins the canvas, its tool palettes, the tab strips and the stage windows to one another and to
 * the slide deck, mostly through handlers that run long after the wiring call has returned. The
 * functions share their results through WindowParts: mounting the palettes stores the mount that
 * the tab, compare and menu wiring read, so it has to run before them. Wiring the tabs stores the
 * stage manager that closing uses. A settled slide travels from the document to a stage picked
 * through the registry, then to that stage's strip, and last to the canvas.
 */
#include "app/stage_wiring.h"

#include "app/window_parts.h"
#include "app/dock_panels.h"
#include "app/flag_dock_wiring.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "config/env_switches.h"
#include "core/diagnostics/logger.h"
#include "core/document/case_document.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_list_model.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/slide_capture.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"
#include "core/settings/theme_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_registry.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/palette_drag.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_editor.h"
#include "ui/stages/canvas_back_buttons.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/compare_panes.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/stage_manager.h"
#include "ui/stages/stage_window.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace stage_wiring {

namespace {

Logger& log() { return get_logger(QStringLiteral("app.stage_wiring")); }

// A slide's own title, else "Slide {n}" by its place in its deck.
QString slide_title(PresentationManager* deck, const QString& slide_id)
{
    // With no deck, or an id the deck does not know, the result is the bare word "Slide" without a
    // number, so a tab is never left blank.
    if (!deck)
        return qh::tr("Slide");
    const SlidePtr slide = deck->get_slide(slide_id);
    if (!slide)
        return qh::tr("Slide");
    if (!slide->title.isEmpty())
        return slide->title;
    // Counts only slides of the same deck, since the list can mix decks. With A1, B1, A2 in order
    // and A2 untitled, n goes to 1, skips B1, reaches 2 and stops: "Slide 2".
    int n = 0;
    for (const SlidePtr& s : deck->slides()) {
        if (!s || s->deck_id != slide->deck_id)
            continue;
        ++n;
        if (s->id == slide_id)
            break;
    }
    // The number goes in after translation, so one catalogue entry serves every slide and a
    // translation may put {n} where its grammar wants it.
    QString text = qh::tr("Slide {n}");
    return text.replace(QStringLiteral("{n}"), QString::number(n));
}

void retitle(StageManager* manager, PresentationManager* deck)
{
    if (!manager)
        return;
    // Walks every stage because one removal or move can shift the number of each untitled slide
    // after it. Pinned and surface tabs keep their titles: an id the deck does not know would come
    // back as plain "Slide".
    for (const QString& stage : manager->registry()->stages())
        if (CanvasTabBar* bar = manager->bar_for(stage))
            for (const QString& id : bar->ids())
                if (!bar->is_pinned(id) && !manager->is_surface_tab(id))
                    bar->set_title(id, slide_title(deck, id));
}

} // namespace

MainStageWindow* build_main_stage(WindowParts& w, QWidget* parent)
{
    return new MainStageWindow(nullptr, nullptr, parent ? parent : w.frame);
}

void mount_tool_palettes(WindowParts& w)
{
    // Returning here leaves w.tool_palette_mount as it was. While that is null, the compare and
    // menu wiring do nothing, and the tab wiring goes on without a region or floater.
    if (!w.canvas_stage)
        return;
    auto* mount = new ToolPaletteMount(w.frame, w.canvas_stage, w.frame);
    GlobalStageCanvas* canvas = w.canvas_stage->pdf_canvas;
    // Handed over before mount() runs, so the factory is already there when the palettes are put
    // up.
    mount->set_flag_timeline_factory(
        flag_dock_wiring::palette_factory(w.core.mode_manager, canvas ? canvas->selection_manager() : nullptr));
    mount->mount();
    // The tool menu's strips are built in the palettes that show them: moved
    // in later, every button in them was restyled and refitted.
    if (!w.canvas_stage->canvas_tool_menu) {
        // Either palette can be absent after mounting; the menu is then given null for that
        // strip's home.
        QWidget* ops = mount->contextual_palette
            ? mount->contextual_palette->content->page(PaletteContentSwitcher::CANVAS_PAGE)
            : nullptr;
        QWidget* grid = mount->annotations_palette ? mount->annotations_palette->content : nullptr;
        // Its buttons are made when the canvas page first shows: the start
        // screen shows none, and styling them hidden cost an eighth of a start.
        auto* menu = new CanvasToolMenu(w.canvas_stage, ops, grid, CanvasToolMenu::Build::WhenShown);
        menu->hide();
        w.canvas_stage->canvas_tool_menu = menu;
    }
    // Read from the stage again, so a menu that existed before this call gets the registry just as
    // a new one does.
    if (CanvasToolMenu* menu = w.canvas_stage->canvas_tool_menu)
        menu->set_ui_registry(w.core.ui_registry);
    mount->host_canvas_menu(w.canvas_stage->canvas_tool_menu);
    // The hosting call above came before this menu had its buttons, so it is repeated once they
    // are made. A menu already built needed only the first call and gets no connection.
    if (CanvasToolMenu* menu = w.canvas_stage->canvas_tool_menu; menu && !menu->is_built()) {
        QPointer<QWidget> top_bar = w.menu_dock_tabs.data();
        QObject::connect(menu, &CanvasToolMenu::tools_built, mount, [mount, menu, top_bar] {
            mount->host_canvas_menu(menu);
            // Again once the palettes have settled, and whenever one is docked
            // again: a widget moved to another parent is put last in the order.
            const auto reorder = [menu, top_bar] {
                // The zero timer waits until the current event is done, so the tab order is set
                // after the reparenting and not in the middle of it. With the menu as context, a
                // pending call is dropped if the menu goes first.
                QTimer::singleShot(0, menu, [menu, top_bar] { menu->follow_in_tab_order(top_bar); });
            };
            reorder();
            // topLevelChanged fires both when a palette floats and when it docks, so the order is
            // repaired in either direction.
            for (QDockWidget* palette : {static_cast<QDockWidget*>(mount->contextual_palette.data()),
                                         static_cast<QDockWidget*>(mount->annotations_palette.data())})
                if (palette)
                    QObject::connect(palette, &QDockWidget::topLevelChanged, menu, reorder);
        });
    }
    // The canvas tools' glyphs are tinted for the theme: a switch tints them again.
    if (CanvasToolMenu* menu = w.canvas_stage->canvas_tool_menu)
        if (ThemeManager* themes = w.core.theme_manager)
            QObject::connect(themes, &ThemeManager::theme_changed, menu, [menu] { menu->update_all_icons(); });
    // Restored after mounting, when the palettes exist to take their saved places; close_and_save
    // writes the same state back.
    std::unique_ptr<QSettings> settings = app_settings();
    mount->restore_state(*settings);
    w.tool_palette_mount = mount;
}

void wire_canvas_tabs(WindowParts& w)
{
    // This return comes before the stage manager and the registry are stored, so other code has to
    // allow for both being unset.
    MainStageWindow* main = w.main_stage;
    if (!main || !env_switches::canvas_tabs_enabled())
        return;
    ToolPaletteMount* mount = w.tool_palette_mount;
    StageManager::Host host;
    host.owner = w.frame;
    host.main_stage = main;
    host.canvas_region = mount ? mount->canvas_region.data() : nullptr;
    host.canvas_container = w.canvas_stage ? w.canvas_stage->canvas_area_container : nullptr;
    host.canvas = w.pdf_canvas;
    host.presentation_service = w.core.presentation_service;
    host.presentation_manager = w.core.presentation_manager;
    QPointer<CanvasRegionFloater> floater = mount ? mount->region_floater : nullptr;
    // Without a floater, or after it is destroyed, the canvas counts as not floating.
    host.canvas_floating = [floater] { return floater && floater->is_floating(); };
    WindowPartsRef window(&w);
    // A one-shot request: the next settled slide gets a tab of its own instead of taking over the
    // current one, and the slide handler below then clears the flag.
    host.want_new_tab = [window] {
        if (window)
            window->canvas_tab_wants_new = true;
    };
    auto* manager = new StageManager(host, nullptr, w.frame);
    w.stage_manager = manager;
    w.core.stage_registry = manager->registry();
    // The plain callbacks below are not signal connections, so Qt does not drop them when the
    // manager is destroyed; this guard makes them fall back to a harmless answer.
    QPointer<StageManager> guard(manager);
    // With the manager gone no stage can object, so the canvas may float.
    if (floater)
        floater->may_move_canvas = [guard] { return !guard || guard->may_float_canvas(); };
    main->raise_lent_page = [guard](const QString& id) {
        if (guard)
            guard->raise_host_of(id);
    };
    // A palette's grip offers the palettes docked in stage windows too.
    palette_drag::set_stage_regions([guard] {
        QList<QMainWindow*> regions;
        if (guard)
            for (StageWindow* sw : guard->windows())
                if (sw && sw->palette_region)
                    regions.append(sw->palette_region);
        return regions;
    });
    if (mount)
        mount->stage_regions = [guard] {
            // Each region is paired with the id of the tab current in its window. A window with no
            // current tab is left out, as it has no id to be listed under.
            QList<QPair<QString, QMainWindow*>> out;
            if (guard)
                for (StageWindow* sw : guard->windows())
                    if (!sw->tab_bar->current().isEmpty())
                        out.append({sw->tab_bar->current(), sw->palette_region});
            return out;
        };

    StageRegistry* registry = manager->registry();
    CanvasTabBar* bar = main->tab_bar;
    const QString main_id = StageRegistry::MAIN_STAGE_ID;
    // Seeds the registry with the tabs already on the strip; tabs_changed, connected further down,
    // reports only later changes.
    registry->set_tabs(main_id, bar->ids());
    manager->track_current(main_id, bar);
    manager->track_order(main_id, bar);
    manager->attach_drop_hints(bar);
    QObject::connect(bar, &CanvasTabBar::tab_selected, manager, [guard, main_id](const QString& id) {
        if (guard && !guard->is_surface_tab(id))
            guard->select_in_stage(main_id, id);
    });
    QPointer<CanvasTabBar> strip(bar);
    // The title is looked up when the signal arrives, so a tab renamed since the wiring moves with
    // its present title; one the strip no longer knows moves with an empty title.
    QObject::connect(bar, &CanvasTabBar::move_to_new_stage_requested, manager, [guard, strip](const QString& id) {
        if (guard)
            guard->move_to_new_stage(id, strip ? strip->title_of(id).value_or(QString()) : QString());
    });
    QObject::connect(bar, &CanvasTabBar::tab_torn_out, manager, [guard, strip](const QString& id, const QPoint& p) {
        if (guard)
            guard->drop_tab(id, strip ? strip->title_of(id).value_or(QString()) : QString(), p);
    });
    // Strip changes made while the manager renders are not written back, so a half-drawn strip
    // cannot overwrite the registry's list.
    QObject::connect(bar, &CanvasTabBar::tabs_changed, manager, [guard, strip, main_id] {
        if (guard && strip && !guard->is_rendering())
            guard->registry()->set_tabs(main_id, strip->ids());
    });
    // Closing takes the tab off the strip only; the slide itself stays in the deck.
    QObject::connect(bar, &CanvasTabBar::tab_close_requested, bar, [strip](const QString& id) {
        if (strip)
            strip->remove_tab(id);
    });
    QObject::connect(bar, &CanvasTabBar::new_tab_requested, manager, [guard, window, main_id, w] {
        if (!guard || !window)
            return;
        // With the main stage focused, the first test decides and new_canvas_in_stage is not
        // called. Otherwise the manager is asked first, and a slide is added here only if it
        // answers false.
        if (guard->registry()->is_focused(main_id) || !guard->new_canvas_in_stage(main_id)) {
            if (PresentationService* service = w.core.presentation_service) {
                // Set before add_slide, because the new slide may become active during that call
                // and its handler reads the flag.
                window->canvas_tab_wants_new = true;
                service->capture().add_slide();
            }
        }
    });

    PresentationManager* deck = w.core.presentation_manager;
    QPointer<PresentationManager> deck_guard(deck);
    if (deck) {
        // The titles come last because the numbers close up: with three untitled slides, removing
        // the second turns "Slide 3" into "Slide 2".
        QObject::connect(deck, &PresentationManager::slide_removed, manager,
                         [guard, strip, deck_guard](const QString& id) {
                             if (strip)
                                 strip->remove_tab(id);
                             if (guard) {
                                 guard->drop_slide(id);
                                 retitle(guard, deck_guard);
                             }
                         });
        QObject::connect(deck, &PresentationManager::deck_cleared, manager, [guard, strip] {
            if (strip)
                strip->clear_slide_tabs();
            if (guard)
                guard->close_all_stages();
        });
    }
    // A slide renamed or dragged to another place on the timeline: its tab
    // reads what its tile reads. Queued: the list moves before the deck
    // takes the new order.
    if (SlideListModel* list = w.slide_list) {
        const auto retitle_later = [guard, deck_guard] {
            if (guard)
                retitle(guard, deck_guard);
        };
        QObject::connect(list, &QAbstractItemModel::rowsMoved, manager, retitle_later, Qt::QueuedConnection);
        QObject::connect(
            list, &QAbstractItemModel::dataChanged, manager,
            [retitle_later](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // In Qt an empty role list means that any role may have changed, so it counts as a
                // title change.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    retitle_later();
            },
            Qt::QueuedConnection);
    }

    // Every settled slide: its tab on the strip of the stage that holds it
    // (the focused stage for a slide no stage holds), current there, and the
    // canvas in that stage.
    CaseDocument* document = w.document;
    if (!document)
        return;
    QObject::connect(document, &CaseDocument::active_slide_changed, manager,
                     [guard, window, deck_guard](const SlideId& slide) {
                         if (!guard || !window || !slide.is_valid())
                             return;
                         const QString& id = slide.value();
                         StageRegistry* reg = guard->registry();
                         // The owning stage wins even when another has the focus, so a slide
                         // already open elsewhere is shown where it is and not opened twice.
                         const QString stage = reg->owner_of(id).value_or(
                             reg->focused_stage().value_or(StageRegistry::MAIN_STAGE_ID));
                         CanvasTabBar* tabs = guard->bar_for(stage);
                         if (!tabs)
                             return;
                         const QString title = slide_title(deck_guard, id);
                         // Take a strip A, B with B current and slide C settling. With the flag
                         // set it becomes A, B, C; without it C replaces B, giving A, C. If B is
                         // pinned, or no tab is current, C is added and nothing is replaced. A
                         // slide already on the strip is only made current.
                         if (!tabs->ids().contains(id)) {
                             if (window->canvas_tab_wants_new)
                                 tabs->add_tab(id, title, false, true);
                             else if (tabs->current().isEmpty() || tabs->is_pinned(tabs->current()))
                                 tabs->add_tab(id, title);
                             else
                                 tabs->replace_tab(tabs->current(), id, title);
                         }
                         // Cleared even when no tab was added, so an old request cannot give some
                         // later slide an extra tab.
                         window->canvas_tab_wants_new = false;
                         // The main strip reports its list through tabs_changed; for other stages
                         // it is written here, before the current tab is named, so the registry
                         // knows the id by then.
                         if (!StageRegistry::is_main(stage))
                             reg->set_tabs(stage, tabs->ids());
                         tabs->set_current(id);
                         reg->set_current(stage, id);
                         // Runs after the registry has the slide's stage and current tab, since
                         // the canvas is placed by slide id.
                         guard->ensure_canvas_at(id);
                         guard->refresh_parked_views();
                         retitle(guard, deck_guard);
                     });
    log().info(QStringLiteral("canvas tabs wired"));
}

void wire_canvas_compare(WindowParts& w)
{
    ToolPaletteMount* mount = w.tool_palette_mount;
    PresentationManager* deck = w.core.presentation_manager;
    PresentationService* service = w.core.presentation_service;
    // Returning here leaves the controller unset and the add button untouched.
    if (!env_switches::canvas_compare_enabled() || !mount || !mount->canvas_region_header || !deck || !service)
        return;
    QPointer<PresentationService> service_guard(service);
    QPointer<PresentationManager> deck_guard(deck);
    auto* compare = new CanvasCompareController(
        [service_guard, deck_guard](const QString& slide_id) {
            if (!service_guard || !deck_guard || slide_id.isEmpty())
                return;
            // A compare view can outlive its slide, so the id is checked against the deck when the
            // request comes; an unknown one is ignored.
            if (deck_guard->get_slide(slide_id))
                service_guard->request_slide_switch(SlideId(slide_id));
        },
        deck, w.pdf_canvas, w.frame);
    w.canvas_compare_controller = compare;
    CanvasRegionHeader* header = mount->canvas_region_header;
    header->add_compare_button->show();
    QObject::connect(header, &CanvasRegionHeader::add_compare_requested, compare,
                     [compare] { compare->add_compare_view(); });
}

void wire_palette_menu(WindowParts& w)
{
    ToolPaletteMount* mount = w.tool_palette_mount;
    MenuDockTabs* bar = w.menu_dock_tabs;
    // The menu is found by object name. If that name changes where the menu is built, this
    // function returns and adds no entries.
    QMenu* menu = bar ? bar->menu_bar()->findChild<QMenu*>(QStringLiteral("menu_window_tools")) : nullptr;
    if (!mount || !menu)
        return;
    menu->addSeparator();
    QPointer<ToolPaletteMount> guard(mount);
    // The mount is the connection's context, so an entry stops acting once the mount is destroyed.
    const auto add = [&](const QString& text, const char* name, std::function<void()> run) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, mount, std::move(run));
        return action;
    };
    add(qh::tr("Reset Layout"), "action_reset_layout", [guard, docks = QPointer<QObject>(w.core.dock_manager)] {
        // The panels first: their groups decide the room left to the region.
        dock_panels::reset_layout(docks);
        if (guard)
            guard->reset_layout();
    });
    QList<std::pair<QPointer<QAction>, QString>> entries;
    // The key is what the mount is asked about; the text is only for display and can be reworded
    // freely.
    for (const auto& [text, key] : {std::pair{qh::tr("Canvas Tools Palette"), QStringLiteral("canvas_tools")},
                                    std::pair{qh::tr("Contextual Controls Palette"), QStringLiteral("contextual")},
                                    std::pair{qh::tr("Color Palette"), QStringLiteral("color")},
                                    std::pair{qh::tr("Flag Timeline Panel"), QStringLiteral("flag_timeline")}}) {
        // The key is copied by name because a structured binding cannot be captured directly
        // before C++20, and the action outlives the loop.
        QAction* action = add(text, "action_toggle_palette", [guard, key = key] {
            if (guard && !guard->toggle_palette(key))
                log().info(QStringLiteral("no %1 palette to show or hide").arg(key));
        });
        entries.append({action, key});
    }
    // An entry whose palette is not mounted (no colour palette) shows
    // disabled instead of doing nothing.
    auto refresh = [guard, entries] {
        // The mark test keeps an action from being marked twice, which would take its caption from
        // an entry already marked.
        for (const auto& [action, key] : entries) {
            if (!action || !guard)
                continue;
            if (guard->has_palette(key))
                unavailable_control::unmark(action);
            else if (!unavailable_control::is_marked(action))
                unavailable_control::mark(action, unavailable_control::caption(action));
        }
    };
    // Run once now so the entries start out right, then at each opening, since the set of mounted
    // palettes may have changed.
    refresh();
    QObject::connect(menu, &QMenu::aboutToShow, mount, refresh);
}

void wire_back_buttons(WindowParts& w)
{
    GlobalStageCanvas* view = w.pdf_canvas;
    TranscriptEditor* editor = w.transcripts.editor;
    if (!view || !editor)
        return;
    // The map editor and the flag timeline are not built yet: only the
    // transcript editor has a way out here.
    auto* back = new TranscriptBackButton(view);
    // The click only asks to leave. The button hides when the editor reports that it has left, so
    // it stays up for as long as the editor does.
    QObject::connect(back, &QToolButton::clicked, editor, &TranscriptEditor::request_exit);
    // Placed again on each entry, as the view may have been resized while the button was hidden.
    QObject::connect(editor, &TranscriptEditor::entered, back, [back] {
        back->show();
        back->place_top_left();
    });
    QObject::connect(editor, &TranscriptEditor::left, back, &QWidget::hide);
}

void close_and_save(WindowParts& w)
{
    // Each part is tested because its wiring may have returned early. The layout is saved last, so
    // it records the palettes after the compare views and stage windows have closed.
    if (w.canvas_compare_controller)
        w.canvas_compare_controller->close_all();
    if (w.stage_manager)
        w.stage_manager->close_all_stages();
    if (ToolPaletteMount* mount = w.tool_palette_mount) {
        std::unique_ptr<QSettings> settings = app_settings();
        mount->save_state(*settings);
        // Writes the layout out at once instead of leaving it to QSettings' own timing while the
        // application shuts down.
        settings->sync();
    }
}

} // namespace stage_wiring
