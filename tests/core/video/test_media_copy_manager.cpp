#include "core/snackbar_events/status_snackbar.h"
#include "core/video/media_copy_manager.h"
#include "file_size_limit.h"
#include "wait.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace {

QString write_file(const QString& path, qint64 size, char fill = 'v')
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const QByteArray block(1024 * 1024, fill);
    for (qint64 left = size; left > 0; left -= block.size())
        f.write(block.left(int(std::min<qint64>(left, block.size()))));
    f.close();
    return path;
}

QStringList everything_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(MediaCopy, CopiesWithProgressAndNeverLeavesOrReplacesAPartialFile)
{
    QTemporaryDir dir;
    const QString videos = dir.filePath("case/Videos"); // not made yet
    const struct
    {
        const char* what;
        qint64 size;
        QList<int> progress;
    } cases[] = {
        {"empty", 0, {100}},
        {"one block", 1024 * 1024, {100, 100}},
        {"three blocks", 10 * 1024 * 1024, {40, 80, 100, 100}},
    };
    for (const auto& c : cases) {
        const QString source = write_file(dir.filePath(QStringLiteral("in/%1.mp4").arg(c.what)), c.size);
        QList<int> seen;
        const QString copy = media_copy::copy_with_progress(source, videos, [&](int p) { seen << p; });
        EXPECT_EQ(copy, QDir(videos).filePath(QStringLiteral("%1.mp4").arg(c.what))) << c.what;
        EXPECT_EQ(seen, c.progress) << c.what;
        EXPECT_EQ(QFileInfo(copy).size(), c.size) << c.what;
        EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(source).lastModified()) << c.what;
    }

    // An identical file is reused; a different one of the same name is kept
    // and the copy takes the next free name.
    const QString source = dir.filePath("in/three blocks.mp4");
    EXPECT_EQ(media_copy::copy_with_progress(source, videos), QDir(videos).filePath("three blocks.mp4"));
    const QString other = write_file(dir.filePath("elsewhere/three blocks.mp4"), 2 * 1024 * 1024, 'o');
    EXPECT_EQ(media_copy::copy_with_progress(other, videos), QDir(videos).filePath("three blocks_1.mp4"));
    EXPECT_EQ(test_files::read_all(QDir(videos).filePath("three blocks.mp4")), test_files::read_all(source))
        << "never replaced";

    // Stopped part-way: nothing under a real name, no part file, the
    // existing file of that name untouched.
    const QString third = write_file(dir.filePath("again/three blocks.mp4"), 12 * 1024 * 1024, 't');
    const QStringList before = everything_in(videos);
    int blocks = 0;
    QString why;
    EXPECT_TRUE(media_copy::copy_with_progress(
                    third, videos, [&](int) { ++blocks; }, [&] { return blocks >= 1; }, &why)
                    .isEmpty());
    EXPECT_EQ(why, QStringLiteral("copy cancelled"));
    EXPECT_EQ(everything_in(videos), before) << "no part file, no new name";
    EXPECT_TRUE(media_copy::copy_with_progress(dir.filePath("in/missing.mp4"), videos).isEmpty());
    EXPECT_EQ(everything_in(videos), before);
}

// A video larger than the room left fails before its first block: its room
// is asked for first, the refusal (here a file size limit, on a full disk "No
// space left on device") is the reason given, and no part is left behind.
TEST(MediaCopy, AVideoThatCannotFitFailsBeforeItsFirstBlock)
{
    QTemporaryDir dir;
    const QString videos = dir.filePath("case/Videos");
    ASSERT_TRUE(QDir().mkpath(videos));
    if (!FileSizeLimit::can_reserve_in(videos))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";
    // Within one block of the limit, so a copy that wrote first would
    // report a block before the disk refused.
    const QString source = write_file(dir.filePath("in/day one.mp4"), 3 * 1024 * 1024);
    QList<int> seen;
    QString why;
    QString copy;
    {
        const FileSizeLimit limit(1024 * 1024);
        ASSERT_TRUE(limit.is_set());
        copy = media_copy::copy_with_progress(
            source, videos, [&](int p) { seen << p; }, {}, &why);
    }
    EXPECT_TRUE(copy.isEmpty()) << copy.toStdString();
    EXPECT_EQ(why, QString::fromStdString(std::generic_category().message(EFBIG)));
    EXPECT_EQ(seen, QList<int>()) << "no byte was copied before the refusal";
    EXPECT_EQ(everything_in(videos), QStringList()) << "no part file, no name";
    EXPECT_EQ(QFileInfo(source).size(), 3 * 1024 * 1024);

    // With room again the same copy lands whole.
    EXPECT_EQ(media_copy::copy_with_progress(source, videos), QDir(videos).filePath("day one.mp4"));
    EXPECT_EQ(test_files::read_all(QDir(videos).filePath("day one.mp4")), test_files::read_all(source));
}

TEST(MediaCopyManager, CopiesInTheBackgroundAndACaseChangeStopsAndSilencesACopy)
{
    QTemporaryDir dir;
    const QString a = write_file(dir.filePath("in/a.mp4"), 9 * 1024 * 1024, 'a');
    const QString b = write_file(dir.filePath("in/b.mp4"), 9 * 1024 * 1024, 'b');
    const QString videos = dir.filePath("Videos");
    MediaCopyManager manager;
    QSignalSpy progress(&manager, &MediaCopyManager::progress);
    QSignalSpy copied(&manager, &MediaCopyManager::copied);
    manager.copy_async(a, videos);
    manager.copy_async(b, videos, QStringLiteral("Day two"));
    WAIT_TRUE(copied.count() == 2);
    QStringList names;
    for (const QList<QVariant>& p : progress)
        names << p.at(0).toString();
    EXPECT_TRUE(names.contains("a.mp4"));
    EXPECT_TRUE(names.contains("Day two")) << "each copy under its own name";
    for (const QList<QVariant>& c : copied) {
        EXPECT_TRUE(c.at(2).toBool());
        EXPECT_EQ(test_files::read_all(c.at(1).toString()), test_files::read_all(c.at(0).toString()));
    }

    // A big copy, and the case changes under it.
    const QString big = write_file(dir.filePath("in/big.mp4"), 200LL * 1024 * 1024, 'g');
    copied.clear();
    progress.clear();
    manager.copy_async(big, videos);
    WAIT_TRUE(!progress.isEmpty());
    manager.cancel_all();
    WAIT_EQ(manager.running(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(copied.count(), 0) << "no late result";
    EXPECT_FALSE(QFileInfo::exists(QDir(videos).filePath("big.mp4")));
    EXPECT_EQ(everything_in(videos), QStringList({"a.mp4", "b.mp4"})) << "no part file";
}

// A background copy the disk refuses says so on the status bar with the
// system's reason, and reports the failure.
TEST(MediaCopyManager, ACopyTheDiskRefusesIsReportedWithItsReason)
{
    QTemporaryDir dir;
    const QString videos = dir.filePath("Videos");
    ASSERT_TRUE(QDir().mkpath(videos));
    const QString source = write_file(dir.filePath("in/day two.mp4"), 3 * 1024 * 1024);
    StatusSnackbar bar;
    MediaCopyManager manager(&bar);
    QSignalSpy copied(&manager, &MediaCopyManager::copied);
    {
        const FileSizeLimit limit(1024 * 1024);
        ASSERT_TRUE(limit.is_set());
        manager.copy_async(source, videos);
        WAIT_TRUE(copied.count() == 1);
    }
    EXPECT_FALSE(copied.at(0).at(2).toBool());
    EXPECT_EQ(bar.history().value(0).section(QStringLiteral(" - "), 1).toStdString(),
              QStringLiteral("Error: Copy failed: day two.mp4 (%1)")
                  .arg(QString::fromStdString(std::generic_category().message(EFBIG)))
                  .toStdString());
    EXPECT_EQ(everything_in(videos), QStringList());
}

// A finished copy says so: its progress reaches 100, then it is merged.
TEST(MediaCopyManager, AFinishedCopyReachesAHundredAndSaysItIsMerged)
{
    QTemporaryDir dir;
    const QString source = write_file(dir.filePath("in/day one.mp4"), 2 * 1024 * 1024);
    StatusSnackbar bar;
    MediaCopyManager manager(&bar);
    QSignalSpy copied(&manager, &MediaCopyManager::copied);
    manager.copy_async(source, dir.filePath("Videos"));
    WAIT_TRUE(copied.count() == 1);
    ASSERT_TRUE(copied.at(0).at(2).toBool());
    ASSERT_FALSE(bar.history().isEmpty());
    EXPECT_TRUE(bar.history().first().endsWith(QStringLiteral("day one.mp4 merged to project")))
        << qPrintable(bar.history().join(QStringLiteral(" | ")));
}
