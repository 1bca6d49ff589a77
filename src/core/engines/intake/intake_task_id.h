#pragma once

#include "core/engines/intake/intake_plan.h"

#include <QString>

namespace intake {

inline constexpr const char* TASK_KIND = "import";

// "import:" followed by the name of the case folder the plan copies into
// ("import:" alone when it copies nothing). The folder's name, not its path:
// task ids are kept in the case's metadata, and full paths name clients.
QString task_id_for(const IntakePlan& plan);

} // namespace intake
