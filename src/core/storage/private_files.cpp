#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace private_files {

namespace {

constexpr QFileDevice::Permissions OWNER_DIR = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OWNER_FILE = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool ensure_dir(const QString& folder, bool always)
{
    const bool existed = QFileInfo(folder).isDir();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return false;
    if (!existed || always)
        QFile::setPermissions(folder, OWNER_DIR);
    return true;
}

bool create_file(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
#else
    QFile file(path);
    if (QFileInfo::exists(path))
        return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(OWNER_FILE);
    return true;
#endif
}

void restrict_database(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + QLatin1String(suffix);
        if (QFileInfo(file).isFile() && !QFileInfo(file).isSymLink())
            QFile::setPermissions(file, OWNER_FILE);
    }
}

} // namespace private_files
