// Crash capture in a child process that crashes itself, and the breadcrumb
// trail that outlives the run.
#include "core/diagnostics/breadcrumbs.h"
#include "core/diagnostics/crash_capture.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/stat.h>
#include <stdexcept>

namespace {

// A file that cannot be opened reads as an empty string, so a log that was never written fails the
// text checks that follow.
QString read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The pointer target is volatile so that the compiler keeps the write. If the write did not kill
// the process, abort would end it with SIGABRT, and the test waiting for SIGSEGV would fail.
[[noreturn]] void segfault()
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

[[noreturn]] void uncaught()
{
    try {
        throw std::runtime_error("the exhibit index is gone");
    } catch (...) {
        // Called inside the handler, while the exception is still the current one, so the
        // terminate handler can read its type and text. Left to propagate, it would be caught by
        // the death test's own wrapper and never reach terminate.
        std::terminate();
    }
}

} // namespace

// A real fault: the process still dies of it, and both logs hold the
// faulting thread's stack, ending where it died.
TEST(CrashCapture, AFaultInAChildLeavesItsStackInTheLogsAndStillKillsIt)
{
    // The fast style forks and runs the statement at once. The threadsafe style would run the test
    // again from its start in the child, which would then create another temporary folder and
    // write its logs where the parent does not look.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString crash = dir.filePath(QStringLiteral("crash"));
    // Installing inside the statement keeps the signal handlers in the child; the test process
    // itself stays unchanged.
    EXPECT_EXIT(
        {
            crash_capture::install(crash);
            segfault();
        },
        testing::KilledBySignal(SIGSEGV), "");
    const QString fault = read_all(QDir(crash).filePath(QLatin1String(crash_capture::FAULT_LOG)));
    EXPECT_TRUE(fault.contains(QStringLiteral("Fatal signal 11 (SIGSEGV)"))) << fault.toStdString();
    EXPECT_TRUE(fault.contains(QStringLiteral("Stack (most recent call last):")));
    EXPECT_GE(fault.count(u'\n'), 5) << "a stack of several frames";
    const QString errors = read_all(QDir(crash).filePath(QLatin1String(crash_capture::ERROR_LOG)));
    EXPECT_TRUE(errors.contains(QStringLiteral("===== fatal signal at ")));
    EXPECT_TRUE(errors.trimmed().endsWith(QStringLiteral("Fatal signal SIGSEGV")));
    // Masks out the read bits of group and others on the folder and expects nothing to be left.
    EXPECT_EQ(QFile::permissions(crash) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // A second crash appends: nothing is truncated between runs.
    EXPECT_EXIT(
        {
            crash_capture::install(crash);
            std::raise(SIGBUS);
        },
        testing::KilledBySignal(SIGBUS), "");
    // The new content must begin with the complete old log, which proves that installing again on
    // an existing folder appends and does not truncate.
    const QString both = read_all(QDir(crash).filePath(QLatin1String(crash_capture::FAULT_LOG)));
    EXPECT_TRUE(both.startsWith(fault));
    EXPECT_TRUE(both.contains(QStringLiteral("(SIGBUS)")));
}

// Both logs are owner-only from their first byte, and logs an older run
// left readable to others are tightened at the next start.
TEST(CrashCapture, TheLogsAreOwnerOnlyWhetherNewOrLeftReadableByAnOlderRun)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const bool left_readable : {false, true}) {
        SCOPED_TRACE(left_readable ? "left 0644 by an older run" : "fresh folder");
        QTemporaryDir dir;
        const QString crash = dir.filePath(QStringLiteral("crash"));
        const QStringList logs = {QDir(crash).filePath(QLatin1String(crash_capture::ERROR_LOG)),
                                  QDir(crash).filePath(QLatin1String(crash_capture::FAULT_LOG))};
        if (left_readable) {
            ASSERT_TRUE(QDir().mkpath(crash));
            for (const QString& log : logs) {
                // A non-empty result means that the file was written. The mode is then set
                // explicitly, because the one given at creation depends on the umask.
                ASSERT_FALSE(test_files::write_bytes(log, "old trace\n").isEmpty());
                ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0644), 0);
            }
        }
        // The child records one error and leaves through quick_exit, which skips destructors and
        // atexit handlers. What the log holds must therefore be on disk by the time
        // record_unhandled returns.
        EXPECT_EXIT(
            {
                crash_capture::install(crash);
                crash_capture::record_unhandled(QStringLiteral("a trace naming a file"));
                std::quick_exit(0);
            },
            testing::ExitedWithCode(0), "");
        for (const QString& log : logs) {
            struct stat info
            {
            };
            // Also checks that both logs exist, including the fault log, although no signal was
            // raised in this run.
            ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &info), 0) << log.toStdString();
            // The mask drops the file type bits, leaving only the permissions. The comparison is
            // exact, so a missing owner bit fails just as an extra group bit does.
            EXPECT_EQ(info.st_mode & 0777, 0600u) << log.toStdString();
        }
    }
}

// An exception nobody caught: its type and text in the error log under a
// timestamped separator, then the process ends as it would have.
TEST(CrashCapture, AnUncaughtExceptionIsLoggedWithATimestampAndTheProcessStillEnds)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    EXPECT_EXIT(
        {
            crash_capture::install(dir.path());
            uncaught();
        },
        testing::KilledBySignal(SIGABRT), "Uncaught exception");
    const QString errors = read_all(QDir(dir.path()).filePath(QLatin1String(crash_capture::ERROR_LOG)));
    // The fraction of a second is optional, and the type is matched as any quoted name because its
    // spelling depends on the platform's type names.
    const QRegularExpression block(QStringLiteral(R"(\n===== \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})? =====\n)"
                                                  R"(terminate called after throwing an instance of )"
                                                  R"('[^'\n]+'\n  what\(\):  the exhibit index is gone\n)"));
    EXPECT_TRUE(block.match(errors).hasMatch()) << errors.toStdString();
    // Terminating ends in abort, which raises SIGABRT, so the same crash also passes through the
    // signal handler and leaves an entry in the fault log.
    EXPECT_TRUE(read_all(QDir(dir.path()).filePath(QLatin1String(crash_capture::FAULT_LOG)))
                    .contains(QStringLiteral("(SIGABRT)")));
}

// Caught at the event loop's edge: the flag is set, one block per error,
// and the run goes on.
TEST(CrashCapture, ErrorsCaughtAtTheEventLoopAppendOneBlockEachAndSetTheFlag)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    // The flag lives in the child's memory, which the parent cannot read, so the answer travels in
    // the exit code: 7 if the flag was clear before and set after, 1 otherwise.
    EXPECT_EXIT(
        {
            crash_capture::install(dir.path());
            const bool before = crash_capture::had_unhandled_exception();
            crash_capture::record_unhandled(QStringLiteral("first"));
            crash_capture::record_unhandled(QStringLiteral("second"));
            std::exit(!before && crash_capture::had_unhandled_exception() ? 7 : 1);
        },
        testing::ExitedWithCode(7), "");
    const QString errors = read_all(QDir(dir.path()).filePath(QLatin1String(crash_capture::ERROR_LOG)));
    // Counts separators that start a line, one for each recorded error.
    EXPECT_EQ(errors.count(QStringLiteral("\n===== ")), 2);
    EXPECT_LT(errors.indexOf(QStringLiteral("first")), errors.indexOf(QStringLiteral("second")));
}

TEST(Breadcrumbs, KeepsTheLastTenOldestFirstInAPrivateFile)
{
    QTemporaryDir dir;
    // The crash folder does not exist yet, so the first add has to create it.
    const QString path = dir.filePath(QStringLiteral("crash/breadcrumbs.json"));
    Breadcrumbs ring(10, path);
    // Eleven entries go into a ring of ten, so tool:1 drops out and tool:2 to tool:11 remain,
    // oldest first.
    for (int i = 1; i <= 11; ++i)
        ring.add(QStringLiteral("tool:%1").arg(i));
    QStringList expected;
    for (int i = 2; i <= 11; ++i)
        expected << QStringLiteral("tool:%1").arg(i);
    EXPECT_EQ(ring.items(), expected);
    EXPECT_EQ(breadcrumbs::read_persisted(path), QVariant(expected).toList());
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // No temporary file may be left beside the trail once it has been written.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
}

TEST(Breadcrumbs, AFolderThatCannotBeWrittenNeverFailsTheAdd)
{
    QTemporaryDir dir;
    const QString crash = dir.filePath(QStringLiteral("crash"));
    QDir().mkpath(crash);
    // Without the write bit no file can be created in the folder. The add must still keep the
    // entry in memory and return normally.
    QFile::setPermissions(crash, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Breadcrumbs ring(10, QDir(crash).filePath(QStringLiteral("breadcrumbs.json")));
    ring.add(QStringLiteral("mode:SELECT"));
    EXPECT_EQ(ring.items(), QStringList{QStringLiteral("mode:SELECT")});
    // The write permission is given back so that the temporary folder can be cleaned up.
    QFile::setPermissions(crash, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(Breadcrumbs, ReadPersistedTakesOnlyAnArrayAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.json"));
    EXPECT_TRUE(breadcrumbs::read_persisted(path).isEmpty()) << "missing";
    EXPECT_FALSE(test_files::write_bytes(path, R"({"a": 1})").isEmpty());
    EXPECT_TRUE(breadcrumbs::read_persisted(path).isEmpty()) << "an object";
    EXPECT_FALSE(test_files::write_bytes(path, "not json").isEmpty());
    EXPECT_TRUE(breadcrumbs::read_persisted(path).isEmpty()) << "not JSON";
    EXPECT_FALSE(test_files::write_bytes(path, R"(["tool:a", 3])").isEmpty());
    // The elements are not filtered by type: the number comes through beside the string.
    EXPECT_EQ(breadcrumbs::read_persisted(path), (QVariantList{QStringLiteral("tool:a"), 3.0}));
}

// The previous run's trail moves aside; a run that recorded nothing leaves
// the older trail where it is.
TEST(Breadcrumbs, RotationKeepsTheLastRunThatRecordedSomething)
{
    QTemporaryDir dir;
    const QString live = QDir(dir.path()).filePath(QLatin1String(breadcrumbs::LIVE_FILE));
    const QString previous = QDir(dir.path()).filePath(QLatin1String(breadcrumbs::PREVIOUS_FILE));
    // The temporary ring is gone after this statement, so the file it wrote on add is all that
    // remains of the run, as after a real exit.
    Breadcrumbs(10, live).add(QStringLiteral("tool:first-run"));
    breadcrumbs::rotate(dir.path());
    EXPECT_FALSE(QFile::exists(live));
    EXPECT_EQ(breadcrumbs::read_persisted(previous), QVariantList{QStringLiteral("tool:first-run")});
    // There is no live file this time. Rotating must leave the previous trail in place and not
    // replace it with nothing.
    breadcrumbs::rotate(dir.path());
    EXPECT_EQ(breadcrumbs::read_persisted(previous), QVariantList{QStringLiteral("tool:first-run")});
    Breadcrumbs(10, live).add(QStringLiteral("tool:third-run"));
    breadcrumbs::rotate(dir.path());
    // The newer trail replaces the older one; the two are not joined.
    EXPECT_EQ(breadcrumbs::read_persisted(previous), QVariantList{QStringLiteral("tool:third-run")});
}
