// The video engine through the real main window: a dropped video's copy into
// the case runs in the background with progress while the window answers,
// and a waveform drawn once comes from the case's derived-file cache after
// a restart, without running ffmpeg (counted by a wrapper around it).
#include "lavfi_clip.h"
#include "user_driver.h"
#include "test_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/video/audio_port.h"
#include "core/video/audio_wave.h"
#include "core/video/libav_player.h"
#include "core/video/libav_reader.h"
#include "core/video/process_runner.h"
#include "core/video/video_manager.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_service.h"
#include "ui/panels/selection_properties/inspector_video_section.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/panels/video_editor/video_editor_dock_panel.h"
#include "ui/panels/video_editor/video_page.h"
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "processes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsVideoItem>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>

#include <gtest/gtest.h>

using namespace user;
using namespace video_editor;

namespace {

// Red with a 1 kHz tone, 320 x 180 MP4; `padding` zero bytes after the end
// make it slow to copy without making it slow to make.
QString make_mp4(const QString& path, qint64 padding = 0)
{
    // An empty result from the clip maker is passed on as an empty path, which callers assert
    // against. Both inputs last 3 s, so picture and sound end together.
    if (lavfi_clip::make(path, {"color=c=red:s=320x180:r=25:d=3", "sine=f=1000:d=3"},
                         {"-c:v", "libx264", "-c:a", "aac"})
            .isEmpty())
        return {};
    if (padding > 0) {
        QFile f(path);
        if (!f.open(QIODevice::Append))
            return {};
        // Padding goes out in whole 4 MiB blocks, so the amount is rounded up: 160 MiB is exactly
        // 40 blocks, while a padding of 1 byte would still append 4 MiB.
        const QByteArray block(4 * 1024 * 1024, '\0');
        for (qint64 written = 0; written < padding; written += block.size())
            f.write(block);
    }
    return path;
}

// Picks the "video" object out of a stored row's metadata_json. Missing or malformed JSON gives an
// empty map, so a poll that reads video_path from it sees an empty string and goes on waiting.
QVariantMap video_section(const QVariantMap& row)
{
    const QJsonObject meta = QJsonDocument::fromJson(row.value("metadata_json").toString().toUtf8()).object();
    return meta.value("video").toObject().toVariantMap();
}

// Reads the "text" property of every child widget instead of casting to one label class, so any
// widget with such a property counts. Only what is visible at this moment matches, and whatever
// follows the prefix is ignored.
bool notice_showing(QWidget* w, const QString& starts)
{
    for (QWidget* label : w->findChildren<QWidget*>())
        if (label->isVisible() && label->property("text").toString().startsWith(starts))
            return true;
    return false;
}

// Null while the panel does not exist or is of another type, so callers that poll must test the
// result on each turn.
VideoPage* editor_page(AppMainWindow* w)
{
    auto* panel = qobject_cast<VideoEditorDockPanel*>(w->parts().video_editor_panel.data());
    return panel ? panel->video_page() : nullptr;
}

// Selects the video on the canvas; true once the editor shows its waveform.
bool select_and_wait_for_waveform(Session& s)
{
    GlobalStageCanvas* view = s.view();
    VideoControllerItem* video = first_object_of<VideoControllerItem>(view);
    if (!video)
        return false;
    // The view is centred and pending events are run before view_rect_of maps the video, so the
    // click below is aimed at where the video ends up after scrolling.
    view->centerOn(video);
    QCoreApplication::processEvents();
    // A click near the corner comes before the one on the video, so that the video is picked
    // afresh even if it was already selected. The cache journey relies on this when it calls the
    // function twice.
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, video).center());
    return wait_for(
        [&] {
            // Looked up again on each poll, because the page may not be there yet when the wait
            // begins.
            VideoPage* page = editor_page(s.window.get());
            return page && page->timeline()->audio_view->waveform().has_value();
        },
        30000);
}

// Two seconds of red, then two of blue, in WMV2 with WMA sound.
QString make_wmv(const QString& path)
{
    // The concat filter joins inputs 0 and 1 into one 4 s picture labelled [v]. With explicit maps
    // ffmpeg takes just the named streams, so the tone, input 2, has to be mapped as well or the
    // file would be silent.
    return lavfi_clip::make(path,
                            {"color=c=red:s=320x180:r=25:d=2", "color=c=blue:s=320x180:r=25:d=2", "sine=f=440:d=4"},
                            {"-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0,format=yuv420p[v]", "-map", "[v]", "-map",
                             "2:a", "-c:v", "wmv2", "-c:a", "wmav2"});
}

QStringList part_files_below(const QString& folder)
{
    QStringList out;
    // QDir::Hidden matters here: without it a part file whose name begins with a dot would be
    // missed, and the checks for leftovers would pass wrongly.
    QDirIterator walk(folder, {"*.part"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        out << walk.next();
    return out;
}

// Sets an environment switch for one journey.
struct EnvSwitch
{
    // Kept so that the destructor can unset the same variable. It is left unset afterwards,
    // whatever it held before. The journeys declare the switch ahead of their Session, so it is
    // still set while the session is torn down.
    QByteArray name;
    EnvSwitch(const char* key, const char* value) : name(key) { qputenv(key, value); }
    ~EnvSwitch() { qunsetenv(name.constData()); }
};

// The two variables are how the parent journey talks to its child process: the first holds the
// case name to double-click in the list, the second the path of the shared ffmpeg log. An empty
// case name makes the child test skip itself.
constexpr char RESTART_ENV[] = "QH_E2E_VENGINE_CASE";
constexpr char LOG_ENV[] = "QH_E2E_VENGINE_FFMPEG_LOG";

// A stand-in for ffmpeg that writes one line per run to `log`, then runs the
// real one.
struct CountingFfmpeg
{
    // Holds the script and is deleted with this object. The log lies at the path the caller gave,
    // so it can outlast one wrapper and be shared by several processes.
    QTemporaryDir dir;
    QString log;

    explicit CountingFfmpeg(QString log_path) : log(std::move(log_path))
    {
        // Resolved to a full path before the wrapper is installed, so the script starts the real
        // program and not itself.
        const QString real = QStandardPaths::findExecutable("ffmpeg");
        QFile script(dir.filePath("ffmpeg"));
        script.open(QIODevice::WriteOnly);
        // "$*" puts the whole command on one log line, while "$@" hands the arguments on unsplit,
        // spaces included. With exec the real ffmpeg takes over the shell's process, so its exit
        // status and any signal sent to it are passed through directly. The two-argument arg()
        // fills both places in one pass, so a percent sign in the log path is not expanded again.
        script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexec '%2' \"$@\"\n").arg(log, real).toUtf8());
        // Closing flushes the script to disk; it must be complete and executable before the
        // locator points to it.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ffmpeg_locator::set_path_for_tests(script.fileName());
    }
    // The locator is reset in the destructor's body, which runs before the member `dir` deletes
    // the script it points to.
    ~CountingFfmpeg() { ffmpeg_locator::set_path_for_tests({}); }

    // Runs that decoded sound for a waveform.
    int waveform_runs() const
    {
        // A log that does not exist yet means no run so far. The count is of the text "s16le" in
        // the entire log, including lines written by other processes, so callers compare it with
        // an earlier count.
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count("s16le"));
    }
};

} // namespace

TEST(VEngineJourney, ADroppedVideoIsCopiedInTheBackgroundWhileTheWindowAnswers)
{
    QTemporaryDir files;
    const QString mp4 = make_mp4(files.filePath("site survey.mp4"), 160LL * 1024 * 1024);
    ASSERT_FALSE(mp4.isEmpty());

    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Quarry v. Ridge")));
    const QString project = s.project();
    const QString videos = QFileInfo(QFileInfo(project).absolutePath() + "/Videos").absoluteFilePath();
    CaseFile file(project);
    GlobalStageCanvas* view = s.view();

    ASSERT_NE(show_panel(w, QStringLiteral("Selection Properties")), nullptr);
    // The window turns all along: a timer of 20 ms, from before the drop.
    QElapsedTimer gap;
    // The longest gap between two beats in milliseconds. restart() returns the time since the last
    // beat and begins the next measurement in one call, which is why `gap` is started before the
    // timer.
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(20);
    QObject::connect(&beat, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    gap.start();
    beat.start();
    // Every file the object names, in order, and what the window showed when
    // it named the first. The copy runs on its own thread and may well have
    // landed before any later check; the window hears of it only in a later
    // turn, so these hold however fast the copy is, and fail if the drop
    // copies before it places.
    QStringList named;
    bool copying_shown = false;
    // Owns the connection below. It is declared after the session and the captured locals, so it
    // is destroyed first and the lambda cannot run on dead references while the session closes.
    QObject observer;
    QObject::connect(context().matrix, &MatrixSlideObjects::metadata_changed, &observer,
                     [&](const QString&, const QVariantMap& data) {
                         // Metadata changes that carry no video path are skipped, so `named` lists
                         // just the changes that say which file is played.
                         const QString path = data.value("video").toMap().value("video_path").toString();
                         if (path.isEmpty())
                             return;
                         // Checked inside the signal handler, at the very moment of the first
                         // naming. A check after the wait could come too late, when a quick copy
                         // has already replaced the notice.
                         if (named.isEmpty())
                             copying_shown = notice_showing(w, QStringLiteral("Copying site survey.mp4"));
                         named << QFileInfo(path).absoluteFilePath();
                     });
    ASSERT_TRUE(drop_on_canvas(w, view, {mp4}));
    ASSERT_TRUE(wait_for([&] { return !named.isEmpty(); })) << "the dropped video is placed";
    EXPECT_EQ(named.first().toStdString(), QFileInfo(mp4).absoluteFilePath().toStdString())
        << "placed playing the dropped file where it is: the copy is not made on the window's thread";
    EXPECT_TRUE(copying_shown) << "\"Copying site survey.mp4\" shows as the object is placed";
    VideoControllerItem* video = first_object_of<VideoControllerItem>(s.view());
    ASSERT_NE(video, nullptr);
    const QString id = video->object_id();
    ASSERT_TRUE(wait_for(
        [&] {
            // The row is read from the case anew on each poll; a row that is not stored yet simply
            // keeps the wait going.
            const auto row = file.object(id);
            return row && QFileInfo(video_section(*row).value("video_path").toString()).absolutePath() == videos;
        },
        120000))
        << "the object follows its copy into the case's Videos folder";
    // Stopped here so that the waits below do not add to the measured gap.
    beat.stop();
    // The selected object's rows follow the copy without a new selection.
    InspectorVideoSection* rows = w->parts().selection_properties->video_rows();
    ASSERT_TRUE(wait_for([&] { return rows->isVisible(); })) << "the dropped video is selected";
    EXPECT_TRUE(wait_for([&] { return rows->location_badge()->text() == QStringLiteral("In project"); }));
    EXPECT_EQ(QFileInfo(rows->path_box()->text()).absolutePath(), videos);
    // How long a turn took is for the benchmarks; it is printed only.
    std::printf("longest wait between heartbeats while copying: %lld ms\n", static_cast<long long>(longest));

    const QFileInfo copy(videos + "/site survey.mp4");
    // The size includes the 160 MiB of padding, so a copy cut short at the end of the playable
    // part would fail here.
    EXPECT_EQ(copy.size(), QFileInfo(mp4).size());
    EXPECT_TRUE(QDir(videos).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty()) << "no part file left";
    const QString source = video->source_id();
    EXPECT_EQ(context().video_service->video_file_of(source), copy.absoluteFilePath()) << "the source plays the copy";
    EXPECT_EQ(file.rows(QStringLiteral("SELECT video_path FROM video_sources")).front().value("video_path").toString(),
              QStringLiteral("Videos/site survey.mp4"))
        << "stored relative to the case";
    EXPECT_TRUE(QFileInfo::exists(mp4)) << "the dropped file stays where it was";
    // Comparing the joined list checks order and number at once: a third notification, even one
    // repeating a path, makes it fail.
    EXPECT_EQ(named.join(" | ").toStdString(),
              QFileInfo(mp4).absoluteFilePath().toStdString() + " | " + copy.absoluteFilePath().toStdString())
        << "the dropped file, then its copy, nothing else";
}

// A later start of the waveform journey, in a process of its own: opens the
// case from the recent list, selects its video and prints how many sound
// decodes ffmpeg ran in this process.
TEST(VEngineJourney, WaveformRestartChild)
{
    // In an ordinary run of the whole suite the variable is unset and the test is skipped; the
    // restart lambda of the next test sets it.
    const QString case_name = qEnvironmentVariable(RESTART_ENV);
    if (case_name.isEmpty())
        GTEST_SKIP() << "runs only as a later start of the waveform journey";
    CountingFfmpeg ffmpeg(qEnvironmentVariable(LOG_ENV));
    // The log already holds the parent's runs and those of earlier children. With 1 line before
    // and 2 after, the child reports 1.
    const int before = ffmpeg.waveform_runs();
    Session s;
    ASSERT_TRUE(s.window);
    // The double-click itself is retried, since the list row may appear some time after the window
    // does.
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(s.window.get(), case_name); }));
    ASSERT_TRUE(wait_for(
        [&] {
            return s.window->is_canvas_surface_visible() && first_object_of<VideoControllerItem>(s.view()) != nullptr;
        },
        30000));
    ASSERT_TRUE(select_and_wait_for_waveform(s));
    // A waveform object alone is not enough: an empty one would also satisfy the wait above.
    ASSERT_FALSE(editor_page(s.window.get())->timeline()->audio_view->waveform()->peaks.isEmpty());
    // The parent searches the child's output for this marker, so its text and the parsing in the
    // restart lambda must change together.
    std::printf("WAVEFORM-RUNS %d\n", ffmpeg.waveform_runs() - before);
    std::fflush(stdout);
}

TEST(VEngineJourney, AWaveformComesFromTheCaseCacheAfterARestartWithoutFfmpeg)
{
    QTemporaryDir files;
    const QString mp4 = make_mp4(files.filePath("tone walk.mp4"));
    ASSERT_FALSE(mp4.isEmpty());
    // The log goes into `files`, which outlives every restart, and the children append to the same
    // one.
    CountingFfmpeg ffmpeg(files.filePath("runs.log"));
    QString copy;
    {
        // The inner scope closes the first session before any restart, so the case is no longer
        // open here when the child opens it.
        Session s;
        AppMainWindow* w = s.window.get();
        ASSERT_TRUE(create_case(w, QStringLiteral("Tone v. Cache")));
        const QString project = s.project();
        GlobalStageCanvas* view = s.view();
        ASSERT_TRUE(drop_on_canvas(w, view, {mp4}));
        ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(s.view()) != nullptr; }));
        VideoControllerItem* video = first_object_of<VideoControllerItem>(s.view());
        // Waits for the switch to the copy before the waveform is asked for, so that the decode
        // and its cache entry belong to the file that the later starts will open.
        ASSERT_TRUE(wait_for([&] { return video->video_path().contains("/Videos/"); }, 30000)) << "copied";
        copy = video->video_path();
        ASSERT_TRUE(select_and_wait_for_waveform(s));
        // Taken as a baseline instead of assuming exactly one decode; what matters next is that a
        // second selection does not raise it.
        const int decoded = ffmpeg.waveform_runs();
        EXPECT_GE(decoded, 1) << "decoded";
        // Asked again in the same run: the memory answers.
        ASSERT_TRUE(select_and_wait_for_waveform(s));
        EXPECT_EQ(ffmpeg.waveform_runs(), decoded) << "a repeat runs no ffmpeg";
        // The cache folder is split by the first two characters of the source id in lower case: an
        // id beginning "AB12" lies under "ab/", in a folder named with the id unchanged.
        const QString entry = QFileInfo(project).absolutePath() + "/Cache/video/" +
            video->source_id().left(2).toLower() + "/" + video->source_id();
        EXPECT_TRUE(QFileInfo(entry + "/waveform.json").isFile()) << "kept in the case's cache";
        EXPECT_TRUE(QFileInfo(entry + "/.meta.json").isFile());
        EXPECT_TRUE(QFileInfo(QFileInfo(project).absolutePath() + "/Cache/.quillharbor-cache").isFile());
    }
    const auto restart = [&]() -> int {
        QProcess again;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Spelt without the full stop of the name used to create the case; this is the text the
        // child looks for in the list.
        env.insert(RESTART_ENV, QStringLiteral("Tone v Cache"));
        env.insert(LOG_ENV, ffmpeg.log);
        // Gives the child the same test home as this process, so that it starts from the state the
        // first session left there.
        env.insert("TEST_FIXED_HOME", test_home_dir());
        again.setProcessEnvironment(env);
        // Starts this same test program again with a filter that leaves just the child test.
        // Renaming that test without changing the filter would run nothing and print no marker.
        again.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=VEngineJourney.WaveformRestartChild"});
        // A child that hangs gives -1, as does output without the marker. Neither equals the 0 or
        // 1 expected below, so a broken restart cannot pass for a cache hit.
        if (!again.waitForFinished(120000))
            return -1;
        const QString out = QString::fromUtf8(again.readAllStandardOutput());
        const int at = out.indexOf("WAVEFORM-RUNS ");
        EXPECT_EQ(again.exitCode(), 0) << out.toStdString();
        // 14 is the length of "WAVEFORM-RUNS ". From "WAVEFORM-RUNS 1" and a line break, the text
        // after it up to the break is "1".
        return at < 0 ? -1 : out.mid(at + 14).section('\n', 0, 0).trimmed().toInt();
    };
    // A restart: the waveform is read back from the cache, no ffmpeg decodes it.
    EXPECT_EQ(restart(), 0) << "from the cache";
    // The source is touched: the next start decodes it again.
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The content stays the same and just the modification time moves, 30 s ahead so that it
        // surely differs from the recorded one. Qt needs the file open to set it.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(restart(), 1) << "a changed file is decoded again";
    EXPECT_EQ(restart(), 0) << "and cached again";
}

TEST(VEngineJourney, ATranscodedWmvPlaysFromItsWorkingCopyInTheCaseWithTheTempFolderEmptied)
{
    EnvSwitch transcode("QH_VIDEO_TRANSCODE", "1");
    // Held by pointer so that the folder can be deleted in the middle of the journey.
    auto temp = std::make_unique<QTemporaryDir>();
    const QString wmv = make_wmv(temp->filePath("deposition.wmv"));
    ASSERT_FALSE(wmv.isEmpty());
    // Probed now, because the original is gone by the time the test is over and its length is
    // needed for the comparison.
    const std::optional<MediaFacts> original = LibavReader::probe(wmv);
    ASSERT_TRUE(original);

    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Walnut v. Xavier")));
    const QString videos = QFileInfo(QFileInfo(s.project()).absolutePath() + "/Videos").absoluteFilePath();
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {wmv}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(s.view()) != nullptr; }));
    VideoControllerItem* video = first_object_of<VideoControllerItem>(s.view());
    const QString source = video->source_id();
    const QString work = QDir(videos).filePath(source + ".work.webm");
    ASSERT_TRUE(wait_for([&] { return context().video_service->video_file_of(source) == work; }, 120000))
        << "the source plays its working copy in the case";
    EXPECT_TRUE(notice_shown(QStringLiteral("Transcoding deposition.wmv"))) << "the transcode showed its progress";
    const CaseFile file(s.project());
    EXPECT_EQ(file.rows(QStringLiteral("SELECT video_path FROM video_sources WHERE source_id = '%1'").arg(source))
                  .front()
                  .value(QStringLiteral("video_path"))
                  .toString(),
              QStringLiteral("Videos/") + source + QStringLiteral(".work.webm"));
    // The import copy is a separate piece of work. It has to land before the temp folder goes,
    // since it reads from there.
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(QDir(videos).filePath("deposition.wmv")); }, 30000))
        << "the import copy lands too";
    const std::optional<MediaFacts> copy = LibavReader::probe(work);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->video_codec, QStringLiteral("vp9"));
    // The allowance of 50 ms is a little over one frame, which lasts 40 ms at 25 frames a second.
    EXPECT_NEAR(double(copy->duration_ms), double(original->duration_ms), 50.0);
    EXPECT_TRUE(part_files_below(videos).isEmpty());

    // The temp folder emptied: the case alone plays it.
    temp.reset();
    ASSERT_FALSE(QFileInfo::exists(wmv));
    view = s.view();
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return video->live_surface()->isVisible(); })) << "bound and showing frames";
    // The clip lasts 4 s, so starting at 3 s leaves one second to play. Reaching 3.5 s below takes
    // real playback, since the seek alone stops short of it.
    context().video_manager->seek_global(3000);
    // Focus goes to the canvas first, so that Space is not typed into a panel's field.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Space);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); })) << "Space plays";
    EXPECT_TRUE(wait_for([&] { return context().video_manager->position_global() >= 3500; }))
        << "plays on from the working copy";
}

// A working copy that cannot be made says so on the status bar after its
// progress, and the source keeps playing the imported file.
TEST(VEngineJourney, ATranscodeThatFailsSaysSoAndTheSourceKeepsTheImportedFile)
{
    EnvSwitch transcode("QH_VIDEO_TRANSCODE", "1");
    QTemporaryDir files;
    const QString wmv = make_wmv(files.filePath("fails.wmv"));
    ASSERT_FALSE(wmv.isEmpty());
    // Probes and copies go to the real program; a transcode fails at once.
    const QString real = QStandardPaths::findExecutable("ffmpeg");
    QFile script(files.filePath("ffmpeg"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script tells a transcode by "-progress" among its arguments and exits with 1; any other
    // command goes on to the real ffmpeg unchanged.
    script.write(
        QStringLiteral("#!/bin/sh\ncase \"$*\" in *-progress*) exit 1 ;; esac\nexec '%1' \"$@\"\n").arg(real).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ffmpeg_locator::set_path_for_tests(script.fileName());

    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Walnut v. Xavier")));
    const CaseFile file(s.project());
    ASSERT_TRUE(drop_on_canvas(w, s.view(), {wmv}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(s.view()) != nullptr; }));
    const QString source = first_object_of<VideoControllerItem>(s.view())->source_id();
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("fails.wmv (transcode failed)")); }, 30000));
    EXPECT_TRUE(notice_shown(QStringLiteral("Transcoding fails.wmv")));
    const auto stored = [&] {
        const auto rows = file.rows(
            QStringLiteral("SELECT video_path FROM video_sources WHERE source_id = '%1'").arg(source));
        // No row yet reads as an empty string, so the wait below keeps polling instead of touching
        // an empty list.
        return rows.empty() ? QString() : rows.front().value(QStringLiteral("video_path")).toString();
    };
    EXPECT_TRUE(wait_for([&] { return stored() == QStringLiteral("Videos/fails.wmv"); }, 30000))
        << stored().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(s.project()).absoluteDir().filePath("Videos/" + source + ".work.webm")));
    ffmpeg_locator::set_path_for_tests({});
}

// (A clip export runs on across a case switch: Video2Journey follows one.)
TEST(VEngineJourney, ClosingTheCaseOrQuittingDuringAStalledTranscodeLeavesNothingBehind)
{
    EnvSwitch transcode("QH_VIDEO_TRANSCODE", "1");
    QTemporaryDir files;
    const QString wmv = make_wmv(files.filePath("stalls.wmv"));
    ASSERT_FALSE(wmv.isEmpty());
    // Probes and copies go to the real program; transcodes stall without a
    // word.
    const QString real = QStandardPaths::findExecutable("ffmpeg");
    QFile script(files.filePath("ffmpeg"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // With exec the sleep takes over the script's own process, so ending the started program ends
    // the sleep too; without it the shell could die and leave the sleep running. The argument 4747
    // is also what running_with searches for, so the two must stay equal.
    script.write(QStringLiteral("#!/bin/sh\ncase \"$*\" in *-progress*) exec sleep 4747 ;; esac\nexec '%1' \"$@\"\n")
                     .arg(real)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ffmpeg_locator::set_path_for_tests(script.fileName());

    // Held by pointer so that the second half can end the session and still check what remains.
    auto session = std::make_unique<Session>();
    AppMainWindow* w = session->window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Yew v. Zephyr")));
    // Taken before the switch, because session->project() names the other case afterwards.
    const QString folder = QFileInfo(session->project()).absolutePath();
    GlobalStageCanvas* view = session->view();
    ASSERT_TRUE(drop_on_canvas(w, view, {wmv}));
    ASSERT_TRUE(wait_for([&] { return processes::running_with("4747") == 1; }, 30000)) << "the transcode stalls";
    // Attached once the transcode has stalled, so the count covers just results that arrive from
    // here on.
    QSignalSpy normalized(context().video_service.data(), &VideoService::normalized);

    // Another case opens: the transcode dies, nothing is left, nothing
    // arrives late.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Aspen v. Birch")));
    EXPECT_TRUE(wait_for([] { return processes::running_with("4747") == 0; }, 5000))
        << "no stalled ffmpeg outlives its case";
    // The old case's waveform reader may still be on its way out.
    EXPECT_TRUE(wait_for([] { return processes::ffmpeg_children() == 0; }, 5000))
        << processes::ffmpeg_children() << " ffmpeg left";
    // Several turns of the event loop give results already queued a chance to be delivered;
    // without them the zero count below would prove little.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(part_files_below(folder).isEmpty()) << part_files_below(folder).join(", ").toStdString();
    EXPECT_EQ(normalized.count(), 0) << "no late transcode result";
    EXPECT_FALSE(notice_showing(w, QStringLiteral("Error")));

    // Quitting in the middle of one leaves no process and no part file.
    const QString second = QFileInfo(session->project()).absolutePath();
    view = session->view();
    ASSERT_TRUE(drop_on_canvas(w, view, {wmv}));
    ASSERT_TRUE(wait_for([&] { return processes::running_with("4747") == 1; }, 30000));
    // The window is closed while the second transcode still stalls, and then the session is
    // destroyed; the checks after it run without any window.
    w->close();
    session.reset();
    EXPECT_TRUE(wait_for([] { return processes::running_with("4747") == 0; }, 5000))
        << "no ffmpeg outlives the program";
    EXPECT_EQ(processes::ffmpeg_children(), 0);
    EXPECT_TRUE(part_files_below(second).isEmpty()) << part_files_below(second).join(", ").toStdString();
    ffmpeg_locator::set_path_for_tests({});
}

namespace {

// A sound device that plays in real time and remembers the last volume.
class LevelPort final : public AudioPort
{
public:
    explicit LevelPort(std::shared_ptr<std::atomic<int>> permille) : permille(std::move(permille)) {}
    void restart() override
    {
        // Count and clock start again together, because played() derives the position from both.
        written = 0;
        clock.restart();
        playing = true;
    }
    void suspend() override { playing = false; }
    // The buffer takes 96000 bytes, half a second at 192000 bytes a second. If it was filled at
    // the start, 19200 bytes have played after 100 ms and as many are free again. A suspended port
    // has no room.
    qint64 bytes_free() const override { return playing ? std::max<qint64>(0, 96000 - (written - played())) : 0; }
    qint64 write(const QByteArray& pcm) override
    {
        // Takes no more than fits, rounded down to a multiple of four bytes, and returns what it
        // took; 1003 bytes offered to an empty buffer give 1000.
        const qint64 n = std::min<qint64>(pcm.size(), bytes_free()) & ~qint64(3);
        written += n;
        return n;
    }
    qint64 played_us() const override { return played() * 1000000 / 192000; }
    // Stored in thousandths so that an integer atomic can hold it: a level of 0.4 becomes 400.
    void set_volume(double level) override { *permille = int(std::lround(level * 1000)); }

private:
    // Time elapsed at 192 bytes a millisecond, capped at what was written, so the port cannot
    // report sound it was not given. While suspended it reads 0.
    qint64 played() const { return playing ? std::min(written, (clock.elapsed() * 192) & ~qint64(3)) : 0; }

    // Shared with the test, which reads the level while the port belongs to the player. Being
    // atomic, it may be set from another thread.
    std::shared_ptr<std::atomic<int>> permille;
    QElapsedTimer clock;
    qint64 written = 0;
    bool playing = false;
};

} // namespace

TEST(VEngineJourney, TheVolumeEnvelopeShapesTheSoundAsItPlays)
{
    // Starts at -1, so a port that is given no volume at all cannot be mistaken for silence.
    auto level = std::make_shared<std::atomic<int>>(-1);
    // Installed before the session is created, so that players made in it get the LevelPort. The
    // lambda holds its own share of `level`.
    LibavPlayer::set_audio_port_factory(
        [level](const QAudioDevice&, int, int) { return std::make_unique<LevelPort>(level); });
    QTemporaryDir files;
    const QString mp4 = make_mp4(files.filePath("fade.mp4"));
    ASSERT_FALSE(mp4.isEmpty());
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Fade v. Out")));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {mp4}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(s.view()) != nullptr; }));
    VideoControllerItem* video = first_object_of<VideoControllerItem>(s.view());
    view = s.view();
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return video->live_surface()->isVisible(); }));

    // Full at the start, silent from 2 s: the sound follows as it plays.
    AudioWaveManager* audio = context().audio_wave_manager;
    ASSERT_NE(audio, nullptr);
    audio->set_volume(1.0);
    audio->add_envelope_point(0, 1.0);
    audio->add_envelope_point(2000, 0.0);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Space);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); }));
    EXPECT_TRUE(wait_for([&] {
        // On a straight line from 1.0 at 0 ms to 0.0 at 2000 ms the level at 1200 ms is 0.4, or
        // 400 thousandths. Within this window it should therefore lie above 400.
        const int ms = context().video_manager->position_global();
        return ms > 200 && ms < 1200 && level->load() > 400;
    })) << "loud early on";
    // 200 ms past the last envelope point leaves time for the level to reach the port, and still
    // lies well before the clip's end at 3 s.
    EXPECT_TRUE(wait_for([&] { return context().video_manager->position_global() >= 2200 && level->load() == 0; }))
        << "silent after the envelope falls to nothing, at " << level->load();
    // Playback is stopped with a second Space before the factory is put back to its empty default.
    key(w, Qt::Key_Space);
    LibavPlayer::set_audio_port_factory({});
}
