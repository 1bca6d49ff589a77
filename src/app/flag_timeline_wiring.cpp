#include "app/flag_timeline_wiring.h"

#include "app/app_main_window.h"
#include "core/canvas/flag_timeline/flag_timeline_focus_controller.h"
#include "core/canvas/flag_timeline/flag_timeline_object_item.h"
#include "core/canvas/flag_timeline/flag_timeline_types.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/stages/canvas_back_buttons.h"

#include <QGraphicsObject>
#include <QToolButton>

namespace flag_timeline_wiring {

namespace {

// The canvas's flag timeline editor and its back arrow, shown while a member
// of the flag timeline family is the focus item.
void wire_editor(GlobalStageCanvas* view, ModeManager* modes)
{
    auto* editor = new FlagTimelineFocusController(view->scene(), modes, view, view);
    QObject::connect(view, &GlobalStageCanvas::scene_changed, editor,
                     [editor](QGraphicsScene* scene) { editor->set_scene(scene); });

    auto* back = new FlagTimelineBackButton(view);
    QObject::connect(back, &QToolButton::clicked, editor, &FlagTimelineFocusController::request_exit);
    QObject::connect(modes, &ModeManager::focus_item_changed, back, [back](QObject* item) {
        const bool shown = is_flag_timeline_object(qobject_cast<QGraphicsObject*>(item));
        back->setVisible(shown);
        if (shown)
            back->place_top_left();
    });
}

} // namespace

void wire(AppMainWindow* window)
{
    if (!window)
        return;
    register_flag_timeline_types();
    GlobalStageCanvas* view = window->pdf_canvas.data();
    ModeManager* modes = context().mode_manager;
    if (view && modes)
        wire_editor(view, modes);
}

} // namespace flag_timeline_wiring
