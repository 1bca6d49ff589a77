/*
 * Makes folders and files that only their owner can use, narrows the mode of existing ones, and
 * copies a database together with its journals. Nothing is kept between calls: each works on the
 * paths it is given. Results tell of creating and copying only; a permission or time that could
 * not be set goes unreported.
 */
#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace private_files {

namespace {

constexpr QFileDevice::Permissions OWNER_DIR = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OWNER_FILE = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool copy_with_times(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    // QFile::copy never overwrites, so an existing `to` makes this fail.
    if (!source.copy(to)) {
        if (error)
            *error = source.errorString() + QStringLiteral(": ") + from;
        return false;
    }
    const QFileInfo info(from);
    QFile copy(to);
    if (copy.open(QIODevice::ReadWrite)) {
        copy.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
        copy.setFileTime(info.lastRead(), QFileDevice::FileAccessTime);
    }
    return true;
}

} // namespace

bool ensure_dir(const QString& folder, bool always)
{
    // Every folder made on the way is owner-only too: a case folder's
    // parent (the cases folder) names every matter below it.
    QStringList missing;
    // Collected before mkpath, since afterwards new folders look like old ones. With only /a
    // present, /a/b/c yields /a/b and /a/b/c, and /a keeps its mode.
    for (QString at = QDir::cleanPath(QDir(folder).absolutePath()); !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        // The root is its own parent; without this stop a missing root would loop for ever.
        if (up == at)
            break;
        at = up;
    }
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return false;
    for (const QString& made : missing)
        QFile::setPermissions(made, OWNER_DIR);
    if (always)
        QFile::setPermissions(folder, OWNER_DIR);
    return true;
}

bool create_file(const QString& path)
{
#ifdef Q_OS_UNIX
    // O_EXCL makes the test and the creation one step, and 0600 applies from the start, so the
    // file is never open to others in between.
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
        // isFile() follows links, and so would setPermissions, changing a file elsewhere.
        if (QFileInfo(file).isFile() && !QFileInfo(file).isSymLink())
            QFile::setPermissions(file, OWNER_FILE);
    }
}

bool copy_database(const QString& from, const QString& to, QString* error)
{
    if (!copy_with_times(from, to, error))
        return false;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString companion = from + QLatin1String(suffix);
        // An absent companion is skipped; a failed one ends the copy, leaving what was already
        // copied at `to`.
        if (QFileInfo(companion).isFile() && !copy_with_times(companion, to + QLatin1String(suffix), error))
            return false;
    }
    return true;
}

} // namespace private_files
