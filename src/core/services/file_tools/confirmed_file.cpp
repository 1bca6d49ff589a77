#include "core/services/file_tools/confirmed_file.h"

#include "core/services/file_tools/safe_fs.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace confirmed_file {

namespace {

#ifdef Q_OS_UNIX
QString system_error(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

Identity identity_of(const struct stat& st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

Look look_at(const struct stat& st)
{
    Look l;
    l.identity = identity_of(st);
    l.links = quint64(st.st_nlink);
    if (S_ISLNK(st.st_mode))
        l.verdict = Verdict::SymLink;
    else if (!S_ISREG(st.st_mode))
        l.verdict = Verdict::NotAFile;
    else
        l.verdict = st.st_nlink > 1 ? Verdict::SharedData : Verdict::Destroyable;
    return l;
}

const QString CHANGED = QStringLiteral("refused: changed since it was confirmed; left as it is");
const QString CHANGED_MEANWHILE = QStringLiteral(
    "stopped: changed during the shred; the file now at its name was left as it is");
#endif

} // namespace

Look look(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return look_at(st);
#else
    const QFileInfo info(path);
    Look l;
    if (info.isSymLink())
        l.verdict = Verdict::SymLink;
    else if (info.isFile())
        l.verdict = Verdict::Destroyable;
    else if (info.exists())
        l.verdict = Verdict::NotAFile;
    return l;
#endif
}

QList<Confirmed> confirm(const QStringList& paths)
{
    QList<Confirmed> out;
    out.reserve(paths.size());
    for (const QString& path : paths) {
        const Look l = look(path);
        const bool regular = l.verdict == Verdict::Destroyable || l.verdict == Verdict::SharedData;
        Identity folder;
#ifdef Q_OS_UNIX
        struct stat st
        {
        };
        if (regular && ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &st) == 0)
            folder = identity_of(st);
#endif
        out.append({path, regular ? l.identity : Identity{}, folder});
    }
    return out;
}

QString refusal(const Look& look)
{
    switch (look.verdict) {
    case Verdict::Destroyable:
        return {};
    case Verdict::SymLink:
        return QStringLiteral("skipped: symlink");
    case Verdict::Missing:
    case Verdict::NotAFile:
        return QStringLiteral("not a file");
    case Verdict::SharedData:
        return QStringLiteral("refused: %1 hard links — another name keeps the same data; left as it is")
            .arg(qulonglong(look.links));
    }
    return QStringLiteral("not a file");
}

#ifdef Q_OS_UNIX

Opened::Opened(int folder, int file, QByteArray name, Identity identity, qint64 size)
    : m_folder(folder), m_file(file), m_name(std::move(name)), m_identity(identity), m_size(size)
{
}

Opened::Opened(Opened&& other) noexcept
    : m_folder(std::exchange(other.m_folder, -1)),
      m_file(std::exchange(other.m_file, -1)),
      m_name(std::move(other.m_name)),
      m_identity(other.m_identity),
      m_size(other.m_size)
{
}

Opened::~Opened()
{
    if (m_file >= 0)
        ::close(m_file);
    if (m_folder >= 0)
        ::close(m_folder);
}

std::optional<Opened> Opened::open(const Confirmed& file, QString* why)
{
    auto refuse = [why](const QString& text) {
        if (why)
            *why = text;
        return std::nullopt;
    };
    const QFileInfo info(file.path);
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return refuse(QStringLiteral("not a file"));
    const QByteArray name = QFile::encodeName(info.fileName());
    // From here on the folder's descriptor holds it, so each step acts on
    // this name in this folder whatever the path leads to meanwhile.
    Opened guard(folder, -1, name, file.identity, 0);
    struct stat st
    {
    };
    // Bound to its folder too: the same name in another folder (one swapped
    // in for the confirmed folder, or reached through a link) is not it.
    if (file.folder != Identity{} && (::fstat(folder, &st) != 0 || identity_of(st) != file.folder))
        return refuse(CHANGED);
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return refuse(QStringLiteral("not a file"));
    Look now = look_at(st);
    if (now.verdict != Verdict::Destroyable && now.verdict != Verdict::SharedData)
        return refuse(refusal(now));
    if (now.identity != file.identity)
        return refuse(CHANGED);
    if (now.verdict == Verdict::SharedData)
        return refuse(refusal(now));
    // O_NOFOLLOW: a link planted since the look is refused, not followed.
    int fd = ::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // A read-only file is made writable through its own descriptor,
        // never through a name that may have changed.
        const int ro = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        struct stat rs
        {
        };
        if (ro >= 0 && ::fstat(ro, &rs) == 0 && identity_of(rs) == file.identity && S_ISREG(rs.st_mode))
            ::fchmod(ro, rs.st_mode | S_IWUSR);
        if (ro >= 0)
            ::close(ro);
        fd = ::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0)
        return refuse(errno == ELOOP ? QStringLiteral("skipped: symlink") : system_error(errno));
    guard.m_file = fd;
    if (::fstat(fd, &st) != 0)
        return refuse(system_error(errno));
    now = look_at(st);
    if (now.verdict == Verdict::NotAFile)
        return refuse(refusal(now));
    if (now.identity != file.identity)
        return refuse(CHANGED);
    if (now.verdict == Verdict::SharedData)
        return refuse(refusal(now));
    guard.m_size = qint64(st.st_size);
    return std::optional<Opened>(std::move(guard));
}

bool Opened::names_it(const QByteArray& name) const
{
    struct stat st
    {
    };
    return ::fstatat(m_folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && identity_of(st) == m_identity;
}

bool Opened::destroy(QString* why)
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!names_it(m_name))
        return fail(CHANGED_MEANWHILE);
    // A random name in the same folder hides the old one; never replaces.
    QByteArray current = m_name;
    const QByteArray hidden = QFile::encodeName(safe_fs::random_hex(8));
    if (safe_fs::rename_no_replace_at(m_folder, m_name, hidden).isEmpty())
        current = hidden;
    // The name may have been given to another file just before the move:
    // that file goes back where it was, untouched.
    if (!names_it(current)) {
        if (current != m_name)
            safe_fs::rename_no_replace_at(m_folder, current, m_name);
        return fail(CHANGED_MEANWHILE);
    }
    if (::ftruncate(m_file, 0) != 0)
        return fail(system_error(errno));
    if (!names_it(current))
        return fail(CHANGED_MEANWHILE);
    if (::unlinkat(m_folder, current.constData(), 0) != 0)
        return fail(system_error(errno));
    return true;
}

#endif

} // namespace confirmed_file
