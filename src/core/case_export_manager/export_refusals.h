#pragma once

#include <QString>

// The sentence shown for each refusal code of a case export (the case
// reader's, the planner's and the manager's). Codes stay English; the
// sentence is translated here, where it is shown.
namespace export_refusals {

QString message(const QString& reason);

} // namespace export_refusals
