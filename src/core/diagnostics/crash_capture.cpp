/*
 * Records how the process dies by two routes: a terminate handler for uncaught exceptions and, on
 * Unix, handlers for fatal signals. Installation opens the logs and registers the alternate stack
 * beforehand, because a signal handler can do very little. An uncaught exception is written
 * through the logger and to the error log; the abort that normally follows raises SIGABRT, so the
 * signal route then adds its stack dump.
 */
#include "core/diagnostics/crash_capture.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/owner_only.h"

#include <QDateTime>
#include <QtGlobal>
#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstring>
#include <typeinfo>

#if defined(Q_OS_UNIX)
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define QH_POSIX_CRASH_CAPTURE 1
#endif

namespace crash_capture {

namespace {

Logger& log()
{
    static Logger& l = get_module_logger(QStringLiteral("crash_handler"));
    return l;
}

std::atomic<bool> unhandled_seen{false};
// Empty until install has made the folder; append_error_block does nothing before that.
QString error_log_path;
std::terminate_handler previous_terminate = nullptr;

void append_error_block(const QString& trace)
{
    if (error_log_path.isEmpty())
        return;
    QFile file(error_log_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are padded to six digits and left out when zero: 5 ms gives ".005000".
    const QString stamp = now.time().msec() ? now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000"))
                                            : now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    file.write(("\n===== " + stamp + " =====\n" + trace + (trace.endsWith(u'\n') ? "" : "\n")).toUtf8());
}

void on_terminate()
{
    record_unhandled(trace_of(std::current_exception()));
    // A terminate handler must not return, so abort follows in case the previous one does.
    if (previous_terminate)
        previous_terminate();
    std::abort();
}

#ifdef QH_POSIX_CRASH_CAPTURE

int fault_fd = -1;
int error_fd = -1;
constexpr int SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// After a stack overflow the normal stack has no room for a handler, so it runs on this static
// buffer.
alignas(16) char alternate_stack[64 * 1024];

const char* signal_name(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void put(int fd, const char* text)
{
    if (fd >= 0) [[maybe_unused]]
        auto n = ::write(fd, text, std::strlen(text));
}

// Digits by hand: printf is not async-signal-safe.
void put_number(int fd, long value)
{
    // Room for the 20 digits of a 64-bit value, a sign and the terminator.
    char digits[24];
    int i = sizeof(digits);
    digits[--i] = '\0';
    const bool negative = value < 0;
    // Negated as unsigned, because the most negative long has no positive counterpart. For -42
    // this gives 42; the loop stores '2' and then '4' before it, and the sign goes in front.
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--i] = char('0' + v % 10);
        v /= 10;
    } while (v && i > 1);
    if (negative && i > 0)
        digits[--i] = '-';
    put(fd, digits + i);
}

void write_dump(int fd, int sig, void* const* frames, int count)
{
    put(fd, "\nFatal signal ");
    put_number(fd, sig);
    put(fd, " (");
    put(fd, signal_name(sig));
    put(fd, ") in process ");
    put_number(fd, static_cast<long>(::getpid()));
    put(fd, "\nStack (most recent call last):\n");
    if (count > 0)
        backtrace_symbols_fd(frames, count, fd);
    put(fd, "Fatal signal ");
    put(fd, signal_name(sig));
    put(fd, "\n");
}

void on_fatal_signal(int sig)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    // Outermost first, so the error log's last lines are where it died.
    for (int i = 0; i < count / 2; ++i)
        std::swap(frames[i], frames[count - 1 - i]);
    write_dump(fault_fd, sig, frames, count);
    if (error_fd >= 0) {
        struct timespec now
        {
        };
        clock_gettime(CLOCK_REALTIME, &now);
        put(error_fd, "\n===== fatal signal at ");
        // Raw epoch seconds, since converting to local time is not async-signal-safe.
        put_number(error_fd, static_cast<long>(now.tv_sec));
        put(error_fd, " =====");
        write_dump(error_fd, sig, frames, count);
    }
    // SA_RESETHAND put the default action back: die as the fault would.
    ::raise(sig);
}

void install_signal_layer(const QDir& dir)
{
    // A trace names the files being worked on: owner-only, and a log left
    // readable by an older run is tightened.
    fault_fd = ::open(QFile::encodeName(dir.filePath(QLatin1String(FAULT_LOG))).constData(),
                      O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    error_fd = ::open(QFile::encodeName(error_log_path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The mode passed to open applies only when the file is created, so an existing log needs this
    // call.
    for (const int fd : {fault_fd, error_fd})
        if (fd >= 0)
            ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (fault_fd < 0)
        log().warning(QStringLiteral("crash capture: the fault log could not be opened"));
    // The first call loads the unwinder, which must not happen in the handler.
    void* warm[2];
    backtrace(warm, 2);
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof(alternate_stack);
    // Registers the buffer for the calling thread alone; alternate stacks are kept per thread.
    sigaltstack(&stack, nullptr);
    struct sigaction action
    {
    };
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER leaves the signal unblocked during the handler, so the raise at its end takes
    // effect at once. SA_ONSTACK selects the alternate stack.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
    for (int sig : SIGNALS)
        sigaction(sig, &action, nullptr);
}

#endif

} // namespace

QString trace_of(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("terminate called without an active exception");
    try {
        // An exception_ptr cannot be inspected directly, so it is thrown again and caught by type.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // The runtime's own (mangled) type name: enough to tell errors apart.
        const QString type = QString::fromLatin1(typeid(e).name());
        return QStringLiteral("terminate called after throwing an instance of '%1'\n  what():  %2")
            .arg(type, QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("terminate called after throwing an exception of unknown type");
    }
}

QString install(const QString& crash_dir)
{
    // Without the folder no handler is installed. The path is returned either way, so the result
    // does not tell success from failure.
    if (!owner_only::make_dir(crash_dir)) {
        log().warning(QStringLiteral("crash capture not installed: the crash folder could not be made"));
        return crash_dir;
    }
    const QDir dir(crash_dir);
    // Must be set before the signal layer is installed, which opens this same path for its own
    // descriptor.
    error_log_path = dir.filePath(QLatin1String(ERROR_LOG));
#ifdef QH_POSIX_CRASH_CAPTURE
    install_signal_layer(dir);
#endif
    previous_terminate = std::set_terminate(on_terminate);
    log().info(QStringLiteral("crash capture installed"));
    return crash_dir;
}

bool had_unhandled_exception() { return unhandled_seen.load(); }

void record_unhandled(const QString& trace)
{
    // Set first, so the flag holds even if logging or writing fails.
    unhandled_seen.store(true);
    log().log(Logger::Level::Critical, QStringLiteral("Uncaught exception"), trace);
    append_error_block(trace);
}

} // namespace crash_capture
