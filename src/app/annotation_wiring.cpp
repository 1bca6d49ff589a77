/*
 * Connects the window's annotation features to the tools, menus and shortcuts that trigger them.
 * Each install function hands over callbacks that run long after it returns, so they look up most
 * of what they need, such as the canvas, the projector and the picture bar, at the time of use.
 * Menu styling goes from the click to object ids, from ids to live items, and from items to
 * commands on the undo manager. The ids, not the item pointers, are what a menu action keeps.
 */
#include "app/annotation_wiring.h"
#include "app/shell_services.h"
#include "core/image_tools/callout_item.h"

#include "app/window_parts.h"
#include "app/window_shell.h"
#include "core/canvas/canvas_object_item.h"
#include "core/engines/canvas/line_heads.h"
#include "core/engines/drawing/shape_subtypes.h"
#include "core/canvas/coordinate_engine.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/registries/ui_registry.h"
#include "core/canvas/viewport/live_view.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "core/input/shortcut_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"
#include "core/clipboard/clipboard_service.h"
#include "core/undo/add_item_command.h"
#include "core/image_tools/selection_tool/selection_tool.h"
#include "core/image_tools/stroke_commands.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_service/slide_link_navigator.h"
#include "core/image_tools/tools/canvas_tool_controller.h"
#include "core/input/action_manager.h"
#include "core/input/canvas_context_menu.h"
#include "core/input/mouse_router.h"
#include "core/services/import/transparency_processor.h"
#include "core/services/pdf/pdf_container.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/runtime/translation.h"
#include "core/undo/undo_manager.h"

#include <QGraphicsScene>
#include <QPointer>

#include <memory>
#include <vector>

namespace annotation_wiring {

namespace {

// An object hit outside the selection is acted on alone; a hit inside it, or no hit, takes the
// whole selection. With A and B selected, a click on C gives C, and a click on A gives both.
QStringList target_ids(const ClickContext& click)
{
    if (!click.hit_object_id.isEmpty() && !click.selection_ids.contains(click.hit_object_id))
        return {click.hit_object_id};
    return click.selection_ids;
}

// Ids without an item, PDF pages and backgrounds drop out, so the result may be shorter than the
// input or empty. The pointers are for use at once, not for keeping in a menu action.
QList<CanvasObjectItem*> live_items(const QStringList& ids)
{
    QList<CanvasObjectItem*> items;
    for (const QString& id : ids)
        if (CanvasObjectItem* item = stroke_commands::find_item(id))
            if (!item->is_pdf_page() && !item->is_background())
                items.append(item);
    return items;
}

// Gathers the traits that the shared rule in shape_subtypes decides on. A null item is allowed:
// the casts give null for it and the other reads are guarded.
bool is_swappable(CanvasObjectItem* item)
{
    shape_subtypes::SwapTraits traits;
    traits.present = item != nullptr;
    traits.is_path_item = qobject_cast<SelectablePathItem*>(item) != nullptr;
    traits.is_line_based = item && item->item_line().has_value();
    traits.is_highlight_box = item && item->is_highlight();
    traits.is_callout = qobject_cast<CalloutItem*>(item) != nullptr;
    return shape_subtypes::is_swappable_shape(traits);
}

// The refusals by kind come first, so a text, picture, page or video is turned down even if it
// would also pass a test below.
bool draws_stroke(CanvasObjectItem* item)
{
    if (!item || item->is_text() || item->is_image() || item->is_pdf_page() || item->is_video())
        return false;
    return qobject_cast<SelectablePathItem*>(item) || item->item_line().has_value() || item->is_shape() ||
        qobject_cast<CalloutItem*>(item);
}

// Several objects' swaps as one step.
class GroupCommand : public QUndoCommand
{
public:
    using QUndoCommand::QUndoCommand;
    // Takes ownership of the part. Null is skipped, so the result of a factory that made no
    // command can be passed straight in.
    void add(QUndoCommand* part)
    {
        if (part)
            m_parts.emplace_back(part);
    }
    bool empty() const { return m_parts.empty(); }
    void redo() override
    {
        for (auto& part : m_parts)
            part->redo();
    }
    void undo() override
    {
        // Last part first, so each one is undone from the state it left behind.
        for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it)
            (*it)->undo();
    }

private:
    // Held here and not as QUndoCommand children, so the base class would not run them; redo and
    // undo above must.
    std::vector<std::unique_ptr<QUndoCommand>> m_parts;
};

// Gives the command away: callers must not use or delete it afterwards. Without an undo manager it
// runs once and is deleted, so the change is made but cannot be undone.
void push(UndoManager* undo, QUndoCommand* command)
{
    if (!command)
        return;
    if (undo) {
        undo->push(command);
    } else {
        command->redo();
        delete command;
    }
}

MenuEntry entry(const QString& submenu, const QString& label, std::function<void()> action)
{
    MenuEntry e;
    e.label = label;
    e.section = QStringLiteral("style");
    e.submenu = submenu;
    e.action = std::move(action);
    return e;
}

// Each group of entries appears only when at least one target can take it, and acts on just those
// targets. For a line selected with a text box, the width and arrow entries carry the line's id
// alone.
QList<MenuEntry> style_entries(const QPointer<UndoManager>& undo, const ClickContext& click)
{
    const QStringList ids = target_ids(click);
    const QList<CanvasObjectItem*> items = live_items(ids);
    if (items.isEmpty())
        return {};
    QList<MenuEntry> entries;
    // Only what draws an outline takes a width or a dash: on a text box or a
    // picture the step would change nothing the user can see.
    QStringList stroked;
    for (CanvasObjectItem* item : items)
        if (draws_stroke(item))
            stroked.append(item->object_id());
    // Each action looks the objects up again: the menu may outlive them.
    const auto with_items = [stroked, undo](auto make) {
        // Turns a command factory into a menu action. The factory is not called when no item is
        // left, so no empty step reaches the undo manager.
        return [stroked, make, undo] {
            const QList<CanvasObjectItem*> now = live_items(stroked);
            if (!now.isEmpty())
                push(undo, make(now));
        };
    };
    const QString width = qh::tr("Stroke Width");
    if (!stroked.isEmpty()) {
        // The number goes in after translation, so a translator can place {n} freely; 4 gives "4
        // px" in the untranslated text.
        for (int px : {1, 2, 4, 8})
            entries.append(entry(width, qh::tr("{n} px").replace(QStringLiteral("{n}"), QString::number(px)),
                                 with_items([px](const QList<CanvasObjectItem*>& now) {
                                     return new ChangeStrokeWidthCommand(now, px);
                                 })));
        const QString style = qh::tr("Line Style");
        const QList<std::pair<QString, Qt::PenStyle>> styles{
            {qh::tr("Solid"), Qt::SolidLine}, {qh::tr("Dashed"), Qt::DashLine}, {qh::tr("Dotted"), Qt::DotLine}};
        for (const auto& [label, pen_style] : styles)
            entries.append(entry(style, label, with_items([pen = pen_style](const QList<CanvasObjectItem*>& now) {
                                     return new ChangeLineStyleCommand(now, pen);
                                 })));
    }

    QStringList line_ids;
    for (CanvasObjectItem* item : items)
        if (item->item_line())
            line_ids.append(item->object_id());
    if (!line_ids.isEmpty()) {
        const QString ends = qh::tr("Arrow Ends");
        // The heads are in the order start, end: "Arrow at End" is None, then Triangle.
        const QList<std::tuple<QString, ArrowHead, ArrowHead>> pairs{
            {qh::tr("No Arrow Ends"), ArrowHead::None, ArrowHead::None},
            {qh::tr("Arrow at End"), ArrowHead::None, ArrowHead::Triangle},
            {qh::tr("Arrow at Start"), ArrowHead::Triangle, ArrowHead::None},
            {qh::tr("Arrows at Both Ends"), ArrowHead::Triangle, ArrowHead::Triangle},
            {qh::tr("Open Arrow at End"), ArrowHead::None, ArrowHead::Open}};
        // The init-captures give each action its own copies; the list that the bindings refer to
        // is gone by the time an entry is chosen.
        for (const auto& [label, start, end] : pairs)
            entries.append(entry(ends, label, [line_ids, undo, start = start, end = end] {
                const QList<CanvasObjectItem*> now = live_items(line_ids);
                if (!now.isEmpty())
                    push(undo, new ChangeArrowHeadsCommand(now, start, end));
            }));
    }

    QStringList swappable;
    for (CanvasObjectItem* item : items)
        if (is_swappable(item))
            swappable.append(item->object_id());
    if (!swappable.isEmpty()) {
        const QString shape = qh::tr("Shape Type");
        for (const QString& id : shape_subtypes::SHAPE_SUBTYPES())
            entries.append(entry(shape, qh::tr(qPrintable(shape_subtypes::shape_label(id))), [swappable, undo, id] {
                QList<CanvasObjectItem*> shapes;
                for (const QString& object_id : swappable)
                    if (CanvasObjectItem* item = stroke_commands::find_item(object_id))
                        shapes.append(item);
                // When this returns true the action ends here; only otherwise is the swap built
                // below from one command per item.
                if (request_shape_type(shapes, id, qh::tr("Shape type")))
                    return;
                // Swapping three shapes makes one undo step. Items that are gone or yield no
                // command are left out, and a group left empty is destroyed, not pushed.
                auto group = std::make_unique<GroupCommand>(qh::tr("Shape type"));
                for (const QString& object_id : swappable)
                    if (CanvasObjectItem* item = stroke_commands::find_item(object_id))
                        group->add(make_shape_type_command(*item, id));
                if (!group->empty())
                    push(undo, group.release());
            }));
    }
    return entries;
}

} // namespace

void install(WindowParts* parts)
{
    // The colour source is held by the tool controller class and not by this window, so it may be
    // asked after the parts are gone; it then returns default colours.
    WindowPartsRef guard(parts);
    CanvasToolController::set_drawing_colour_source([guard]() -> LineTool::Colours {
        if (!guard)
            return {};
        return {guard->shell->current_line_color(), guard->shell->current_fill_color()};
    });
    // A press on a linked object follows its link only in front of the
    // court; while authoring it selects the object.
    SelectionTool::set_slide_link_follower([parts](const QString& slide_id) {
        ProjectorManager* projector = parts->core.projector_manager;
        if (!projector || !projector->is_showing())
            return false;
        // False reports that the link was not followed, here because the navigator is absent, is
        // of another type or refused the slide.
        auto* navigator = qobject_cast<SlideLinkNavigator*>(parts->core.slide_link_navigator.data());
        return navigator && navigator->follow(slide_id);
    });
}

void install_erase(ActionManager& actions, WindowParts* parts)
{
    auto* processor = new TransparencyProcessor(parts->frame);
    QObject::connect(processor, &TransparencyProcessor::progress, processor, [parts](int percent) {
        if (StatusSnackbar* snackbar = parts->core.status_snackbar)
            snackbar->set_progress(percent);
    });
    // The picture bar's Native switch goes live for the newly edited version.
    QObject::connect(processor, &TransparencyProcessor::finished, processor, [parts] {
        // With no focus manager, or a bar of another type under this name, image is null and
        // nothing is refreshed.
        FocusModeManager* focus = parts->core.focus_mode_manager;
        if (auto* image = focus ? qobject_cast<ImageFocusModeBar*>(focus->bar(QStringLiteral("Image"))) : nullptr)
            image->refresh_switch_state();
    });
    // The erase action may outlive the processor; it then does nothing.
    QPointer<TransparencyProcessor> guard(processor);
    actions.erase = [guard, parts, undo = QPointer<UndoManager>(parts->services->undo)](const QString& subtype) {
        if (!guard)
            return;
        // Looked up at use: the canvas and its router may come later.
        const CoreServices& core = parts->core;
        // Runs before every apply, so the processor works with the present canvas and services.
        // The active PDF item is passed as a function, which reads it when called and gives null
        // without a container.
        guard->initialize({parts->pdf_canvas, core.mouse_router, core.status_snackbar, undo, core.matrix,
                           [parts]() -> CanvasObjectItem* {
                               PDFContainer* pdfs = parts->core.pdf_container;
                               return pdfs ? pdfs->active_item() : nullptr;
                           }});
        guard->apply(subtype);
    };
}

// The service comes as a reference but is kept in a QPointer, so the callbacks do nothing once it
// is deleted.
void install_clipboard(ShortcutManager& shortcuts, ActionManager& actions, ClipboardService& service)
{
    QPointer<ClipboardService> guarded(&service);
    shortcuts.copy = [guarded](GlobalStageCanvas* view) {
        if (guarded)
            guarded->copy_selection(view);
    };
    // The shortcut pastes in Native mode, while the action below takes its mode from the caller's
    // text.
    shortcuts.paste = [guarded](GlobalStageCanvas* view) {
        if (guarded)
            guarded->paste_items(view, ClipboardService::PasteMode::Native);
    };
    actions.paste = [guarded](GlobalStageCanvas* view, const QString& mode) {
        if (guarded)
            guarded->paste_items(view, ClipboardService::paste_mode_from_string(mode));
    };
    actions.special_copy = [guarded](GlobalStageCanvas* view, const QString& target) {
        // A target text that names no kind gives an empty optional, and the request is dropped.
        const std::optional<SpecialCopy> kind = special_copy_from_string(target);
        if (guarded && kind)
            guarded->special_copy(view, *kind);
    };
}

// The entries are built anew for each click, so they follow the selection of that moment. Once the
// undo manager is gone the guard is null and the commands run without undo.
void add_style_entries(CanvasContextMenu& menu, UndoManager* undo)
{
    menu.register_provider(
        [guard = QPointer<UndoManager>(undo)](const ClickContext& click) { return style_entries(guard, click); });
}

// Works as a toggle: an unmarked range is marked, one already in the tool's colour is cleared, and
// one in another colour is recoloured. With the tool on yellow, a yellow range loses its mark and
// a green one turns yellow. False means that nothing was done, as when the range lies outside a
// text box.
void install_range_highlighter(CanvasToolMenu& menu, UiRegistry* ui)
{
    menu.set_range_highlighter([ui = QPointer<UiRegistry>(ui)](const live_view_rules::LiveTextRange& range) {
        QGraphicsObject* owner = range.owner ? range.owner->toGraphicsObject() : nullptr;
        auto* box = qobject_cast<TextBoxItem*>(owner);
        if (!box)
            return false;
        UiRegistry* registry = ui;
        // An absent registry and an unusable tool colour both end in yellow, so the colour is
        // valid from here on.
        QColor colour = registry ? registry->tool_color(QStringLiteral("highlight.text")) : QColor();
        if (!colour.isValid())
            colour = QColor(Qt::yellow);
        if (box->is_range_highlighted(range.start, range.length)) {
            const QString now = box->range_highlight_color(range.start, range.length);
            // name() gives #rrggbb without alpha, so the transparency of the tool's colour plays
            // no part in the comparison.
            if (now == colour.name())
                return box->clear_range_highlight_undoable(range.start, range.length);
            return box->set_range_highlight_undoable(range.start, range.length, colour, qh::tr("Recolour highlight"));
        }
        return box->set_range_highlight_undoable(range.start, range.length, colour);
    });
}

} // namespace annotation_wiring
