#pragma once

#include <QString>

namespace intake {

// "{stem} ({n}){ext}" in the same folder as `path`, split at the last dot of
// the file name (a leading dot is part of the stem): report.tar.gz with 2 is
// "report.tar (2).gz"; a name without extension gets the counter at its end.
QString collision_name(const QString& path, int n);

} // namespace intake
