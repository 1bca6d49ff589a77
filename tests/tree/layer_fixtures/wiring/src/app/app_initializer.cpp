#include "app/app_main_window.h"
