/*
 * Opens a source for reading only if it is a regular file, and words the reason when it is not. On
 * Unix, open_regular_file asks special_file_reason first and then checks the opened descriptor
 * again. Elsewhere QFileInfo makes the decision.
 */
#include "core/services/intake/regular_file.h"

#include <QFileInfo>

#include <cerrno>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace intake {

namespace {

const char* NOT_REGULAR = "Not a regular file";

QString system_text(int error) { return QString::fromStdString(std::generic_category().message(error)); }

} // namespace

// An empty answer means no objection, not that the path can be read: directories, missing files
// and failed lookups give one too.
QString special_file_reason(const QString& path)
{
    if (path.isEmpty())
        return {};
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat target
    {
    };
    if (::stat(name.constData(), &target) != 0)
        return {};
    if (S_ISREG(target.st_mode) || S_ISDIR(target.st_mode))
        return {};
    QString what = S_ISFIFO(target.st_mode)                    ? QStringLiteral("named pipe")
        : S_ISSOCK(target.st_mode)                             ? QStringLiteral("socket")
        : (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)) ? QStringLiteral("device")
                                                               : QStringLiteral("special file");
    struct stat self
    {
    };
    // stat followed the link, so lstat is needed to see it. A link to a pipe gives "Not a regular
    // file (link to a named pipe)".
    if (::lstat(name.constData(), &self) == 0 && S_ISLNK(self.st_mode))
        what = QStringLiteral("link to a ") + what;
    return QStringLiteral("%1 (%2)").arg(QLatin1String(NOT_REGULAR), what);
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isFile() || info.isDir())
        return {};
    return QLatin1String(NOT_REGULAR);
#endif
}

// On failure `error`, if given, receives the reason; on success it is left untouched. Directories
// are refused here, although special_file_reason lets them pass.
bool open_regular_file(QFile& file, const QString& path, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // Refused before the open too: opening some devices already acts on them.
    const QString special = special_file_reason(path);
    if (!special.isEmpty())
        return fail(special);
    // Without O_NONBLOCK, opening a pipe that has no writer would hang. O_CLOEXEC keeps child
    // programs from inheriting the descriptor.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(system_text(errno));
    // The name may have been swapped for a pipe since the test above.
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0) {
        // Saved first because close may overwrite errno.
        const int saved = errno;
        ::close(fd);
        return fail(system_text(saved));
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return fail(QLatin1String(NOT_REGULAR));
    }
    // The flag was needed just for the open; reads should block as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(path);
    // AutoCloseHandle makes the QFile close the descriptor; if this open fails, it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
#else
    const QFileInfo info(path);
    // A missing file passes on to open, which supplies the error text.
    if (info.exists() && !info.isFile())
        return fail(QLatin1String(NOT_REGULAR));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    return true;
#endif
}

} // namespace intake
