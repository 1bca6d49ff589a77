#include "core/services/file_tools/shred_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/file_tools/safe_fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/random.h>
#endif

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.file_tools.shred"));

QString system_error(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

#ifdef Q_OS_UNIX
bool write_all(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Fills `size` bytes from the kernel's secure generator: one getrandom(2)
// call per chunk where the system has it.
bool fill_secure(char* data, qint64 size)
{
#ifdef Q_OS_LINUX
    while (size > 0) {
        const ssize_t n = ::getrandom(data, size_t(size), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
#else
    std::vector<quint32> words(size_t((size + 3) / 4));
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    std::memcpy(data, words.data(), size_t(size));
#endif
    return true;
}

bool overwrite_pass(int fd, qint64 size, bool zeros)
{
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return false;
    std::vector<char> chunk(size_t(ShredService::CHUNK), '\0');
    for (qint64 done = 0; done < size;) {
        const qint64 n = std::min(ShredService::CHUNK, size - done);
        if (!zeros && !fill_secure(chunk.data(), n))
            return false;
        if (!write_all(fd, chunk.data(), n))
            return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

bool all_zero(int fd, qint64 offset, qint64 count)
{
    QByteArray buffer(qsizetype(count), '\1');
    qint64 got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, buffer.data() + got, size_t(count - got), offset + got);
        if (n <= 0)
            return false;
        got += n;
    }
    return buffer.count('\0') == buffer.size();
}
#endif

} // namespace

ShredService::ShredService(QObject* parent) : QObject(parent) { qRegisterMetaType<QList<ShredResult>>(); }

ShredService::~ShredService()
{
    // A running batch finishes its file; the thread is waited for so it
    // never outlives the signals' sender.
    cancel();
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

bool ShredService::is_running() const { return m_thread && m_thread->isRunning(); }

QList<ShredResult> ShredService::shred_files(const QStringList& paths, int passes, bool zero_final, bool run_blocking,
                                             bool verify)
{
    return shred_confirmed(confirmed_file::confirm(paths), passes, zero_final, run_blocking, verify);
}

QList<ShredResult> ShredService::shred_confirmed(const QList<confirmed_file::Confirmed>& files, int passes,
                                                 bool zero_final, bool run_blocking, bool verify)
{
    if (run_blocking) {
        m_cancel.store(false);
        return run_batch(files, passes, zero_final, verify);
    }
    if (is_running()) {
        logger.warning(QStringLiteral("shred batch refused: one is running"));
        return {};
    }
    m_cancel.store(false);
    QThread* thread = QThread::create(
        [this, files, passes, zero_final, verify] { run_batch(files, passes, zero_final, verify); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    thread->start();
    return {};
}

QList<ShredResult> ShredService::run_batch(const QList<confirmed_file::Confirmed>& files, int passes, bool zero_final,
                                           bool verify)
{
    QList<ShredResult> results;
    for (const confirmed_file::Confirmed& file : files) {
        const QString& path = file.path;
        if (m_cancel.load()) {
            results.append({path, false, QStringLiteral("cancelled"), 0, false});
            continue;
        }
        emit file_started(path);
        ShredResult r;
        try {
            r = shred_one(file, passes, zero_final, verify);
        } catch (const std::exception& e) {
            // An unexpected failure ends this file with an error row, never the batch.
            r = {path, false, QString::fromUtf8(e.what()), 0, false};
        }
        emit file_finished(path, r.ok, r.error);
        results.append(r);
    }
    emit all_finished(results);
    return results;
}

ShredResult ShredService::shred_one(const confirmed_file::Confirmed& file, int passes, bool zero_final, bool verify)
{
    ShredResult r;
    const QString& path = file.path;
    r.path = path;
#ifdef Q_OS_UNIX
    std::optional<confirmed_file::Opened> opened = confirmed_file::Opened::open(file, &r.error);
    if (!opened)
        return r;
    const int fd = opened->descriptor();
    const qint64 size = opened->size();
    const int random_passes = std::max(0, passes);
    const int steps = std::max(1, random_passes + (zero_final ? 1 : 0));
    int done = 0;
    for (int p = 0; p < random_passes; ++p) {
        if (!overwrite_pass(fd, size, false)) {
            r.error = system_error(errno);
            return r;
        }
        emit file_progress(path, ++done * 100 / steps);
    }
    if (zero_final) {
        if (!overwrite_pass(fd, size, true)) {
            r.error = system_error(errno);
            return r;
        }
        emit file_progress(path, 100);
    }
    if (verify && zero_final) {
        const qint64 head = std::min(size, CHUNK);
        r.verified = all_zero(fd, 0, head) && (size <= CHUNK || all_zero(fd, size - CHUNK, CHUNK));
    }
    if (!opened->destroy(&r.error))
        return r;
    r.ok = true;
    r.error.clear();
    r.passes = random_passes;
    return r;
#else
    const QFileInfo info(path);
    if (const QString refused = confirmed_file::refusal(confirmed_file::look(path)); !refused.isEmpty()) {
        r.error = refused;
        return r;
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        r.error = file.errorString();
        return r;
    }
    const qint64 size = file.size();
    const int random_passes = std::max(0, passes);
    const int steps = std::max(1, random_passes + (zero_final ? 1 : 0));
    int done = 0;
    auto pass = [&](bool zeros) {
        file.seek(0);
        std::vector<quint32> chunk(size_t(CHUNK / 4));
        for (qint64 d = 0; d < size;) {
            const qint64 n = std::min(CHUNK, size - d);
            if (zeros)
                std::fill(chunk.begin(), chunk.end(), 0u);
            else
                QRandomGenerator::system()->fillRange(chunk.data(), qsizetype((n + 3) / 4));
            if (file.write(reinterpret_cast<const char*>(chunk.data()), n) != n)
                return false;
            d += n;
        }
        return file.flush();
    };
    for (int p = 0; p < random_passes; ++p) {
        if (!pass(false)) {
            r.error = file.errorString();
            return r;
        }
        emit file_progress(path, ++done * 100 / steps);
    }
    if (zero_final) {
        if (!pass(true)) {
            r.error = file.errorString();
            return r;
        }
        emit file_progress(path, 100);
    }
    file.close();
    QString current = path;
    const QString renamed = QDir(info.absolutePath()).filePath(safe_fs::random_hex(8));
    if (safe_fs::rename_no_replace(path, renamed).isEmpty())
        current = renamed;
    QFile last(current);
    if (!last.resize(0) || !last.remove()) {
        r.error = last.errorString();
        return r;
    }
    r.ok = true;
    r.passes = random_passes;
    return r;
#endif
}

QString secure_temp_path(const QString& suffix, const QString& prefix, const QString& directory)
{
    const QString folder = directory.isEmpty() ? QDir::tempPath() : directory;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = QDir(folder).filePath(prefix + safe_fs::random_hex(12) + suffix);
#ifdef Q_OS_UNIX
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600); // the umask may not narrow it further than asked
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            break;
#else
        QFile file(path);
        if (file.open(QIODevice::NewOnly | QIODevice::ReadWrite, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return path;
#endif
    }
    logger.warning(QStringLiteral("private temporary file not created in ") + redact_path(folder));
    return {};
}
