#pragma once

// The colour engine's entry: the colour functions, the palettes and swatches.
#include "core/engines/color/color_math.h"
#include "core/engines/color/palette.h"
#include "core/engines/color/swatches.h"
