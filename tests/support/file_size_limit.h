#pragma once
// A disk too small for a copy, without mounting one: while a FileSizeLimit
// lives, no file this process writes may grow past its bytes. A reservation or
// a write beyond them is refused with EFBIG, at once and on any file system,
// as a full disk refuses with ENOSPC. The kernel sends SIGXFSZ with each
// refusal, which would end the process: it is ignored meanwhile. Both are put
// back on destruction. The limit holds for every thread, a database's too.
#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_signal_set = ::sigaction(SIGXFSZ, &ignore, &m_old_action) == 0;
        if (!m_signal_set || ::getrlimit(RLIMIT_FSIZE, &m_old_limit) != 0)
            return;
        struct rlimit lower = m_old_limit;
        lower.rlim_cur = rlim_t(bytes);
        m_limit_set = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_limit_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old_limit);
        if (m_signal_set)
            ::sigaction(SIGXFSZ, &m_old_action, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool is_set() const { return m_limit_set; }

    // Whether files in `folder` can take room before their bytes (fallocate);
    // where they cannot, a copy finds the limit only as it writes.
    static bool can_reserve_in(const QString& folder)
    {
        const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.reserve-probe"));
        const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool reserved = ::fallocate(fd, 0, 0, 4096) == 0;
        ::close(fd);
        ::unlink(probe.constData());
        return reserved;
    }

private:
    struct sigaction m_old_action
    {
    };
    struct rlimit m_old_limit
    {
    };
    bool m_signal_set = false;
    bool m_limit_set = false;
};
