#pragma once
#include "core/lib/first.h"
// #include "ui/small_a.h" is a comment, not an include.
