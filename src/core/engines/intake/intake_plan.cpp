/*
 * Answers two questions from a plan's file list: how many files are copied, and which case folder
 * they go to.
 */
#include "core/engines/intake/intake_plan.h"

namespace intake {

namespace {

QString parent_of(const QString& path)
{
    QString trimmed = path;
    // Trailing separators go first, or the parent of "/case/Exhibits/" would be "/case/Exhibits"
    // instead of "/case".
    while (trimmed.size() > 1 && (trimmed.endsWith(QLatin1Char('/')) || trimmed.endsWith(QLatin1Char('\\'))))
        trimmed.chop(1);
    const int slash = qMax(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
    if (slash < 0)
        return QString();
    // A slash at index 0 is the root and is kept: the parent of "/a" is "/", not empty.
    return slash == 0 ? trimmed.left(1) : trimmed.left(slash);
}

} // namespace

int IntakePlan::copy_count() const
{
    int n = 0;
    for (const PlannedFile& file : files)
        n += file.copied ? 1 : 0;
    return n;
}

QString IntakePlan::target_case_dir() const
{
    for (const PlannedFile& file : files) {
        if (file.copied)
            return parent_of(parent_of(file.dest));
    }
    return QString();
}

} // namespace intake
