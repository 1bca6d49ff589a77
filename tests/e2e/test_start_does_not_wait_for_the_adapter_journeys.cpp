// Start-up journey through the real main window: the graphics adapter query
// (a shell running lspci, seconds on some machines) runs beside the window's
// build, which never waits for it. Here the query hangs until the test lets
// it answer: the window is up and usable meanwhile, and the verdict (an
// adapter that throttles video) reaches the video engine once it comes.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/video/video_manager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace user;

TEST(StartupAdapterJourney, TheWindowIsUpWhileTheAdapterQueryHangsAndTakesItsVerdictLater)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString started = bin.filePath(QStringLiteral("started"));
    const QString release = bin.filePath(QStringLiteral("release"));
    {
        QFile lspci(bin.filePath(QStringLiteral("lspci")));
        ASSERT_TRUE(lspci.open(QIODevice::WriteOnly));
        lspci.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nwhile [ ! -e '%2' ]; do sleep 0.05; done\n"
                                   "echo '00:02.0 VGA compatible controller: Intel Corporation UHD Graphics 630'\n")
                        .arg(started, release)
                        .toUtf8());
        lspci.close();
        ASSERT_TRUE(lspci.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    qputenv("PATH", (bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());

    Session s;
    ASSERT_NE(s.window, nullptr);
    ASSERT_TRUE(wait_for([&] { return QFile::exists(started) && QFile(started).size() > 0; }))
        << "the adapter query ran";
    QFile pid_file(started);
    ASSERT_TRUE(pid_file.open(QIODevice::ReadOnly));
    const pid_t query = pid_t(pid_file.readAll().trimmed().toInt());
    ASSERT_GT(query, 0);
    EXPECT_EQ(::kill(query, 0), 0) << "the window waited until the query had finished or was given up";
    EXPECT_NE(button(s.window.get(), QStringLiteral("NEW")), nullptr) << "the start screen answers meanwhile";
    VideoManager* videos = context().video_manager;
    ASSERT_NE(videos, nullptr);
    EXPECT_TRUE(videos->is_immediate()) << "no verdict yet";

    QFile(release).open(QIODevice::WriteOnly);
    EXPECT_TRUE(wait_for([&] { return !videos->is_immediate(); })) << "the throttling adapter's verdict applied";
}
