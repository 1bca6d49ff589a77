#pragma once
#include "ui/small_a.h"
