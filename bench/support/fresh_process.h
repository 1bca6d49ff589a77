#pragma once

// Whole child processes timed from outside, as a user's start of the program
// is: wall time from just before the spawn to the reap, and the child's own
// peak resident memory from the kernel's accounting of the finished process.

#include <QString>
#include <QStringList>

#include <map>

namespace fresh_process {

struct Run
{
    bool ok = false;
    double wall_ms = 0;
    double cpu_ms = 0; // user + system of the child
    long peak_rss_kib = 0;
    // key=value pairs the child wrote to its result file (see report()).
    std::map<QString, double> values;
};

// Starts `program` with `args` in a fresh private HOME on the offscreen
// platform with one 1920 x 1080 screen (QH_BENCH_CHILD_PLATFORM names
// another QT_QPA_PLATFORM) and waits for it (at most `timeout_ms`). The child's output goes
// to /dev/null; what it reports goes through the file named by
// QH_BENCH_RESULT in its environment.
Run run(const QString& program, const QStringList& args, int timeout_ms = 120000);

// In a child: appends key=value to the result file the parent named.
void report(const char* key, double value);

// This process's resident memory now, in KiB.
long rss_kib();

// This process's peak resident memory (the kernel's high-water mark,
// VmHWM), in KiB, and a reset of that mark to the resident memory now (false
// where the kernel refuses it: the mark then holds the peak since the start).
long peak_rss_kib();
bool reset_peak_rss();

} // namespace fresh_process
