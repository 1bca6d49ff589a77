#pragma once

// The colour picker widgets' entry: the line and fill pair and the hue wheel.
#include "ui/widgets/color_picker/color_pallet_wheel.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
