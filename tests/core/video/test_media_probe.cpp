/*
 * Checks how facts about a video are read from ffmpeg's text, how a source becomes a working copy,
 * and how child processes are run and stopped. The parser tests use fixed banner text, while later
 * ones make short clips in a temporary folder and run the real ffmpeg on them, so that program
 * must be on the search path. The runner is tried with small shell scripts in place of ffmpeg, and
 * the endless ones are ended by a deadline or a cancel. Conversions are judged by reading the copy
 * back and listing its folder.
 */
#include "lavfi_clip.h"
#include "core/storage/part_file.h"
#include "core/video/libav_reader.h"
#include "core/video/media_probe.h"
#include "core/video/process_runner.h"
#include "video_fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace video_fixtures;

namespace {

// A stand-in for ffmpeg: a shell script that replaces itself with `body`.
QString fake_program(const QTemporaryDir& dir, const char* name, const QByteArray& body)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body + "\n");
    // Closed before it is run: Linux refuses to execute a file that is still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Relies on Linux's /proc. A killed child that was not yet waited for still has its entry there,
// so false means it was reaped as well. A pid of 0 or less counts as not alive.
bool process_alive(qint64 pid) { return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }

} // namespace

TEST(MediaProbe, ReadsTheBannerOfFfmpeg)
{
    // A case without a duration stands for a banner that must give no facts, and its other fields
    // are then not compared. Times become whole milliseconds: 00:01:02.50 is 62 * 1000 + 500 =
    // 62500.
    const struct
    {
        const char* banner;
        std::optional<qint64> duration;
        const char* codec;
        bool audio;
        QSize size;
    } cases[] = {
        {"Input #0, mov,mp4\n  Duration: 00:01:02.50, start: 0.000000, bitrate: 90 kb/s\n"
         "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), 320x180, 25 fps\n"
         "  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz, mono\n",
         62500, "h264", true, QSize(320, 180)},
        {"Input #0, asf\n  Duration: 01:00:00.04, start: 0.000000\n"
         "  Stream #0:0: Video: wmv2 (WMV2 / 0x32564D57), yuv420p, 640x360, 1000 kb/s, 25 fps\n",
         3600040, "wmv2", false, QSize(640, 360)},
        {"  Duration: 00:00:10.00\n  Stream #0:0: Audio: mp3, 44100 Hz\n", std::nullopt, "", true, {}},
        // Cover art is no video; a video beside it is.
        {"  Duration: 00:00:03.00, start: 0.025057, bitrate: 160 kb/s\n"
         "  Stream #0:0: Audio: mp3, 44100 Hz, mono, fltp, 64 kb/s\n"
         "  Stream #0:1: Video: png, rgb24(pc), 800x600 [SAR 1:1 DAR 4:3], 90k tbr, 90k tbn (attached pic)\n",
         std::nullopt,
         "",
         true,
         {}},
        {"  Duration: 00:00:02.00, start: 0.000000, bitrate: 300 kb/s\n"
         "  Stream #0:0[0x0]: Video: png, rgb24(pc), 800x600, 90k tbr, 90k tbn (attached pic)\n"
         "  Stream #0:1[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), 160x120, 25 fps\n",
         2000, "h264", false, QSize(160, 120)},
        {"  Duration: N/A, bitrate: N/A\n  Stream #0:0: Video: vp9\n", std::nullopt, "", false, {}},
        {"notes.mp4: Invalid data found when processing input\n", std::nullopt, "", false, {}},
    };
    for (const auto& c : cases) {
        const std::optional<media_probe::Facts> f = media_probe::parse(QString::fromLatin1(c.banner));
        // An assert, not an expect: past this line both optionals are filled or both are empty, so
        // the reads below cannot hit an empty one.
        ASSERT_EQ(f.has_value(), c.duration.has_value()) << c.banner;
        if (!f)
            continue;
        EXPECT_EQ(f->duration_ms, *c.duration);
        EXPECT_EQ(f->video_codec, QLatin1String(c.codec));
        EXPECT_EQ(f->has_audio, c.audio);
        EXPECT_EQ(f->frame_size, c.size);
    }
    // The argument is a codec name as the parser returns it; the test on real files passes
    // video_codec straight in.
    EXPECT_TRUE(media_probe::needs_normalize("WMV2"));
    EXPECT_TRUE(media_probe::needs_normalize("hevc"));
    EXPECT_FALSE(media_probe::needs_normalize("h264"));
}

// A video is decodable when its first video stream names a pixel format:
// the second field of its line, commas inside parentheses kept.
TEST(MediaProbe, ThePixelFormatDecidesWhetherAVideoDecodes)
{
    // Each text is what follows "Video: " on a stream line. In "h264 (High), yuv420p(tv, bt709),
    // 1920x1080" the comma after "tv" does not split, and the bracketed part is dropped, leaving
    // "yuv420p". The stray closing bracket in the last case must not hide the comma after it.
    // "none" comes back as a plain word here; refusing it is left to parse.
    const struct
    {
        const char* rest;
        const char* format;
    } formats[] = {
        {"h264 (High), yuv420p(tv, bt709), 1920x1080", "yuv420p"},
        {"mpeg2video (Main), yuv420p(tv, top first), 720x480 [SAR 8:9 DAR 4:3], 29.97 fps", "yuv420p"},
        {"h264 (High) (avc1 / 0x31637661), none(progressive), 320x180", "none"},
        {"vp9", ""},
        {"h264 (High)), yuv444p, 64x64", "yuv444p"},
    };
    for (const auto& c : formats)
        EXPECT_EQ(media_probe::pixel_format(QString::fromLatin1(c.rest)), QLatin1String(c.format)) << c.rest;

    // Duration, codec and frame size are all present, so only the pixel format "none" can make
    // parse return nothing.
    const QString cut = QStringLiteral("  Duration: 00:00:04.00, start: 0.000000, bitrate: 90 kb/s\n"
                                       "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), none, "
                                       "320x180, 25 fps\n  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz\n");
    EXPECT_FALSE(media_probe::parse(cut)) << "a file cut behind its header has nothing to decode";
    const QString bare = QStringLiteral("  Duration: 00:00:04.00\n  Stream #0:0: Video: h264\n");
    EXPECT_FALSE(media_probe::parse(bare)) << "a stream line of one field names no pixel format";
}

// The working copy carries the first video and the first audio stream only;
// a file without sound still normalises.
TEST(MediaProbe, AWorkingCopyKeepsOneVideoAndOneAudioStream)
{
    QTemporaryDir dir;
    const QString two = dir.filePath("two-tracks.wmv");
    ASSERT_FALSE(lavfi_clip::make(two, {"color=c=red:s=160x90:r=25:d=1", "sine=f=440:d=1", "sine=f=880:d=1"},
                                  {"-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v", "wmv2", "-c:a", "wmav2"})
                     .isEmpty());
    // Without an output file ffmpeg prints the banner to its error stream and exits with an error,
    // so the exit code is not looked at. The stream lines of each kind are simply counted.
    const auto streams = [](const QString& path) {
        QProcess probe;
        probe.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-i", path});
        probe.waitForFinished(30000);
        const QString banner = QString::fromUtf8(probe.readAllStandardError());
        return std::pair{int(banner.count(QStringLiteral(": Video: "))),
                         int(banner.count(QStringLiteral(": Audio: ")))};
    };
    // Shows that the source really has two sound tracks; without this, finding one in the copy
    // would prove nothing.
    ASSERT_EQ(streams(two), std::pair(1, 2));
    const QString copy = dir.filePath("two.work.webm");
    QString why;
    ASSERT_TRUE(media_probe::normalize(two, copy, {}, {}, &why)) << why.toStdString();
    EXPECT_EQ(streams(copy), std::pair(1, 1)) << "only the first audio stream is carried";

    const QString silent = make_clip(dir.filePath("silent.wmv"), {{"green", 1}}, {"-c:v", "wmv2"});
    ASSERT_FALSE(silent.isEmpty());
    EXPECT_TRUE(media_probe::normalize(silent, dir.filePath("silent.work.webm"), {}, {}, &why)) << why.toStdString();
}

TEST(MediaProbe, OnlyExistingLocalFilesReachFfmpegAsFileInputs)
{
    QTemporaryDir dir;
    // The file stays empty on purpose: input_argument needs it to exist, not to be a video. Its
    // name holds a space, and the "/./" in the path must be cleaned away.
    QFile f(dir.filePath("a b.mp4"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(media_probe::input_argument(dir.path() + "/./a b.mp4"),
              QStringLiteral("file:") + QDir::cleanPath(dir.filePath("a b.mp4")));
    // ffmpeg would read "-" as standard input, and "http:" and "concat:" as protocols. A missing
    // file, a folder and a null string must give an empty argument too.
    for (const QString& bad :
         {QStringLiteral("-"), QStringLiteral("http://example.invalid/v.mp4"), QStringLiteral("concat:a.mp4|b.mp4"),
          dir.filePath("missing.mp4"), dir.path(), QString()})
        EXPECT_TRUE(media_probe::input_argument(bad).isEmpty()) << bad.toStdString();
    QString why;
    EXPECT_FALSE(media_probe::probe(QStringLiteral("-"), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(MediaProbe, ProbesRealFilesWithTheFfmpegProgram)
{
    QTemporaryDir dir;
    // Two seconds of red and one of blue give the 3000 ms expected below; the last argument asks
    // for sound. The tolerance of 50 ms leaves room for rounding to whole frames and audio
    // packets.
    const QString mp4 = make_clip(dir.filePath("a.mp4"), {{"red", 2}, {"blue", 1}}, {"-c:v", "libx264"}, true);
    const QString wmv = make_clip(dir.filePath("b.wmv"), {{"green", 2}}, {"-c:v", "wmv2"});
    ASSERT_FALSE(mp4.isEmpty());
    ASSERT_FALSE(wmv.isEmpty());
    const auto a = media_probe::probe(mp4);
    ASSERT_TRUE(a);
    EXPECT_NEAR(double(a->duration_ms), 3000.0, 50.0);
    EXPECT_EQ(a->video_codec, QStringLiteral("h264"));
    EXPECT_TRUE(a->has_audio);
    const auto b = media_probe::probe(wmv);
    ASSERT_TRUE(b);
    EXPECT_TRUE(media_probe::needs_normalize(b->video_codec));
}

TEST(ProcessRunner, DeadlinesCancelsFailuresAndFloodsEndWithNoChildLeft)
{
    QTemporaryDir dir;
    ProcessRunner::Options hang;
    // With exec the sleep takes over the shell's pid, so killing that pid ends the sleep itself.
    // Without it the shell could die and leave the sleep running unnoticed.
    hang.program = fake_program(dir, "hang", "exec sleep 1000");
    hang.deadline_ms = 300;
    ProcessRunner::Result r = ProcessRunner::run(hang);
    EXPECT_EQ(r.outcome, ProcessRunner::Outcome::TimedOut);
    EXPECT_FALSE(process_alive(r.pid)) << "the hung child is gone";

    // A stalled child that prints nothing still dies on cancel.
    QElapsedTimer clock;
    clock.start();
    ProcessRunner::Options stall = hang;
    // The options were copied from the hanging case, deadline included. It is removed so that only
    // the cancel can end this run.
    stall.deadline_ms.reset();
    stall.cancelled = [&clock]() { return clock.elapsed() > 200; };
    r = ProcessRunner::run(stall);
    EXPECT_EQ(r.outcome, ProcessRunner::Outcome::Cancelled);
    // The cancel is due after about 200 ms. The wide limit allows for a slow machine and is still
    // far below the 1000 seconds the child would sleep.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(process_alive(r.pid));

    // The child writes to its error stream without end. The deadline must still fire while that
    // output pours in, and the text kept must stop at the cap with the truncated flag set.
    ProcessRunner::Options flood;
    flood.program = fake_program(dir, "flood", "exec yes 'more and more banner text' 1>&2");
    flood.deadline_ms = 500;
    flood.error_cap = 4096;
    r = ProcessRunner::run(flood);
    EXPECT_EQ(r.outcome, ProcessRunner::Outcome::TimedOut);
    EXPECT_LE(r.error_text.size(), 4096);
    EXPECT_TRUE(r.error_truncated);

    // Finished only means that the child ended by itself, so ok() must still be false for exit
    // code 3. Standard output reaches on_line one line at a time without the newline, while the
    // error stream is kept apart in error_text.
    ProcessRunner::Options fail;
    fail.program = fake_program(dir, "fail", "echo 'out_time_us=1500000'; echo broken >&2; exit 3");
    QList<QByteArray> lines;
    fail.on_line = [&lines](const QByteArray& line) { lines << line; };
    r = ProcessRunner::run(fail);
    EXPECT_EQ(r.outcome, ProcessRunner::Outcome::Finished);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(lines, QList<QByteArray>({"out_time_us=1500000"}));
    EXPECT_TRUE(r.error_text.contains("broken"));

    ProcessRunner::Options missing;
    missing.program = dir.filePath("no-such-program");
    EXPECT_EQ(ProcessRunner::run(missing).outcome, ProcessRunner::Outcome::FailedToStart);
}

TEST(MediaProbe, AWorkingCopyKeepsTheDurationAndLeavesNoPartFile)
{
    QTemporaryDir dir;
    const QString wmv = make_clip(dir.filePath("depo.wmv"), {{"red", 1}, {"green", 1}}, {"-c:v", "wmv2"});
    ASSERT_FALSE(wmv.isEmpty());
    QDir(dir.path()).mkdir("Videos");
    const QString copy = dir.filePath("Videos/source-1.work.webm");
    // Starts at -1 so that a reported progress of 0 can be told from no report at all.
    qint64 last_progress = -1;
    QString why;
    ASSERT_TRUE(media_probe::normalize(
        wmv, copy, {}, [&](qint64 ms) { last_progress = ms; }, &why))
        << why.toStdString();
    EXPECT_GE(last_progress, 0) << "progress came from out_time_us";
    // The copy is read back through the libav reader, not the banner parser, so its duration and
    // codec are checked by other code than the code that made it.
    const auto facts = LibavReader::probe(copy);
    ASSERT_TRUE(facts);
    EXPECT_NEAR(double(facts->duration_ms), 2000.0, 50.0);
    EXPECT_EQ(facts->video_codec, QStringLiteral("vp9"));
    // Hidden files are listed too, so a leftover part file with a leading dot would show up.
    const QStringList left = QDir(dir.filePath("Videos")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({"source-1.work.webm"})) << "no part file is left";
    // 1500 ms lies in the second colour, which runs from 1000 to 2000 ms, so the copy must decode
    // beyond its beginning.
    EXPECT_TRUE(LibavReader::frame_image(copy, 1500).pixel(80, 45) != 0);

    // Cancelled at once, or aimed at a name that exists: nothing is left.
    EXPECT_FALSE(media_probe::normalize(wmv, dir.filePath("Videos/other.work.webm"), [] { return true; }));
    EXPECT_FALSE(media_probe::normalize(wmv, copy));
    // The earlier copy must still be there, and alone: neither refused call may remove it or add a
    // file.
    EXPECT_EQ(QDir(dir.filePath("Videos")).entryList(QDir::Files | QDir::Hidden), QStringList({"source-1.work.webm"}));
}
