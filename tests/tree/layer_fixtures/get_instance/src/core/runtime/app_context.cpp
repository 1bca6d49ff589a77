#include "app_context.h"

AppContext& AppContext::get_instance()
{
    static AppContext context;
    return context;
}

// Another class's instance is no better for sitting beside it.
Cache& Cache::get_instance() { return *new Cache; }
