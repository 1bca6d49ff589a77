/*
 * Tells from permission bits whether a path lies in a private folder, climbing from its parent
 * towards the home folder, and narrows a file's own permissions to match.
 */
#include "core/storage/owner_only.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace owner_only {

bool is_owner_only_folder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // A single group or other bit is enough to fail: 0700 passes, 0750 does not.
    return (info.permissions() & others) == QFileDevice::Permissions{};
}

bool inside_owner_only_folder(const QString& path)
{
    // Up to the home folder, never it nor above: a private home would make
    // every file anywhere in it private.
    const QString home = QDir::cleanPath(QDir::homePath());
    // Starts at the folder holding `path`, so `path` itself is not tested and need not exist yet.
    for (QDir dir(QFileInfo(path).absolutePath());;) {
        const QString here = QDir::cleanPath(dir.absolutePath());
        if (here == home || dir.isRoot())
            return false;
        if (is_owner_only_folder(here))
            return true;
        if (!dir.cdUp())
            return false;
    }
}

bool match_folder(QFileDevice& file, const QString& dest)
{
    if (!inside_owner_only_folder(dest))
        return false;
    // Replaces the whole permission set, so execute bits go as well.
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace owner_only
