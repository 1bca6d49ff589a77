#include "core/storage/part_file.h"

#include "core/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace part_file {

namespace {

constexpr qint64 COPY_CHUNK = 8 << 20;

[[noreturn]] void fail(const QString& text) { throw StorageError(QStringLiteral("io"), text); }

QString system_text(int error) { return QString::fromStdString(std::generic_category().message(error)); }

bool name_exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Starts the disk on `length` bytes at `from` without waiting for it.
void start_write_back(int fd, qint64 from, qint64 length)
{
#ifdef Q_OS_LINUX
    if (fd >= 0 && length > 0)
        ::sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd);
    Q_UNUSED(from);
    Q_UNUSED(length);
#endif
}

qint64 position_of(int fd)
{
#ifdef Q_OS_UNIX
    const off_t at = fd >= 0 ? ::lseek(fd, 0, SEEK_CUR) : -1;
    return at < 0 ? 0 : qint64(at);
#else
    Q_UNUSED(fd);
    return 0;
#endif
}

QString random_hex8()
{
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace

QString create(const QString& dest, QFile& out)
{
    const QFileInfo info(dest);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString part = info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') + random_hex8() +
                                                 QLatin1String(SUFFIX));
        out.setFileName(part);
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
#ifdef Q_OS_UNIX
            // Released by the kernel when the writer closes or dies.
            ::flock(out.handle(), LOCK_EX | LOCK_NB);
#endif
            return part;
        }
        if (!name_exists(part))
            fail(out.errorString());
    }
    fail(QStringLiteral("File exists"));
}

void copy_bytes(QFile& in, QFile& out)
{
#ifdef Q_OS_LINUX
    // In-kernel copy; falls back to plain reads where the file system refuses it.
    const int in_fd = in.handle();
    const int out_fd = out.handle();
    const qint64 start = position_of(out_fd);
    bool kernel_copy = in_fd >= 0 && out_fd >= 0;
    qint64 copied = 0;
    while (kernel_copy) {
        const ssize_t n = ::copy_file_range(in_fd, nullptr, out_fd, nullptr, COPY_CHUNK, 0);
        if (n > 0) {
            start_write_back(out_fd, start + copied, n);
            copied += n;
            continue;
        }
        if (n == 0)
            return;
        if (errno == EINTR)
            continue;
        if (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            break;
        fail(system_text(errno));
    }
#endif
    qint64 at = position_of(out.handle());
    QByteArray buffer(COPY_CHUNK, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            fail(in.errorString());
        if (n == 0)
            return;
        qint64 written = 0;
        while (written < n) {
            const qint64 w = out.write(buffer.constData() + written, n - written);
            if (w <= 0)
                fail(out.errorString());
            written += w;
        }
        start_write_back(out.handle(), at, n);
        at += n;
    }
}

void sync(QFile& out)
{
#ifdef Q_OS_UNIX
    if (out.handle() >= 0 && ::fdatasync(out.handle()) != 0)
        fail(system_text(errno));
#else
    if (!out.flush())
        fail(out.errorString());
#endif
}

bool rename_no_replace(const QString& part, const QString& dest)
{
#ifdef Q_OS_UNIX
    const QByteArray from = QFile::encodeName(part);
    const QByteArray to = QFile::encodeName(dest);
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        fail(system_text(errno));
#endif
    // A hard link refuses an existing name just as well.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    fail(system_text(errno));
#else
    if (name_exists(dest))
        return false;
    QFile file(part);
    if (file.rename(dest))
        return true;
    if (name_exists(dest))
        return false;
    fail(file.errorString());
#endif
}

DurableSet::~DurableSet()
{
#ifdef Q_OS_UNIX
    for (const Held& held : m_open)
        ::close(held.fd);
#endif
}

void DurableSet::hold(QFile& out, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    m_folders.insert(folder);
    m_landed.append({folder, path});
#ifdef Q_OS_UNIX
    // The writer's own handle is closed by its caller; a duplicate outlives it.
    const int fd = out.handle() >= 0 ? ::fcntl(out.handle(), F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0) {
        m_failed.append({path, system_text(errno)});
        return;
    }
    m_open.push_back({fd, path});
    if (m_open.size() > size_t(WINDOW))
        sync_oldest();
#else
    if (!out.flush())
        m_failed.append({path, out.errorString()});
#endif
}

void DurableSet::hold_new_folder(const QString& folder)
{
    const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    if (!parent.isEmpty())
        m_folders.insert(parent);
}

void DurableSet::sync_oldest()
{
#ifdef Q_OS_UNIX
    const Held held = m_open.front();
    m_open.pop_front();
    if (::fdatasync(held.fd) != 0)
        m_failed.append({held.path, system_text(errno)});
    ::close(held.fd);
#endif
}

QList<QPair<QString, QString>> DurableSet::finish()
{
    while (!m_open.empty())
        sync_oldest();
#ifdef Q_OS_UNIX
    // A name is on the disk once its folder is: one sync per folder, after all
    // of its files.
    QSet<QString> lost_folders;
    QHash<QString, QString> reasons;
    for (const QString& folder : std::as_const(m_folders)) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (!synced) {
            const int error = errno;
            lost_folders.insert(folder);
            reasons.insert(folder, system_text(error));
        }
        if (fd >= 0)
            ::close(fd);
    }
    for (const auto& [folder, path] : std::as_const(m_landed)) {
        if (lost_folders.contains(folder))
            m_failed.append({path, reasons.value(folder)});
    }
#endif
    m_folders.clear();
    m_landed.clear();
    return std::exchange(m_failed, {});
}

bool is_part_name(const QString& file_name)
{
    static const QRegularExpression shape(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));
    return shape.match(file_name).hasMatch();
}

int remove_stale(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".*") + QLatin1String(SUFFIX)},
                                            QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!is_part_name(name))
            continue;
        const QString path = dir.filePath(name);
#ifdef Q_OS_UNIX
        // A writer that is still copying holds the lock; skip its part.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free && ::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
        ::close(fd);
#else
        if (QFile::remove(path))
            ++removed;
#endif
    }
    return removed;
}

} // namespace part_file
