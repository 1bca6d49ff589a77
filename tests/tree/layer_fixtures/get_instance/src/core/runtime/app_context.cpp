#include "app_context.h"

AppContext& AppContext::get_instance()
{
    static AppContext context;
    return context;
}
