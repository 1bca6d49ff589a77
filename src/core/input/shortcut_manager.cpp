/*
 * A key press is turned into normalized key text, looked up in a cached map from key text to
 * command name, and the command found is run by one dispatcher. The dispatcher acts through the
 * managers, the slide matrix and the callbacks that the window installs, and it tolerates their
 * absence. Most collaborators are taken from the shared application context first, with the
 * pointers set on this object as fallback. Edits that move or delete objects are first offered as
 * requests on the records, and go through undo commands on the scene items when that route does
 * not take them. The key map is dropped when bindings change and rebuilt at the next lookup.
 */
#include "core/input/shortcut_manager.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/item_abilities.h"
#include "core/canvas/stored_metadata.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/input/canvas_pan_controller.h"
#include "core/input/keybinding_registry.h"
#include "core/input/mouse_router.h"
#include "core/input/shortcut_def.h"
#include "core/input/tool_handler.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/undo/delete_item_command.h"
#include "core/undo/move_item_command.h"
#include "core/undo/undo_manager.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QKeySequence>

#include <exception>
#include <utility>

static Logger& logger = get_logger("core.input.shortcut_manager");

ShortcutManager::ShortcutManager(QObject* parent) : QObject(parent) {}

// These setters store fallbacks in QPointers, which become null when the object is destroyed. The
// accessors below can therefore return null at any time, and their callers check for it.
void ShortcutManager::set_view(GlobalStageCanvas* view) { m_view = view; }
void ShortcutManager::set_selection_manager(SelectionManager* manager) { m_selection_manager = manager; }
void ShortcutManager::set_undo_manager(UndoManager* manager) { m_undo_manager = manager; }
void ShortcutManager::set_mode_manager(ModeManager* manager) { m_mode_manager = manager; }
void ShortcutManager::set_pan_controller(CanvasPanController* controller) { m_pan_controller = controller; }

GlobalStageCanvas* ShortcutManager::view() const { return context().canvas ? context().canvas.data() : m_view.data(); }

SelectionManager* ShortcutManager::selection() const
{
    return context().selection_manager ? context().selection_manager.data() : m_selection_manager.data();
}

// Unlike the canvas, selection and mode accessors, this one does not consult the context, so undo,
// redo and undoable edits depend on set_undo_manager having been called.
UndoManager* ShortcutManager::undo() const { return m_undo_manager.data(); }

ModeManager* ShortcutManager::modes() const
{
    return context().mode_manager ? context().mode_manager.data() : m_mode_manager.data();
}

// Without a mode manager the answer is Select, so the Shift handling still works and the pen
// commands do nothing.
ApplicationMode ShortcutManager::mode() const
{
    ModeManager* m = modes();
    return m ? m->current_mode() : ApplicationMode::Select;
}

// With a registry the user's current binding is returned. Without one the table default is
// normalized, so the result can be compared directly with event_sequence; for the present row that
// is "Space".
QString ShortcutManager::pan_sequence() const
{
    static const QString id = QStringLiteral("canvas.pan_modifier");
    if (KeybindingRegistry* registry = context().keybinding_registry)
        return registry->sequence_for(id);
    for (const ShortcutDef& def : shortcuts::SHORTCUTS())
        if (def.id == id)
            return shortcuts::normalize_seq(def.default_seq);
    return {};
}

// Goes through the same normalizer as the bindings, so a key press and a stored binding for the
// same keys give identical text.
QString ShortcutManager::event_sequence(int key, Qt::KeyboardModifiers modifiers)
{
    return shortcuts::normalize_seq(QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key))).toString());
}

// Asks the installed callback first and looks at the selection only when that says no or is not
// set. One selected video among several objects is enough.
bool ShortcutManager::video_active() const
{
    if (video_has_source && video_has_source())
        return true;
    if (SelectionManager* s = selection())
        for (CanvasObjectItem* item : s->get_selected_items())
            if (item && item->is_video())
                return true;
    return false;
}

void ShortcutManager::invalidate_canvas_map() { m_canvas_map.reset(); }

// Built on first use and kept until invalidated. The returned reference and iterators into it are
// good only until the cache is reset, so don't hold them across a rebinding.
const QMap<QString, QString>& ShortcutManager::canvas_map()
{
    if (!m_canvas_map) {
        KeybindingRegistry* registry = context().keybinding_registry;
        m_canvas_map = registry ? registry->canvas_key_map() : QMap<QString, QString>();
        // The flag keeps the signals connected once. Each invalidation leads back here for a
        // rebuild, and without the flag every rebuild would add another pair of connections.
        if (registry && !m_connected) {
            m_connected = true;
            connect(registry, &KeybindingRegistry::binding_changed, this, &ShortcutManager::invalidate_canvas_map);
            connect(registry, &KeybindingRegistry::bindings_reloaded, this, &ShortcutManager::invalidate_canvas_map);
        }
    }
    return *m_canvas_map;
}

// With Shift held the key event names the shifted symbol ("{" for "["),
// while bindings name the key ("Ctrl+Shift+["): the key under the symbol
// on a US layout, or the key itself.
static int unshifted_key(int key)
{
    static const std::pair<int, int> pairs[] = {
        {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
        {Qt::Key_BraceRight, Qt::Key_BracketRight},
        {Qt::Key_Plus, Qt::Key_Equal},
        {Qt::Key_Underscore, Qt::Key_Minus},
        {Qt::Key_Bar, Qt::Key_Backslash},
        {Qt::Key_Colon, Qt::Key_Semicolon},
        {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
        {Qt::Key_Less, Qt::Key_Comma},
        {Qt::Key_Greater, Qt::Key_Period},
        {Qt::Key_Question, Qt::Key_Slash},
        {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
    };
    // A key outside the table is returned unchanged, and the caller uses that to skip a pointless
    // second lookup.
    for (const auto& [shifted, base] : pairs)
        if (key == shifted)
            return base;
    return key;
}

// True while the scene's focus item is a text item or derived from one. Keys such as arrows,
// Delete or Ctrl+A then belong to the text.
static bool editing_text_on(GlobalStageCanvas* view)
{
    QGraphicsItem* item = view && view->scene() ? view->scene()->focusItem() : nullptr;
    return item && dynamic_cast<QGraphicsTextItem*>(item);
}

// Returns true when the key is consumed and false when others should still see it. A matched
// command counts as consumed even if it had nothing to act on.
bool ShortcutManager::handle_key_press(QKeyEvent* event)
{
    if (!event)
        return false;
    GlobalStageCanvas* canvas = view();
    if (editing_text_on(canvas))
        return false;
    // Shift alone is dealt with before the map lookup: in Select mode it switches the view to
    // rubber band dragging, and handle_key_release puts back the mode that suits the tool.
    if (event->key() == Qt::Key_Shift) {
        if (canvas && mode() == ApplicationMode::Select)
            canvas->setDragMode(QGraphicsView::RubberBandDrag);
        return true;
    }
    const QString text = event_sequence(event->key(), event->modifiers());
    auto found = canvas_map().constFind(text);
    // The exact text is tried first, so a binding on the shifted symbol itself wins. With the
    // default keys on a US layout, Ctrl+Shift+] arrives as "Ctrl+Shift+}", which is not found; the
    // second try with the base key gives "Ctrl+Shift+]" and finds z_bring_to_front.
    if (found == canvas_map().constEnd() && event->modifiers().testFlag(Qt::ShiftModifier))
        if (const int base = unshifted_key(event->key()); base != event->key())
            found = canvas_map().constFind(event_sequence(base, event->modifiers()));
    if (found == canvas_map().constEnd())
        return false;
    // The pan key filter keeps the Space tap.
    if (*found == QLatin1String("video_play_pause"))
        return false;
    execute_command(*found);
    return true;
}

bool ShortcutManager::handle_key_release(QKeyEvent* event)
{
    if (!event || event->key() != Qt::Key_Shift)
        return false;
    if (GlobalStageCanvas* canvas = view(); canvas && mode() == ApplicationMode::Select) {
        MouseRouter* router = context().mouse_router;
        ToolHandler* tool = router ? router->tool_handler(ApplicationMode::Select) : nullptr;
        // Rubber band dragging stays on when the Select tool has the "default" subtype or no
        // handler can be found. Any other subtype gets NoDrag, so the view's rubber band does not
        // compete with it.
        const bool plain = !tool || tool->subtype() == QLatin1String("default");
        canvas->setDragMode(plain ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
    }
    return true;
}

// Also callable with a command name directly, without a key event. A name that matches no branch
// does nothing. Standard exceptions from any branch are caught and logged with the message
// redacted, so a failing command does not propagate into Qt's event handling.
void ShortcutManager::execute_command(const QString& command)
{
    logger.debug(QStringLiteral("Executing command: %1").arg(command));
    MatrixSlideObjects* matrix = context().matrix;
    try {
        if (command == QLatin1String("video_play_pause")) {
            if (toggle_video)
                toggle_video();
        } else if (command == QLatin1String("finish_path")) {
            finish_pen_path(true);
        } else if (command == QLatin1String("undo") || command == QLatin1String("redo")) {
            if (UndoManager* u = undo())
                command == QLatin1String("undo") ? u->undo() : u->redo();
        } else if (command == QLatin1String("z_bring_to_front")) {
            if (matrix)
                matrix->bring_selection_to_front();
        } else if (command == QLatin1String("z_bring_forward")) {
            if (matrix)
                matrix->move_selection_forward();
        } else if (command == QLatin1String("z_send_backward")) {
            if (matrix)
                matrix->move_selection_backward();
        } else if (command == QLatin1String("z_send_to_back")) {
            if (matrix)
                matrix->send_selection_to_back();
        } else if (command == QLatin1String("paste")) {
            if (paste && view())
                paste(view());
        } else if (command == QLatin1String("copy")) {
            if (copy && view())
                copy(view());
        } else if (command == QLatin1String("cut")) {
            // A cut never takes the slide: only the copied objects go.
            if (copy && view()) {
                copy(view());
                // The copy must come first, since the deletion removes what is to be copied.
                // Passing false also covers a cut with nothing selected, which would otherwise
                // reach the timeline's slide.
                delete_items(false);
            }
        } else if (command == QLatin1String("clear_selection")) {
            clear_selection();
        } else if (command == QLatin1String("zoom_in") || command == QLatin1String("zoom_out")) {
            if (zoom)
                zoom(command == QLatin1String("zoom_in"));
        } else if (command == QLatin1String("select_all")) {
            if (SelectionManager* s = selection()) {
                // The selection is changed first and announced second, so listeners read the new
                // state.
                s->select_all();
                s->notify_selection();
            }
        } else if (command == QLatin1String("deselect_all")) {
            clear_selection_only();
        } else if (command == QLatin1String("delete_item")) {
            // Uses the default argument, so Delete may fall through to the timeline's slide when
            // no object is there to delete.
            delete_items();
        } else if (command.startsWith(QLatin1String("move_"))) {
            // The four move_ names are told apart inside arrow. Any new command starting with
            // move_ needs its own branch above this one, or it would be treated as an arrow.
            arrow(command);
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("command %1 failed: %2").arg(command, redact_text(QString::fromUtf8(e.what()))));
    }
}

// A clear made on the selection manager is silent: the panels and the
// ribbon are told here.
void ShortcutManager::clear_selection_only()
{
    if (SelectionManager* s = selection()) {
        // Read before clearing, because afterwards the selection is empty either way. Listeners
        // are left alone when nothing was selected.
        const bool had_any = !s->get_selected_items().isEmpty();
        s->clear_selection();
        if (had_any)
            s->notify_selection();
    }
}

void ShortcutManager::finish_pen_path(bool close)
{
    if (mode() != ApplicationMode::Pen)
        return;
    MouseRouter* router = context().mouse_router;
    if (ToolHandler* pen = router ? router->tool_handler(ApplicationMode::Pen) : nullptr)
        pen->finish_path(close);
}

void ShortcutManager::clear_selection()
{
    // An Escape while objects are dragged or resized is left to the gesture,
    // which ends at the release as one step: clearing under it left the
    // resized object without its step (the next undo took the new size
    // back) and a focus crop frame that no longer followed the pointer.
    if (MouseRouter* router = context().mouse_router; router && router->is_interacting())
        return;
    ModeManager* m = modes();
    // This step has its own catch so that an error in a drawing tool does not stop the rest: the
    // mode change or the clearing of the selection below still takes place.
    try {
        // The path drawn so far is kept open before the tools are reset.
        finish_pen_path(false);
        if (MouseRouter* router = context().mouse_router)
            router->reset_all_drawing_tools();
    } catch (const std::exception& e) {
        logger.warning(
            QStringLiteral("Error during drawing-tool reset — %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    // Escape works in stages. The first press leaves Focus mode or drops the focused item and
    // returns with the selection untouched; a further press then clears the selection.
    if (m && (m->current_mode() == ApplicationMode::Focus || m->focused_item())) {
        m->set_mode(ApplicationMode::Select);
        m->set_focus_item(nullptr);
        return;
    }
    clear_selection_only();
}

// Collects the deletable part of the selection, then deletes it as one step. Frozen and locked
// objects are passed over, so with one locked and two ordinary objects selected the two go and the
// locked one stays.
void ShortcutManager::delete_items(bool or_the_slide)
{
    if (SelectionManager* s = selection()) {
        QList<QGraphicsObject*> items;
        MatrixSlideObjects* matrix = context().matrix;
        bool held_back = false;
        for (CanvasObjectItem* item : s->get_selected_items()) {
            if (!item || item->is_selection_frozen())
                continue;
            // A locked object (a locked Bates stamp) is not deleted by the key.
            const auto metadata = matrix ? matrix->get_metadata(item->object_id()) : std::nullopt;
            if (metadata && stored_metadata::read_interaction(*metadata).is_locked) {
                held_back = true;
                continue;
            }
            items.append(item);
        }
        // If locked objects were all that kept the list empty, the key stops here. Otherwise
        // Delete on a locked object could go on to remove the whole slide.
        if (held_back && items.isEmpty())
            return;
        if (!items.isEmpty()) {
            QGraphicsScene* scene = items.first()->scene();
            // The request route is tried first, and the undo command is pushed only when it
            // returns false, so the same objects are not deleted twice.
            if (scene && !request_deletion(items, matrix, s))
                if (UndoManager* u = undo())
                    u->push(new DeleteItemCommand(items, scene, s));
            return;
        }
    }
    // Nothing to delete on the canvas: the timeline's slide, when it holds the focus.
    if (or_the_slide && timeline_has_focus && timeline_has_focus() && delete_current_slide)
        delete_current_slide();
}

// With nothing selected the arrows page through slides; with a selection they pan a map or nudge
// the objects. The direction is split into two flags, so move_up is back and vertical, and
// move_right is neither.
void ShortcutManager::arrow(const QString& command)
{
    SelectionManager* s = selection();
    if (!s)
        return;
    const bool back = command == QLatin1String("move_left") || command == QLatin1String("move_up");
    const bool vertical = command == QLatin1String("move_up") || command == QLatin1String("move_down");
    const QList<CanvasObjectItem*> selected = s->get_selected_items();
    if (selected.isEmpty()) {
        if (!page_slides)
            return;
        GlobalStageCanvas* canvas = view();
        QWidget* focus = QApplication::focusWidget();
        // Keyboard focus may sit on the view or on its viewport widget, and both count as the
        // canvas. There Up and Left both mean the previous slide in the deck; elsewhere Up goes to
        // the previous deck and Left to the previous slide.
        const bool canvas_focused = canvas && (focus == canvas || focus == canvas->viewport());
        if (canvas_focused)
            page_slides(back ? SlideStep::PREV_IN_DECK : SlideStep::NEXT_IN_DECK);
        else if (vertical)
            page_slides(back ? SlideStep::PREV_DECK : SlideStep::NEXT_DECK);
        else
            page_slides(back ? SlideStep::PREV : SlideStep::NEXT);
        return;
    }

    // The command text carries no modifiers, so the keyboard is asked for its present state.
    const Qt::KeyboardModifiers held = QApplication::queryKeyboardModifiers();
    // Shift with an arrow pans the first selected map instead of moving it.
    if (held & Qt::ShiftModifier)
        for (CanvasObjectItem* item : selected)
            if (auto* map = dynamic_cast<GeoAnchoringItem*>(item)) {
                const char* way = vertical ? (back ? "up" : "down") : (back ? "left" : "right");
                map->pan_step(QString::fromLatin1(way));
                return;
            }
    const double step = (held & Qt::ShiftModifier) ? 10.0 : 1.0;
    // Scene y grows downward, so up is negative. move_up gives (0, -1), or (0, -10) with Shift
    // held.
    const QPointF delta = vertical ? QPointF(0, back ? -step : step) : QPointF(back ? -step : step, 0);
    QList<CanvasObjectItem*> movable;
    for (CanvasObjectItem* item : selected)
        if (item && !item->is_selection_frozen())
            movable.append(item);
    if (movable.isEmpty()) {
        logger.debug(QStringLiteral("Skipping movement: all selected items are frozen."));
        return;
    }
    // The objects move as one request of the case document (on the stage
    // and on pages alike); the items follow the records.
    if (MatrixSlideObjects* matrix = context().matrix; matrix && matrix->takes_edit_requests()) {
        // Holding Shift or Ctrl turns grid snapping off for this move, even when the grid has it
        // enabled.
        const bool snap = grid_system::is_snap_enabled(m_view ? m_view->scene() : nullptr) &&
            !(held & (Qt::ShiftModifier | Qt::ControlModifier));
        QList<ObjectEdit> edits;
        for (CanvasObjectItem* item : movable) {
            const QPointF p = item->pos() + delta;
            const QPointF to = snap ? grid_system::snap_point(m_view ? m_view->scene() : nullptr, p) : p;
            std::optional<ObjectEdit> edit;
            // An object inside another canvas item gets its edit from the position in its parent.
            // A stage object has its relative position and the four coordinate entries of its
            // transform section set to the same target, so they stay in agreement.
            if (item->parent_canvas_item()) {
                edit = Matrix::edit_of_at(*item, to);
            } else if ((edit = Matrix::stage_edit_of(*item))) {
                edit->rel_pos = to;
                QVariantMap& transform = edit->section_entries[MetadataSection::Transform];
                for (const auto& [key, value] : {std::pair("x", to.x()), std::pair("y", to.y()),
                                                 std::pair("scene_x", to.x()), std::pair("scene_y", to.y())})
                    transform.insert(QLatin1String(key), value);
            }
            if (!edit)
                break;
            edits.append(*edit);
        }
        // All or nothing: the request is sent only if every movable object produced an edit. If
        // one of three has none, the loop stops early, the counts differ, and all three take the
        // scene route below, so the group is not split between two mechanisms.
        if (edits.size() == movable.size()) {
            matrix->request_edits(edits, qh::tr("Move object"));
            return;
        }
    }
    // The move, its rows and the batch's saves land in one commit.
    auto nudge = [&] {
        MatrixSlideObjects* matrix = context().matrix;
        const bool snap = grid_system::is_snap_enabled(m_view ? m_view->scene() : nullptr) &&
            !(held & (Qt::ShiftModifier | Qt::ControlModifier));
        // The batch ends and the marks clear whatever happens in between.
        struct Scope
        {
            // The destructor does the cleanup, so it also runs when an exception leaves the
            // lambda. QPointers guard against items deleted meanwhile. It runs before the lambda
            // returns, which keeps the end of the batch inside the transaction when there is one.
            MatrixSlideObjects* matrix;
            bool began;
            QList<QPointer<CanvasObjectItem>> items;
            ~Scope()
            {
                for (const auto& item : items)
                    if (item)
                        item->set_moving(false);
                // A batch that was already running belongs to the caller and is left open; only
                // one begun here is ended.
                if (began && matrix && matrix->is_batch_updating())
                    matrix->end_batch_update();
            }
        } scope{matrix, matrix && !matrix->is_batch_updating(), {}};
        if (scope.began)
            matrix->begin_batch_update();
        // Every item is marked as moving before the first position changes, and registered at once
        // so that its mark is cleared even if a later step throws.
        for (CanvasObjectItem* item : movable) {
            item->set_moving(true);
            scope.items.append(item);
        }
        auto target = [&](CanvasObjectItem* item) {
            const QPointF p = item->pos() + delta;
            return snap ? grid_system::snap_point(m_view ? m_view->scene() : nullptr, p) : p;
        };
        // With an undo manager the positions are handed over as before and after lists with
        // matching indexes, and one command covers the whole group, so one undo takes the nudge
        // back. Without it the items are placed directly and there is no undo step.
        if (UndoManager* u = undo()) {
            QList<QGraphicsObject*> items;
            QList<QPointF> before, after;
            for (CanvasObjectItem* item : movable) {
                items.append(item);
                before.append(item->pos());
                after.append(target(item));
            }
            u->push(new MoveItemCommand(items, before, after, QStringLiteral("Nudge")));
        } else {
            for (CanvasObjectItem* item : movable)
                item->setPos(target(item));
        }
        // Runs after the move, because it has to work from the new positions.
        for (const auto& item : scope.items)
            if (item)
                CoordinateEngine::commit_pdf_child(*item);
    };
    DatabaseManager* db = context().database_manager.data();
    // A transaction is used when a project is open and at least two objects move, so their saves
    // succeed or fail together. A single object is nudged directly, and an exception from it
    // reaches the catch in execute_command.
    if (!db || !db->has_project() || movable.size() < 2) {
        nudge();
        return;
    }
    try {
        db->run_in_transaction(nudge);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("could not store the nudge: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}
