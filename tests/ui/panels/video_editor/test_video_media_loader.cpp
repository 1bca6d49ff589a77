#include "case_on_disk.h"
#include "core/runtime/app_context.h"
#include "core/video/audio_wave.h"
#include "core/video/audio_wave_service.h"
#include "core/video/filmstrip_service.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/panels/video_editor/video_media_loader.h"
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using video_editor::VideoMediaLoader;
using video_editor::VideoTimelineWidget;

namespace {

// How long a decode may take to start, on a loaded machine too.
constexpr int DECODE_START_MS = 30000;

// The pids of this process's ffmpeg children that decode the sound of a
// file whose name holds `name` for a waveform (raw samples to the pipe).
std::set<QString> waveform_decodes(const QByteArray& name)
{
    std::set<QString> pids;
    const QString me = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        QFile cmd(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!stat.open(QIODevice::ReadOnly) || !cmd.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const QStringList rest = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (rest.size() > 1 && rest.at(1) == me && [&] {
                const QByteArray args = cmd.readAll();
                return args.contains("s16le") && args.contains(name);
            }())
            pids.insert(pid);
    }
    return pids;
}

bool make_video(const QString& path, int seconds, int sample_rate)
{
    QProcess ff;
    const QString d = QString::number(seconds);
    ff.start(QStringLiteral("ffmpeg"),
             {"-v",
              "error",
              "-y",
              "-f",
              "lavfi",
              "-i",
              "color=c=black:s=16x16:r=1:d=" + d,
              "-f",
              "lavfi",
              "-i",
              QStringLiteral("anullsrc=r=%1:cl=mono").arg(sample_rate),
              "-t",
              d,
              "-c:v",
              "libx264",
              "-preset",
              "ultrafast",
              "-c:a",
              "flac",
              "-compression_level",
              "0",
              "-shortest",
              path});
    return ff.waitForFinished(240000) && ff.exitStatus() == QProcess::NormalExit && ff.exitCode() == 0;
}

} // namespace

// A long deposition selected again while its sound is still being read, by
// every path the editor takes to a second selection: the decode under way
// goes on (no second ffmpeg, none restarted) and its waveform reaches the
// editor's lane and the waveform manager.
TEST(VideoMediaLoader, SelectingTheVideoAgainKeepsItsRunningWaveformDecode)
{
    QTemporaryDir outside;
    // An hour of sound behind a tiny picture: seconds to decode.
    const QString long_video = outside.filePath(QStringLiteral("long deposition.mkv"));
    ASSERT_TRUE(make_video(long_video, 3600, 48000));
    const QString short_video = outside.filePath(QStringLiteral("short.mkv"));
    ASSERT_TRUE(make_video(short_video, 2, 8000));

    CaseOnDisk disk(QStringLiteral("Wren v. Alder"));
    context().database_manager = &disk.db();
    VideoMemoryManager pool{4};
    VideoManager manager{pool};
    VideoService service{manager};
    const QString deposition = service.import_media(long_video).source_id;
    const QString other = service.import_media(short_video).source_id;
    ASSERT_FALSE(deposition.isEmpty());

    struct Case
    {
        const char* what;
        std::function<void(VideoMediaLoader&)> select_again;
    };
    const std::vector<Case> cases{
        {"selected again", [&](VideoMediaLoader& l) { l.load(deposition); }},
        {"the selection cleared, then selected again",
         [&](VideoMediaLoader& l) {
             l.cancel();
             l.load(deposition);
         }},
        {"another video selected, then this one again",
         [&](VideoMediaLoader& l) {
             l.load(other);
             l.load(deposition);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioWaveService audio;
        audio.drop(deposition);
        audio.drop(other);
        // Strips already made: only the sound is read in the background.
        FilmstripService strips;
        const FilmstripService::Frames holes(VideoMediaLoader::FILMSTRIP_COUNT);
        strips.store(deposition, holes);
        strips.store(other, holes);
        VideoTimelineWidget host(&manager);
        AudioWaveManager waves;
        VideoMediaLoader loader(&host, &waves, &service, &strips, &audio);

        loader.load(deposition);
        std::set<QString> seen;
        // A pool thread, then a child process: slow to come on a busy machine.
        WAIT_TRUE_WITHIN((seen = waveform_decodes("long deposition")).size() == 1, DECODE_START_MS);
        ASSERT_FALSE(waves.current_waveform().has_value()) << "still decoding";
        c.select_again(loader);
        ASSERT_FALSE(waves.current_waveform().has_value()) << "still decoding";

        // Every decode of the deposition seen until its waveform arrives.
        const auto arrived = [&] {
            const std::set<QString> now = waveform_decodes("long deposition");
            seen.insert(now.begin(), now.end());
            return waves.current_waveform().has_value() && now.empty();
        };
        WAIT_TRUE_WITHIN(arrived(), 120000);
        EXPECT_EQ(seen.size(), 1u) << "one decode, neither doubled nor started over";
        EXPECT_EQ(waves.current_waveform()->columns, AudioWaveService::COLUMNS);
        ASSERT_TRUE(host.audio_view->waveform().has_value()) << "the Audio lane shows it";
        EXPECT_EQ(audio.cached(deposition).has_value(), true);
    }
    service.shutdown();
    context().database_manager = nullptr;
}

// A long deposition brought in from outside the case plays where it is while
// the case's copy of it is made. The copy landing while the sound is read,
// and the video selected again after, do not start the decode over: the copy
// holds the same sound.
TEST(VideoMediaLoader, TheCaseCopyLandingKeepsTheRunningWaveformDecode)
{
    QTemporaryDir outside;
    const QString long_video = outside.filePath(QStringLiteral("long deposition.mkv"));
    ASSERT_TRUE(make_video(long_video, 3600, 48000));

    CaseOnDisk disk(QStringLiteral("Heron v. Alder"));
    context().database_manager = &disk.db();
    VideoMemoryManager pool{4};
    VideoManager manager{pool};
    VideoService service{manager};
    QSignalSpy copied(&service, &VideoService::media_copied);
    const QString deposition = service.import_media_in_background(long_video).source_id;
    ASSERT_FALSE(deposition.isEmpty());
    AudioWaveService audio;
    audio.drop(deposition);
    FilmstripService strips;
    strips.store(deposition, FilmstripService::Frames(VideoMediaLoader::FILMSTRIP_COUNT));
    VideoTimelineWidget host(&manager);
    AudioWaveManager waves;
    VideoMediaLoader loader(&host, &waves, &service, &strips, &audio);

    // Selected before the loop has turned: the copy cannot have landed yet.
    loader.load(deposition);
    std::set<QString> seen;
    WAIT_TRUE_WITHIN((seen = waveform_decodes("long deposition")).size() == 1, DECODE_START_MS);
    WAIT_TRUE_WITHIN(copied.size() == 1, 60000);
    ASSERT_TRUE(copied.at(0).at(2).toBool()) << "the source moved to the case's copy";
    ASSERT_NE(service.segments_of(deposition).value(0).filename, long_video);
    ASSERT_FALSE(waves.current_waveform().has_value()) << "still decoding";
    loader.load(deposition);

    const auto arrived = [&] {
        const std::set<QString> now = waveform_decodes("long deposition");
        seen.insert(now.begin(), now.end());
        return waves.current_waveform().has_value() && now.empty();
    };
    WAIT_TRUE_WITHIN(arrived(), 120000);
    EXPECT_EQ(seen.size(), 1u) << "one decode, not started over on the copy";
    EXPECT_EQ(waves.current_waveform()->columns, AudioWaveService::COLUMNS);
    service.shutdown();
    context().database_manager = nullptr;
}

// The video behind a source replaced while its old sound is still read: the
// old decode is stopped when the source is selected again, and the new
// file's sound is read and shown.
TEST(VideoMediaLoader, AReplacedVideoStopsTheDecodeOfItsOldSound)
{
    QTemporaryDir outside;
    const QString long_video = outside.filePath(QStringLiteral("long deposition.mkv"));
    ASSERT_TRUE(make_video(long_video, 3600, 48000));
    const QString short_video = outside.filePath(QStringLiteral("short.mkv"));
    ASSERT_TRUE(make_video(short_video, 2, 8000));

    CaseOnDisk disk(QStringLiteral("Finch v. Alder"));
    context().database_manager = &disk.db();
    VideoMemoryManager pool{4};
    VideoManager manager{pool};
    VideoService service{manager};
    const QString deposition = service.import_media(long_video).source_id;
    ASSERT_FALSE(deposition.isEmpty());
    AudioWaveService audio;
    audio.drop(deposition);
    FilmstripService strips;
    strips.store(deposition, FilmstripService::Frames(VideoMediaLoader::FILMSTRIP_COUNT));
    VideoTimelineWidget host(&manager);
    AudioWaveManager waves;
    VideoMediaLoader loader(&host, &waves, &service, &strips, &audio);

    loader.load(deposition);
    WAIT_TRUE_WITHIN(waveform_decodes("long deposition").size() == 1, DECODE_START_MS);
    ASSERT_TRUE(service.replace_source_video(deposition, short_video));
    audio.drop(deposition);
    loader.load(deposition);
    WAIT_TRUE_WITHIN(waveform_decodes("long deposition").empty() && waves.current_waveform().has_value(), 30000);
    EXPECT_NEAR(double(waves.current_waveform()->duration_ms), 2000.0, 300.0) << "the new file's sound";
    service.shutdown();
    context().database_manager = nullptr;
}
