#include "app/flag_timeline_wiring.h"

#include "core/canvas/flag_timeline/flag_timeline_types.h"

namespace flag_timeline_wiring {

void wire(AppMainWindow* window)
{
    if (!window)
        return;
    register_flag_timeline_types();
}

} // namespace flag_timeline_wiring
