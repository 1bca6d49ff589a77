#include "test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QProcessEnvironment program_env()
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", test_home_dir());
    env.insert("XDG_CONFIG_HOME", test_home_dir() + "/.config");
    return env;
}

} // namespace

TEST(ProcessEntry, SmokeExitBuildsWindowAndQuits)
{
    QProcess p;
    p.setProcessEnvironment(program_env());
    p.start(QStringLiteral(QH_PROGRAM), {"--smoke-exit"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("theme applied: dark"));
}

// libav, Tesseract and Poppler come with the first video or page read: at
// start-up they loaded some 110 libraries and doubled the time to a window.
TEST(ProcessEntry, StartsWithoutLoadingVideoOrTextRecognitionLibraries)
{
    QProcess p;
    auto env = program_env();
    env.insert("LD_DEBUG", "files");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QH_PROGRAM), {"--smoke-exit"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    const QByteArray loaded = p.readAllStandardError();
    ASSERT_TRUE(loaded.contains("libQt6Widgets.so")) << "the loader's trace is missing";
    for (const char* library : {"libavcodec.so", "libavformat.so", "libtesseract.so", "libpoppler"})
        EXPECT_FALSE(loaded.contains(library)) << library;
}

TEST(ProcessEntry, InterruptClosesWithMessageAndStatusZero)
{
    QProcess p;
    p.setProcessEnvironment(program_env());
    p.start(QStringLiteral(QH_PROGRAM), {});
    ASSERT_TRUE(p.waitForStarted());
    // Wait until the window is up (the theme line is logged during construction).
    QByteArray out;
    for (int i = 0; i < 200 && !out.contains("theme applied"); ++i) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    // The program shows no sign of its event loop running; this gives the
    // loop time to start so the interrupt takes the ordered close. Both paths
    // print the message and exit 0.
    QThread::msleep(300);
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(30000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(out.contains("\nApplication closed by user.\n")) << out.toStdString();
}
