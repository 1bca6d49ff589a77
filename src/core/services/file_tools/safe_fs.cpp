#include "core/services/file_tools/safe_fs.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#elif defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace safe_fs {

#ifdef Q_OS_UNIX
QString rename_no_replace_at(int folder, const QByteArray& from, const QByteArray& to)
{
#ifdef Q_OS_LINUX
    if (::syscall(SYS_renameat2, folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    // A file system without the flag: a hard link never replaces, then the
    // old name goes.
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (::unlinkat(folder, from.constData(), 0) != 0) {
        const int err = errno;
        ::unlinkat(folder, to.constData(), 0);
        return QString::fromLocal8Bit(std::strerror(err));
    }
    return {};
}
#endif

QString rename_no_replace(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    return rename_no_replace_at(AT_FDCWD, QFile::encodeName(from), QFile::encodeName(to));
#else
    // Windows: MoveFileEx without MOVEFILE_REPLACE_EXISTING refuses a taken name.
    QFile file(from);
    if (file.rename(to))
        return {};
    return file.errorString();
#endif
}

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString random_hex(int bytes)
{
    QString out;
    for (int i = 0; i < bytes; ++i)
        out += QString::number(QRandomGenerator::system()->bounded(256) | 0x100, 16).mid(1);
    return out;
}

} // namespace safe_fs
