/*
 * Drives one ExportManager through a real export and then through a stalled one that is cancelled.
 * Results arrive by the exported signal, so the test waits on a spy while the work runs in the
 * background. For the second run a stub script takes the place of ffmpeg, and cancel_all() has to
 * end its process, emit nothing and leave no file.
 */
#include "core/video/export_manager.h"
#include "core/video/libav_reader.h"
#include "core/video/process_runner.h"
#include "video_fixtures.h"
#include "wait.h"
#include "processes.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace video_fixtures;

TEST(ExportManager, ExportsInTheBackgroundAndACaseChangeKillsAndSilencesAStalledOne)
{
    QTemporaryDir dir;
    const QString clip = make_clip(dir.filePath("depo.mp4"), {{"red", 1}, {"green", 1}},
                                   {"-c:v", "libx264", "-g", "10", "-c:a", "aac"}, true);
    ASSERT_FALSE(clip.isEmpty());
    QDir(dir.path()).mkdir("out");
    ExportManager manager;
    QSignalSpy done(&manager, &ExportManager::exported);
    manager.export_async("video", {{clip, 0, 2000, true}}, 500, 1500, dir.filePath("out/clip.webm"), "webm_vp9");
    WAIT_TRUE_WITHIN(done.count() == 1, 60000);
    EXPECT_TRUE(done.at(0).at(1).toBool());
    const auto facts = LibavReader::probe(dir.filePath("out/clip.webm"));
    ASSERT_TRUE(facts);
    EXPECT_NEAR(double(facts->duration_ms), 1000.0, 80.0);

    // An export whose ffmpeg stalls without a word.
    const QString fake = dir.filePath("ffmpeg");
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // A call with -progress turns into a long sleep; other calls pass through to the real ffmpeg.
    // exec replaces the shell, so the sleeping process is the one started, and 4343 makes it easy
    // to find.
    script.write("#!/bin/sh\ncase \"$*\" in *-progress*) exec sleep 4343 ;; esac\nexec ffmpeg \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ffmpeg_locator::set_path_for_tests(fake);
    manager.export_async("audio", {{clip, 0, 2000, true}}, 0, 2000, dir.filePath("out/sound.opus"), "opus");
    // Cancelling before the process exists would not test the kill.
    WAIT_TRUE(processes::running_with("4343") > 0);
    manager.cancel_all();
    WAIT_TRUE(processes::running_with("4343") == 0);
    WAIT_EQ(manager.running(), 0);
    EXPECT_EQ(done.count(), 1) << "no late result";
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"clip.webm"}))
        << "no part file";
    ffmpeg_locator::set_path_for_tests({});
}
