/*
 * Runs the filing of dropped files into a case on real files, pipes, sockets and links. Paths are
 * expanded into a list of files, plan_intake gives each a bucket and a destination, and run_intake
 * copies them and sorts the outcome into written, failed and skipped rows, from which undo_intake
 * works. The disk can change between plan and run, so many tests alter it there and expect the run
 * to look again. Several change limits of the whole process or wait on a second thread, and these
 * must be undone or joined before the test ends.
 */
#include "core/case/case_layout.h"
#include "core/services/intake/intake.h"
#include "file_size_limit.h"
#include "intake_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace intake;
using namespace intake_test_files;

namespace {

// Gives each test a new case tree and a "desk" folder outside it for the sources. Both live under
// one temporary folder that is deleted with the fixture, so nothing carries over between tests.
class IntakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        case_folder = case_layout::ensure_case_tree(tmp.filePath("cases/Doe"));
    }
    QString src(const QString& name) const { return tmp.filePath("desk/" + name); }
    QString in_case(const QString& rel) const { return QDir(case_folder).filePath(rel); }
    QStringList files_in(const QString& bucket) const
    {
        // Hidden files are listed so that an unfinished copy under its hidden name fails the
        // comparison. The sort is by character code: "report (2).pdf" comes before "report.pdf"
        // because a space sorts before a dot.
        QStringList names = QDir(in_case(bucket)).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }

    QTemporaryDir tmp;
    QString case_folder;
};

} // namespace

TEST_F(IntakeTest, FilesEachFormatIntoItsBucketAndRefilingCopiesNothing)
{
    const QStringList drop = {write_pdf(src("report.pdf")), write_png(src("photo.png")), write_mp4(src("depo.mp4"))};
    // write_mp4 returns its path even when ffmpeg did not run, so the clip is checked before
    // anything relies on it.
    ASSERT_GT(QFileInfo(drop.at(2)).size(), 0) << "ffmpeg made no clip";

    const IntakeResult first = intake_files(drop, case_folder);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.paths(),
              (QStringList{in_case("Exhibits/report.pdf"), in_case("Images/photo.png"), in_case("Videos/depo.mp4")}));
    for (int i = 0; i < drop.size(); ++i)
        EXPECT_EQ(read_all(first.paths().at(i)), read_all(drop.at(i)));
    EXPECT_EQ(first.undoable().size(), 3);
    EXPECT_EQ(QFileInfo(first.paths().at(0)).lastModified(), QFileInfo(drop.at(0)).lastModified());

    // The second run finds the same bytes under the planned names. It reports the same paths but
    // marks them already present, which keeps them out of undoable(): this run did not create
    // them.
    const IntakeResult again = intake_files(drop, case_folder);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.paths(), first.paths());
    EXPECT_TRUE(again.undoable().isEmpty());
    for (const PlannedFile& f : again.written)
        EXPECT_TRUE(f.already_present) << f.source.toStdString();
    EXPECT_EQ(files_in("Exhibits"), QStringList{"report.pdf"});
    EXPECT_EQ(files_in("Images"), QStringList{"photo.png"});
    EXPECT_EQ(files_in("Videos"), QStringList{"depo.mp4"});
}

// The copy carries the source's permission bits and its access and change
// times (set years back, so a fresh file cannot match them by chance), each
// as the source had it before the copy read it.
TEST_F(IntakeTest, ACopyKeepsTheSourcesModeAndTimes)
{
    struct Case
    {
        const char* name;
        mode_t mode;
    };
    for (const Case& c : {Case{"private.pdf", 0600}, Case{"shared.pdf", 0644}, Case{"tool.pdf", 0750}}) {
        SCOPED_TRACE(c.name);
        const QString source = write_pdf(src(QLatin1String(c.name)));
        const QByteArray name = QFile::encodeName(source);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        // The first entry is the access time and the second the modification time. The nanosecond
        // parts are not zero, so a copy that kept whole seconds only would fail. They are set
        // after the PDF is written, since writing would move them.
        const struct timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);

        const IntakeResult result = intake_files({source}, case_folder);
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result.paths().size(), 1);
        struct stat copy
        {
        };
        // stat reads no content, so the check itself does not disturb the access time it is about
        // to compare.
        ASSERT_EQ(::stat(QFile::encodeName(result.paths().at(0)).constData(), &copy), 0);
        // The mask drops the file type bits, which st_mode holds beside the permissions.
        EXPECT_EQ(copy.st_mode & 0777, c.mode);
        EXPECT_EQ(copy.st_atim.tv_sec, times[0].tv_sec);
        EXPECT_EQ(copy.st_atim.tv_nsec, times[0].tv_nsec);
        EXPECT_EQ(copy.st_mtim.tv_sec, times[1].tv_sec);
        EXPECT_EQ(copy.st_mtim.tv_nsec, times[1].tv_nsec);
    }
}

TEST_F(IntakeTest, ADifferentFileOfTheSameNameGetsTheNextFreeNameAndTheFirstIsUntouched)
{
    const QString a = write_pdf(src("one/report.pdf"), "first");
    ASSERT_TRUE(intake_files({a}, case_folder).ok());
    const QByteArray original = read_all(in_case("Exhibits/report.pdf"));

    const QString b = write_pdf(src("two/report.pdf"), "second, longer text");
    // The plan already shows the new name before a byte is copied, so a caller can tell the user
    // about the rename first.
    const IntakePlan plan = plan_intake({b}, case_folder);
    ASSERT_EQ(plan.files.size(), 1);
    EXPECT_EQ(plan.files.first().dest, in_case("Exhibits/report (2).pdf"));
    EXPECT_TRUE(plan.files.first().renamed());
    ASSERT_TRUE(run_intake(plan).ok());

    // Both report.pdf and report (2).pdf are taken by other content now, so the count moves on to
    // 3.
    const QString c = write_pdf(src("three/report.pdf"), "third, different again");
    EXPECT_EQ(intake_files({c}, case_folder).paths(), QStringList{in_case("Exhibits/report (3).pdf")});
    EXPECT_EQ(read_all(in_case("Exhibits/report.pdf")), original);
    EXPECT_EQ(read_all(in_case("Exhibits/report (2).pdf")), read_all(b));
    EXPECT_EQ(files_in("Exhibits"), (QStringList{"report (2).pdf", "report (3).pdf", "report.pdf"}));
}

// Neither destination exists on disk while the plan is made, so the planner also has to count the
// names it has given out itself. Equal bytes do not merge two files of one drop: both are copied.
TEST_F(IntakeTest, OneDropWithSharedNamesGetsDistinctDestinations)
{
    const QString a = write_file(src("x/ex.pdf"), "same bytes");
    const QString b = write_file(src("y/ex.pdf"), "same bytes");
    const IntakePlan plan = plan_intake({a, b}, case_folder);
    ASSERT_EQ(plan.files.size(), 2);
    EXPECT_EQ(plan.files.at(0).dest, in_case("Exhibits/ex.pdf"));
    EXPECT_EQ(plan.files.at(1).dest, in_case("Exhibits/ex (2).pdf"));
    EXPECT_EQ(plan.copy_count(), 2);
}

TEST_F(IntakeTest, ModesAndUnsupportedFiles)
{
    const QString pdf = write_file(src("a.pdf"), "%PDF-1.4 x");
    const QString odd = write_file(src("notes.xyz"), "odd");
    // Scrap is not the bucket a PDF would be sorted into, which makes a wrongful move visible.
    const QString already = write_file(in_case("Scrap/kept.pdf"), "in case");

    const IntakePlan sorted = plan_intake({pdf, odd, already}, case_folder);
    ASSERT_EQ(sorted.files.size(), 3);
    EXPECT_EQ(sorted.files.at(0).bucket, "Exhibits");
    EXPECT_EQ(sorted.files.at(1).dest, in_case("Scrap/notes.xyz"));
    EXPECT_FALSE(sorted.files.at(1).supported);
    EXPECT_EQ(sorted.unsupported, QStringList{odd});
    // A file already in the case stays where it is, even outside its bucket.
    EXPECT_EQ(sorted.files.at(2).dest, already);
    EXPECT_FALSE(sorted.files.at(2).copied);

    // The last argument set to false leaves unsupported files out of the plan, yet they are still
    // listed in unsupported so that the user can be told.
    const IntakePlan without = plan_intake({pdf, odd}, case_folder, IntakeMode::AUTO_SORT, false);
    EXPECT_EQ(without.files.size(), 1);
    EXPECT_EQ(without.unsupported, QStringList{odd});

    const IntakePlan scrap = plan_intake({pdf}, case_folder, IntakeMode::SCRAP);
    EXPECT_EQ(scrap.files.first().dest, in_case("Scrap/a.pdf"));

    // Linking keeps each file where it is: the destination is the source path and no bytes are
    // planned. The bucket is still worked out, as the Scrap row for the odd file shows.
    const IntakePlan linked = plan_intake({pdf, odd}, case_folder, IntakeMode::LINK_ONLY);
    EXPECT_EQ(linked.copy_count(), 0);
    EXPECT_EQ(linked.files.at(0).dest, pdf);
    EXPECT_EQ(linked.files.at(1).bucket, "Scrap");
    EXPECT_EQ(planned_bytes(linked), 0);
    const IntakeResult run = run_intake(linked);
    // A linked file is the user's own original, so it must not appear among the files an undo
    // would delete.
    EXPECT_TRUE(run.undoable().isEmpty());
    EXPECT_EQ(run.paths(), (QStringList{pdf, odd}));
    EXPECT_TRUE(files_in("Exhibits").isEmpty());
}

TEST_F(IntakeTest, WalkOrderCacheFoldersLinksAndProgress)
{
    write_file(src("drop/b.pdf"), "b");
    // Differs from b.pdf by case only, so the test needs a file system that tells the two apart.
    write_file(src("drop/B.pdf"), "B");
    write_file(src("drop/a.png"), "a");
    write_file(src("drop/sub/c.txt"), "c");
    write_file(src("drop/Cache/derived.png"), "d");
    write_file(src("drop/sub/Cache/derived2.png"), "d");
    write_file(src("drop/cache/kept.png"), "k");
    write_file(src("outside/linked.pdf"), "l");
    ASSERT_TRUE(QFile::link(src("outside"), src("drop/link")));

    QList<QPair<qint64, qint64>> reports;
    const QStringList found = expand_paths({src("drop"), QString(), src("missing.pdf")}, true,
                                           [&](qint64 files, qint64 bytes) {
                                               reports.append({files, bytes});
                                           });
    ASSERT_GE(found.size(), 4);
    // Order is by character code, capitals first: B, then a, then b. A sort that ignored case
    // would put a.png first.
    EXPECT_EQ(found.mid(0, 3), (QStringList{src("drop/B.pdf"), src("drop/a.png"), src("drop/b.pdf")}));
    EXPECT_TRUE(found.contains(src("drop/sub/c.txt")));
    EXPECT_TRUE(found.contains(src("drop/cache/kept.png")));
    EXPECT_EQ(found.last(), src("missing.pdf")); // kept whether or not it exists
    // Six are left: three files in drop, sub/c.txt, cache/kept.png and the path that does not
    // exist. The empty path, both folders named exactly "Cache" and the linked folder add nothing.
    EXPECT_EQ(found.size(), 6);
    ASSERT_EQ(reports.size(), 1);
    // Five files of one byte each make five bytes; the sixth path has no file behind it and adds
    // zero.
    EXPECT_EQ(reports.first(), qMakePair(qint64(6), qint64(5)));

    // With recursion off, a folder gives no files at all, not even those directly inside it.
    EXPECT_TRUE(expand_paths({src("drop")}, false).isEmpty());
    reports.clear();
    // An empty drop still sends one final report of zero files and zero bytes, so a listener
    // waiting for the end gets its call.
    EXPECT_TRUE(plan_intake({}, case_folder, IntakeMode::AUTO_SORT, true, [&](qint64 f, qint64 b) {
                    reports.append({f, b});
                }).files.isEmpty());
    EXPECT_EQ(reports, (QList<QPair<qint64, qint64>>{{0, 0}}));
}

TEST_F(IntakeTest, TheWalkReportsEveryTwoHundredFilesAndOnceAtTheEnd)
{
    // 401 is two full batches and one more file, so the last report cannot be mistaken for a
    // periodic one.
    for (int i = 0; i < 401; ++i)
        write_file(src(QStringLiteral("many/f%1.txt").arg(i, 3, 10, QLatin1Char('0'))), "x");
    QList<qint64> counts;
    expand_paths({src("many")}, true, [&](qint64 files, qint64) { counts << files; });
    EXPECT_EQ(counts, (QList<qint64>{200, 400, 401}));
}

TEST_F(IntakeTest, ANameTakenAfterPlanningIsNeverOverwritten)
{
    const QString a = write_file(src("a.pdf"), "mine");
    const QString b = write_file(src("b.pdf"), "twin");
    // The plan's destinations are only proposals: a.pdf and b.pdf are free now and taken by the
    // time the run starts.
    const IntakePlan plan = plan_intake({a, b}, case_folder);
    // Between plan and run: a different file takes a.pdf, an identical one takes b.pdf.
    write_file(in_case("Exhibits/a.pdf"), "someone else's");
    write_file(in_case("Exhibits/b.pdf"), "twin");

    const IntakeResult run = run_intake(plan);
    ASSERT_TRUE(run.ok());
    ASSERT_EQ(run.written.size(), 2);
    EXPECT_EQ(run.written.at(0).dest, in_case("Exhibits/a (2).pdf"));
    EXPECT_TRUE(run.written.at(0).copied);
    EXPECT_EQ(run.written.at(1).dest, in_case("Exhibits/b.pdf"));
    EXPECT_FALSE(run.written.at(1).copied);
    // The same bytes are already in place, so the run adopts that file instead of making "b
    // (2).pdf", and does not claim to have copied it.
    EXPECT_TRUE(run.written.at(1).already_present);
    EXPECT_EQ(read_all(in_case("Exhibits/a.pdf")), "someone else's");
    EXPECT_EQ(read_all(in_case("Exhibits/a (2).pdf")), "mine");
    // No temporary file is left behind.
    EXPECT_EQ(files_in("Exhibits"), (QStringList{"a (2).pdf", "a.pdf", "b.pdf"}));
}

// Copies wait under their hidden names until the run syncs them, so a name can
// be taken in between: by another file (the copy takes the next free name) or
// by the same bytes (the copy is dropped and the file counts as present).
TEST_F(IntakeTest, ANameTakenWhileTheCopyAwaitsItsSyncIsNeverOverwritten)
{
    const QString a = write_file(src("a.pdf"), "mine");
    const QString b = write_file(src("b.pdf"), "twin");
    const QString c = write_file(src("c.pdf"), "untouched");
    const IntakePlan plan = plan_intake({a, b, c}, case_folder);
    // Progress for the third file comes when all bytes are copied but before the real names are
    // given out, which makes the callback the one moment to take a name in between. c.pdf is left
    // free to show the ordinary outcome.
    const IntakeResult run = run_intake(plan, {}, [&](qint64 done, qint64, const QString&) {
        if (done != 3)
            return;
        // Every copy is complete; none has its real name yet.
        EXPECT_EQ(files_in("Exhibits").filter(QRegularExpression("^[abc]\\.pdf$")), QStringList());
        write_file(in_case("Exhibits/a.pdf"), "someone else's");
        write_file(in_case("Exhibits/b.pdf"), "twin");
    });
    ASSERT_TRUE(run.ok());
    ASSERT_EQ(run.written.size(), 3);
    EXPECT_EQ(run.written.at(0).dest, in_case("Exhibits/a (2).pdf"));
    EXPECT_TRUE(run.written.at(0).copied);
    EXPECT_EQ(run.written.at(1).dest, in_case("Exhibits/b.pdf"));
    EXPECT_FALSE(run.written.at(1).copied);
    EXPECT_TRUE(run.written.at(1).already_present);
    EXPECT_EQ(run.written.at(2).dest, in_case("Exhibits/c.pdf"));
    EXPECT_EQ(read_all(in_case("Exhibits/a.pdf")), "someone else's");
    EXPECT_EQ(read_all(in_case("Exhibits/a (2).pdf")), "mine");
    EXPECT_EQ(read_all(in_case("Exhibits/c.pdf")), "untouched");
    EXPECT_EQ(files_in("Exhibits"), (QStringList{"a (2).pdf", "a.pdf", "b.pdf", "c.pdf"})) << "no part is left";
    QStringList undone;
    // b.pdf is missing from the undo list because its copy was dropped in favour of the file that
    // took the name.
    for (const PlannedFile& file : run.undoable())
        undone << QFileInfo(file.dest).fileName();
    EXPECT_EQ(undone, (QStringList{"a (2).pdf", "c.pdf"})) << "an undo never deletes the file someone else put there";
}

// A file that cannot fit on the case's disk fails alone, at its reservation:
// the file beside it lands, its reason is the system's (here a file size
// limit; on a full disk "No space left on device"), its bucket keeps neither
// a part nor a file under its name, and its source is as it was.
TEST_F(IntakeTest, AFileThatCannotFitFailsAloneAndLeavesNothingInItsBucket)
{
    // The failure is expected when room is reserved, so on a file system without that ability the
    // test would exercise another path.
    if (!FileSizeLimit::can_reserve_in(in_case("Exhibits")))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";
    const QString letter = write_file(src("letter.pdf"), "fits");
    // 1 MiB is sixteen times the 64 KiB limit, while the four bytes of the letter fit easily.
    const QString records = write_large(src("records.pdf"), 1 << 20);
    const QByteArray before = read_all(records);
    const IntakePlan plan = plan_intake({letter, records}, case_folder);
    // Declared outside the block so that the result outlives the limit, which should cover nothing
    // but the run.
    IntakeResult run;
    {
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.is_set());
        run = run_intake(plan);
    }
    ASSERT_EQ(run.failed.size(), 1);
    EXPECT_EQ(run.failed.at(0).first, records);
    // The reason is compared with the system's own text for EFBIG, so the test does not depend on
    // its exact wording.
    EXPECT_EQ(run.failed.at(0).second, QString::fromStdString(std::generic_category().message(EFBIG)));
    ASSERT_EQ(run.written.size(), 1);
    EXPECT_EQ(run.written.first().source, letter);
    EXPECT_EQ(files_in("Exhibits"), QStringList{"letter.pdf"});
    EXPECT_EQ(QFileInfo(records).size(), before.size());
    EXPECT_TRUE(read_all(records) == before);
}

TEST_F(IntakeTest, FailuresAreListedPerFileAndLeaveNothingBehind)
{
    const QString good = write_file(src("good.pdf"), "ok");
    const QString gone = write_file(src("gone.pdf"), "soon gone");
    const QString blocked = write_file(src("clip.mp4"), "video");
    // The good file stands between the two that will fail, so its arrival shows that a failure
    // does not end the run.
    const IntakePlan plan = plan_intake({gone, good, blocked}, case_folder);
    QFile::remove(gone);
    // A file where the Videos bucket should be.
    QDir(in_case("Videos")).removeRecursively();
    // A plain file now holds the folder's name, so the bucket can be neither used nor created.
    write_file(in_case("Videos"), "not a folder");

    const IntakeResult run = run_intake(plan);
    EXPECT_FALSE(run.ok());
    ASSERT_EQ(run.failed.size(), 2);
    EXPECT_EQ(run.failed.at(0).first, gone);
    EXPECT_EQ(run.failed.at(0).second, "No such file or directory");
    EXPECT_EQ(run.failed.at(1).first, blocked);
    EXPECT_FALSE(run.failed.at(1).second.isEmpty());
    ASSERT_EQ(run.written.size(), 1);
    EXPECT_EQ(run.written.first().source, good);
    EXPECT_EQ(files_in("Exhibits"), QStringList{"good.pdf"});
}

TEST_F(IntakeTest, CancelAndPromotionBetweenFiles)
{
    QStringList drop;
    for (int i = 1; i <= 10; ++i)
        drop << write_file(src(QStringLiteral("f%1.pdf").arg(i, 2, 10, QLatin1Char('0'))), QByteArray::number(i));
    const IntakePlan plan = plan_intake(drop, case_folder);

    // Cancel seen after the third file: three written, seven nowhere.
    int seen = 0;
    // The progress callback stores the count and the cancel callback reads it before the next file
    // starts. After the third file seen is 3 and the run stops. The three finished copies still
    // get their real names, and the other seven are listed neither as written nor as failed.
    const IntakeResult cancelled = run_intake(
        plan, [&] { return seen >= 3; }, [&](qint64 done, qint64, const QString&) { seen = done; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.written.size(), 3);
    EXPECT_TRUE(cancelled.failed.isEmpty());
    EXPECT_EQ(files_in("Exhibits").size(), 3);

    // Cancel before the first file processes nothing.
    const IntakeResult none = run_intake(plan, [] { return true; });
    EXPECT_TRUE(none.cancelled);
    EXPECT_TRUE(none.written.isEmpty());

    // The first run's three copies must go, or they would count as already present. The run makes
    // the bucket folder again by itself.
    QDir(in_case("Exhibits")).removeRecursively();
    // The queue starts in plan order and is shared with the run, so a promotion made in a callback
    // changes which file is taken next.
    IntakeQueue queue(plan.files);
    QStringList order;
    QStringList names;
    const IntakeResult promoted = run_intake(
        plan, {},
        [&](qint64 done, qint64 total, const QString& name) {
            names << name;
            EXPECT_EQ(total, 10);
            if (done == 2) {
                // Index 6 is f07.pdf. Promoted after two files are done, it goes third, and the
                // rest carry on from f03.pdf. The file is named by its planned destination, not by
                // its source.
                EXPECT_TRUE(queue.promote(plan.files.at(6).dest));
            }
        },
        &queue);
    for (const PlannedFile& f : promoted.written)
        order << QFileInfo(f.source).fileName();
    EXPECT_EQ(order.mid(0, 4), (QStringList{"f01.pdf", "f02.pdf", "f07.pdf", "f03.pdf"}));
    // The written rows follow the order of processing, not that of the plan, and the callback got
    // bare file names in that same order.
    EXPECT_EQ(names, order); // only the file name travels
    EXPECT_EQ(promoted.written.size(), 10);
}

TEST_F(IntakeTest, UndoDeletesOnlyWhatTheRunCreated)
{
    const QString present = write_file(src("present.png"), "p");
    // The same name and bytes as the source, so the run adopts this file and an undo must leave it
    // in place.
    write_file(in_case("Images/present.png"), "p");
    const QString fresh = write_file(src("fresh.png"), "f");
    const QString linked = write_file(src("linked.pdf"), "l");
    const IntakeResult run = run_intake(plan_intake({present, fresh}, case_folder));
    EXPECT_EQ(undo_intake(run), QStringList{in_case("Images/fresh.png")});
    EXPECT_TRUE(QFileInfo::exists(in_case("Images/present.png")));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    // For a linked file the destination is the source itself, so an undo that deleted destinations
    // blindly would destroy the user's original.
    EXPECT_TRUE(undo_intake(run_intake(plan_intake({linked}, case_folder, IntakeMode::LINK_ONLY))).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(linked));
}

TEST_F(IntakeTest, FreeSpaceChecks)
{
    const QString a = write_file(src("a.pdf"), QByteArray(10, 'a'));
    const IntakePlan plan = plan_intake({a}, case_folder);
    EXPECT_EQ(planned_bytes(plan), 10);
    EXPECT_FALSE(free_bytes(tmp.filePath("no/such/folder")).has_value());
    // When the free space cannot be read, the check lets the intake go ahead instead of blocking
    // it. Half the maximum is used as the margin so that adding the planned bytes cannot overflow.
    EXPECT_TRUE(fits_on_disk(plan, tmp.filePath("no/such/folder"), std::numeric_limits<qint64>::max() / 2));
    const std::optional<qint64> free = free_bytes(case_folder);
    ASSERT_TRUE(free.has_value());
    // Other tests write and delete large files on the same disk meanwhile,
    // so the margins are wide.
    EXPECT_TRUE(fits_on_disk(plan, case_folder, *free / 4));
    // The added 2^40 bytes keep the demand far out of reach even when the disk is almost full and
    // four times the free space is little. The cast comes before the shift because an int cannot
    // hold the result.
    EXPECT_FALSE(fits_on_disk(plan, case_folder, *free * 4 + (qint64(1) << 40)));
}

namespace {

// Caps what one file may grow to while a test runs, so a copy that never
// ends fails with EFBIG instead of filling the disk.
class FileSizeCap
{
public:
    // Both the limit and the signal handling belong to the whole process, so the cap also holds
    // for a copy on another thread. The old values are kept to be put back.
    explicit FileSizeCap(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write return EFBIG, which the code under test can report.
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = saved;
        // A soft limit above the hard one is refused by setrlimit, so the smaller of the two is
        // used. The hard limit stays as it was, or the old soft limit might not be restorable.
        capped.rlim_cur = std::min<rlim_t>(bytes, saved.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    // The limit goes back before the handler; the other way round, a write past the cap in between
    // could end the process.
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    }

private:
    rlimit saved{};
    void (*old_handler)(int) = nullptr;
};

// Leaves a socket file at the path by binding to it and closing the descriptor. It returns false
// if the socket cannot be made or bound, or if the path is too long.
bool make_socket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path is a small fixed array, and a long temporary path may not fit. A name of exactly
    // its size is refused too, as no room would be left for the closing zero that the cleared
    // struct provides.
    if (name.size() >= qsizetype(sizeof(addr.sun_path))) {
        ::close(fd);
        return false;
    }
    std::memcpy(addr.sun_path, name.constData(), name.size());
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd); // the socket file stays
    return ok;
}

// Lets a reader stuck on the pipe go: a writer that opens and closes at once.
void release_pipe(const QString& path)
{
    // Opening for reading and writing works on Linux without another party on the pipe, whereas a
    // non-blocking open for writing only fails when no reader is there. The close then gives a
    // waiting reader its end of file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

TEST_F(IntakeTest, PipesDevicesAndSocketsAreSkippedWithARowAndNeverRead)
{
    const QString pdf = write_pdf(src("drop/a.pdf"));
    const QString png = write_png(src("drop/b.png"));
    // The special files carry the extensions of supported formats, so they can be told apart only
    // by what they are, not by name.
    const QString fifo = src("drop/pipe.pdf");
    const QString loose_fifo = src("loose.pdf");
    const QString zero = src("drop/zero.pdf");
    const QString to_fifo = src("drop/to_pipe.png");
    const QString linked_pdf = src("drop/c_link.pdf");
    const QString sock = src("drop/s.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(loose_fifo).constData(), 0600), 0);
    // Reading /dev/zero does not end, so a copy that followed this link would grow until the cap
    // below stops it.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    ASSERT_TRUE(QFile::link(fifo, to_fifo));
    ASSERT_TRUE(QFile::link(pdf, linked_pdf));
    ASSERT_TRUE(make_socket(sock));
    // The PDF counts twice: once for a.pdf and once for c_link.pdf, whose target is the same file.
    const qint64 regular_bytes = QFileInfo(pdf).size() * 2 + QFileInfo(png).size();

    FileSizeCap cap(64 << 20);
    // The work runs on its own thread because opening a pipe with no writer can block for good;
    // here the test can time out and report it.
    auto job = std::async(std::launch::async, [&] {
        const IntakePlan plan = plan_intake({src("drop"), loose_fifo}, case_folder);
        return std::make_pair(plan, run_intake(plan));
    });
    if (job.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // A future from std::async waits for its thread when destroyed, so leaving the test now
        // would hang. Freeing both pipes lets the thread finish, and it is joined before the
        // failure is raised.
        release_pipe(fifo);
        release_pipe(loose_fifo);
        job.wait();
        FAIL() << "the intake blocked on a special file";
    }
    const auto [plan, run] = job.get();

    // Each special file is a skipped row saying what it is; nothing else is planned.
    const QMap<QString, QString> expected{
        {fifo, "Not a regular file (named pipe)"},       {loose_fifo, "Not a regular file (named pipe)"},
        {zero, "Not a regular file (link to a device)"}, {to_fifo, "Not a regular file (link to a named pipe)"},
        {sock, "Not a regular file (socket)"},
    };
    // Collected into a map because only the pairs of path and reason matter here, not their order.
    QMap<QString, QString> skipped;
    for (const auto& row : plan.skipped)
        skipped.insert(row.first, row.second);
    EXPECT_EQ(skipped, expected);
    QStringList planned;
    for (const PlannedFile& f : plan.files)
        planned << f.source;
    // loose_fifo was named directly in the drop and to_pipe.png was met in the walk; both are left
    // out. The link to a regular file is planned under its own name.
    EXPECT_EQ(planned, (QStringList{pdf, png, linked_pdf}));
    EXPECT_EQ(expand_paths({src("drop"), loose_fifo}), planned);
    // Sizes are those of what will be read: a link counts as its target.
    EXPECT_EQ(planned_bytes(plan), regular_bytes);

    // A skipped special file is not a failure: ok() stays true and the run hands on the plan's
    // rows unchanged.
    EXPECT_TRUE(run.ok());
    EXPECT_EQ(run.skipped(), plan.skipped);
    EXPECT_EQ(files_in("Exhibits"), (QStringList{"a.pdf", "c_link.pdf"}));
    EXPECT_EQ(read_all(in_case("Exhibits/c_link.pdf")), read_all(pdf));
    EXPECT_EQ(files_in("Images"), QStringList{"b.png"});
    // An unsupported regular file would go to Scrap, so an empty folder shows that the special
    // files were not treated as such.
    EXPECT_TRUE(files_in("Scrap").isEmpty());
}

TEST_F(IntakeTest, ACopyRefusesAFileThatTurnedIntoAPipeAfterPlanning)
{
    const QString path = write_file(src("late.pdf"), "bytes");
    const IntakePlan plan = plan_intake({path}, case_folder);
    ASSERT_EQ(plan.files.size(), 1);
    // The plan has already accepted the path as a regular file, so the copy must check the type
    // again by itself, without blocking on the pipe.
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    auto job = std::async(std::launch::async, [&] { return run_intake(plan); });
    if (job.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // As in the test above, the thread must be let go and joined first, or the future's
        // destructor would wait for it without end.
        release_pipe(path);
        job.wait();
        FAIL() << "the copy blocked on a pipe";
    }
    const IntakeResult run = job.get();
    ASSERT_EQ(run.failed.size(), 1);
    // The file was planned, so it is reported as failed and not as skipped, with the same wording
    // the planner uses for a pipe.
    EXPECT_EQ(run.failed.first().second, "Not a regular file (named pipe)");
    EXPECT_TRUE(files_in("Exhibits").isEmpty()); // no part file either
}

TEST_F(IntakeTest, AFileReachedTwiceInOneDropIsFiledOnce)
{
    const QString a = write_pdf(src("drop/a.pdf"));
    const QString b = write_png(src("drop/sub/b.png"));
    // This link lies beside drop, so alias/a.pdf and drop/a.pdf are two paths to one file.
    ASSERT_TRUE(QFile::link(src("drop"), src("alias")));
    // Another name for the same bytes is another file of the drop.
    ASSERT_TRUE(QFile::link(a, src("drop/latest.pdf")));

    // Four entries spell a.pdf's location or its folder differently: a trailing slash, a linked
    // folder, and "." with "..". The folder itself and sub/b.png also overlap.
    const QStringList drop{src("drop/a.pdf"), src("drop"),        src("drop/sub/b.png"),
                           src("drop") + "/", src("alias/a.pdf"), src("drop/./sub/../a.pdf")};
    // Links and dots in the folder part are resolved before paths are compared, but a link that is
    // itself the file keeps its own name. Hence alias/a.pdf merges with a.pdf, while latest.pdf
    // remains a separate entry.
    EXPECT_EQ(expand_paths(drop), (QStringList{a, src("drop/latest.pdf"), b}));
    const IntakeResult run = run_intake(plan_intake(drop, case_folder));
    EXPECT_TRUE(run.ok());
    EXPECT_EQ(run.written.size(), 3);
    EXPECT_EQ(files_in("Exhibits"), (QStringList{"a.pdf", "latest.pdf"}));
    EXPECT_EQ(files_in("Images"), QStringList{"b.png"});
}
