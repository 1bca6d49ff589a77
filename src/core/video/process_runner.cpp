/*
 * Runs a child process to its end on the calling thread and finds the ffmpeg program. `run`
 * alternates between a bounded wait, a drain of both output channels and the stop tests, then
 * drains once more after the exit.
 */
#include "core/video/process_runner.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

namespace {

QMutex& locator_lock()
{
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static QMutex* lock = new QMutex;
    return *lock;
}

QString& override_path()
{
    static QString* path = new QString;
    return *path;
}

} // namespace

QString ffmpeg_locator::path()
{
    {
        QMutexLocker hold(&locator_lock());
        if (!override_path().isEmpty())
            return override_path();
    }
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // The bare name lets a missing program surface as a failed start in `run` instead of an empty
    // path here.
    return found.isEmpty() ? QStringLiteral("ffmpeg") : found;
}

void ffmpeg_locator::set_path_for_tests(const QString& path)
{
    QMutexLocker hold(&locator_lock());
    override_path() = path;
}

ProcessRunner::Result ProcessRunner::run(const Options& o)
{
    // Starts out as FailedToStart, so the early return below only adds the reason.
    Result result;
    QProcess child;
    child.setProgram(o.program);
    child.setArguments(o.arguments);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(10000)) {
        result.error_text = child.errorString().toUtf8();
        return result;
    }
    result.pid = child.processId();
    QByteArray pending;
    const auto drain = [&]() {
        if (o.on_data) {
            if (const QByteArray chunk = child.readAllStandardOutput(); !chunk.isEmpty())
                o.on_data(chunk);
        } else {
            pending += child.readAllStandardOutput();
        }
        // `pending` keeps an unfinished line between drains: "a\nb" delivers "a" and holds "b"
        // until its newline comes.
        for (qsizetype nl = pending.indexOf('\n'); nl >= 0; nl = pending.indexOf('\n')) {
            QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            if (o.on_line)
                o.on_line(line);
        }
        const QByteArray err = child.readAllStandardError();
        // With a cap of 65536 and 65000 bytes held, 1000 new bytes add 536. Later output is still
        // read, then discarded.
        const qsizetype room = o.error_cap - result.error_text.size();
        if (err.size() > room) {
            result.error_text += err.left(std::max<qsizetype>(0, room));
            result.error_truncated = true;
        } else {
            result.error_text += err;
        }
    };
    QElapsedTimer clock;
    clock.start();
    std::optional<Outcome> stopped;
    while (child.state() != QProcess::NotRunning) {
        // Returns after `poll_ms` even when nothing was printed, which bounds the delay before the
        // stop tests.
        child.waitForReadyRead(o.poll_ms);
        drain();
        if (o.cancelled && o.cancelled())
            stopped = Outcome::Cancelled;
        else if (o.deadline_ms && clock.elapsed() > *o.deadline_ms)
            stopped = Outcome::TimedOut;
        if (stopped) {
            child.kill();
            child.waitForFinished(5000);
            break;
        }
    }
    child.waitForFinished(1000);
    drain();
    // A last line without a newline is delivered too, except after a kill, when it may be cut
    // short.
    if (!pending.isEmpty() && o.on_line && !stopped)
        o.on_line(pending);
    result.outcome = stopped ? *stopped : Outcome::Finished;
    // A crash has no useful exit code; -1 makes `ok()` false.
    result.exit_code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return result;
}
