// Four units in a circle: first -> second -> third (through its .cpp) -> fourth -> first.
#pragma once
#include "second.h"
