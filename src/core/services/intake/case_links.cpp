/*
 * Sorts file paths by their relation to the open case and copies outside files into it. The status
 * is worked out from the disk at each call and not stored, and the copying is left to the intake
 * plan and run, whose rows are then sorted into moved, skipped and failed.
 */
#include "core/services/intake/case_links.h"

#include "core/case/case_layout.h"
#include "core/services/intake/intake.h"

#include <QFileInfo>

namespace case_links {

QString case_link_status_key(CaseLinkStatus status)
{
    switch (status) {
    case CaseLinkStatus::MERGED:
        return QStringLiteral("merged");
    case CaseLinkStatus::LINKED:
        return QStringLiteral("linked");
    case CaseLinkStatus::MISSING:
        return QStringLiteral("missing");
    }
    // Reached only by a value outside the enum. With no default label, compilers can warn when a
    // new status is not handled above.
    return QString();
}

CaseLinkStatus status_for(const QString& path, const QString& case_folder)
{
    // Tested before the location, so a deleted file counts as missing even when its path lies
    // inside the case. A folder is missing too, since only files pass.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return CaseLinkStatus::MISSING;
    if (!case_folder.isEmpty() && case_layout::is_inside_case(path, case_folder))
        return CaseLinkStatus::MERGED;
    return CaseLinkStatus::LINKED;
}

bool is_linked(const QString& path, const QString& case_folder)
{
    return status_for(path, case_folder) == CaseLinkStatus::LINKED;
}

PromotionResult promote_to_case(const QStringList& paths, const QString& case_folder)
{
    PromotionResult result;
    if (case_folder.isEmpty())
        return result;
    QStringList to_copy;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        if (case_layout::is_inside_case(path, case_folder))
            result.skipped << path;
        else
            to_copy << path;
    }
    if (to_copy.isEmpty())
        return result;
    const intake::IntakeResult run = intake::run_intake(
        intake::plan_intake(to_copy, case_folder, intake::IntakeMode::AUTO_SORT));
    for (const intake::PlannedFile& file : run.written) {
        // The run also lists files it did not copy because identical bytes were already there;
        // those count as skipped, not moved.
        if (file.copied)
            result.moved.insert(file.source, file.dest);
        else
            result.skipped << file.source;
    }
    // Pipes, devices and sockets are never read: not copied, and not a failure.
    for (const auto& special : run.skipped())
        result.skipped << special.first;
    result.failed = run.failed;
    return result;
}

} // namespace case_links
