#include "core/registries/task_registry.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/video/transcode_manager.h"
#include "test_files.h"
#include "video_fixtures.h"
#include "wait.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace video_fixtures;

namespace {

// The notices' texts, oldest first, without their times.
QStringList notices(const StatusSnackbar& bar)
{
    QStringList out;
    for (const QString& line : bar.history())
        out.prepend(line.section(QStringLiteral(" - "), 1));
    return out;
}

} // namespace

// A working copy is made in the background with "Transcoding {name}" on the
// status bar, never at 0 per cent, and its per cent in the task registry
// under "transcode:" and the input; then `normalized` with the copy.
TEST(TranscodeManager, AWorkingCopyShowsItsProgressAndEndsAt100)
{
    QTemporaryDir dir;
    const QString wmv = make_clip(dir.filePath("depo day 1.wmv"), {{"red", 1}, {"blue", 1}}, {"-c:v", "wmv2"});
    ASSERT_FALSE(wmv.isEmpty());
    const QString out = dir.filePath("depo.work.webm");
    StatusSnackbar bar;
    TaskRegistry tasks;
    TranscodeManager manager(&bar, &tasks);
    QSignalSpy progress(&manager, &TranscodeManager::progress);
    QSignalSpy done(&manager, &TranscodeManager::normalized);
    QSignalSpy reported(&tasks, &TaskRegistry::task_progress_updated);
    manager.normalize_async(wmv, out, {}, 2000);
    EXPECT_EQ(notices(bar).value(0), QStringLiteral("Transcoding depo day 1.wmv: 1%"));
    WAIT_TRUE_WITHIN(done.count() == 1, 60000);
    EXPECT_EQ(done.at(0).at(0).toString(), wmv);
    EXPECT_EQ(done.at(0).at(1).toString(), out);
    EXPECT_TRUE(done.at(0).at(2).toBool());
    EXPECT_TRUE(QFileInfo(out).size() > 0);
    for (const QList<QVariant>& p : progress)
        EXPECT_GE(p.at(1).toInt(), 1) << "never 0 per cent";
    EXPECT_EQ(notices(bar).last(), QStringLiteral("Transcoding depo day 1.wmv: 100%"));
    tasks.flush_now();
    WAIT_TRUE(!reported.isEmpty() && reported.last().at(0).toString() == TranscodeManager::task_id(wmv) &&
              reported.last().at(1).toDouble() == 100.0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no part file";
}

// A file ffmpeg cannot turn into a working copy ends with the error
// "{name} (transcode failed)" and `normalized` false, leaving no file.
TEST(TranscodeManager, AFailedTranscodeSaysSoAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString bad = test_files::write_file(dir.filePath("broken.wmv"), "not a video");
    const QString out = dir.filePath("broken.work.webm");
    StatusSnackbar bar;
    TranscodeManager manager(&bar);
    QSignalSpy done(&manager, &TranscodeManager::normalized);
    manager.normalize_async(bad, out, QStringLiteral("Broken day"), 1000);
    WAIT_TRUE_WITHIN(done.count() == 1, 60000);
    EXPECT_FALSE(done.at(0).at(2).toBool());
    EXPECT_EQ(notices(bar).last(), QStringLiteral("Error: Broken day (transcode failed)"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"broken.wmv"}));
}
