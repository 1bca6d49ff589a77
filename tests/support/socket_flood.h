#pragma once
// Hostile clients of a local port, written with plain sockets so that every
// byte on the wire is the test's: idle connections by the thousand held by a
// forked child (they count against its open-file limit, not this process's),
// a body streamed without end, a request trickled a byte at a time.
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace socket_flood {

// This process's open-file limit lowered while it lives, to what a desktop
// session usually gives a program.
class OpenFileLimit
{
public:
    explicit OpenFileLimit(rlim_t files = 1024)
    {
        if (::getrlimit(RLIMIT_NOFILE, &m_old) != 0)
            return;
        struct rlimit lower = m_old;
        lower.rlim_cur = std::min(files, m_old.rlim_cur);
        m_set = ::setrlimit(RLIMIT_NOFILE, &lower) == 0;
    }
    ~OpenFileLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_NOFILE, &m_old);
    }
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;

private:
    struct rlimit m_old
    {
    };
    bool m_set = false;
};

// Descriptors this process may still open.
inline long free_descriptors()
{
    struct rlimit limit
    {
    };
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const long open = long(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
    return long(limit.rlim_cur) - open;
}

// This process's resident memory in KiB.
inline long resident_kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Connections to 127.0.0.1:`port` that the kernel completed but the
// listening program has not accepted yet.
inline int waiting_for_accept(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // sl local remote state tx:rx; a listening socket's rx is its queue.
        if (f.size() > 4 && f.at(1) == local && f.at(3) == "0A")
            return int(f.at(4).split(':').value(1).toLong(nullptr, 16));
    }
    return -1;
}

inline int connect_to(quint16 port, bool blocking = true)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// `count` connections to the port that never send a byte, held by a child
// process until this object ends.
class IdleClients
{
public:
    IdleClients(quint16 port, int count)
    {
        std::vector<int> fds(size_t(count), -1);
        std::vector<pollfd> polls(static_cast<size_t>(count));
        int report[2];
        if (::pipe(report) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            // Only system calls from here: the parent has threads. A parent
            // that dies takes the child with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(report[0]);
            struct rlimit limit
            {
            };
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            // Sixteen every ten milliseconds, no faster than a program that
            // keeps up takes them: past a full accept queue the kernel
            // completes handshakes the program never sees. Then waited on
            // until two seconds pass without another handshake.
            for (int i = 0; i < count; ++i) {
                fds[size_t(i)] = connect_to(port, false);
                polls[size_t(i)] = pollfd{fds[size_t(i)], POLLOUT, 0};
                if (i % 16 == 15) {
                    const timespec pause{0, 10'000'000};
                    ::nanosleep(&pause, nullptr);
                }
            }
            int connected = 0;
            for (int quiet = 0; quiet < 20 && connected < count; ++quiet) {
                ::poll(polls.data(), nfds_t(count), 100);
                // A completed handshake is taken out of the poll (-1).
                for (int i = 0; i < count; ++i)
                    if (polls[size_t(i)].fd >= 0 && polls[size_t(i)].revents != 0) {
                        polls[size_t(i)].fd = -1;
                        ++connected;
                        quiet = 0;
                    }
            }
            [[maybe_unused]] const auto written = ::write(report[1], &connected, sizeof connected);
            for (;;)
                ::pause();
        }
        ::close(report[1]);
        if (m_child > 0) {
            pollfd wait{report[0], POLLIN, 0};
            if (::poll(&wait, 1, 60000) == 1 &&
                ::read(report[0], &m_connected, sizeof m_connected) != sizeof m_connected)
                m_connected = -1;
        }
        ::close(report[0]);
    }
    ~IdleClients()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    IdleClients(const IdleClients&) = delete;
    IdleClients& operator=(const IdleClients&) = delete;

    // How many handshakes completed; -1 when the child never reported.
    int connected() const { return m_connected; }

private:
    pid_t m_child = -1;
    int m_connected = -1;
};

struct Streamed
{
    qint64 accepted = 0; // body bytes the kernel took from the client
    bool cut_off = false; // the server closed or reset the connection
    QByteArray reply;
};

// `head` then up to `body_bytes` of filler as fast as the server takes it,
// reading whatever it answers meanwhile; stops when the server closes, the
// whole body went, or nothing moved for ten seconds.
inline Streamed stream_body(quint16 port, const QByteArray& head, qint64 body_bytes)
{
    Streamed out;
    const int fd = connect_to(port);
    if (fd < 0)
        return out;
    if (::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL) != head.size()) {
        ::close(fd);
        return out;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const QByteArray chunk(64 * 1024, 'x');
    char buffer[4096];
    while (!out.cut_off) {
        pollfd p{fd, short(POLLIN | (out.accepted < body_bytes ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, 10000) <= 0)
            break;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got > 0)
                out.reply.append(buffer, qsizetype(got));
            else if (got == 0 || errno != EAGAIN)
                out.cut_off = true;
            continue;
        }
        if (p.revents & POLLOUT) {
            const qint64 left = std::min<qint64>(chunk.size(), body_bytes - out.accepted);
            const ssize_t sent = ::send(fd, chunk.constData(), size_t(left), MSG_NOSIGNAL);
            if (sent > 0)
                out.accepted += sent;
            else if (errno != EAGAIN)
                out.cut_off = true;
        }
    }
    ::close(fd);
    return out;
}

struct Trickled
{
    int sent = 0; // bytes dribbled before the server closed
    bool cut_off = false;
    QByteArray reply;
};

// `at_once`, then `dribble` a byte every `gap_ms` (its last byte never
// sent), until the server closes the connection or `give_up_ms` pass;
// blocks meanwhile.
inline Trickled trickle(quint16 port, const QByteArray& at_once, const QByteArray& dribble, int gap_ms, int give_up_ms)
{
    Trickled out;
    const int fd = connect_to(port);
    if (fd < 0)
        return out;
    if (!at_once.isEmpty() && ::send(fd, at_once.constData(), size_t(at_once.size()), MSG_NOSIGNAL) != at_once.size()) {
        ::close(fd);
        return out;
    }
    char buffer[4096];
    for (int waited = 0; waited < give_up_ms && !out.cut_off; waited += gap_ms) {
        if (out.sent + 1 < dribble.size() &&
            ::send(fd, dribble.constData() + out.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
            ++out.sent;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, gap_ms) != 1)
            continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0)
            out.reply.append(buffer, qsizetype(got));
        else
            out.cut_off = true;
    }
    ::close(fd);
    return out;
}

} // namespace socket_flood
