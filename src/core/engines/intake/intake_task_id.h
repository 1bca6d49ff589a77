#pragma once

#include "core/engines/intake/intake_plan.h"

#include <QString>

namespace intake {

inline constexpr const char* TASK_KIND = "import";

// "import:" followed by the case folder the plan copies into ("import:"
// alone when it copies nothing). An id naming a path is never written into
// the case's metadata, and its shown name is the folder's own.
QString task_id_for(const IntakePlan& plan);

} // namespace intake
