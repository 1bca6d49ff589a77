#pragma once
#include "small_c.h"
