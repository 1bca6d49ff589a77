#include "core/image_tools/color_wheel_manager.h"
