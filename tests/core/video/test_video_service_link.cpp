/*
 * Runs the video service's transcript linking, detection and import against a case database on
 * disk and a short clip encoded by ffmpeg. A shared fixture puts the database in the application
 * context and imports the clip; the tests then write transcripts and zipped load files and hand
 * them to the service. Links and searches finish in the background, so a signal spy has to exist
 * before the call and the test waits for the signal, or for the running jobs to reach zero.
 * Results are checked twice, in what the service answers and in the stored row. A reset in between
 * makes the service build its answer again from what is stored.
 */
#include "case_on_disk.h"
#include "core/runtime/app_context.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/video_store.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "core/video/video_service.h"
#include "video_fixtures.h"
#include "wait.h"
#include "test_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace video_fixtures;

namespace {

// Member order matters: the manager refers to the pool and the service to the manager, so each is
// declared after what it uses and destroyed before it. The case on disk comes first and thus
// outlives them all.
struct Rig
{
    CaseOnDisk disk{QStringLiteral("Larch v. Osier")};
    VideoMemoryManager pool{4};
    VideoManager manager{pool};
    VideoService service{manager};
    // Input files lie outside the case folder, so a file found inside the case was put there by
    // the service.
    QTemporaryDir outside;
    QString source;

    Rig()
    {
        // The context must point at the case's database before the import below, which creates the
        // source's row in it.
        context().database_manager = &disk.db();
        QDir(outside.path()).mkpath(QStringLiteral("video"));
        // Two seconds of one colour. The name holds a space, and its base name "day one" is what
        // the detection tests give their transcripts.
        const QString clip = make_clip(outside.filePath("video/day one.mp4"), {{"red", 2}}, {"-c:v", "libx264"});
        // When ffmpeg fails, make_clip returns an empty path and the source id stays empty. Tests
        // that need the video assert on that id first.
        if (!clip.isEmpty())
            source = service.import_media(clip).source_id;
    }
    ~Rig()
    {
        // The service is shut down while the database is still in the context; clearing the
        // pointer first would take it away from under work that is ending.
        service.shutdown();
        context().database_manager = nullptr;
    }
    // Reads the row afresh on each call. A missing row gives an empty map, so its values read as
    // empty strings instead of failing on an empty optional.
    QVariantMap row() const { return disk.db().video().get_video_source(source).value_or(QVariantMap()); }
};

QString write_transcript(const QString& path)
{
    return test_files::write_file(path,
                                  "00001\n  1   Q.  Good morning.\n  2   A.  Good morning.\n  3   Q.  Your name?\n");
}

// Page 1, lines 1-3 spoken at `first`, +400 and +800 ms.
QString write_load_file(const QString& path, int first)
{
    QByteArray svi = "<svi><video id=\"1\" file=\"day one.mp4\" startoffset=\"0\" endoffset=\"2\"/>";
    // Offsets are written in seconds with three decimals. With `first` = 5000 the lines get 5.000,
    // 5.400 and 5.800, which read back as 5000, 5400 and 5800 ms.
    for (int l = 1; l <= 3; ++l)
        svi += QStringLiteral("<line page=\"1\" line=\"%1\" offset=\"%2\"/>")
                   .arg(l)
                   .arg((first + 400 * (l - 1)) / 1000.0, 0, 'f', 3)
                   .toUtf8();
    svi += "</svi>";
    QByteArray zipped;
    QBuffer buffer(&zipped);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    QuaZipFile entry(&zip);
    entry.open(QIODevice::WriteOnly, QuaZipNewInfo("depo.svi"));
    entry.write(svi);
    // The entry is closed before the archive, and the archive before the bytes are used: closing
    // the archive writes its directory, without which `zipped` is no complete zip.
    entry.close();
    zip.close();
    return test_files::write_file(path, zipped);
}

} // namespace

// Where the load file comes from, and what the link then knows.
TEST(VideoServiceLink, TheLoadFileIsTheRowsElseBesideTheTranscriptElseNone)
{
    struct Case
    {
        const char* name;
        bool beside_transcript;
        bool stored_first; // the row names a load file before the link
        // Empty when no timing is expected at all, which is different from a line timed at 0 ms.
        std::optional<qint64> ms_of_line_2;
        bool sbf_stored;
    };
    const Case cases[] = {
        {"no load file anywhere", false, false, std::nullopt, false},
        {"beside the transcript", true, false, 400, true},
        {"the row's own wins over one beside", true, true, 5400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh case for each entry, so a load file stored by one cannot decide the next.
        Rig r;
        ASSERT_FALSE(r.source.isEmpty());
        const QString transcript = write_transcript(r.outside.filePath("tx/Larch.txt"));
        if (c.beside_transcript)
            write_load_file(r.outside.filePath("tx/beside.sbf"), 0);
        if (c.stored_first) {
            const QString own = write_load_file(r.outside.filePath("own/own.sbf"), 5000);
            // Stored before the link starts, because the link is what chooses between this path
            // and the file beside the transcript.
            r.disk.db().video().update_video_source(r.source, {{"sbf_path", own}});
        }
        QSignalSpy progress(&r.service, &VideoService::transcript_link_progress);
        QSignalSpy linked(&r.service, &VideoService::transcript_linked);
        r.service.link_transcript(r.source, transcript);
        WAIT_TRUE_WITHIN(linked.count() == 1, 10000);
        QList<int> steps;
        for (const auto& args : progress)
            steps << args.at(1).toInt();
        // The same three steps are expected in all cases, also when there is no load file to read.
        EXPECT_EQ(steps, QList<int>({10, 50, 90}));
        ASSERT_TRUE(r.service.model_for_source(r.source));
        EXPECT_EQ(r.service.model_for_source(r.source)->lines().size(), 3);
        EXPECT_TRUE(r.row().value("transcript_path").toString().startsWith("Transcripts/"))
            << "the transcript is filed in the case";
        const auto index = r.service.sync_index_for_source(r.source);
        // Without an index the lookup is skipped and the result is empty, which is what the first
        // case expects.
        EXPECT_EQ(index ? index->ms_at(1, 2) : std::nullopt, c.ms_of_line_2);
        EXPECT_EQ(!r.row().value("sbf_path").toString().isEmpty(), c.sbf_stored);
    }
}

// A sync correction is the user's: linking another load file keeps it
// stored, the link itself times by the load file, and the next build of the
// source takes the edited points again.
TEST(VideoServiceLink, ANewLoadFileKeepsEditedPointsAndAnUnreadableTranscriptChangesNothing)
{
    Rig r;
    ASSERT_FALSE(r.source.isEmpty());
    r.disk.db().video().set_sync_points(r.source, {{1, 1, 9000}});
    // Read back in its stored form, so the comparison after the link is between two results of the
    // same query.
    const QVariantList edited = r.disk.db().video().get_sync_points(r.source);
    ASSERT_EQ(edited.size(), 1);
    const QString transcript = write_transcript(r.outside.filePath("tx/Larch.txt"));
    write_load_file(r.outside.filePath("tx/beside.sbf"), 0);
    QSignalSpy linked(&r.service, &VideoService::transcript_linked);
    r.service.link_transcript(r.source, transcript);
    WAIT_TRUE_WITHIN(linked.count() == 1, 10000);
    EXPECT_EQ(r.disk.db().video().get_sync_points(r.source), edited) << "the edited points stay stored";
    EXPECT_FALSE(r.row().value("sbf_path").toString().isEmpty()) << "the new load file is stored";
    ASSERT_TRUE(r.service.sync_index_for_source(r.source));
    EXPECT_EQ(r.service.sync_index_for_source(r.source)->ms_at(1, 3), 800) << "the link times by the load file";
    // Drops what the link left in memory; the index asked for next is built from the stored data,
    // where the edited points take part.
    r.service.reset();
    ASSERT_TRUE(r.service.sync_index_for_source(r.source));
    EXPECT_EQ(r.service.sync_index_for_source(r.source)->ms_at(1, 1), 9000)
        << "after a reopen the edited points time it again";

    // Bytes no reader takes: the failure carries the reason, the row stays.
    const QVariantMap before = r.row();
    const QString garbage = test_files::write_file(r.outside.filePath("tx/noise.txt"), QByteArray(2048, '\x01'));
    QSignalSpy failed(&r.service, &VideoService::transcript_link_failed);
    r.service.link_transcript(r.source, garbage);
    WAIT_TRUE_WITHIN(failed.count() == 1, 10000);
    EXPECT_FALSE(failed.first().at(1).toString().isEmpty());
    EXPECT_EQ(r.row().value("transcript_path"), before.value("transcript_path"));
    // Still the one signal from the first link: a failed link reports only through the failure
    // signal.
    EXPECT_EQ(linked.count(), 1);
}

// A link's result belongs to the case that was open when it started. After a reset the job still
// runs to its end and is counted off, but it neither signals nor writes to the row.
TEST(VideoServiceLink, AResultForACaseNoLongerOpenIsDropped)
{
    Rig r;
    ASSERT_FALSE(r.source.isEmpty());
    const QString transcript = write_transcript(r.outside.filePath("tx/Larch.txt"));
    QSignalSpy linked(&r.service, &VideoService::transcript_linked);
    QSignalSpy failed(&r.service, &VideoService::transcript_link_failed);
    r.service.link_transcript(r.source, transcript);
    r.service.reset(); // the case changes before the result lands
    WAIT_TRUE_WITHIN(r.service.running_jobs() == 0, 10000) << "the job ends and is counted off";
    // Delivers whatever the finished job may still have queued. Without it the zero below could
    // only mean that a signal had not arrived yet.
    QCoreApplication::processEvents();
    // Counts cannot be negative, so a sum of zero means neither signal was sent.
    EXPECT_EQ(linked.count() + failed.count(), 0);
    EXPECT_TRUE(r.row().value("transcript_path").toString().isEmpty());
}

// Unlinking takes away the transcript and its model but leaves the load file in the row, so the
// sync index can still be had.
TEST(VideoServiceLink, UnlinkClearsTheTranscriptAndKeepsTheTiming)
{
    Rig r;
    ASSERT_FALSE(r.source.isEmpty());
    const QString transcript = write_transcript(r.outside.filePath("tx/Larch.txt"));
    write_load_file(r.outside.filePath("tx/beside.sbf"), 0);
    QSignalSpy linked(&r.service, &VideoService::transcript_linked);
    r.service.link_transcript(r.source, transcript);
    WAIT_TRUE_WITHIN(linked.count() == 1, 10000);
    r.service.unlink_transcript(r.source);
    // Checked without waiting: unlinking sends the same signal as linking, before the call
    // returns.
    EXPECT_EQ(linked.count(), 2) << "views hear of the unlink";
    EXPECT_FALSE(r.service.model_for_source(r.source));
    EXPECT_TRUE(r.row().value("transcript_path").toString().isEmpty());
    EXPECT_FALSE(r.row().value("sbf_path").toString().isEmpty());
    EXPECT_TRUE(r.service.sync_index_for_source(r.source));
}

// Moving a page's start has to reach three places: the stored sync points, the designations
// already cut from that page, and the listeners. The test follows one designation on page 1
// through all of them.
TEST(VideoServiceLink, APageStartDraggedIsStoredAndRetimesItsDesignations)
{
    Rig r;
    ASSERT_FALSE(r.source.isEmpty());
    DesignationService designations;
    designations.initialize({&r.disk.db().core(), &r.service});
    // Put in the context so that a designation service is in place when the page boundary moves
    // and the start times change.
    context().designation_service = &designations;
    const QString transcript = write_transcript(r.outside.filePath("tx/Larch.txt"));
    write_load_file(r.outside.filePath("tx/beside.sbf"), 0);
    QSignalSpy linked(&r.service, &VideoService::transcript_linked);
    r.service.link_transcript(r.source, transcript);
    WAIT_TRUE_WITHIN(linked.count() == 1, 10000);
    const auto lines = designations.create_affirmative(r.source, 1, 1, 1, 1);
    ASSERT_TRUE(lines);
    ASSERT_EQ(designations.get_designation(*lines)->value("start_ms").toLongLong(), 0);
    // All three timed lines are on page 1, so they make a single band.
    ASSERT_EQ(r.service.page_bands_for_source(r.source).size(), 1);

    // These spies are attached after the link and the designation are made, so they count only
    // what the drag causes.
    QSignalSpy sync(&r.service, &VideoService::sync_changed);
    QSignalSpy clips(&r.service, &VideoService::clip_created);
    // The start of page 1 goes from 0 to 100 ms, and the designation's start follows from 0 to
    // 100.
    EXPECT_TRUE(r.service.move_page_boundary(r.source, 1, 100));
    EXPECT_EQ(sync.count(), 1);
    EXPECT_EQ(clips.count(), 1);
    EXPECT_EQ(designations.get_designation(*lines)->value("start_ms").toLongLong(), 100) << "re-timed";
    // The load file timed three lines, and all three are stored, not just the one at the page's
    // start.
    EXPECT_EQ(r.disk.db().video().get_sync_points(r.source).size(), 3) << "every point is stored";
    r.service.reset();
    EXPECT_EQ(r.service.sync_index_for_source(r.source)->ms_at(1, 1), 100) << "the correction overrides the load file";
    EXPECT_FALSE(r.service.move_page_boundary(QStringLiteral("no such source"), 1, 0));
    // The designation service is a local object, so the context gives up its pointer before the
    // object goes out of scope.
    context().designation_service = nullptr;

    // Given out of order on purpose: they come back in ascending order.
    r.service.set_snips(r.source, {3000, 1000});
    EXPECT_EQ(r.service.snips_for_source(r.source), QList<qint64>({1000, 3000}));
}

// Detection only reports a path through its signal; linking stays a separate call, so the row must
// be unchanged afterwards.
TEST(VideoServiceLink, DetectionFindsTheTranscriptBesideTheVideoAndNeverLinks)
{
    Rig r;
    ASSERT_FALSE(r.source.isEmpty());
    // The video's copy lies in the case's Videos folder: the transcript beside it wins.
    const QString videos = QFileInfo(r.service.source_paths(r.source).first).absolutePath();
    write_transcript(videos + "/day one.txt");
    // This folder's path begins with the whole path of the video's folder, so a plain text-prefix
    // comparison would wrongly count it as inside.
    write_transcript(videos + "2/unrelated notes.txt"); // a sibling folder is not the video's
    QSignalSpy finished(&r.service, &VideoService::transcript_detect_finished);
    r.service.auto_detect_transcript(r.source);
    WAIT_TRUE_WITHIN(finished.count() == 1, 10000);
    EXPECT_EQ(QFileInfo(finished.first().at(1).toString()).fileName(), "day one.txt");
    EXPECT_TRUE(r.row().value("transcript_path").toString().isEmpty()) << "a search never links";
}

// A video folder holding more transcripts than the search takes still lets
// the case's Transcripts folder give its first one.
TEST(VideoServiceLink, PastTheCapEachLaterRootStillGivesItsFirstTranscript)
{
    Rig r;
    ASSERT_FALSE(r.source.isEmpty());
    const QString videos = QFileInfo(r.service.source_paths(r.source).first).absolutePath();
    ASSERT_TRUE(QDir().mkpath(videos + "/pile"));
    for (int i = 0; i < 4000; ++i) {
        // Names run from "note 0000.txt" to "note 3999.txt". None shares the video's base name,
        // and the files are left empty since only their number matters.
        QFile f(QStringLiteral("%1/pile/note %2.txt").arg(videos).arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Named like the video and lying in a different root, so it can win only if the search still
    // looks there after the pile.
    write_transcript(r.disk.db().get_project_dir() + "/Transcripts/day one.txt");
    QSignalSpy finished(&r.service, &VideoService::transcript_detect_finished);
    r.service.auto_detect_transcript(r.source);
    WAIT_TRUE_WITHIN(finished.count() == 1, 20000);
    EXPECT_EQ(QFileInfo(finished.first().at(1).toString()).fileName(), "day one.txt");
}

// A load file linked to an imported video only times its transcript: the
// case opened again (a service with nothing cached) still plays the
// video's own copy, even when the load file's names lie nowhere beside it.
TEST(VideoServiceLink, AnImportedVideoKeepsItsOwnFileAfterALoadFileIsLinked)
{
    Rig r;
    ASSERT_FALSE(r.source.isEmpty());
    // value(0) gives a default segment for an empty list, so a video without segments fails the
    // assertion below instead of reading past the end.
    const QString own = r.service.segments_of(r.source).value(0).filename;
    ASSERT_TRUE(QFileInfo(own).isFile());
    const QString transcript = write_transcript(r.outside.filePath("tx/Larch.txt"));
    write_load_file(r.outside.filePath("tx/beside.sbf"), 0); // names "day one.mp4", not beside it
    QSignalSpy linked(&r.service, &VideoService::transcript_linked);
    r.service.link_transcript(r.source, transcript);
    WAIT_TRUE_WITHIN(linked.count() == 1, 10000);
    ASSERT_FALSE(r.row().value("sbf_path").toString().isEmpty());

    // A second service with its own pool and manager has nothing cached, but reads the same case
    // through the context.
    VideoMemoryManager pool{4};
    VideoManager manager{pool};
    VideoService reopened{manager};
    const QList<qh::transcript::VideoSegment> segments = reopened.segments_of(r.source);
    ASSERT_EQ(segments.size(), 1);
    // Canonical paths make two spellings of one file compare equal. They are empty for a missing
    // file, but `own` was shown to exist above, so two empty paths cannot match here.
    EXPECT_EQ(QFileInfo(segments.front().filename).canonicalFilePath(), QFileInfo(own).canonicalFilePath());
    // The clip lasts two seconds; the bound leaves room for a container that reports slightly
    // less.
    EXPECT_GT(segments.front().duration_ms, 1500);
    ASSERT_TRUE(reopened.sync_index_for_source(r.source));
    EXPECT_EQ(reopened.sync_index_for_source(r.source)->ms_at(1, 2), 400) << "the load file still times the lines";
    // Shut down before its manager and pool go out of scope, as the fixture does with its own
    // service.
    reopened.shutdown();
}

// A transcript imported again is the source it came in as, found before its
// link has read it; a different transcript of the same name is a source of
// its own, filed beside it as "_1".
TEST(VideoServiceImport, ATranscriptImportedAgainReusesItsFirstSource)
{
    Rig r;
    // Counted instead of assumed: this test needs no video, so it holds whether or not the
    // fixture's clip could be made.
    const qsizetype rows_before = r.disk.db().video().get_video_sources().size();
    const QString transcript = write_transcript(r.outside.filePath("tx/Larch.txt"));
    // The load file's name differs from the transcript's, so it is found by lying in the same
    // folder and not by a shared name.
    write_load_file(r.outside.filePath("tx/depo.sbf"), 0);
    QSignalSpy linked(&r.service, &VideoService::transcript_linked);
    const VideoService::Imported first = r.service.import_transcript(transcript);
    const VideoService::Imported again = r.service.import_transcript(transcript);
    EXPECT_EQ(again.source_id, first.source_id);
    EXPECT_EQ(r.disk.db().video().get_video_sources().size(), rows_before + 1);
    EXPECT_EQ(r.disk.db().video().get_video_source(first.source_id)->value("display_name").toString(), "Larch.txt")
        << "named after its file, as a video is";
    // Waits for at least one link, without fixing how many the two imports start.
    WAIT_TRUE(!linked.isEmpty());
    EXPECT_FALSE(r.disk.db().video().get_video_source(first.source_id)->value("sbf_path").toString().isEmpty())
        << "the load file beside the original came along";

    // Same file name but other text, so a match by name alone would return the first source.
    const QString other = test_files::write_file(r.outside.filePath("elsewhere/Larch.txt"), "00001\n  1   Q.  No.\n");
    const VideoService::Imported third = r.service.import_transcript(other);
    EXPECT_NE(third.source_id, first.source_id);
    const QDir filed(QDir(r.disk.folder()).filePath("Transcripts"));
    // QDir sorts by name, so the order is fixed. Exactly two files also shows that the repeated
    // import filed no extra copy.
    EXPECT_EQ(filed.entryList(QDir::Files), QStringList({"Larch.txt", "Larch_1.txt"}));
    // The third import's link may still be running, and it has to end before the fixture is torn
    // down.
    WAIT_EQ(r.service.running_jobs(), 0);
}

// A video with its transcript imported again is its first source; the same
// video with another transcript is a new one.
TEST(VideoServiceImport, APairImportedAgainReusesItsSourceAndAnotherTranscriptMakesANewOne)
{
    Rig r;
    ASSERT_FALSE(r.source.isEmpty());
    const QString clip = r.outside.filePath("video/day one.mp4");
    const QString transcript = write_transcript(r.outside.filePath("tx/Larch.txt"));
    // The id comes back at once, while the import itself goes on in the background, so the repeat
    // below can be made without waiting.
    const VideoService::Imported first = r.service.import_pair_in_background(clip, transcript);
    EXPECT_NE(first.source_id, r.source) << "the plain import before was a video alone";
    const VideoService::Imported again = r.service.import_pair_in_background(clip, transcript);
    EXPECT_EQ(again.source_id, first.source_id);
    const QString other = test_files::write_file(r.outside.filePath("tx/Osier.txt"), "00001\n  1   Q.  No.\n");
    const VideoService::Imported third = r.service.import_pair_in_background(clip, other);
    EXPECT_NE(third.source_id, first.source_id);
    // The fixture's video alone, the pair with Larch.txt and the pair with Osier.txt; the repeated
    // pair adds none.
    EXPECT_EQ(r.disk.db().video().get_video_sources().size(), 3);
    WAIT_EQ(r.service.running_jobs(), 0);
}
