#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One child process run to its end: the program started directly with its
// arguments (never through a shell), standard output read line by line,
// standard error kept up to a cap, an optional deadline, and a cancel test
// polled on a timer so a child that prints nothing still dies on cancel.
// Blocking: call it from a worker thread (or a test).
class ProcessRunner
{
public:
    enum class Outcome { Finished, TimedOut, Cancelled, FailedToStart };

    struct Options
    {
        QString program;
        QStringList arguments;
        std::optional<int> deadline_ms;
        std::function<void(const QByteArray& line)> on_line; // standard output, without the newline
        // Standard output as it comes, for binary output (samples); when set,
        // no lines are made.
        std::function<void(const QByteArray& chunk)> on_data;
        std::function<bool()> cancelled;
        qsizetype error_cap = 256 * 1024; // bytes of standard error kept
        int poll_ms = 100;
    };

    struct Result
    {
        Outcome outcome = Outcome::FailedToStart;
        int exit_code = -1;
        QByteArray error_text; // standard error, capped
        bool error_truncated = false;
        qint64 pid = 0;

        bool ok() const { return outcome == Outcome::Finished && exit_code == 0; }
    };

    static Result run(const Options& options);
};

// The one place the ffmpeg program is found; tests point it at a stand-in.
namespace ffmpeg_locator {

QString path();
void set_path_for_tests(const QString& path);

} // namespace ffmpeg_locator
