#include "app_main_window.h"
