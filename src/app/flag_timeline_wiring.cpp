/*
 * Connects flag timelines to the main window in three steps, run in order by wire(): the timeline
 * types are registered with the hydrator, the canvas gets a focus editor with a back arrow, and
 * the ribbon gets a flag page. The editor half follows the mode manager's focus item, the page
 * half follows the selection, and the two share no state. Inside the page half, the page builder
 * and the selection tracking meet through one shared pointer, which stays null until the ribbon
 * builds the page. A step whose parts are absent is skipped.
 */
#include "app/flag_timeline_wiring.h"

#include "app/shell_services.h"
#include "app/window_parts.h"
#include "app/ribbon_wiring.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_focus_controller.h"
#include "core/flag_timeline/flag_timeline_object_item.h"
#include "core/flag_timeline/flag_timeline_types.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/services/flag_groups/flag_group_service.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/stages/canvas_back_buttons.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/flag_timeline/flag_page.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QToolButton>

#include <memory>

namespace flag_timeline_wiring {

namespace {

// The canvas's flag timeline editor and its back arrow, shown while a member
// of the flag timeline family is the focus item.
void wire_editor(GlobalStageCanvas* view, ModeManager* modes)
{
    auto* editor = new FlagTimelineFocusController(view->scene(), modes, view, view);
    // The editor is the connection's context object, so the connection ends with it and the
    // captured raw pointer is not used after that.
    QObject::connect(view, &GlobalStageCanvas::scene_changed, editor,
                     [editor](QGraphicsScene* scene) { editor->set_scene(scene); });

    auto* back = new FlagTimelineBackButton(view);
    // Shown for any member of the family in focus: with no timeline open
    // it still leaves that focus.
    QPointer<ModeManager> modes_guard(modes);
    QObject::connect(back, &QToolButton::clicked, editor, [editor, modes_guard] {
        // The editor gets the first chance to leave; mode and focus item are reset here only when
        // it returns false, so an exit it handles is not repeated.
        if (!editor->request_exit() && modes_guard) {
            modes_guard->set_mode(ApplicationMode::Select);
            modes_guard->set_focus_item(nullptr);
        }
    });
    QObject::connect(modes, &ModeManager::focus_item_changed, back, [back](QObject* item) {
        const bool shown = is_flag_timeline_object(qobject_cast<QGraphicsObject*>(item));
        back->setVisible(shown);
        if (shown)
            back->place_top_left();
    });
}

// The ribbon's flag page, built when a flag is first selected, and the part
// tracking that keeps it on the part the user clicked: the last flag of the
// selection is followed, and each part it selects fills the page again.
void wire_flag_page(WindowParts* parts)
{
    ToolPaletteMount* mount = parts->tool_palette_mount;
    PaletteContentSwitcher* ribbon = mount && mount->contextual_palette ? mount->contextual_palette->content : nullptr;
    if (!ribbon)
        return;
    // Both the builder and the selection handler hold this same pointer: the builder fills it
    // later, and it reads null before that and again once the page is deleted.
    auto page = std::make_shared<QPointer<FlagPage>>();
    WindowPartsRef guard(parts);
    ribbon->defer_page(
        ribbon_tabs::FLAG,
        [guard, page, picked = parts->core.selection_manager](QWidget* host) -> RibbonPage* {
            auto* pair = new FocusModeColorPick;
            if (guard)
                ribbon_wiring::connect_swatches(guard, pair, true);
            // The page gets a callback, not a list, so it reads the selection as it stands at the
            // time of the call.
            auto* made = new FlagPage(
                [picked] {
                    SelectionManager* selection = picked;
                    return selection ? selection->get_selected_items() : QList<CanvasObjectItem*>{};
                },
                pair, host);
            *page = made;
            return made;
        },
        &FlagPage::declared_height);

    SelectionManager* selection = parts->core.selection_manager;
    if (!selection)
        return;
    auto tracked = std::make_shared<QPointer<FlagItem>>();
    auto link = std::make_shared<QMetaObject::Connection>();
    QObject::connect(selection, &SelectionManager::selection_changed, parts->frame,
                     [page, tracked, link](const QList<CanvasObjectItem*>& items) {
                         // With flag A, a shape and flag B selected in that order, B is followed.
                         FlagItem* last = nullptr;
                         for (CanvasObjectItem* item : items)
                             if (FlagItem* flag = as_flag_item(item))
                                 last = flag;
                         // A change that leaves the last flag the same, or still finds none, keeps
                         // the present link.
                         if (last == tracked->data())
                             return;
                         // The old link goes first, or the previous flag's parts would go on
                         // filling the page. On the first run the link is empty and nothing is
                         // disconnected.
                         QObject::disconnect(*link);
                         *tracked = last;
                         if (!last)
                             return;
                         *link = QObject::connect(last, &FlagItem::part_selected, last, [page](FlagItem* flag) {
                             // A part selected before the page is built is ignored here.
                             if (FlagPage* shown = page->data())
                                 shown->populate({flag});
                         });
                     });
}

} // namespace

void wire(WindowParts* parts)
{
    if (!parts)
        return;
    // Without the flag group service the timeline types stay unregistered, while the editor and
    // the ribbon page are still wired.
    if (FlagGroupService* groups = parts->services ? parts->services->flag_groups.data() : nullptr)
        register_flag_timeline_types(*parts->hydrator, *groups);
    GlobalStageCanvas* view = parts->pdf_canvas.data();
    ModeManager* modes = parts->core.mode_manager;
    if (view && modes)
        wire_editor(view, modes);
    wire_flag_page(parts);
}

} // namespace flag_timeline_wiring
