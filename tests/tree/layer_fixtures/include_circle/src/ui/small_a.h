// Three units in a circle: allowed.
#pragma once
#include "small_b.h"
