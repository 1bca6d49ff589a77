#include "core/runtime/app_context.h"

AppContext& AppContext::get_instance()
{
    // Never destroyed: its pointers must stay readable until the process ends.
    static auto* instance = new AppContext;
    return *instance;
}
