#include "core/storage/part_file.h"

#include "core/storage/storage_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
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

#ifdef Q_OS_LINUX
// The whole of `in` shared block for block where the file system can clone
// (copy on write: later changes to either file stay its own), so no byte is
// copied. Only for a fresh part and a source not yet read.
bool clone_whole(int in_fd, int out_fd)
{
    if (in_fd < 0 || out_fd < 0 || ::lseek(in_fd, 0, SEEK_CUR) != 0 || ::lseek(out_fd, 0, SEEK_CUR) != 0)
        return false;
    if (::ioctl(out_fd, FICLONE, in_fd) != 0)
        return false;
    ::lseek(in_fd, 0, SEEK_END);
    ::lseek(out_fd, 0, SEEK_END);
    return true;
}

// Room for the rest of `in` from `from` on, taken before the first byte: the
// file system lays the copy out at once instead of block by block as the
// write-back reaches it (ext4's write-back is much faster so), and a copy
// that cannot fit fails before it starts. Where a file system cannot reserve,
// the copy goes on without.
void reserve(int in_fd, int out_fd, qint64 from)
{
    struct stat source
    {
    };
    const off_t read_from = ::lseek(in_fd, 0, SEEK_CUR);
    if (::fstat(in_fd, &source) != 0 || read_from < 0 || qint64(source.st_size) <= qint64(read_from))
        return;
    if (::fallocate(out_fd, 0, from, qint64(source.st_size) - qint64(read_from)) == 0)
        return;
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
        fail(system_text(errno));
}

// A source that gave fewer bytes than its size said (it shrank meanwhile, or
// a kernel file) leaves none of the reserved room behind its last byte.
void trim_to(int out_fd, qint64 end)
{
    struct stat part
    {
    };
    if (out_fd < 0 || ::fstat(out_fd, &part) != 0 || qint64(part.st_size) <= end)
        return;
    if (::ftruncate(out_fd, end) != 0)
        fail(system_text(errno));
}
#endif

#ifdef Q_OS_UNIX
// fdatasync of each of `fds`, up to `threads` at once; the errno of each, 0
// when synced. Each thread takes every threads-th file, so the syncs proceed
// roughly in the order the files were written.
std::vector<int> sync_together(const std::vector<int>& fds, int threads)
{
    std::vector<int> errors(fds.size(), 0);
    const size_t step = std::clamp<size_t>(size_t(std::max(threads, 1)), 1, std::max<size_t>(fds.size(), 1));
    const auto sync_every = [&fds, &errors, step](size_t first) {
        for (size_t i = first; i < fds.size(); i += step)
            errors[i] = fds[i] < 0 ? EBADF : (::fdatasync(fds[i]) == 0 ? 0 : errno);
    };
    std::vector<std::unique_ptr<QThread>> helpers;
    for (size_t first = 1; first < step; ++first) {
        helpers.emplace_back(QThread::create(sync_every, first));
        helpers.back()->start();
    }
    sync_every(0);
    for (const auto& helper : helpers)
        helper->wait();
    return errors;
}
#endif

QString random_hex8()
{
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// A fresh part name beside `dest`: ".<name>.<8 hex>.part".
QString part_name_beside(const QFileInfo& dest)
{
    return dest.dir().filePath(QLatin1Char('.') + dest.fileName() + QLatin1Char('.') + random_hex8() +
                               QLatin1String(SUFFIX));
}

} // namespace

QString create(const QString& dest, QFile& out)
{
    const QFileInfo info(dest);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString part = part_name_beside(info);
        out.setFileName(part);
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
#ifdef Q_OS_UNIX
            // Released by the kernel when the writer closes or dies. A sweep
            // beside us may have found the part between its creation and this
            // lock: wait out its instant and, if it took the name, start over.
            struct stat held = {};
            if (::flock(out.handle(), LOCK_EX) != 0 || ::fstat(out.handle(), &held) != 0 || held.st_nlink == 0) {
                out.close();
                continue;
            }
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
    const int in_fd = in.handle();
    const int out_fd = out.handle();
    if (clone_whole(in_fd, out_fd))
        return;
    const qint64 start = position_of(out_fd);
    if (in_fd >= 0 && out_fd >= 0) {
        ::posix_fadvise(in_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        reserve(in_fd, out_fd, start);
    }
    // In-kernel copy; falls back to plain reads where the file system refuses it.
    bool kernel_copy = in_fd >= 0 && out_fd >= 0;
    qint64 copied = 0;
    while (kernel_copy) {
        const ssize_t n = ::copy_file_range(in_fd, nullptr, out_fd, nullptr, COPY_CHUNK, 0);
        if (n > 0) {
            start_write_back(out_fd, start + copied, n);
            copied += n;
            continue;
        }
        if (n == 0) {
            trim_to(out_fd, start + copied);
            return;
        }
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
            break;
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
#ifdef Q_OS_LINUX
    trim_to(out.handle(), at);
#endif
}

void reserve_rest(QFile& in, QFile& out)
{
#ifdef Q_OS_LINUX
    if (in.handle() >= 0 && out.handle() >= 0)
        reserve(in.handle(), out.handle(), position_of(out.handle()));
#else
    Q_UNUSED(in);
    Q_UNUSED(out);
#endif
}

void trim_at_position(QFile& out)
{
#ifdef Q_OS_LINUX
    trim_to(out.handle(), position_of(out.handle()));
#else
    Q_UNUSED(out);
#endif
}

void start_write_back(QFile& out, qint64 from, qint64 length) { start_write_back(out.handle(), from, length); }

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

void sync_path(const QString& part)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(part).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        fail(system_text(errno));
    const bool synced = ::fdatasync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        fail(system_text(error));
#else
    Q_UNUSED(part);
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
    if (QFileInfo(part).isDir() && !QFileInfo(part).isSymLink()) {
        // A folder cannot be hard-linked; without an atomic refusal the name
        // is looked at first.
        if (name_exists(dest))
            return false;
        if (::rename(from.constData(), to.constData()) == 0)
            return true;
        fail(system_text(errno));
    }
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

void rename_replacing(const QString& part, const QString& dest)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(part.toStdU16String()), std::filesystem::path(dest.toStdU16String()),
                            error);
    if (error)
        fail(QString::fromStdString(error.message()));
}

void sync_folder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail(system_text(errno));
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        fail(system_text(error));
#else
    Q_UNUSED(folder);
#endif
}

DurableSet::~DurableSet()
{
    for (const Held& held : m_open) {
#ifdef Q_OS_UNIX
        ::close(held.fd);
#endif
        QFile::remove(held.part);
    }
}

void DurableSet::hold(QFile& out, const QString& part, Land land)
{
#ifdef Q_OS_UNIX
    // The writer's own handle is closed by its caller; a duplicate outlives it
    // and keeps the part's lock, so no sweep takes it meanwhile.
    const int fd = out.handle() >= 0 ? ::fcntl(out.handle(), F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0) {
        const int own = out.handle();
        settle(own < 0 ? EBADF : (::fdatasync(own) == 0 ? 0 : errno), part, land);
        return;
    }
    m_open.push_back({fd, part, std::move(land)});
    if (m_open.size() > size_t(WINDOW))
        settle_oldest(m_open.size() / 2);
#else
    settle(0, part, land);
#endif
}

void DurableSet::hold_new_folder(const QString& folder)
{
    const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    if (!parent.isEmpty())
        m_folders.insert(parent);
}

// Data first, then the name: never a real name over bytes the disk may lack.
void DurableSet::settle(int sync_error, const QString& part, const Land& land)
{
    Outcome outcome{part, {}, {}};
    if (sync_error != 0)
        outcome.failure = system_text(sync_error);
    if (outcome.failure.isEmpty()) {
        try {
            outcome.landing = land(part);
        } catch (const StorageError& e) {
            outcome.failure = e.message();
        } catch (const std::exception& e) {
            outcome.failure = QString::fromLocal8Bit(e.what());
        }
    }
    if (!outcome.failure.isEmpty())
        QFile::remove(part);
    else if (!outcome.landing.already_there)
        m_folders.insert(QFileInfo(outcome.landing.path).absolutePath());
    m_outcomes.append(outcome);
}

void DurableSet::settle_oldest(size_t count)
{
    count = std::min(std::max<size_t>(count, 1), m_open.size());
    std::vector<Held> batch;
    batch.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        batch.push_back(std::move(m_open.front()));
        m_open.pop_front();
    }
#ifdef Q_OS_UNIX
    std::vector<int> fds;
    fds.reserve(batch.size());
    for (const Held& held : batch)
        fds.push_back(held.fd);
    const std::vector<int> errors = sync_together(fds, SYNC_THREADS);
    for (size_t i = 0; i < batch.size(); ++i) {
        settle(errors[i], batch[i].part, batch[i].land);
        ::close(batch[i].fd);
    }
#else
    for (const Held& held : batch)
        settle(0, held.part, held.land);
#endif
}

QList<DurableSet::Outcome> DurableSet::finish()
{
    if (!m_open.empty())
        settle_oldest(m_open.size());
    // A name is on the disk once its folder is: one sync per folder, after
    // every name moved into it.
    QHash<QString, QString> lost_folders;
    for (const QString& folder : std::as_const(m_folders)) {
        try {
            sync_folder(folder);
        } catch (const StorageError& e) {
            lost_folders.insert(folder, e.message());
        }
    }
    m_folders.clear();
    if (!lost_folders.isEmpty()) {
        for (Outcome& outcome : m_outcomes) {
            if (!outcome.failure.isEmpty() || outcome.landing.already_there)
                continue;
            const auto lost = lost_folders.constFind(QFileInfo(outcome.landing.path).absolutePath());
            if (lost == lost_folders.constEnd())
                continue;
            // This run's own copy, whose name the disk may not keep.
            QFile::remove(outcome.landing.path);
            outcome.failure = lost.value();
        }
    }
    return std::exchange(m_outcomes, {});
}

PartWriter::PartWriter(const QString& dest) : m_dest(dest), m_part(create(dest, m_out)) {}

PartWriter::~PartWriter() { discard(); }

bool PartWriter::commit(Naming naming)
{
    if (m_done)
        fail(QStringLiteral("the file was already given its name"));
    try {
        if (m_out.isOpen())
            sync(m_out);
        else
            sync_path(m_part);
#ifndef Q_OS_UNIX
        m_out.close();
#endif
        // On Unix the handle, and with it the part's lock, is kept until the
        // name is given: a sweep beside us must not take the part meanwhile.
        if (naming == Naming::Replace) {
            rename_replacing(m_part, m_dest);
        } else if (!rename_no_replace(m_part, m_dest)) {
            discard();
            return false;
        }
        m_done = true;
        m_out.close();
    } catch (const StorageError&) {
        discard();
        throw;
    }
    // The bytes are under the name already; a folder that will not sync
    // leaves the name to the disk's next sync of it.
    try {
        sync_folder(QFileInfo(m_dest).absolutePath());
    } catch (const StorageError&) {
    }
    return true;
}

void PartWriter::hold_in(DurableSet& set, DurableSet::Land land)
{
    if (m_done)
        fail(QStringLiteral("the file was already given its name"));
    set.hold(m_out, m_part, std::move(land));
    m_done = true;
    m_out.close();
}

void PartWriter::discard()
{
    if (m_done)
        return;
    m_done = true;
    m_out.close();
    QFile::remove(m_part);
}

bool write_whole(const QString& dest, const QByteArray& bytes, PartWriter::Naming naming)
{
    PartWriter writer(dest);
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = writer.file().write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            fail(writer.file().errorString());
        written += n;
    }
    return writer.commit(naming);
}

PartFolder::PartFolder(const QString& dest) : m_dest(QDir::cleanPath(QFileInfo(dest).absoluteFilePath()))
{
    const QFileInfo info(m_dest);
    for (int attempt = 0; attempt < 64 && m_path.isEmpty(); ++attempt) {
        const QString candidate = part_name_beside(info);
        if (QDir().mkdir(candidate)) {
#ifdef Q_OS_UNIX
            // Released by the kernel when the writer dies: the sweep's sign
            // that nobody fills the folder any more. A sweep may have found
            // the folder before this lock: wait out its instant and, if it
            // took the folder, start over.
            const int lock = ::open(QFile::encodeName(candidate).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            struct stat held = {};
            if (lock < 0 || ::flock(lock, LOCK_EX) != 0 || ::fstat(lock, &held) != 0 || held.st_nlink == 0) {
                if (lock >= 0)
                    ::close(lock);
                continue;
            }
            m_lock = lock;
#endif
            m_path = candidate;
            break;
        }
        if (!name_exists(candidate))
            fail(QStringLiteral("could not create a folder beside ") + info.fileName());
    }
    if (m_path.isEmpty())
        fail(QStringLiteral("File exists"));
}

PartFolder::~PartFolder()
{
    if (!m_done)
        QDir(m_path).removeRecursively();
#ifdef Q_OS_UNIX
    if (m_lock >= 0)
        ::close(m_lock);
#endif
}

bool PartFolder::commit()
{
    if (m_done)
        fail(QStringLiteral("the folder was already given its name"));
    sync_folder(m_path);
    if (!rename_no_replace(m_path, m_dest))
        return false;
    m_done = true;
    try {
        sync_folder(QFileInfo(m_dest).absolutePath());
    } catch (const StorageError&) {
    }
    return true;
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

int remove_stale_below(const QString& folder)
{
    int removed = remove_stale(folder);
    QDirIterator below(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (below.hasNext())
        removed += remove_stale(below.next());
    return removed;
}

int remove_stale_folders(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".*") + QLatin1String(SUFFIX)},
                                            QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!is_part_name(name))
            continue;
        const QString path = dir.filePath(name);
#ifdef Q_OS_UNIX
        // A Save As still filling its folder holds the lock; skip it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free && QDir(path).removeRecursively())
            ++removed;
        ::close(fd);
#else
        if (QDir(path).removeRecursively())
            ++removed;
#endif
    }
    return removed;
}

} // namespace part_file
