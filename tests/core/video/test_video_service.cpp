/*
 * Drives the video service over a real case on disk, with clips made for each test and ffmpeg
 * doing the probing and transcoding. Imports, depositions, cuts and overlays go in through the
 * service, and the results are read back from the case database, the Videos folder and the
 * manager's active source. Copies and transcodes run in the background, so those tests wait for a
 * signal or for the job count to fall before they look. Resetting the service stands for a change
 * of case: running work must end without a result or a leftover file. Refusals are checked
 * together with what they must leave unchanged.
 */
#include "case_on_disk.h"
#include "core/runtime/app_context.h"
#include "core/storage/video_store.h"
#include "core/video/media_copy_manager.h"
#include "core/video/process_runner.h"
#include "core/video/video_decoder.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "core/video/video_service.h"
#include "video_fixtures.h"
#include "wait.h"
#include "processes.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace video_fixtures;

namespace {

// The later members hold the earlier ones by reference, so the order of declaration matters. The
// destructor shuts the service down while the database is still in the context, and only then
// clears the pointer.
struct Rig
{
    CaseOnDisk disk{QStringLiteral("Fir v. Garland")};
    VideoMemoryManager pool{4};
    VideoManager manager{pool};
    VideoService service{manager};
    QTemporaryDir outside;

    Rig() { context().database_manager = &disk.db(); }
    ~Rig()
    {
        service.shutdown();
        context().database_manager = nullptr;
    }
    QString videos() const { return QDir(disk.folder()).filePath(QStringLiteral("Videos")); }
    // Hidden files are listed as well, so a leftover part file with a leading dot would fail the
    // exact comparisons below.
    QStringList in_videos() const { return QDir(videos()).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

TEST(VideoService, ImportCopiesIntoVideosAndTheSameVideoImportedAgainIsASecondSourceOnTheSameCopy)
{
    Rig r;
    const QString clip = make_clip(r.outside.filePath("day one.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    ASSERT_FALSE(clip.isEmpty());
    const VideoService::Imported first = r.service.import_media(clip);
    EXPECT_EQ(QFileInfo(first.video_path).absolutePath(), QFileInfo(r.videos()).absoluteFilePath());
    ASSERT_EQ(first.segments.size(), 1);
    // The length is read from the encoded file, which need not be exactly one second, hence the
    // margin of 50 ms.
    EXPECT_NEAR(double(first.segments.first().duration_ms), 1000.0, 50.0);
    const auto row = r.disk.db().video().get_video_source(first.source_id);
    ASSERT_TRUE(row);
    // Relative to the case folder, so the entry stays right when the folder is moved.
    EXPECT_EQ(row->value("video_path").toString(), QStringLiteral("Videos/day one.mp4")) << "kept relative";
    EXPECT_EQ(r.manager.active_source(), first.source_id);

    const VideoService::Imported again = r.service.import_media(clip);
    EXPECT_NE(again.source_id, first.source_id) << "each import has its own clips and sync";
    EXPECT_EQ(r.disk.db().video().get_video_sources().size(), 2);
    // The file is recognised as already copied, so the second row points to the same path and
    // Videos still holds one file.
    EXPECT_EQ(again.video_path, first.video_path);
    EXPECT_EQ(r.in_videos(), QStringList({"day one.mp4"})) << "no second copy";
}

TEST(VideoService, ABackgroundImportPlaysTheOriginalUntilItsCopyLandsAndACaseChangeLosesNothing)
{
    Rig r;
    const QString clip = make_clip(r.outside.filePath("walk.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    ASSERT_FALSE(clip.isEmpty());
    QSignalSpy copied(&r.service, &VideoService::media_copied);
    const VideoService::Imported imported = r.service.import_media_in_background(clip);
    EXPECT_EQ(imported.video_path, QFileInfo(clip).absoluteFilePath()) << "plays where it is meanwhile";
    EXPECT_EQ(r.manager.active_source(), imported.source_id);
    // The wait lets events run, and the finished copy needs them to be reported. Only after that
    // do the service and the database name the file in Videos.
    WAIT_TRUE(copied.count() == 1);
    EXPECT_EQ(copied.at(0).at(0).toString(), imported.source_id);
    EXPECT_TRUE(copied.at(0).at(2).toBool());
    EXPECT_EQ(r.service.video_file_of(imported.source_id), QDir(r.videos()).filePath("walk.mp4"));
    EXPECT_EQ(r.disk.db().video().get_video_source(imported.source_id)->value("video_path").toString(),
              QStringLiteral("Videos/walk.mp4"));

    // A large file, and the case changes while it copies: no copy, no part
    // file, no late result; the source still names the original.
    const QString big = make_clip(r.outside.filePath("long walk.mp4"), {{"green", 1}}, {"-c:v", "libx264"});
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::Append));
        const QByteArray block(4 * 1024 * 1024, '\0');
        // 40 blocks of 4 MiB add 160 MiB behind the video data. That keeps the copy busy long
        // enough for the reset to overtake it.
        for (int i = 0; i < 40; ++i)
            f.write(block);
    }
    copied.clear();
    const VideoService::Imported second = r.service.import_media_in_background(big);
    r.service.reset();
    // First the copy has to end, then the queued events have to be delivered. Otherwise a count of
    // 0 could just mean that the signal had not arrived yet.
    WAIT_EQ(r.service.media_copies().running(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(copied.count(), 0);
    EXPECT_EQ(r.in_videos(), QStringList({"walk.mp4"})) << "no part file, no half copy";
    EXPECT_EQ(r.service.video_file_of(second.source_id), QFileInfo(big).absoluteFilePath()) << "nothing lost";
}

TEST(VideoService, WhatIsNotAPlayableVideoIsRefusedAndChangesNothing)
{
    Rig r;
    QFile text(r.outside.filePath("memo.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain words");
    text.close();
    // The name ends in .mp4 but the content is text, so the refusal has to come from reading the
    // file.
    EXPECT_THROW(r.service.import_media(text.fileName()), MediaUnreadable);
    // ffmpeg programs take a bare dash as standard input; it must be refused as a path and not
    // waited on.
    EXPECT_THROW(r.service.import_media(QStringLiteral("-")), MediaUnreadable);
    EXPECT_TRUE(r.disk.db().video().get_video_sources().isEmpty());
    EXPECT_TRUE(r.in_videos().isEmpty());

    const QString clip = make_clip(r.outside.filePath("a.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    const QString other = make_clip(r.outside.filePath("b.mp4"), {{"green", 2}}, {"-c:v", "libx264"});
    const VideoService::Imported imported = r.service.import_media(clip);
    const QString stored = r.disk.db().video().get_video_source(imported.source_id)->value("video_path").toString();
    // Replacing answers false where importing throws, and the stored path must be the same as
    // before the attempt.
    EXPECT_FALSE(r.service.replace_source_video(imported.source_id, text.fileName()));
    EXPECT_EQ(r.disk.db().video().get_video_source(imported.source_id)->value("video_path").toString(), stored);

    // A good file: the live decoder loads it in place.
    r.manager.play();
    // Playing created this decoder. The pointer is kept across the replacement to show that the
    // same decoder takes the new file, not a new one in its place.
    VideoDecoder* live = r.pool.peek_decoder(imported.source_id);
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(r.service.replace_source_video(imported.source_id, other));
    EXPECT_EQ(live->media_player()->source(), QFileInfo(other).absoluteFilePath());
    // The replacement is a two-second clip, so the segments were probed again and not kept from
    // the first file.
    EXPECT_NEAR(double(r.service.segments_of(imported.source_id).first().duration_ms), 2000.0, 50.0);
}

TEST(VideoService, TranscodeSwitchesTheSourceToAWorkingCopyInTheCase)
{
    // Transcoding depends on this variable, which belongs to the whole process; the test removes
    // it again so that later tests do not inherit it.
    qputenv("QH_VIDEO_TRANSCODE", "1");
    Rig r;
    const QString wmv = make_clip(r.outside.filePath("depo.wmv"), {{"red", 1}, {"blue", 1}}, {"-c:v", "wmv2"});
    ASSERT_FALSE(wmv.isEmpty());
    const VideoService::Imported imported = r.service.import_media(wmv);
    QSignalSpy done(&r.service, &VideoService::normalized);
    // True means only that a job was started. The source changes to the working copy when the job
    // is done, which the normalized signal reports.
    ASSERT_TRUE(r.service.maybe_normalize(imported.source_id, imported.video_path));
    WAIT_TRUE_WITHIN(done.count() == 1, 60000);
    EXPECT_TRUE(done.at(0).at(2).toBool());
    // The working copy is named after the source id and not after the imported file, so two
    // sources on one file would not share a name.
    const QString copy = QDir(r.videos()).filePath(imported.source_id + ".work.webm");
    EXPECT_EQ(r.service.video_file_of(imported.source_id), copy);
    EXPECT_NEAR(double(r.service.segments_of(imported.source_id).first().duration_ms), 2000.0, 50.0);
    EXPECT_EQ(r.in_videos().size(), 2) << "the import and its working copy, no part file";
    qunsetenv("QH_VIDEO_TRANSCODE");
    // The same call that started a job above now answers false, because the variable is gone.
    EXPECT_FALSE(r.service.maybe_normalize(imported.source_id, imported.video_path)) << "switched off";
}

TEST(VideoService, ClosingTheCaseKillsAStalledTranscodeAndDropsItsResult)
{
    qputenv("QH_VIDEO_TRANSCODE", "1");
    Rig r;
    const QString wmv = make_clip(r.outside.filePath("stall.wmv"), {{"red", 1}}, {"-c:v", "wmv2"});
    ASSERT_FALSE(wmv.isEmpty());
    // Probes go to the real program; the transcode stalls, printing nothing.
    const QString fake = r.outside.filePath("ffmpeg");
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // A call with -progress among its arguments becomes a sleep; other calls go on to the ffmpeg
    // found on the PATH with the same arguments. exec replaces the shell, so killing the started
    // process ends the sleep itself and leaves no child behind. The number 4242 serves as a mark
    // to find it in the process list.
    script.write("#!/bin/sh\ncase \"$*\" in *-progress*) exec sleep 4242 ;; esac\nexec ffmpeg \"$@\"\n");
    // Linux refuses to run a file that is still open for writing, so the script is closed before
    // it is used.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // This setting also holds for the whole process and is put back at the end of the test.
    ffmpeg_locator::set_path_for_tests(fake);
    const VideoService::Imported imported = r.service.import_media(wmv);
    QSignalSpy done(&r.service, &VideoService::normalized);
    ASSERT_TRUE(r.service.maybe_normalize(imported.source_id, imported.video_path));
    // The reset must hit a transcode that is really running; without this wait it could come
    // before the process has started.
    WAIT_TRUE(processes::running_with("4242") > 0);
    r.service.reset();
    // The sleep would last for more than an hour, so it can only disappear in time by being
    // killed.
    WAIT_TRUE(processes::running_with("4242") == 0);
    // The job has to be over before the signal count and the folder say anything final.
    WAIT_EQ(r.service.running_jobs(), 0);
    EXPECT_EQ(done.count(), 0) << "no late result";
    EXPECT_EQ(r.in_videos(), QStringList({"stall.wmv"})) << "no part file, no copy";
    ffmpeg_locator::set_path_for_tests({});
    qunsetenv("QH_VIDEO_TRANSCODE");
}

namespace {

// An archive in memory with a single entry. The entry is closed before the archive, and closing
// the archive writes its directory, so the bytes are complete only after zip.close().
QByteArray zip_of(const QString& name, const QByteArray& bytes)
{
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
    file.write(bytes);
    file.close();
    zip.close();
    return out;
}

// A deposition package: transcript, load file naming `names`, red, green
// and blue files of 2 s each under media/.
QString make_package(const QString& root, const QStringList& names)
{
    // mkpath creates the root folder too when it does not exist yet.
    QDir(root).mkpath("media");
    // A key frame every 10 frames gives a seek a nearby place to start decoding.
    make_clip(root + "/media/1.mp4", {{"red", 2}}, {"-c:v", "libx264", "-g", "10"});
    make_clip(root + "/media/2.mp4", {{"green", 2}}, {"-c:v", "libx264", "-g", "10"});
    make_clip(root + "/media/3.mp4", {{"blue", 2}}, {"-c:v", "libx264", "-g", "10"});
    QFile transcript(root + "/Morrow ASCII.txt");
    transcript.open(QIODevice::WriteOnly);
    transcript.write("1 Q. Good morning.\n");
    QByteArray svi = "<svi>";
    // Each entry covers two seconds: the first 0 to 2, the second 2 to 4, the third 4 to 6. The
    // names are escaped so that special characters keep the XML well formed and reach the import
    // as given.
    for (int i = 0; i < names.size(); ++i)
        svi += QStringLiteral("<video id=\"%1\" file=\"%2\" startoffset=\"%3\" endoffset=\"%4\"/>")
                   .arg(i + 1)
                   .arg(names.at(i).toHtmlEscaped())
                   .arg(i * 2)
                   .arg(i * 2 + 2)
                   .toUtf8();
    svi += "</svi>";
    QFile sbf(root + "/depo.sbf");
    sbf.open(QIODevice::WriteOnly);
    // The load file is itself an archive with the XML inside. The open files are flushed and
    // closed when their objects go out of scope at the return.
    sbf.write(zip_of("depo.svi", svi));
    return root;
}

} // namespace

TEST(VideoService, ADepositionPackagePlaysAcrossItsSegmentFiles)
{
    Rig r;
    // The first name uses a backslash on purpose: it must be read as a folder separator and give
    // the same kind of path as the other two.
    const QString package = make_package(r.outside.filePath("Morrow Depo"),
                                         {"media\\1.mp4", "media/2.mp4", "media/3.mp4"});
    const VideoService::Imported depo = r.service.import_depo(package);
    ASSERT_EQ(depo.segments.size(), 3);
    for (const auto& s : depo.segments)
        EXPECT_TRUE(s.filename.startsWith(package + "/media/")) << s.filename.toStdString();
    EXPECT_EQ(r.manager.active_source(), depo.source_id);
    QVideoSink surface;
    r.pool.subscribe(depo.source_id, &surface);
    // The third file starts at 4000, so 4500 lies 500 ms into it, and blue can come from no other
    // file.
    r.manager.seek_global(4500);
    // Decoding runs on its own time. The frame is tested for validity first because the surface
    // has none until the first one arrives, and earlier frames may have another colour.
    WAIT_TRUE_WITHIN(surface.videoFrame().isValid() && looks(surface.videoFrame().toImage(), BLUE), 10000)
        << "a seek into the third file shows blue";
    // Reopened, the package is read again from its stored load file.
    r.disk.reopen();
    // The reset makes the service forget what it had read, so the three segments have to come from
    // the reopened case.
    r.service.reset();
    EXPECT_EQ(r.service.segments_of(depo.source_id).size(), 3);
}

TEST(VideoService, UntrustedSegmentNamesRefuseTheWholeDeposition)
{
    Rig r;
    QTemporaryDir elsewhere;
    make_clip(elsewhere.filePath("x.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    // Absolute paths, steps out of the package with either separator, a drive letter, a web
    // address, a file: prefix, an empty name and a path through a link. The package has its
    // transcript and media files each time, so the name alone is the reason to refuse.
    const QStringList bad[] = {
        {"/etc/passwd"},      {"..\\x.mp4"}, {"media/../../x.mp4"}, {"C:\\x.mp4"}, {"http://h/x.mp4"},
        {"file:media/1.mp4"}, {""},          {"linked/x.mp4"}};
    int n = 0;
    for (const QStringList& names : bad) {
        // The counter gives each name a package folder of its own, so nothing from the previous
        // round is left in it.
        const QString package = make_package(r.outside.filePath(QStringLiteral("pkg%1").arg(n++)), names);
        // A folder link inside the package that leads out of it.
        QFile::link(elsewhere.path(), package + "/linked");
        EXPECT_THROW(r.service.import_depo(package), DepoImportError) << names.first().toStdString();
    }
    // A refused deposition must not leave a source row behind, not even a partial one.
    EXPECT_TRUE(r.disk.db().video().get_video_sources().isEmpty()) << "nothing was stored";

    // Incomplete packages: no transcript; a load file only behind a link.
    const QString no_transcript = make_package(r.outside.filePath("nt"), {"media/1.mp4"});
    QFile::remove(no_transcript + "/Morrow ASCII.txt");
    EXPECT_THROW(r.service.import_depo(no_transcript), DepoImportError);
    const QString hidden = make_package(r.outside.filePath("hid"), {"media/1.mp4"});
    QDir(elsewhere.path()).mkpath("sync");
    // The load file moves out of the package and can be reached only through the sync link. An
    // import that followed links would find it and succeed.
    QFile::rename(hidden + "/depo.sbf", elsewhere.filePath("sync/depo.sbf"));
    QFile::link(elsewhere.filePath("sync"), hidden + "/sync");
    EXPECT_THROW(r.service.import_depo(hidden), DepoImportError) << "folder links are not followed";
}

TEST(VideoService, TranscriptCutsLeaveWhatPlaysStoredAndAnEmptyListPlaysWholeAgain)
{
    Rig rig;
    // No video is imported for this id; the cuts need only the length given in the call and the id
    // they are stored under.
    const QString src = QStringLiteral("src-cut");
    using Spans = QList<std::pair<qint64, qint64>>;
    QSignalSpy changed(&rig.service, &VideoService::clip_created);
    struct Step
    {
        // The ends of the cut, in either order.
        qint64 a, b;
        Spans plays;
    };
    // The first cut splits the whole 0 to 20000. The second comes with its ends reversed and still
    // removes 10000 to 12000. The third overlaps the gap left by the first, so 0 to 3000 shrinks
    // to 0 to 2000 and 7000 to 10000 shrinks to 8000 to 10000.
    for (const Step& s :
         {Step{3000, 7000, {{0, 3000}, {7000, 20000}}}, Step{12000, 10000, {{0, 3000}, {7000, 10000}, {12000, 20000}}},
          Step{2000, 8000, {{0, 2000}, {8000, 10000}, {12000, 20000}}}}) {
        const auto after = rig.service.cut_transcript_range(20000, s.a, s.b, src);
        ASSERT_TRUE(after);
        EXPECT_EQ(*after, s.plays) << s.a << ".." << s.b;
        EXPECT_EQ(rig.service.play_spans_for_source(src), s.plays) << "stored as it plays";
    }
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(rig.service.play_spans_for_source(QStringLiteral("other")).isEmpty()) << "one source's cuts only";

    // Writing back what played before the first cut: nothing stored, it plays whole.
    EXPECT_TRUE(rig.service.set_play_spans(src, {}));
    // An empty list means that the source plays whole, which is also the answer for a source that
    // was never cut.
    EXPECT_TRUE(rig.service.play_spans_for_source(src).isEmpty());
}

// A load file that cannot be opened or is no archive is refused with the one
// wording every load-file failure has: "invalid load file", its (redacted)
// path and why.
TEST(VideoService, AnUnreadableLoadFileIsRefusedAsAnInvalidLoadFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("gone.sbf");
    const QString folder = dir.filePath("folder.sbf");
    // A folder with the load file's extension: the path exists but cannot be read as a file.
    QDir(dir.path()).mkpath("folder.sbf");
    const QString text = dir.filePath("notes.sbf");
    QFile plain(text);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not an archive");
    plain.close();
    for (const QString& path : {missing, folder, text}) {
        // The message is checked as well as the type, so the exception is caught by hand. Reaching
        // ADD_FAILURE means the path was accepted, and another exception type would escape and
        // fail the test.
        try {
            VideoService::segments_from_load_file(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const DepoImportError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(QStringLiteral("invalid load file "))) << message.toStdString();
            // The text has to go on for more than two characters after the common wording, so the
            // wording alone does not pass.
            EXPECT_GT(message.size(), QStringLiteral("invalid load file ").size() + 2) << "it says why";
        }
    }
}

// Overlays are written through the service: the window is ordered, the
// active source is the default, and without a case or a source nothing is
// written and nothing is answered.
TEST(VideoService, MediaOverlaysAreStoredOrderedForTheActiveOrTheGivenSource)
{
    Rig r;
    EXPECT_TRUE(r.service.list_media_overlays().isEmpty()) << "no active source: nothing";
    EXPECT_FALSE(r.service.add_media_overlay(QStringLiteral("map.png"), 1000, 2000)) << "no active source";
    const QString clip = make_clip(r.outside.filePath("day two.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    ASSERT_FALSE(clip.isEmpty());
    // The same clip imported twice gives two sources, and the later import is the active one. That
    // keeps the default source and the named one apart.
    const QString first = r.service.import_media(clip).source_id;
    const QString second = r.service.import_media(clip).source_id;
    ASSERT_EQ(r.manager.active_source(), second);

    // The window is given backwards, 9000 to 3000, and no source is named, so it is stored as 3000
    // to 9000 on the second source.
    const auto on_active = r.service.add_media_overlay(QStringLiteral("map.png"), 9000, 3000,
                                                       r.outside.filePath("map.png"));
    ASSERT_TRUE(on_active);
    // The source is named here, so the overlay goes to the first one although the second is
    // active.
    const auto on_first = r.service.add_media_overlay(QStringLiteral("deed.pdf"), 100, 400, {}, first);
    ASSERT_TRUE(on_first);
    // Reads the rows straight from the case database, so the checks do not rely on the service's
    // own listing.
    const auto stored = [&](const QString& source) {
        QList<std::tuple<QString, qint64, qint64>> out;
        for (const QVariant& v : r.disk.db().video().get_media_overlays(source)) {
            const QVariantMap row = v.toMap();
            out.append(
                {row.value("label").toString(), row.value("start_ms").toLongLong(), row.value("end_ms").toLongLong()});
        }
        return out;
    };
    using Row = std::tuple<QString, qint64, qint64>;
    EXPECT_EQ(stored(second), (QList<Row>{{"map.png", 3000, 9000}})) << "ordered, on the active source";
    EXPECT_EQ(stored(first), (QList<Row>{{"deed.pdf", 100, 400}}));
    EXPECT_EQ(r.service.list_media_overlays().size(), 1);
    EXPECT_EQ(r.service.list_media_overlays(first).size(), 1);

    // The id returned when the overlay was added is enough to find it; its source is not active
    // and is not named. The window 800 to 200 becomes 200 to 800.
    EXPECT_TRUE(r.service.update_media_overlay(*on_first, 800, 200));
    EXPECT_EQ(stored(first), (QList<Row>{{"deed.pdf", 200, 800}})) << "a dragged window is ordered too";

    // The overlay id and the active source are still there, but the case is closed. The calls must
    // then answer with nothing or false and not throw.
    r.disk.db().close_project();
    EXPECT_FALSE(r.service.add_media_overlay(QStringLiteral("late.png"), 0, 10));
    EXPECT_FALSE(r.service.update_media_overlay(*on_first, 0, 10));
    EXPECT_TRUE(r.service.list_media_overlays(first).isEmpty());
}
