/*
 * Extracts file names from paths and compares them to tell whether a copy was renamed.
 */
#include "core/engines/intake/planned_file.h"

namespace intake {

QString file_name_of(const QString& path)
{
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // Without a separator slash is -1, so the whole path returns.
    return path.mid(slash + 1);
}

bool PlannedFile::renamed() const { return copied && file_name_of(dest) != file_name_of(source); }

} // namespace intake
