// The one instance the rule allows.
#pragma once

struct AppContext
{
    static AppContext& get_instance();
};
