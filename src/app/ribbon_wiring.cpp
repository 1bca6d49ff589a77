#include "app/ribbon_wiring.h"
#include "core/stamps/bates_manager.h"
#include "core/print_manager/print_manager.h"

#include "core/registries/dock_facade.h"

#include "app/shell_services.h"
#include "app/window_parts.h"
#include "app/window_shell.h"
#include "app/colour_wiring.h"
#include "app/focus_stamp_wiring.h"
#include "app/focus_wiring.h"
#include "app/snapshot_wiring.h"
#include "config/env_switches.h"
#include "core/case/case_copy.h"
#include "core/managers/color_picker_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/managers/z_order_manager.h"
#include "core/modes/mode_manager.h"
#include "core/registries/dock_facade.h"
#include "core/ribbon/ribbon_controller.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/selection/selection_manager.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/ribbon/pages/media_pages.h"
#include "ui/widgets/ribbon/pages/shape_line_controls.h"
#include "ui/widgets/ribbon/pages/shape_line_page.h"
#include "ui/widgets/ribbon/pages/text_page.h"
#include "core/document/case_document.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/stages/stage_manager.h"
#include "ui/stages/stage_window.h"
#include "core/stage/stage_registry.h"

#include "core/settings/app_settings.h"
#include "core/settings/snapshot_settings.h"
#include "core/settings/theme_manager.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/storage_error.h"
#include "core/runtime/translation.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/preferences/snapshot_page.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QImage>
#include <QImageWriter>
#include <QApplication>
#include <QBoxLayout>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace ribbon_wiring {

namespace {

ApplyTargetProvider selected_items(const QPointer<SelectionManager>& selection)
{
    return [selection] { return selection ? selection->get_selected_items() : QList<CanvasObjectItem*>{}; };
}

ApplyTargetProvider focused_item(const QPointer<ModeManager>& modes)
{
    return [modes] {
        auto* item = modes ? qobject_cast<CanvasObjectItem*>(modes->focused_item()) : nullptr;
        return item ? QList<CanvasObjectItem*>{item} : QList<CanvasObjectItem*>{};
    };
}

// The text page acts on the box in focus (which need not be selected), else
// on the selection.
ApplyTargetProvider focused_or_selected_items(const QPointer<ModeManager>& modes,
                                              const QPointer<SelectionManager>& selection)
{
    return [modes, selection] {
        if (auto* item = modes ? qobject_cast<CanvasObjectItem*>(modes->focused_item()) : nullptr)
            return QList<CanvasObjectItem*>{item};
        return selection ? selection->get_selected_items() : QList<CanvasObjectItem*>{};
    };
}

// Colour picks go where the window routes every picked colour; the open
// request shows the Color Picker on that channel. (The focus-mode colour
// routing takes these over once it exists.)
void notice(StatusSnackbar* snackbar, const QString& text)
{
    if (snackbar)
        snackbar->log_event(text, SnackbarEventType::INFORMATION);
}

} // namespace

void connect_swatches(WindowParts* parts, FocusModeColorPick* pair, bool follow_item)
{
    WindowPartsRef guard(parts);
    QObject::connect(pair, &FocusModeColorPick::fillColorSelected, parts->frame, [guard](const QColor& colour) {
        if (guard)
            guard->shell->on_picker_color_changed(colour, ColourChannel::Fill);
    });
    QObject::connect(pair, &FocusModeColorPick::lineColorSelected, parts->frame, [guard](const QColor& colour) {
        if (guard)
            guard->shell->on_picker_color_changed(colour, ColourChannel::Line);
    });
    QObject::connect(pair, &FocusModeColorPick::openPickerRequested, parts->frame, [guard](const QString& channel) {
        if (!guard)
            return;
        colour_wiring::show_dock(QStringLiteral("Color Picker"));
        if (auto* picker = qobject_cast<UI_ColorPicker*>(guard->color_picker.data()))
            picker->set_edit_mode(channel);
    });
    if (follow_item && parts->color_picker_manager)
        parts->color_picker_manager->register_context_picker(pair);
}

Ribbon build_ribbon(WindowParts* parts)
{
    Ribbon made;
    ToolPaletteMount* mount = parts->tool_palette_mount;
    PaletteContentSwitcher* switcher = mount && mount->contextual_palette ? mount->contextual_palette->content
                                                                          : nullptr;
    if (!switcher)
        return made;
    made.palette = switcher;

    UndoManager* undo = parts->services->undo;
    ModeManager* modes = parts->core.mode_manager;
    QPointer<SelectionManager> selection = parts->core.selection_manager;

    // Pages are built under the switcher's pages (one moved in later is
    // restyled with everything inside it), each when its kind is first
    // selected or focused: the start screen shows none of them.
    WindowPartsRef guard(parts);
    switcher->defer_page(
        ribbon_tabs::SHAPE_LINE,
        [guard, undo, modes, selection](QWidget* host) -> RibbonPage* {
            auto* pair = new FocusModeColorPick;
            if (guard)
                connect_swatches(guard, pair, true);
            return new ShapeLinePage(selected_items(selection), pair, new StrokeWidthControl, undo, modes, host);
        },
        &ShapeLinePage::declared_height);
    switcher->defer_page(
        ribbon_tabs::TEXT,
        [guard, modes = QPointer<ModeManager>(modes), selection](QWidget* host) -> RibbonPage* {
            auto* text = new RibbonTextPage(focused_or_selected_items(modes, selection),
                                            guard ? guard->document.data() : nullptr, host);
            if (guard)
                connect_swatches(guard, text->swatches(), false);
            return text;
        },
        &RibbonTextPage::declared_height);
    switcher->defer_page(
        ribbon_tabs::IMAGE,
        [guard, modes, selection](QWidget* host) -> RibbonPage* {
            auto* pair = new FocusModeColorPick;
            if (guard)
                connect_swatches(guard, pair, true);
            return new ImagePage(selected_items(selection), pair, new ImageFocusModeBar, modes, host);
        },
        &ImagePage::declared_height);
    switcher->defer_page(ribbon_tabs::PDF, [guard, modes = QPointer<ModeManager>(modes)](QWidget* host) -> RibbonPage* {
        // Asked when the page is built: a panel not shown at start is built
        // when first opened, so its dock may not exist yet but the panel does.
        const QString viewer = QStringLiteral("Exhibit Sticker Viewer");
        std::function<void()> show_sticker;
        DockFacade* docks = dock_facade();
        if ((docks && docks->dock_ids().contains(viewer)) || (guard && guard->frame->findChild<QDockWidget*>(viewer)))
            show_sticker = [guard, viewer] {
                if (guard)
                    colour_wiring::show_dock(viewer);
            };
        // With the ribbon off the stage shows the page's bar instead.
        PDFFocusModeBar* bar = nullptr;
        if (env_switches::ribbon_enabled()) {
            bar = focus_wiring::make_ribbon_pdf_bar(guard);
            focus_stamp_wiring::connect_ribbon_pdf_bar(bar, guard ? guard->core.bates_manager.data() : nullptr);
        }
        return new PdfPage(focused_item(modes), bar, show_sticker, host);
    });

    auto* controller = new RibbonController(switcher, parts->core.selection_manager, modes, parts->core.matrix.data(),
                                            parts->frame);
    QObject::connect(switcher, &PaletteContentSwitcher::user_tab_selected, controller,
                     &RibbonController::on_user_tab_selected);
    made.controller = controller;
    return made;
}

void follow_stage_focus(WindowParts* parts)
{
    RibbonController* controller = parts->ribbon.controller;
    StageManager* stages = parts->stage_manager;
    if (!controller || !stages || !stages->registry())
        return;
    // Both windows usually have nothing selected, so no selection signal
    // comes: the page is worked out again for the window now in focus.
    QPointer<RibbonController> guard(controller);
    QObject::connect(stages->registry(), &StageRegistry::focus_changed, controller, [guard] {
        if (guard)
            guard->reevaluate();
    });
}

bool save_case_as(WindowParts* parts, const QString& chosen)
{
    static bool running = false;
    DatabaseManager* db = parts->core.database_manager;
    QPointer<StatusSnackbar> snackbar = parts->core.status_snackbar;
    if (running || !db || !db->has_project())
        return false;
    const case_copy::Plan plan = case_copy::plan(db->project_path(), chosen);
    switch (plan.refusal) {
    case case_copy::Refusal::None:
        break;
    case case_copy::Refusal::NoCase:
        return false;
    case case_copy::Refusal::OpenProject:
        notice(snackbar, qh::tr("A case cannot be saved over itself."));
        return false;
    case case_copy::Refusal::InsideCase:
        notice(snackbar, qh::tr("Save the copy outside the open case's folder."));
        return false;
    case case_copy::Refusal::Exists:
        notice(snackbar, qh::tr("A folder of that name is already there: choose another name."));
        return false;
    case case_copy::Refusal::Unwritable:
        notice(snackbar, qh::tr("That folder cannot be written to."));
        return false;
    }
    // Filled under a hidden name that becomes the chosen one only when whole.
    std::shared_ptr<case_copy::Staging> staging;
    try {
        staging = std::make_shared<case_copy::Staging>(plan);
    } catch (const StorageError&) {
        notice(snackbar, qh::tr("That folder cannot be written to."));
        return false;
    }
    // The project copy on the connection's thread, the buckets on a worker.
    QString reason;
    if (!db->save_project_copy(staging->project(), &reason)) {
        notice(snackbar, qh::tr("The case could not be copied."));
        return false;
    }
    running = true;
    const QString source = db->get_project_dir();
    WindowPartsRef guard(parts);
    auto* worker = QThread::create(
        [guard, snackbar, source, staging = std::move(staging), project = plan.project]() mutable {
            QString why;
            const bool ok = case_copy::copy_buckets(
                                source, staging->folder(),
                                [snackbar](int done, int total) {
                                    QMetaObject::invokeMethod(qApp, [snackbar, done, total] {
                                        if (snackbar && total > 0)
                                            snackbar->set_progress(100.0 * done / total, qh::tr("Copying the case"));
                                    });
                                },
                                &why) &&
                staging->finish(&why);
            // An unfinished copy goes here, on the worker: it may be large.
            staging.reset();
            QMetaObject::invokeMethod(qApp, [guard, snackbar, ok, project] {
                running = false;
                if (!ok) {
                    notice(snackbar, qh::tr("The case could not be copied."));
                    return;
                }
                if (guard)
                    guard->shell->switch_case(project);
            });
        });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return true;
}

// The Edit menu's canvas entries wait on a selection on the canvas (Delete
// also takes the timeline's slide while the timeline has the keyboard) and
// Paste on something to paste: as the menu opens each is enabled or says
// why not. Once it closes they are enabled again, so their keys stay the
// window's for whatever has the keyboard then.
void wire_edit_entry_reasons(WindowParts* parts, MenuDockTabs* bar, SelectionManager* selection,
                             MatrixSlideObjects* matrix)
{
    QMenu* edit = bar->findChild<QMenu*>(QStringLiteral("menu_edit"));
    if (!edit)
        return;
    QPointer<QMainWindow> frame(parts->frame);
    QPointer<UIPresentationTimeline> timeline(parts->presentation_timeline);
    QPointer<SelectionManager> picked(selection);
    QPointer<MatrixSlideObjects> objects(matrix);
    const auto entry = [frame](const char* id) {
        return frame ? frame->findChild<QAction*>(QStringLiteral("action_") + QLatin1String(id)) : nullptr;
    };
    static constexpr const char* ON_SELECTION[] = {"edit.copy", "edit.cut", "edit.send_to_back", "edit.send_to_front",
                                                   "edit.delete"};
    unavailable_control::show_reasons(edit);
    QObject::connect(edit, &QMenu::aboutToShow, edit, [entry, timeline, picked, objects] {
        const bool selected = picked && !picked->get_selected_items().isEmpty();
        QWidget* focus = QApplication::focusWidget();
        const bool slide_held = timeline && focus && timeline->isAncestorOf(focus);
        const QString pick_first = qh::tr("Select an object on the canvas first");
        for (const char* id : ON_SELECTION)
            if (QAction* action = entry(id))
                unavailable_control::set_available(action, selected || (slide_held && qstrcmp(id, "edit.delete") == 0),
                                                   pick_first);
        // An arrange step that would move nothing says so.
        const auto arrange = [&](const char* id, bool towards_front, const QString& reason) {
            QAction* action = entry(id);
            if (!action || !selected || !objects)
                return;
            const auto is_selected = [&](const QString& object) { return objects->is_selected(object); };
            unavailable_control::set_available(
                action, z_order::can_move(objects->get_z_stack(), is_selected, towards_front), reason);
        };
        arrange("edit.send_to_front", true, qh::tr("Nothing on this slide stands in front of the selection"));
        arrange("edit.send_to_back", false, qh::tr("Nothing on this slide stands behind the selection"));
        if (QAction* paste = entry("edit.paste")) {
            const QMimeData* held = QGuiApplication::clipboard()->mimeData();
            unavailable_control::set_available(paste, held && !held->formats().isEmpty(),
                                               qh::tr("The clipboard holds nothing to paste"));
        }
    });
    QObject::connect(edit, &QMenu::aboutToHide, edit, [entry] {
        for (const char* id : ON_SELECTION)
            if (QAction* action = entry(id))
                unavailable_control::set_available(action, true, {});
        if (QAction* paste = entry("edit.paste"))
            unavailable_control::set_available(paste, true, {});
    });
}

void wire_top_bar(WindowParts* parts, SelectionManager* selection, MatrixSlideObjects* matrix)
{
    MenuDockTabs* bar = parts->menu_dock_tabs;
    if (!bar)
        return;
    WindowPartsRef guard(parts);
    QObject::connect(bar, &MenuDockTabs::switch_case_requested, parts->frame, [guard](const QString& path) {
        if (guard)
            guard->shell->switch_case(path);
    });
    QObject::connect(bar, &MenuDockTabs::surface_requested, parts->frame, [guard](const QString& id) {
        if (guard)
            guard->shell->show_surface_tab(id);
    });
    QObject::connect(bar, &MenuDockTabs::save_as_requested, parts->frame, [guard](const QString& chosen) {
        if (guard)
            save_case_as(guard, chosen);
    });
    QObject::connect(bar, &MenuDockTabs::preferences_requested, parts->frame, [guard] {
        if (guard)
            guard->shell->open_preferences();
    });
    bar->adopt_delete_action(parts->frame->findChild<QAction*>(QStringLiteral("action_edit.delete")));
    // The same window actions as the keys, so a menu pick and Ctrl+C take
    // one path.
    for (const char* id : {"edit.copy", "edit.cut", "edit.paste", "edit.send_to_back", "edit.send_to_front"})
        bar->adopt_edit_action(QLatin1String(id),
                               parts->frame->findChild<QAction*>(QStringLiteral("action_") + QLatin1String(id)));
    wire_edit_entry_reasons(parts, bar, selection, matrix);

    // The Projector menu (built with the projector) sits before Settings.
    for (QAction* top : bar->menu_bar()->actions())
        if (top->menu() && top->menu()->objectName() == QLatin1String("menu_projector"))
            bar->menu_bar()->insertAction(bar->settings_menu()->menuAction(), top);

    // Layouts close Window Tools with the themes.
    QMenu* tools = bar->window_tools_menu();
    auto unavailable_entry = [&](const char* text) {
        auto* entry = new QAction(qh::tr(text), tools);
        unavailable_control::mark(entry, qh::tr(text));
        return entry;
    };
    QList<QAction*> closing;
    closing << tools->addSeparator();
    // Reset Layout and the palette entries are the palette mount's; stored
    // layouts are not built.
    for (const char* text :
         {QT_TRANSLATE_NOOP("QuillHarbor", "Load Layout"), QT_TRANSLATE_NOOP("QuillHarbor", "Save Layout")})
        closing << unavailable_entry(text);
    // Before the theme group, which the bar already keeps at the end.
    QList<QAction*> themes;
    for (QAction* entry : tools->actions())
        if (entry->objectName().startsWith(QLatin1String("action_theme_")))
            themes << entry;
    auto* before_start = new QAction(tools);
    before_start->setSeparator(true);
    closing << before_start;
    if (QAction* start = tools->findChild<QAction*>(QStringLiteral("action_start_screen"));
        start || (start = bar->findChild<QAction*>(QStringLiteral("action_start_screen"))))
        closing << start;
    for (QAction* entry : closing) {
        tools->removeAction(entry);
        tools->addAction(entry);
        bar->keep_at_end(entry);
    }
    for (QAction* entry : themes) {
        tools->removeAction(entry);
        tools->addAction(entry);
    }
    // An entry shown disabled says why when the pointer rests on it.
    for (QAction* top : bar->menu_bar()->actions())
        unavailable_control::show_reasons(top->menu());

    // Print goes to the print manager; until it exists the user is told.
    // The top bar's button prints the canvas; File > Print what is selected.
    QObject::connect(bar, &MenuDockTabs::printRequested, parts->frame, [parts] {
        if (PrintManager* printing = parts->core.print_manager)
            printing->open_for_focused_canvas();
        else
            notice(parts->core.status_snackbar, unavailable_control::tooltip(qh::tr("Printing")));
    });
    QObject::connect(bar, &MenuDockTabs::print_canvas_requested, parts->frame, [parts] {
        if (PrintManager* printing = parts->core.print_manager)
            printing->open_for_canvas();
        else
            notice(parts->core.status_snackbar, unavailable_control::tooltip(qh::tr("Printing")));
    });
    // The mode is stored before the capture, so the face shows what the
    // next click does.
    QObject::connect(bar, &MenuDockTabs::snapshotRequested, parts->frame, [guard](const QString& mode) {
        if (!guard)
            return;
        snapshot_wiring::request(guard, snapshot_mode_from_string(SnapshotToolButton::adopted(mode)));
    });
    QObject::connect(bar, &MenuDockTabs::snapshotSettingsRequested, parts->frame, [guard] {
        if (guard)
            guard->shell->open_preferences();
    });
    QObject::connect(bar, &MenuDockTabs::snapshotFolderRequested, parts->frame, [parts] {
        if (const std::optional<QString> folder = snapshot_folder::ensure_dir(parts->core.database_manager))
            QDesktopServices::openUrl(QUrl::fromLocalFile(*folder));
    });
    bar->set_snapshot_mode(app_settings()->value(QStringLiteral("snapshot/mode")).toString());
}

} // namespace ribbon_wiring
