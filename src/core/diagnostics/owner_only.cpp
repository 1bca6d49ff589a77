#include "core/diagnostics/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace owner_only {

bool make_dir(const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFileInfo(path).isDir();
}

bool write_atomically(const QString& path, const QByteArray& data, bool private_file)
{
    const QString temporary = path + QStringLiteral(".tmp");
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        if (private_file)
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(data) != data.size() || !file.flush()) {
            file.close();
            QFile::remove(temporary);
            return false;
        }
    }
    // rename(2) replaces in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    if (private_file)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace owner_only
