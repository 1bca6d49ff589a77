#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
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

// A smoke run skips taking the window apart at the end, never the exit path:
// the marker left unclean by a crashed run is marked clean, the global
// database is closed (no write-ahead log left beside it) and the settings
// written at start-up are on disk.
TEST(ProcessEntry, SmokeExitStillClosesTheDatabaseAndMarksTheSessionClean)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString state = home.filePath(QStringLiteral(".quillharbor"));
    ASSERT_TRUE(QDir().mkpath(state));
    {
        QFile marker(state + QStringLiteral("/session.json"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write(R"({"project_path": "/nowhere/Case.qhproj", "active_slide_id": null, )"
                     R"("clean_shutdown": false, "updated_at": 1})");
    }
    auto env = program_env();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QH_PROGRAM), {"--smoke-exit"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    QFile marker(state + QStringLiteral("/session.json"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    const QJsonObject read = QJsonDocument::fromJson(marker.readAll()).object();
    EXPECT_TRUE(read.value(QStringLiteral("clean_shutdown")).toBool());
    const QString db = state + QStringLiteral("/quillharbor_db.sqlite");
    EXPECT_TRUE(QFileInfo::exists(db));
    EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral("-shm")));
    QSettings settings(home.filePath(QStringLiteral(".config/QuillHarbor/QuillHarbor.conf")), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("appearance/theme")).toString(), QStringLiteral("dark"));
}

// libav, Tesseract and Poppler come with the first video or page read, Qt Pdf
// with the first PDF opened, exiv2 with the first image scrubbed, qpdf (and
// GnuTLS under it) with the first PDF whose objects are read, Qt's HTTP
// server with the assistant endpoint, Qt's print support with the first
// printer listed: at start-up they loaded some 120 libraries and doubled the
// time to a window.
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
    for (const char* library :
         {"libavcodec.so", "libavformat.so", "libtesseract.so", "libpoppler", "libexiv2.so", "libQt6Pdf.so",
          "libqpdf.so", "libgnutls.so", "libQt6HttpServer.so", "libQt6WebSockets.so", "libQt6PrintSupport.so"})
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
    // The window is still being built or the loop already runs: either way
    // the interrupt takes the ordered close.
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(30000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(out.contains("\nApplication closed by user.\n")) << out.toStdString();
}

// SIGTERM (a logout, a shutdown, a plain kill) takes the same ordered close
// as Ctrl-C: status 0 and the session marked clean, but without the
// terminal's message.
TEST(ProcessEntry, TerminateClosesInOrderQuietlyAndMarksTheSessionClean)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString state = home.filePath(QStringLiteral(".quillharbor"));
    ASSERT_TRUE(QDir().mkpath(state));
    {
        QFile marker(state + QStringLiteral("/session.json"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write(R"({"project_path": "/nowhere/Case.qhproj", "active_slide_id": null, )"
                     R"("clean_shutdown": false, "updated_at": 1})");
    }
    auto env = program_env();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QH_PROGRAM), {});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    for (int i = 0; i < 200 && !out.contains("theme applied"); ++i) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    // Sent while the window is built or after: the close is ordered either way.
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(out.contains("Application closed by user.")) << out.toStdString();
    QFile marker(state + QStringLiteral("/session.json"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(marker.readAll()).object().value(QStringLiteral("clean_shutdown")).toBool());
}
