#include "core/case/case_source.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace case_source {

namespace {

// The names below the case folder that lead to `path`, ".." settled by
// their text; absent when the path lies elsewhere or is the folder itself.
std::optional<QStringList> names_below(const QString& case_dir, const QString& path)
{
    if (case_dir.isEmpty() || path.isEmpty())
        return std::nullopt;
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo folder(case_dir);
    for (const QString& base : {QDir::cleanPath(folder.absoluteFilePath()), folder.canonicalFilePath()}) {
        if (base.isEmpty())
            continue;
        const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
        if (!target.startsWith(prefix))
            continue;
        const QStringList names = target.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!names.isEmpty())
            return names;
    }
    return std::nullopt;
}

#ifdef Q_OS_UNIX
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

#ifdef O_PATH
constexpr int WALK_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int WALK_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

// Why `name` in `folder` could not be taken.
Verdict verdict_of(int folder, const char* name)
{
    struct stat st
    {
    };
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Verdict::Missing;
    if (S_ISLNK(st.st_mode))
        return Verdict::Link;
    return Verdict::Missing; // a file where a folder of the path should be
}

// The folder that holds the last name, reached through real folders only;
// `verdict` says why not when the result is negative.
int open_parent(const QString& case_dir, const QStringList& names, Verdict& verdict)
{
    const QString root = QFileInfo(case_dir).canonicalFilePath();
    Fd folder(root.isEmpty() ? -1 : ::open(QFile::encodeName(root).constData(), WALK_FLAGS & ~O_NOFOLLOW));
    if (folder.get() < 0) {
        verdict = Verdict::Missing;
        return -1;
    }
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const QByteArray name = QFile::encodeName(names.at(i));
        const int next = ::openat(folder.get(), name.constData(), WALK_FLAGS);
        if (next < 0) {
            verdict = verdict_of(folder.get(), name.constData());
            return -1;
        }
        folder.reset(next);
    }
    return folder.release();
}

// The folder that holds the last name of `path` below the case, opened
// without following a link, and that name; a path outside the case is
// looked up by its whole name. A folder that cannot be opened says why.
std::optional<Verdict> open_holder(const QString& case_dir, const QString& path, Fd& folder, QByteArray& name)
{
    const std::optional<QStringList> names = names_below(case_dir, path);
    if (!names) {
        name = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        return std::nullopt;
    }
    Verdict verdict = Verdict::Missing;
    folder.reset(open_parent(case_dir, *names, verdict));
    if (folder.get() < 0)
        return verdict;
    name = QFile::encodeName(names->last());
    return std::nullopt;
}
#endif

} // namespace

QString skip_reason(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Link:
        return QStringLiteral("link");
    case Verdict::NotRegular:
        return QStringLiteral("not a regular file");
    case Verdict::Regular:
    case Verdict::Missing:
    case Verdict::Unreadable:
        break;
    }
    return {};
}

Look look(const QString& case_dir, const QString& path)
{
#ifdef Q_OS_UNIX
    // A file the case links from elsewhere is the user's choice: its own
    // name must still be a regular file, not a link.
    Fd folder(AT_FDCWD);
    QByteArray name;
    if (const std::optional<Verdict> refused = open_holder(case_dir, path, folder, name))
        return {*refused, 0};
    struct stat st
    {
    };
    if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {Verdict::Missing, 0};
    if (S_ISLNK(st.st_mode))
        return {Verdict::Link, 0};
    if (!S_ISREG(st.st_mode))
        return {Verdict::NotRegular, 0};
    return {Verdict::Regular, qint64(st.st_size)};
#else
    const std::optional<QStringList> names = names_below(case_dir, path);
    QString at;
    if (names) {
        at = QDir::cleanPath(QFileInfo(case_dir).absoluteFilePath());
        for (const QString& name : *names) {
            at += QLatin1Char('/') + name;
            if (QFileInfo(at).isSymLink())
                return {Verdict::Link, 0};
        }
    } else {
        at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (QFileInfo(at).isSymLink())
            return {Verdict::Link, 0};
    }
    const QFileInfo info(at);
    if (!info.exists())
        return {Verdict::Missing, 0};
    if (!info.isFile())
        return {Verdict::NotRegular, 0};
    return {Verdict::Regular, info.size()};
#endif
}

Verdict open(const QString& case_dir, const QString& path, QFile& file, QString* error)
{
#ifdef Q_OS_UNIX
    Fd folder(AT_FDCWD);
    QByteArray name;
    if (const std::optional<Verdict> refused = open_holder(case_dir, path, folder, name))
        return *refused;
    // Not blocking: a fifo must not hold the run until someone writes to it.
    Fd fd(::openat(folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int why = errno;
        if (why == ELOOP)
            return Verdict::Link;
        if (why == ENOENT || why == ENOTDIR)
            return Verdict::Missing;
        if (error)
            *error = QString::fromStdString(std::generic_category().message(why));
        return Verdict::Unreadable;
    }
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Verdict::NotRegular;
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (error)
            *error = file.errorString();
        return Verdict::Unreadable;
    }
    fd.release();
    return Verdict::Regular;
#else
    const Look seen = look(case_dir, path);
    if (seen.verdict != Verdict::Regular)
        return seen.verdict;
    file.setFileName(names ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return Verdict::Unreadable;
    }
    return Verdict::Regular;
#endif
}

} // namespace case_source
