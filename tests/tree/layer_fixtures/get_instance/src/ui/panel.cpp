#include "core/runtime/app_context.h"

// A comment may name get_instance() freely.
const char* const text = "nor can a string: get_instance() /*";
int no_call_here = 0; // my_get_instance(1) is another name
AppContext& reach() { return AppContext::get_instance(); }
