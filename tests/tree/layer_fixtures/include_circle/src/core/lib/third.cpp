#include "third.h"

#include "../../ui/fourth.h"
