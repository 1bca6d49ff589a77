#pragma once
#include "core/lib/third.h"
