/*
 * Creates owner-only folders and replaces files so that a reader finds either the old content or
 * the new. Data goes to a temporary file first, and the target is touched only once everything has
 * been written. Failures come back as false, not as exceptions.
 */
#include "core/diagnostics/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace owner_only {

bool make_dir(const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Asks the file system instead of trusting mkpath, so a plain file standing at this path gives
    // false.
    return QFileInfo(path).isDir();
}

bool write_atomically(const QString& path, const QByteArray& data, bool private_file)
{
    // Placed beside the target to stay on the same file system, which the rename needs.
    const QString temporary = path + QStringLiteral(".tmp");
    {
        // The inner block closes the file before the replacement; Windows would refuse to move it
        // while it is open.
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // Set before the data is written, so private content does not sit in a file with default
        // permissions.
        if (private_file)
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // write may only fill a buffer, so a full disk can first show up in flush; both are
        // checked.
        if (file.write(data) != data.size() || !file.flush()) {
            file.close();
            QFile::remove(temporary);
            return false;
        }
    }
    // One step that replaces; QFile::rename refuses an existing target.
#ifdef Q_OS_WIN
    const bool replaced = MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(temporary).utf16()),
                                      reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    const bool replaced = std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) ==
        0;
#endif
    if (!replaced) {
        QFile::remove(temporary);
        return false;
    }
    if (private_file)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace owner_only
