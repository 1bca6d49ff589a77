/*
 * Connects keyboard, panning and one-off tool actions to the canvas view. build creates one
 * ShortcutManager, which the keyboard router, the pan filter and the window-wide actions all use
 * to run commands. Key events reach it through the router, either from the view or through
 * parts->handle_key, while application event filters look at panning and arrow keys. Tool menu
 * actions take a separate path, through parts->run_action to an ActionManager. Most callbacks hold
 * guarded pointers or look a service up when called, since they outlive build.
 */
#include "app/keys_wiring.h"
#include "app/annotation_wiring.h"
#include "app/shell_services.h"

#include "app/window_parts.h"
#include "core/document/case_document.h"
#include "app/window_shell.h"
#include "app/window_commands.h"
#include "core/input/action_manager.h"
#include "core/clipboard/clipboard_platform_services.h"
#include "core/clipboard/clipboard_service.h"
#include "core/input/canvas_pan.h"
#include "core/input/keybinding_registry.h"
#include "core/input/keyboard_router.h"
#include "core/input/mouse_router.h"
#include "core/input/shortcut_def.h"
#include "core/input/shortcut_manager.h"
#include "core/input/slide_arrow_filter.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/video/video_manager.h"
#include "ui/panels/canvas_stage/zoom_controller.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPointer>

#include <memory>

namespace keys_wiring {

namespace {

// The registry's answer is final when there is one: an empty list from it means no keys, with no
// fall back to the defaults. Without a registry the static definition supplies its default
// followed by its fixed alternates. An unknown id then yields an empty list, and blank texts are
// dropped in both cases.
QList<QKeySequence> key_sequences(KeybindingRegistry* keys, const QString& id)
{
    QStringList texts;
    if (keys)
        texts = keys->sequences_for(id);
    else if (const ShortcutDef* def = shortcuts::by_id(id))
        texts = QStringList{def->default_seq} + def->fixed_alternates;
    QList<QKeySequence> found;
    for (const QString& text : texts)
        if (!text.isEmpty())
            found << QKeySequence(text, QKeySequence::PortableText);
    return found;
}

// Gives the shortcut manager its way to the timeline, zoom and video through callbacks. The
// services are read from parts->core on each call, so one that is set later is still found and a
// null one makes the key do nothing. `parts` is captured as a plain pointer and must therefore
// outlive these callbacks.
void wire_shortcut_manager(WindowParts* parts, ShortcutManager* shortcuts)
{
    QPointer<UIPresentationTimeline> timeline = parts->presentation_timeline;
    shortcuts->page_slides = [timeline](SlideStep step) {
        if (!timeline)
            return;
        switch (step) {
        case SlideStep::PREV_IN_DECK:
            timeline->select_prev_slide_in_deck();
            break;
        case SlideStep::NEXT_IN_DECK:
            timeline->select_next_slide_in_deck();
            break;
        case SlideStep::PREV:
            timeline->select_prev_slide();
            break;
        case SlideStep::NEXT:
            timeline->select_next_slide();
            break;
        case SlideStep::PREV_DECK:
            timeline->select_prev_deck();
            break;
        case SlideStep::NEXT_DECK:
            timeline->select_next_deck();
            break;
        }
    };
    // Answers false once the timeline is gone, so the null check has to come before holds_focus.
    shortcuts->timeline_has_focus = [timeline] {
        return timeline && timeline->holds_focus(QApplication::focusWidget());
    };
    // Undoable: the timeline deletes through the history. Through the
    // presentation service as the button does, so the slide on screen is
    // let go of first and an undo can show it again.
    shortcuts->delete_current_slide = [timeline, parts] {
        if (PresentationService* service = parts->core.presentation_service)
            service->request_delete_slide();
        else if (timeline)
            timeline->delete_selected_slide();
    };
    shortcuts->zoom = [parts](bool in) {
        if (ZoomController* zoom = parts->core.zoom_controls)
            in ? zoom->zoom_in() : zoom->zoom_out();
    };
    shortcuts->video_has_source = [parts] {
        VideoManager* video = parts->core.video_manager;
        return video && video->has_source();
    };
    shortcuts->toggle_video = [parts] {
        if (VideoManager* video = parts->core.video_manager)
            video->toggle_play_pause();
    };
}

// Delete and Backspace as a window-wide action, rebound with the registry.
// Text fields take both keys first (their shortcut override), and a typing
// focus never reaches the command even so.
// A window-wide action on a binding's keys that runs a canvas command,
// rebound with the registry; text fields keep their own keys.
void add_command_action(WindowParts* parts, ShortcutManager* shortcuts, const QString& id, const QString& label,
                        const QString& command, const QString& shown_binding = {})
{
    auto* action = new QAction(label, parts->frame);
    action->setObjectName(QStringLiteral("action_") + id);
    action->setShortcutContext(Qt::WindowShortcut);
    // A key the canvas handles itself is only shown on the entry: bound here
    // too it would be ambiguous to Qt and run twice.
    auto apply = [action, id, label, shown_binding, keys = parts->core.keybinding_registry] {
        action->setShortcuts(key_sequences(keys, id));
        if (shown_binding.isEmpty())
            return;
        // The text after a tab is what a Qt menu draws in its shortcut column. The keys shown come
        // from `shown_binding`, while the action itself stays bound to those of `id`. The text is
        // rebuilt from the plain label each time, so a second change does not append a second key,
        // and an unbound entry loses its hint.
        const QList<QKeySequence> shown = key_sequences(keys, shown_binding);
        action->setText(shown.isEmpty() ? label
                                        : label + QLatin1Char('\t') + shown.first().toString(QKeySequence::NativeText));
    };
    // Run once by hand, because the registry's signals report later changes and would leave the
    // action without keys until the first of them.
    apply();
    parts->frame->addAction(action);
    QPointer<ShortcutManager> manager(shortcuts);
    QObject::connect(action, &QAction::triggered, parts->frame, [manager, command, parts] {
        if (manager && !text_entry_has_focus(parts->pdf_canvas))
            manager->execute_command(command);
    });
    if (KeybindingRegistry* keys = parts->core.keybinding_registry) {
        // The action is the context object, so these connections end with it and the raw `action`
        // captured in `apply` is not used after its deletion. A single change and a full reload
        // both recompute the keys from scratch.
        QObject::connect(keys, &KeybindingRegistry::binding_changed, action, apply);
        QObject::connect(keys, &KeybindingRegistry::bindings_reloaded, action, apply);
    }
}

void add_delete_action(WindowParts* parts, ShortcutManager* shortcuts)
{
    add_command_action(parts, shortcuts, QStringLiteral("edit.delete"), qh::tr("Delete"),
                       QStringLiteral("delete_item"));
}

} // namespace

// Needs both the canvas view and the mouse router; without either it returns before anything is
// created, and parts->handle_key and parts->run_action stay as they were.
void build(WindowParts* parts)
{
    GlobalStageCanvas* view = parts->pdf_canvas;
    MouseRouter* mouse = parts->core.mouse_router;
    if (!view || !mouse)
        return;

    // The manager gets its view, services and callbacks before the router is handed to the view,
    // so the first key routed already finds them in place.
    auto* shortcuts = new ShortcutManager(parts->frame);
    shortcuts->set_view(view);
    shortcuts->set_selection_manager(parts->core.selection_manager);
    shortcuts->set_undo_manager(parts->services->undo);
    shortcuts->set_mode_manager(parts->core.mode_manager);
    wire_shortcut_manager(parts, shortcuts);

    auto* router = new KeyboardRouter(parts->frame);
    router->set_mouse_router(mouse);
    router->set_shortcut_manager(shortcuts);
    parts->core.keyboard_router = router;
    view->set_keyboard_router(router);
    QPointer<KeyboardRouter> r(router);
    QPointer<GlobalStageCanvas> v(view);
    // Keys no focused widget took go through the same routing.
    parts->handle_key = [r, v](QKeyEvent* event) { return r && v && r->handle_event(v, event); };

    // One pan controller is shared by the mouse router, the shortcut manager and the key filter
    // below, so mouse and keyboard panning act on the same object.
    auto* pan = new ViewPanController(view, view);
    mouse->set_pan_controller(pan);
    shortcuts->set_pan_controller(pan);
    QPointer<ShortcutManager> s(shortcuts);
    auto* pan_keys = new PanKeyFilter(
        view, pan,
        [s](const QKeyEvent* event) -> std::pair<QString, QString> {
            if (!s)
                return {};
            return {ShortcutManager::event_sequence(event->key(), event->modifiers()), s->pan_sequence()};
        },
        [s] { return s && s->video_active(); },
        [s] {
            if (s)
                s->execute_command(QStringLiteral("video_play_pause"));
        },
        parts->frame);
    // Filters on the application see events before the target widget does. Qt runs the filter
    // installed last first, so the slide arrow filter gets its turn ahead of the pan filter;
    // swapping these two lines would swap that order.
    qApp->installEventFilter(pan_keys);
    qApp->installEventFilter(new SlideArrowFilter(router, view, parts->frame));

    add_delete_action(parts, shortcuts);
    add_command_action(parts, shortcuts, QStringLiteral("edit.copy"), qh::tr("Copy"), QStringLiteral("copy"));
    add_command_action(parts, shortcuts, QStringLiteral("edit.paste"), qh::tr("Paste"), QStringLiteral("paste"));
    add_command_action(parts, shortcuts, QStringLiteral("edit.cut"), qh::tr("Cut"), QStringLiteral("cut"));
    // The Edit menu's z-order entries show the canvas's Arrange keys.
    add_command_action(parts, shortcuts, QStringLiteral("edit.send_to_back"), qh::tr("Send to Back"),
                       QStringLiteral("z_send_to_back"), QStringLiteral("arrange.send_to_back"));
    add_command_action(parts, shortcuts, QStringLiteral("edit.send_to_front"), qh::tr("Bring to Front"),
                       QStringLiteral("z_bring_to_front"), QStringLiteral("arrange.bring_to_front"));

    // Held by shared pointer because the run_action closure below must be copyable and has to keep
    // the manager alive after build returns. The reload callback checks its window reference
    // before it touches the shell.
    auto actions = std::make_shared<ActionManager>(view, parts->core.selection_manager, mouse,
                                                   [w = WindowPartsRef(parts)] {
                                                       if (w)
                                                           w->shell->load_document();
                                                   });
    annotation_wiring::install_erase(*actions, parts);
    ClipboardServiceParts clipboard_parts;
    clipboard_parts.provider = get_platform_clipboard(QGuiApplication::clipboard());
    clipboard_parts.undo = parts->services->undo;
    clipboard_parts.selection = parts->core.selection_manager;
    clipboard_parts.registry = parts->core.matrix;
    // The document is looked up on each request rather than stored, so after another one is opened
    // the clipboard service gets the current one, or null when the window is gone.
    clipboard_parts.document = [w = WindowPartsRef(parts)]() -> CaseDocument* {
        return w ? w->document.data() : nullptr;
    };
    auto* clipboard = new ClipboardService(clipboard_parts, parts->frame);
    // Shortcuts and tool actions are given the same clipboard service, so a copy from the keyboard
    // and a paste from the menu meet in one place.
    annotation_wiring::install_clipboard(*shortcuts, *actions, *clipboard);
    QPointer<StatusSnackbar> snackbar(parts->core.status_snackbar);
    parts->run_action = [actions, clipboard, snackbar](ToolAction action, const QString& subtype) {
        // The trial payloads of the Special Copy menu (shown only with the
        // clipboard harness switch on).
        if (action == ToolAction::CopyTestPayload) {
            // Returns here, so a test payload never reaches the ActionManager.
            clipboard->copy_test_payload(subtype);
            return;
        }
        // A paste press with nothing held says so rather than doing nothing.
        if (action == ToolAction::Paste) {
            const QMimeData* held = QGuiApplication::clipboard()->mimeData();
            // Only a clipboard without any format stops the paste. One that holds, say, plain text
            // has a format and goes on to execute, which deals with whether it can be used.
            if (!held || held->formats().isEmpty()) {
                if (snackbar)
                    snackbar->log_event(qh::tr("The clipboard holds nothing to paste"), SnackbarEventType::INFORMATION);
                return;
            }
        }
        // The enum value is translated to the key that execute takes, and the subtype is passed
        // through unchanged.
        actions->execute(window_commands::action_key(action), subtype);
    };
}

} // namespace keys_wiring
