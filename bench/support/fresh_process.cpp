/*
 * Spawns a program with a rebuilt environment, waits for it under a deadline and turns the
 * kernel's accounting into a Run. Parent and child share a result file inside the child's
 * temporary HOME: report() appends lines to it in the child, and run() parses them after the reap,
 * before the folder is removed. The remaining functions read or reset the calling process's own
 * memory figures through /proc, so a child can measure itself and pass the numbers to report().
 */
#include "support/fresh_process.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fresh_process {

namespace {

// A 1920 x 1080 screen: the offscreen platform's own is 800 x 600, where the
// window fits a canvas too small to be what a user looks at.
std::string default_platform()
{
    // Both statics last until the parent exits, so each child finds the screen file when it
    // starts. The folder is declared first because the initializer below writes into it; the file
    // is written once, on the first call.
    static QTemporaryDir dir;
    static const std::string platform = [] {
        const QString path = dir.filePath(QStringLiteral("screen.json"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [)"
                   R"({"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        return "offscreen:configfile=" + path.toStdString();
    }();
    return platform;
}

// Copies the parent's environment without the variables set here, since a duplicate name would
// leave it open which entry the child reads. The inherited XDG folders are dropped without a
// replacement, as they would otherwise lead the child out of its private HOME.
std::vector<std::string> child_environment(const QTemporaryDir& home, const QString& result)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // rfind(prefix, 0) looks at position 0 alone, so this is a starts-with test; the '=' keeps
        // longer names such as HOMEPAGE from matching HOME.
        if (entry.rfind("HOME=", 0) == 0 || entry.rfind("QH_BENCH_RESULT=", 0) == 0 ||
            entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
            entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("XDG_CACHE_HOME=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("HOME=" + home.path().toStdString());
    env.push_back("QH_BENCH_RESULT=" + result.toStdString());
    const QByteArray platform = qgetenv("QH_BENCH_CHILD_PLATFORM");
    env.push_back("QT_QPA_PLATFORM=" + (platform.isEmpty() ? default_platform() : platform.toStdString()));
    return env;
}

} // namespace

// Failure to spawn, a failed wait and a timeout return a Run with `ok` false and its figures at
// zero. A child that ran but exited with a non-zero code or died by a signal still has its times,
// memory and values filled in, so callers must check `ok`.
Run run(const QString& program, const QStringList& args, int timeout_ms)
{
    Run out;
    QTemporaryDir home;
    const QString result = home.filePath(QStringLiteral("result.txt"));
    std::vector<std::string> argv_s{program.toStdString()};
    for (const QString& a : args)
        argv_s.push_back(a.toStdString());
    // The pointers are taken after argv_s is complete: another push_back could move the strings
    // and leave them dangling. The same goes for env_s and envp, and both arrays must end in a
    // null pointer.
    std::vector<char*> argv;
    for (std::string& a : argv_s)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s = child_environment(home, result);
    std::vector<char*> envp;
    for (std::string& e : env_s)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!qEnvironmentVariableIsSet("QH_BENCH_CHILD_STDERR"))
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // argv[0] is used as a path, without a search through PATH. The error comes back as the return
    // value, not in errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return out;
    int status = 0;
    rusage usage{};
    // Woken by the child's exit itself (a pidfd), so the reap is timed to it
    // and the parent spends nothing while it waits.
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        // Zero means the child is still running. An interrupted call also falls through to the
        // deadline check and is tried again.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR) {
            if (pidfd >= 0)
                close(pidfd);
            return out;
        }
        const auto left = std::chrono::milliseconds(timeout_ms) - (std::chrono::steady_clock::now() - start);
        if (left <= std::chrono::milliseconds(0)) {
            kill(pid, SIGKILL);
            // This wait blocks, so the killed child is reaped and does not stay behind as a
            // zombie.
            wait4(pid, &status, 0, &usage);
            if (pidfd >= 0)
                close(pidfd);
            return out;
        }
        if (pidfd >= 0) {
            pollfd exited{pidfd, POLLIN, 0};
            // The cast truncates, so the extra millisecond rounds the wait up: with 0.4 ms left,
            // poll gets 1 instead of 0, which would return at once and make the loop spin.
            poll(&exited, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1);
        } else {
            // Without a pidfd the exit is noticed by polling, so the wall time can include roughly
            // one such sleep.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (pidfd >= 0)
        close(pidfd);
    out.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Seconds and microseconds are both brought to milliseconds: 1 s and 250000 us give 1000 + 250
    // = 1250.
    out.cpu_ms = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    out.peak_rss_kib = usage.ru_maxrss;
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile file(result);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            // Skips lines with no '=' or an empty key, among them the empty piece after the last
            // newline. A repeated key keeps its last value, and text that is not a number is
            // stored as 0.
            if (eq > 0)
                out.values[QString::fromUtf8(line.left(eq))] = line.mid(eq + 1).toDouble();
        }
    }
    return out;
}

void report(const char* key, double value)
{
    const QByteArray path = qgetenv("QH_BENCH_RESULT");
    if (path.isEmpty()) {
        std::printf("%s=%.6g\n", key, value);
        return;
    }
    // Append mode lets several calls add their lines to one file. Closing it each time puts the
    // line on file even if the child later ends abruptly.
    if (FILE* f = std::fopen(path.constData(), "a")) {
        std::fprintf(f, "%s=%.9g\n", key, value);
        std::fclose(f);
    }
}

long rss_kib()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    // statm counts pages: with 4096-byte pages, 1000 resident pages are 1000 * 4 = 4000 KiB.
    return read == 2 ? resident * (getpagesize() / 1024) : 0;
}

long peak_rss_kib()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            // strtol skips the blanks before the number and stops at the unit after it.
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kib;
}

bool reset_peak_rss()
{
    // "5" resets the high-water mark (Linux 4.0 and later).
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    // The text sits in the stream's buffer until fclose writes it, so a refusal by the kernel
    // shows up in fclose's result. It stands first in the condition so that the file is closed
    // even when fputs failed.
    return std::fclose(f) == 0 && ok;
}

} // namespace fresh_process
