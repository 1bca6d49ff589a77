/*
 * Lets the editor's focus item drive the flag timeline dock and palette, and turns flag types
 * dropped on the canvas into flags. register_panel_classes has to run before the dock system
 * builds its panels, and wire after the dock facade exists. The three parts of wire are
 * independent, and each does nothing when an object it needs is missing.
 */
#include "app/flag_dock_wiring.h"

#include "core/flag_timeline/flag_timeline_item.h"
#include "core/flag_timeline/flag_type_drag.h"
#include "app/window_parts.h"
#include "core/modes/mode_manager.h"
#include "core/registries/dock_facade.h"
#include "core/registries/panel_spec.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/panels/flag_timeline/flag_timeline_dock_panel.h"
#include "ui/panels/flag_timeline/flag_timeline_panel.h"
#include "ui/panels/flag_timeline/timeline_event_viewer.h"

#include <QPointer>

namespace flag_dock_wiring {

namespace {

// Showing, hiding and the visibility test all use this one id, so they act on the same dock.
const QString DOCK_ID = QStringLiteral("Flag Timeline");

void follow_editor_with_dock(ModeManager* modes)
{
    // Without a facade at this moment nothing is connected, and a facade created later is not
    // picked up.
    if (!modes || !dock_facade())
        return;
    const auto follow = [](QObject* item) {
        // Fetched again for each signal, since the facade seen during wiring may be gone by then.
        DockFacade* docks = dock_facade();
        if (!docks)
            return;
        // A null item fails the cast too, so losing focus altogether hides the dock just as
        // another kind of item does.
        if (qobject_cast<FlagTimelineItem*>(item))
            docks->show_dock(DOCK_ID);
        else if (docks->is_dock_visible(DOCK_ID))
            docks->hide_dock(DOCK_ID);
    };
    QObject::connect(modes, &ModeManager::focus_item_changed, modes, follow);
    // A timeline focused before the connection sent no signal to it. Other items are left alone
    // here, so wiring by itself never hides the dock.
    if (qobject_cast<FlagTimelineItem*>(modes->focused_item()))
        follow(modes->focused_item());
}

// The palette waits until first asked for; a timeline opening in its editor
// asks, and the palette built inside that signal is handed the timeline.
void build_palette_with_editor(ToolPaletteMount* mount, ModeManager* modes)
{
    if (!mount || !modes)
        return;
    QPointer<ToolPaletteMount> held(mount);
    QObject::connect(modes, &ModeManager::focus_item_changed, mount, [held](QObject* item) {
        // Once the palette exists, later focus changes pass through without building a second one.
        if (!held || held->flag_timeline_dock || !qobject_cast<FlagTimelineItem*>(item))
            return;
        // Qt does not call a receiver connected during an emission for that same emission, so the
        // new panel gets the item by a direct call.
        if (ToolPaletteDock* dock = held->mount_flag_timeline())
            if (auto* panel = dock->findChild<FlagTimelinePanel*>())
                panel->on_focus_changed(item);
    });
}

void place_dropped_types(GlobalStageCanvas* view, ModeManager* modes)
{
    if (!view)
        return;
    QPointer<GlobalStageCanvas> held(view);
    QPointer<ModeManager> held_modes(modes);
    // Returns true only after a flag is placed; data without a flag type, or a position without a
    // target timeline, gives false. A missing mode manager merely means no focused item is passed
    // on.
    view->set_flag_type_drop([held, held_modes](const QMimeData* mime, const QPointF& scene_pos) {
        const std::optional<QString> type = flag_type_drag::read_flag_type_mime(mime);
        if (!type || !held)
            return false;
        FlagTimelineItem* target = flag_type_drag::drop_target(held->scene(), scene_pos,
                                                               held_modes ? held_modes->focused_item() : nullptr);
        if (!target)
            return false;
        flag_type_drag::place_flag_from_drop(target, *type, scene_pos);
        return true;
    });
}

} // namespace

void register_panel_classes()
{
    // Hidden by default, the panel is built when the editor first shows it.
    register_panel_class(QStringLiteral("FlagTimelineDockPanel"), [](const WidgetDeps& deps) -> QWidget* {
        return new FlagTimelineDockPanel(panel_parent(deps));
    });
    register_form_class(QStringLiteral("Ui_Form_TimeLineEventViewer"), setup_timeline_event_viewer);
}

// The dock is connected before the palette, and Qt calls slots in connection order, so on a
// timeline's focus the dock is shown first.
void wire(ModeManager* modes, ToolPaletteMount* mount, GlobalStageCanvas* canvas)
{
    follow_editor_with_dock(modes);
    build_palette_with_editor(mount, modes);
    place_dropped_types(canvas, modes);
}

ToolPaletteMount::FlagTimelineFactory palette_factory(ModeManager* modes, SelectionManager* selection)
{
    QPointer<ModeManager> held_modes(modes);
    QPointer<SelectionManager> held_selection(selection);
    // Runs whenever a palette is asked for, with null for a manager destroyed by then. A build
    // without a controller yields a null dock.
    return [held_modes, held_selection](QMainWindow* region) -> ToolPaletteDock* {
        FlagTimelinePanelController* controller = build_flag_timeline_palette(region, held_modes, held_selection);
        return controller ? controller->dock_widget.data() : nullptr;
    };
}

} // namespace flag_dock_wiring
