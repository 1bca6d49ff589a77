/*
 * Builds a task id; plans copying into the same case folder share it.
 */
#include "core/engines/intake/intake_task_id.h"

namespace intake {

QString task_id_for(const IntakePlan& plan)
{
    return QLatin1String(TASK_KIND) + QLatin1Char(':') + plan.target_case_dir();
}

} // namespace intake
