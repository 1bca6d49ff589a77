// A smoke run asks nothing of the graphics adapter ahead of the window: the
// start-up warm-up of the adapter query (an lspci here that leaves a mark)
// runs only for a real start.
#include "app/app_entry.h"
#include "core/video/performance_settings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

TEST(PrepareApplication, OnlyARealStartWarmsTheGraphicsProbe)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString mark = bin.filePath("probed");
    QFile lspci(bin.filePath("lspci"));
    ASSERT_TRUE(lspci.open(QIODevice::WriteOnly));
    lspci.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    lspci.close();
    lspci.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (const bool smoke : {true, false}) {
        QFile::remove(mark);
        graphics_probe::set_capable(std::nullopt);
        prepare_application(*app, smoke);
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(QFileInfo::exists(mark), !smoke)
            << (smoke ? "a smoke run queried the adapter" : "a real start did not");
    }
    qputenv("PATH", path);
}
