#include "app/annotation_wiring.h"

#include "app/app_main_window.h"
#include "core/image_tools/tools/canvas_tool_controller.h"

#include <QPointer>

namespace annotation_wiring {

void install(AppMainWindow* window)
{
    QPointer<AppMainWindow> guard(window);
    CanvasToolController::set_drawing_colour_source([guard]() -> LineTool::Colours {
        if (!guard)
            return {};
        return {guard->current_line_color(), guard->current_fill_color()};
    });
}

} // namespace annotation_wiring
