/*
 * Leaves the current mode before resetting the router's tools; each step is skipped on its own
 * when the application context has no object for it.
 */
#include "core/image_tools/tools/reset_all_drawing_tools.h"

#include "core/input/mouse_router.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"

void reset_all_drawing_tools()
{
    ModeManager* modes = context().mode_manager;
    if (modes && modes->current_mode() != ApplicationMode::Select)
        modes->set_mode(ApplicationMode::Select);
    MouseRouter* router = context().mouse_router.data();
    if (!router)
        return;
    router->reset_tools();
}
