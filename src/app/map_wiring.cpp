/*
 * Registers the stored map types and sets up the map editor around one signal, map_editor_changed.
 * That signal carries the map being edited, or null when editing ends, and from it the pan
 * controller, the back arrow and the canvas stage each switch state. Leaving runs the other way:
 * the arrow and the stage both call the editor's request_exit. The ribbon's map page stands apart
 * and follows the mode manager's focused item.
 */
#include "app/map_wiring.h"

#include "app/shell_services.h"
#include "core/map_object/map_focus_controller.h"
#include "core/map_object/map_object_item.h"
#include "core/map_object/map_types.h"
#include "core/input/canvas_pan_controller.h"
#include "core/input/mouse_router.h"
#include "core/input/keybinding_registry.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_live_service.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/stages/canvas_back_buttons.h"
#include "ui/widgets/map/map_page.h"

#include <QPointer>
#include <QToolButton>

namespace map_wiring {

void wire(const Uses& uses)
{
    const MapTileServices& tiles = uses.tiles;
    // Type registration and the projector's tile cache come before the canvas check, so they are
    // set up even when there is no editor.
    if (uses.hydrator)
        register_map_types(*uses.hydrator, tiles);
    // The courtroom renders again as online tiles land.
    if (ProjectorManager* projector = uses.projector)
        if (ProjectorLiveService* live = projector->live_service())
            live->set_tile_cache(tiles.online);
    GlobalStageCanvas* view = uses.canvas;
    ModeManager* modes = uses.modes;
    if (!view || !modes)
        return;

    auto* editor = new MapFocusController(view->scene(), modes, view, view);
    editor->set_key_bindings(uses.keys);
    editor->set_show_is_live(
        [projector = QPointer<ProjectorManager>(uses.projector)] { return projector && projector->is_showing(); });
    // The editor was built on the view's scene of that moment, so it has to be told when the view
    // changes to another one.
    QObject::connect(view, &GlobalStageCanvas::scene_changed, editor,
                     [editor](QGraphicsScene* scene) { editor->set_scene(scene); });

    // A pan in the editor moves the map, not the canvas under it.
    QObject::connect(editor, &MapFocusController::map_editor_changed, view,
                     [mouse = QPointer<MouseRouter>(uses.mouse)](MapObjectItem* map) {
                         MouseRouter* router = mouse;
                         // The pan controller is fetched on each change, not captured, because the
                         // router may have none yet when this is wired.
                         CanvasPanController* pan = router ? router->pan_controller() : nullptr;
                         if (!pan)
                             return;
                         // A null map means the editor has closed. The empty function clears the
                         // hook; otherwise later pans would still be offered to the old map.
                         if (!map) {
                             pan->set_editor_pan({});
                             return;
                         }
                         // Returns the part of the movement left unused. For a delta of (12, -4) a
                         // live map pans by that much and (0, 0) comes back; if the map has been
                         // deleted, the full (12, -4) is returned.
                         pan->set_editor_pan([guard = QPointer<MapObjectItem>(map)](QPointF delta) {
                             if (!guard)
                                 return delta;
                             guard->pan_by_pixels(delta.x(), delta.y());
                             return QPointF();
                         });
                     });

    auto* back = new MapBackButton(view);
    QObject::connect(back, &QToolButton::clicked, editor, &MapFocusController::request_exit);
    QObject::connect(editor, &MapFocusController::map_editor_changed, back, [back](MapObjectItem* map) {
        back->setVisible(map != nullptr);
        // Placed again each time a map opens, since the view may have been resized while the arrow
        // was hidden.
        if (map)
            back->place_top_left();
    });

    if (UICanvasStage* stage = uses.canvas_stage) {
        QPointer<UICanvasStage> stage_guard(stage);
        QObject::connect(editor, &MapFocusController::map_editor_changed, stage, [stage_guard](MapObjectItem* map) {
            if (stage_guard)
                stage_guard->show_map_editor(map);
        });
        QObject::connect(stage, &UICanvasStage::map_exit_requested, editor, &MapFocusController::request_exit);
    }

    ToolPaletteMount* mount = uses.palettes;
    // Stays null if the mount or its contextual palette is absent, and the map page is then left
    // out while the editor still works.
    PaletteContentSwitcher* ribbon = mount && mount->contextual_palette ? mount->contextual_palette->content : nullptr;
    if (ribbon) {
        QPointer<ModeManager> modes_guard(modes);
        // Passes a factory instead of a finished page, so no MapPage is built here. The page gets
        // a function that returns its target objects, not a fixed list.
        ribbon->defer_page(
            ribbon_tabs::MAP,
            [modes_guard](QWidget* host) -> RibbonPage* {
                return new MapPage(
                    [modes_guard]() -> QList<CanvasObjectItem*> {
                        // Evaluated on each call, so the page sees the current focus. The list
                        // holds one item, or none when the modes are gone, nothing is focused or
                        // the focused item is not a canvas object.
                        auto* focused = modes_guard ? qobject_cast<CanvasObjectItem*>(modes_guard->focused_item())
                                                    : nullptr;
                        return focused ? QList<CanvasObjectItem*>{focused} : QList<CanvasObjectItem*>{};
                    },
                    host);
            },
            &MapPage::declared_height);
    }
}

} // namespace map_wiring
