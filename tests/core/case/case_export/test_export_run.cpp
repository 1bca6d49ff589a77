/*
 * Runs whole exports into temporary folders and checks what they leave: the copied files, their
 * digests, both manifests and the marker of an incomplete export. Fixture tests fill a snapshot
 * and options in memory, turn them into a plan and hand that to run_export, then compare the
 * returned result with the disk. The ExportSources tests build a case on disk instead, add rows
 * with the sqlite3 program and read the snapshot through case_reader. Planning and running are
 * separate steps, and several tests change the disk or the plan between them to see how the run
 * copes with a plan that no longer fits.
 */
#include "core/case/case_export/case_reader.h"
#include "core/case/case_export/export_run.h"

#include "case_on_disk.h"
#include "test_files.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace case_export;

namespace {

// Hashes the bytes independently of the export, giving lowercase hex, the form used both in
// WrittenFile::sha256 and in the manifest's digest column.
QString sha256_of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The manifest's records, each split into its fields (no field here holds a comma).
QList<QStringList> csv_records(const QString& path)
{
    QList<QStringList> out;
    const QString text = QString::fromUtf8(test_files::read_all(path));
    // The text ends with a line break, so skipping empty parts drops the piece after it: a header
    // and one file give two records. The split into fields keeps empty ones, so column numbers
    // stay fixed even where a missing file has no size or digest.
    for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts))
        out << line.split(',');
    return out;
}

// Googletest builds a new fixture for each test, so no folder, snapshot or option carries over
// from one test to the next.
struct RunFixture : ::testing::Test
{
    QTemporaryDir dir;
    CaseSnapshot snapshot;
    ExportOptions options;

    void SetUp() override
    {
        // The folder name that out() expects under the destination comes from this case name;
        // change one and the other must follow.
        snapshot.case_dir = dir.filePath("Marsh");
        snapshot.case_name = "Marsh";
        test_files::write_file(snapshot.case_dir + "/Marsh.qhproj");
        // The destination lies beside the case folder, not inside it, so what an export writes
        // cannot mix with its sources.
        QDir().mkpath(dir.filePath("out"));
        options.destination_root = dir.filePath("out");
    }
    // Adds a document to the snapshot and returns its absolute path, so that a test can alter the
    // file later. Call it before plan(), which sees only what has been added by then.
    QString document(const QString& relative, const QByteArray& bytes, ExportClass cls = ExportClass::EXHIBITS,
                     const QString& exhibit = {}, bool pending = false)
    {
        const QString path = QDir(snapshot.case_dir).filePath(relative);
        // Null and empty differ here: QByteArray() lists a document that has no file on disk,
        // which is how tests set up missing and pending files, while "" would still create an
        // empty file.
        if (!bytes.isNull())
            test_files::write_file(path, bytes);
        snapshot.documents.append({path, cls, exhibit, pending});
        return path;
    }
    // Plans afresh on each call from the snapshot, the options and the disk as they are now. A
    // test that needs an outdated plan must keep the returned value and change the disk
    // afterwards.
    ExportPlan plan() const { return plan_export(snapshot, options); }
    // Points into the first export folder only. A second export in the same test goes to "Marsh
    // (2)" and has to be addressed through dir.
    QString out(const QString& relative) const { return dir.filePath("out/Marsh/" + relative); }
};

} // namespace

TEST_F(RunFixture, FilesAreCopiedWithTheirDigestTimesAndAManifest)
{
    const QByteArray memo_bytes = "%PDF-1.4 memo";
    const QString memo = document("Exhibits/memo.pdf", memo_bytes, ExportClass::EXHIBITS, "E1");
    // Two full blocks and a tail of 17 bytes, so the copy loop has to handle both a repeated full
    // read and a short last one.
    document("Videos/day1.mp4", QByteArray(CHUNK * 2 + 17, 'v'), ExportClass::VIDEOS);
    document("Images/photo.png", "png", ExportClass::IMAGES);
    // Far enough in the past that a copy stamped with the time of the export could not match it by
    // chance.
    const QDateTime stamp = QDateTime::currentDateTimeUtc().addDays(-40);
    {
        QFile f(memo);
        // Setting a time needs an open file; ReadWrite is used because WriteOnly alone would
        // truncate the memo.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // Comes after the time is set, since an ordinary user could not reopen the file for writing
    // once its write permission is gone.
    ASSERT_TRUE(QFile::setPermissions(memo, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    QList<int> progress;
    const ExportResult result = run_export(plan(),
                                           [&](int done, int total, const QString&) { progress << done << total; });
    EXPECT_TRUE(result.ok());
    // The list is flattened pairs of done and total: (1, 3), (2, 3), (3, 3). There is one call per
    // file, and the count starts at one, not zero.
    EXPECT_EQ(progress, (QList<int>{1, 3, 2, 3, 3, 3}));
    ASSERT_EQ(result.written.size(), 3);
    EXPECT_EQ(test_files::read_all(out("Exhibits/memo.pdf")), memo_bytes);
    EXPECT_EQ(result.written[0].sha256, sha256_of(memo_bytes));
    EXPECT_EQ(result.written[1].sha256, sha256_of(test_files::read_all(out("Videos/day1.mp4"))));
    EXPECT_EQ(result.written[1].size, CHUNK * 2 + 17);
    // 13 bytes of memo, the two blocks and 17 bytes of video, and 3 bytes of image; the manifests
    // are not part of the total.
    EXPECT_EQ(result.total_bytes(), memo_bytes.size() + CHUNK * 2 + 17 + 3);
    // Compared in whole seconds, as file systems differ in how finely they store times.
    EXPECT_EQ(QFileInfo(out("Exhibits/memo.pdf")).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
    // The mask keeps Qt's user, group and other bits and leaves out the separate owner bits above
    // them.
    EXPECT_EQ(QFileInfo(out("Exhibits/memo.pdf")).permissions() & 0x0fff, QFileInfo(memo).permissions() & 0x0fff);
    EXPECT_EQ(test_files::read_all(memo), memo_bytes) << "the case's file is untouched";
    EXPECT_FALSE(QFileInfo::exists(out(INCOMPLETE_MARKER)));

    const QByteArray csv = test_files::read_all(out(MANIFEST_CSV));
    EXPECT_TRUE(csv.startsWith("path,kind,exhibit,bytes,sha256,source_name,link,state\r\n"));
    EXPECT_TRUE(csv.endsWith("\r\n"));
    const QList<QStringList> rows = csv_records(out(MANIFEST_CSV));
    // One header and three files, so rows[0] is the header and rows[n] belongs to result.written[n
    // - 1].
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1],
              (QStringList{"Exhibits/memo.pdf", "exhibits", "E1", QString::number(memo_bytes.size()),
                           sha256_of(memo_bytes), "memo.pdf", "merged", "exported"}));
    EXPECT_EQ(rows[3][0], "Images/photo.png");
    EXPECT_EQ(rows[3][6], "merged");
    for (const QStringList& row : rows)
        EXPECT_FALSE(row[0].startsWith('/')) << "no absolute path in the manifest";

    const QByteArray html = test_files::read_all(out(MANIFEST_HTML));
    EXPECT_TRUE(html.startsWith("<!doctype html><html><head><meta charset=\"utf-8\"><title>Export manifest</title>"));
    EXPECT_TRUE(html.endsWith("</tbody></table></body></html>"));
    EXPECT_FALSE(html.contains('\n'));
    EXPECT_TRUE(html.contains("<p>3 file(s) exported, 0 unavailable.</p>"));
    EXPECT_TRUE(html.contains("<tr class=\"exported\"><td>Exhibits/memo.pdf</td><td>exhibits</td><td>E1</td>"));
}

// Every block distinct and more blocks than are read ahead: a block lost,
// repeated or taken out of order changes both the copy and its digest.
// The manifest says what an export holds whatever was ticked: with its class
// left out it is still written, and the run is clean.
TEST_F(RunFixture, TheManifestIsWrittenAlsoWhenItsClassIsUnticked)
{
    document("Exhibits/memo.pdf", "%PDF memo", ExportClass::EXHIBITS, "E1");
    // Only the manifest's own class is switched off; the exhibit is still copied, which gives the
    // header and one row expected below.
    options.enabled.remove(ExportClass::MANIFEST);
    const ExportResult result = run_export(plan());
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.manifest_written);
    const QList<QStringList> rows = csv_records(out(MANIFEST_CSV));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].value(0), "Exhibits/memo.pdf");
    EXPECT_TRUE(test_files::read_all(out(MANIFEST_HTML)).contains("<p>1 file(s) exported, 0 unavailable.</p>"));
    EXPECT_FALSE(QFileInfo::exists(out(INCOMPLETE_MARKER)));
}

TEST_F(RunFixture, AFileOfManyBlocksIsCopiedAndDigestedInOrder)
{
    QByteArray bytes;
    // The division runs first, so the middle term adds a fixed amount per block: 0 in block 0, 131
    // in block 1, and 262 in block 2, which the mask brings down to 6. Without it, blocks could
    // look alike and a swap would go unnoticed.
    for (qint64 i = 0; i < CHUNK * 9 + 4099; ++i)
        bytes.append(char((i * 7 + i / CHUNK * 131 + i / 4099) & 0xff));
    document("Videos/day2.mp4", bytes, ExportClass::VIDEOS);

    const ExportResult result = run_export(plan());
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.written.size(), 1);
    // Compared inside EXPECT_TRUE so that a mismatch does not print the contents of both large
    // arrays.
    EXPECT_TRUE(test_files::read_all(out("Videos/day2.mp4")) == bytes);
    EXPECT_EQ(result.written[0].size, bytes.size());
    EXPECT_EQ(result.written[0].sha256, sha256_of(bytes));
    const QList<QStringList> rows = csv_records(out(MANIFEST_CSV));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][4], sha256_of(bytes));
}

TEST_F(RunFixture, OnlyMissingFilesStillMakeTheRootManifestAndMarker)
{
    // Listed in the snapshot but never written, and not flagged as pending, so it counts as
    // missing and makes the result not ok.
    document("Exhibits/lost.pdf", QByteArray());
    const ExportResult result = run_export(plan());
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.missing, QStringList{"Exhibits/lost.pdf"});
    const QList<QStringList> rows = csv_records(out(MANIFEST_CSV));
    ASSERT_EQ(rows.size(), 2);
    // Size, digest and link stay empty because no bytes were read; the source name is still given
    // so the reader knows which file to look for.
    EXPECT_EQ(rows[1], (QStringList{"Exhibits/lost.pdf", "exhibits", "", "", "", "lost.pdf", "", "missing"}));
    const QString marker = QString::fromUtf8(test_files::read_all(out(INCOMPLETE_MARKER)));
    const QStringList lines = marker.split('\n');
    ASSERT_EQ(lines.size(), 11); // ten lines, each ended
    EXPECT_EQ(lines[0], "THIS EXPORT IS INCOMPLETE.");
    EXPECT_EQ(lines[2], "Cancelled: no");
    EXPECT_EQ(lines[5], "Files missing from the case: 1");
    EXPECT_EQ(lines[9], "not 'exported' is a file this folder does NOT contain.");
    EXPECT_FALSE(QFileInfo::exists(out("Exhibits"))) << "no folder for a class with nothing copied";
}

TEST_F(RunFixture, PendingFilesAloneLeaveAWholeExport)
{
    // Like a missing file it has no bytes on disk, but the pending flag changes the outcome: the
    // result stays ok and no marker is left, though the HTML manifest still counts it as
    // unavailable.
    document("Exhibits/coming.pdf", QByteArray(), ExportClass::EXHIBITS, "E9", true);
    const ExportResult result = run_export(plan());
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.pending, QStringList{"Exhibits/coming.pdf"});
    EXPECT_FALSE(QFileInfo::exists(out(INCOMPLETE_MARKER)));
    // value() yields an empty default when the row or column is absent, so a short manifest fails
    // the comparison instead of indexing out of range.
    EXPECT_EQ(csv_records(out(MANIFEST_CSV)).value(1).value(7), "pending");
    EXPECT_TRUE(test_files::read_all(out(MANIFEST_HTML)).contains("<p>0 file(s) exported, 1 unavailable.</p>"));
}

TEST_F(RunFixture, ACancelBeforeTheFirstFileWritesOnlyTheManifestAndMarker)
{
    document("Exhibits/a.pdf", "a");
    document("Exhibits/lost.pdf", QByteArray());
    // Gives the plan artifacts to render, so that a count of zero renders below is due to the
    // cancel and not to an empty list.
    snapshot.designation_count = 2;
    int renders = 0;
    const ExportResult result = run_export(
        plan(), {}, [] { return true; },
        [&](const RenderedEntry&, const QString&) {
            ++renders;
            return true;
        });
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.written.isEmpty());
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(QFileInfo::exists(out("Exhibits/a.pdf")));
    const QList<QStringList> rows = csv_records(out(MANIFEST_CSV));
    // The header and the missing file. The plan already knew that one was absent, whereas a.pdf
    // was never tried and so gets no row at all.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][7], "missing");
    EXPECT_TRUE(test_files::read_all(out(INCOMPLETE_MARKER)).contains("Cancelled: yes"));
}

TEST_F(RunFixture, ACancelInsideALargeFileRemovesItsPartAndKeepsEarlierRows)
{
    document("Exhibits/a.pdf", "a");
    document("Videos/big.mp4", QByteArray(CHUNK * 3, 'b'), ExportClass::VIDEOS);
    document("Videos/z.mp4", "z", ExportClass::VIDEOS);
    // Set by the progress callback and read by the cancel callback. This works because progress
    // names a file before its bytes are copied.
    bool in_big = false;
    int asked_in_big = 0;
    const ExportResult result = run_export(
        plan(), [&](int, int, const QString& name) { in_big = name == "big.mp4"; },
        [&] { return in_big && ++asked_in_big > 2; }); // partway through the big file
    EXPECT_TRUE(result.cancelled);
    ASSERT_EQ(result.written.size(), 1);
    EXPECT_EQ(result.written[0].dest, "Exhibits/a.pdf");
    // A file cut short by a cancel is not a failure: it appears neither in failed nor in the
    // manifest, which holds just the header and a.pdf.
    EXPECT_TRUE(result.failed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out("Videos/big.mp4")));
    EXPECT_FALSE(QFileInfo::exists(out("Videos/z.mp4")));
    EXPECT_EQ(csv_records(out(MANIFEST_CSV)).size(), 2);
    EXPECT_TRUE(test_files::read_all(out(INCOMPLETE_MARKER)).contains("Files exported: 1"));
}

TEST_F(RunFixture, GeneratedArtifactsAreRecordedOnlyWhenMade)
{
    snapshot.designation_count = 3;
    snapshot.report_kinds = {"court", "list"};
    // This first run still writes its manifest into "Marsh", so the plan made for the second run
    // picks "Marsh (2)", where the later checks look.
    EXPECT_TRUE(run_export(plan()).rendered.isEmpty()) << "no render callable, no artifacts";
    EXPECT_EQ(csv_records(out(MANIFEST_CSV)).size(), 1);

    QStringList asked;
    const ExportResult result = run_export(plan(), {}, {},
                                           [&](const RenderedEntry& entry, const QString& destination) -> bool {
                                               asked << entry.dest;
                                               // The callable is promised an existing parent folder
                                               // and has to create only the file itself.
                                               EXPECT_TRUE(QFileInfo(QFileInfo(destination).absolutePath()).isDir());
                                               // The callable has three outcomes. True records the
                                               // artifact as generated; false leaves it out of
                                               // rendered, failed and the manifest; an exception
                                               // records it as failed while the run goes on.
                                               if (entry.dest.endsWith("qhdesig"))
                                                   return false; // nothing made, nothing claimed
                                               if (entry.dest.endsWith("list.html"))
                                                   throw std::runtime_error("disk full at /secret/place/list.html");
                                               return !test_files::write_file(destination, "made").isEmpty();
                                           });
    EXPECT_EQ(asked,
              (QStringList{"Designations/designations.csv", "Designations/designations.qhdesig", "Reports/court.html",
                           "Reports/list.html"}));
    EXPECT_EQ(result.rendered, (QStringList{"Designations/designations.csv", "Reports/court.html"}));
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed[0].dest, "Reports/list.html");
    // The exception text holds a full path, and the reason kept in the result must not repeat it.
    EXPECT_FALSE(result.failed[0].reason.contains("/secret/place")) << result.failed[0].reason.toStdString();
    const QList<QStringList> rows = csv_records(dir.filePath("out/Marsh (2)/MANIFEST.csv"));
    // Header, two generated artifacts and the failed one; the artifact that returned false has no
    // row, which is why the failure sits at index 3.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1], (QStringList{"Designations/designations.csv", "generated", "", "", "", "", "", "generated"}));
    EXPECT_EQ(rows[3][7], "failed");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("out/Marsh (2)/EXPORT-INCOMPLETE.txt")));
}

TEST_F(RunFixture, CommasAndQuotesAreQuotedInTheCsvAndEscapedInTheHtml)
{
    document("Exhibits/a,\"b\" <c>.pdf", "odd");
    document("Exhibits/R&D O'Neil.pdf", "odd");
    run_export(plan());
    const QByteArray csv = test_files::read_all(out(MANIFEST_CSV));
    // A field with a comma or a quote is wrapped in quotes and its inner quotes are doubled. Raw
    // bytes are compared here because csv_records would split such a name at its comma.
    EXPECT_TRUE(csv.contains("\r\n\"Exhibits/a,\"\"b\"\" <c>.pdf\",exhibits,"));
    EXPECT_TRUE(csv.contains(",\"a,\"\"b\"\" <c>.pdf\",merged,exported\r\n"));
    EXPECT_TRUE(test_files::read_all(out(MANIFEST_HTML)).contains("<td>Exhibits/a,&quot;b&quot; &lt;c&gt;.pdf</td>"));
    EXPECT_TRUE(test_files::read_all(out(MANIFEST_HTML)).contains("<td>Exhibits/R&amp;D O&#x27;Neil.pdf</td>"));
}

TEST_F(RunFixture, AFileThatCannotBeReadFailsAloneAndIsMarked)
{
    const QString turned = document("Exhibits/a.pdf", "a");
    document("Exhibits/b.pdf", "b");
    // Taken while a.pdf is still a regular file, so the run meets the folder in its place only
    // when it tries to copy.
    const ExportPlan planned = plan();
    // Between planning and running the file became a folder.
    QFile::remove(turned);
    QDir().mkpath(turned);
    const ExportResult result = run_export(planned);
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed[0].source_name, "a.pdf");
    EXPECT_EQ(result.written.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(out("Exhibits/a.pdf")));
    // Row 1 is the exported b.pdf and row 2 the failure, although a.pdf was added first: failed
    // files are listed after the written ones.
    EXPECT_EQ(csv_records(out(MANIFEST_CSV)).value(2).value(7), "failed");
    EXPECT_TRUE(test_files::read_all(out(INCOMPLETE_MARKER)).contains("Files that failed to copy: 1"));
}

TEST_F(RunFixture, NothingIsWrittenForARefusedPlanOrARootThatFilledUp)
{
    options.destination_root.clear();
    // A plan without a destination is refused through the result and does not throw; the exception
    // is kept for a root that cannot be created.
    ExportResult result = run_export(plan());
    EXPECT_EQ(result.refusal, "no destination chosen");
    EXPECT_FALSE(result.ok());

    options.destination_root = dir.filePath("out");
    document("Exhibits/a.pdf", "a");
    const ExportPlan planned = plan();
    // The plan chose "Marsh" while it was free. Once a foreign file appears there, the run refuses
    // and writes nothing, rather than mixing its files with it or moving to another folder name.
    const QString other = test_files::write_file(out("stranger.txt"), "not ours");
    result = run_export(planned);
    EXPECT_FALSE(result.refusal.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out(MANIFEST_CSV)));
    EXPECT_EQ(test_files::read_all(other), "not ours");
}

TEST_F(RunFixture, DestinationsThatClimbOutOfTheRootFail)
{
    const QString source = test_files::write_file(snapshot.case_dir + "/Exhibits/src.txt", "s");
    // An empty plan supplies a valid root; its copy list is then filled by hand to give run_export
    // destinations of the test's choosing.
    ExportPlan crafted = plan();
    crafted.copied.clear();
    // The first one climbs from out/Marsh to out/escaped.txt. The last is ordinary and shows that
    // entries are judged one by one, so a refused destination does not stop the rest.
    for (const char* dest : {"../escaped.txt", "Exhibits/./../../x.txt", "Exhibits/fine.txt"}) {
        CopiedEntry entry;
        entry.source = source;
        entry.dest = dest;
        entry.size = 1;
        crafted.copied << entry;
    }
    const ExportResult result = run_export(crafted);
    EXPECT_EQ(result.failed.size(), 2);
    EXPECT_EQ(result.written.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.txt")));
}

TEST_F(RunFixture, ARootThatCannotBeCreatedRaises)
{
    // A regular file stands where a parent folder is needed, so "blocked/deeper" cannot be made
    // whatever the user's rights are.
    test_files::write_file(dir.filePath("blocked"), "a file where a folder should be");
    options.destination_root = dir.filePath("blocked/deeper");
    const ExportPlan planned = plan();
    // Planning does not notice the obstacle; it comes to light only when the run tries to create
    // the root.
    ASSERT_TRUE(planned.ok());
    EXPECT_THROW(run_export(planned), ExportRunError);
}

TEST_F(RunFixture, AFolderLinkedOutOfTheRootDuringTheRunIsNotWrittenThrough)
{
    snapshot.designation_count = 1;
    snapshot.report_kinds = {"court"};
    // With a single format the designation branch of the callable runs once, so the link is
    // planted once, before the report's folder is needed.
    options.designation_formats = {"csv"};
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    const ExportResult result = run_export(
        plan(), {}, {}, [&](const RenderedEntry& entry, const QString& destination) -> bool {
            if (entry.cls == ExportClass::DESIGNATIONS) { // something plants a link where a folder will go
                EXPECT_TRUE(QFile::link(outside, out("Reports")));
            }
            return !test_files::write_file(destination, "made").isEmpty();
        });
    EXPECT_EQ(result.rendered, QStringList{"Designations/designations.csv"});
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed[0].dest, "Reports/court.html");
    // The report is recorded as failed and nothing reached the link's target, so an existing
    // folder name must be checked for being a link before it is used.
    EXPECT_TRUE(QDir(outside).isEmpty());
}

// A case file can name any path. Exhibit rows that point outside the case
// folder (an absolute path, a ".." climbing out) are files the case links:
// they are copied whole and listed "linked". A link or a fifo, in a bucket
// or outside, is not followed: the manifest lists each as skipped with why,
// the marker counts them and the result is not clean.
TEST(ExportSources, LinkedFilesAreCopiedAndLinksAndOtherKindsAreListed)
{
    CaseOnDisk disk("Marsh");
    // The project is closed first because a separate sqlite3 process writes to the same database
    // file below.
    disk.db().close_project();
    const QString statement = test_files::write_file(disk.root_file("private/statement.pdf"), "%PDF a statement");
    test_files::write_file(disk.root_file("private/notes.txt"), "notes outside the case");
    test_files::write_file(disk.root_file("private/secret.txt"), "another file of the disk");
    ASSERT_TRUE(QFile::link(disk.root_file("private/secret.txt"), disk.root_file("private/alias.txt")));
    // Opening a fifo for reading normally blocks until a writer appears, so an export that simply
    // opened this one could hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(disk.root_file("private/outside-pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(disk.root_file("private/secret.txt"), disk.folder() + "/Exhibits/shortcut.txt"));
    test_files::write_file(disk.folder() + "/Exhibits/inside.pdf", "%PDF inside");
    ASSERT_TRUE(QFile::link(disk.folder() + "/Exhibits/inside.pdf", disk.folder() + "/Exhibits/alias.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(disk.folder() + "/Exhibits/pipe").constData(), 0600), 0);
    const struct
    {
        const char* id;
        // Written to the database as it stands. For E2, "Exhibits/.." leads back to the case
        // folder, the next ".." to its parent, and from there to private/notes.txt; the
        // destination keeps only the file name.
        QString stored;
        const char* dest;
        const char* link; // the manifest's link column
        const char* state;
        // Left empty for rows that must not be copied; the final loop uses that to decide whether
        // to compare contents.
        QString source; // what a copied file must equal
    } rows[] = {
        {"E1", statement, "Exhibits/statement.pdf", "linked", "exported", statement},
        {"E2", "Exhibits/../../private/notes.txt", "Exhibits/notes.txt", "linked", "exported",
         disk.root_file("private/notes.txt")},
        {"E3", "Exhibits/shortcut.txt", "Exhibits/shortcut.txt", "link", "skipped", {}},
        {"E4", "Exhibits/alias.pdf", "Exhibits/alias.pdf", "link", "skipped", {}},
        {"E5", "Exhibits/pipe", "Exhibits/pipe", "not a regular file", "skipped", {}},
        {"E6", "Exhibits/inside.pdf", "Exhibits/inside.pdf", "merged", "exported",
         disk.folder() + "/Exhibits/inside.pdf"},
        {"E7", disk.root_file("private/alias.txt"), "Exhibits/alias.txt", "link", "skipped", {}},
        {"E8", disk.root_file("private/outside-pipe"), "Exhibits/outside-pipe", "not a regular file", "skipped", {}},
    };
    // Values are pasted between single quotes without escaping, so a row added to the table must
    // not contain an apostrophe.
    QString sql;
    for (const auto& row : rows)
        sql += QStringLiteral("INSERT INTO exhibits(exhibit_id, relative_path) VALUES ('%1', '%2');")
                   .arg(QLatin1String(row.id), row.stored);
    QProcess sqlite;
    sqlite.start("sqlite3", {disk.project(), sql});
    // False if sqlite3 cannot be started or runs longer than 30 seconds, so the test needs that
    // program on the path.
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();

    QTemporaryDir usb;
    ExportOptions options;
    options.destination_root = usb.path();
    const ExportPlan plan = plan_export(case_reader::read_snapshot(disk.project()), options);
    const ExportResult result = run_export(plan);
    EXPECT_FALSE(result.ok());
    // E1, E2 and E6 are copied; E3, E4, E5, E7 and E8 are skipped.
    EXPECT_EQ(result.written.size(), 3);
    EXPECT_EQ(result.skipped.size(), 5);

    const QString root = usb.filePath("Marsh");
    QStringList copied;
    // Hidden shows a leftover dot file and System shows a fifo; without these filters either could
    // be in the folder unnoticed.
    for (const QString& name : QDir(root + "/Exhibits").entryList(QDir::Files | QDir::Hidden | QDir::System))
        copied << name;
    EXPECT_EQ(copied, (QStringList{"inside.pdf", "notes.txt", "statement.pdf"}))
        << "the case's files and the files it links, nothing a link leads to";
    const QList<QStringList> manifest = csv_records(root + "/" + MANIFEST_CSV);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dest);
        const auto listed = std::find_if(manifest.cbegin(), manifest.cend(),
                                         [&](const QStringList& r) { return r.value(0) == QLatin1String(row.dest); });
        ASSERT_NE(listed, manifest.cend()) << "every row of the case is listed";
        EXPECT_EQ(listed->value(2), QLatin1String(row.id));
        EXPECT_EQ(listed->value(6), QLatin1String(row.link));
        EXPECT_EQ(listed->value(7), QLatin1String(row.state));
        if (!row.source.isEmpty()) {
            const QByteArray bytes = test_files::read_all(row.source);
            EXPECT_EQ(test_files::read_all(root + "/" + row.dest), bytes);
            EXPECT_EQ(listed->value(4).toLatin1(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        }
    }
    EXPECT_TRUE(test_files::read_all(root + "/" + INCOMPLETE_MARKER)
                    .contains("Files not copied (links, not regular files): 5"));
}

// A file the case links is read by its own name only: one swapped for a
// link after planning is refused, not followed.
TEST(ExportSources, ALinkedFileSwappedForALinkAfterPlanningIsNotFollowed)
{
    CaseOnDisk disk("Fen");
    disk.db().close_project();
    const QString statement = test_files::write_file(disk.root_file("private/statement.pdf"), "%PDF a statement");
    test_files::write_file(disk.root_file("private/secret.txt"), "another file of the disk");
    QProcess sqlite;
    sqlite.start("sqlite3",
                 {disk.project(),
                  QStringLiteral("INSERT INTO exhibits(exhibit_id, relative_path) "
                                 "VALUES ('E1', '%1');")
                      .arg(statement)});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    ASSERT_EQ(sqlite.exitCode(), 0);
    QTemporaryDir usb;
    ExportOptions options;
    options.destination_root = usb.path();
    const ExportPlan plan = plan_export(case_reader::read_snapshot(disk.project()), options);
    // Shows that the plan took the statement as a file to copy, so the refusal below comes from
    // the run itself.
    ASSERT_EQ(plan.file_count(), 1);
    ASSERT_TRUE(QFile::remove(statement));
    // The link takes the very path the plan recorded. Following it would put the contents of
    // secret.txt into the export under the statement's name.
    ASSERT_TRUE(QFile::link(disk.root_file("private/secret.txt"), statement));
    const ExportResult result = run_export(plan);
    EXPECT_TRUE(result.written.isEmpty());
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed[0].reason, "not copied: link");
    EXPECT_FALSE(QFile::exists(usb.filePath("Fen/Exhibits/statement.pdf")));
}

namespace {

// RFC 4180 records: quoted fields may hold commas, quotes and line breaks.
QList<QStringList> parse_csv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The doubled quote must be tested before the single one, or the first of the pair
            // would close the field. For "a""b",c the fields are a"b and c.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"')
                field += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record << std::exchange(field, {});
        } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            record << std::exchange(field, {});
            records << std::exchange(record, {});
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

} // namespace

// Names chosen by whoever supplied the files: a spreadsheet opening the
// manifest must show them as text, never run them.
TEST_F(RunFixture, FormulaNamesAreWrittenAsTextInTheManifest)
{
    // One name for each leading character that can make a spreadsheet read a cell as a formula.
    const QStringList names = {"=cmd|' -C calc'!A0.pdf", "+1+1.pdf", "-2+3.pdf", "@SUM(A1).pdf"};
    for (const QString& name : names)
        document("Exhibits/" + name, "formula");
    const ExportResult result = run_export(plan());
    ASSERT_EQ(result.written.size(), names.size());
    const QList<QStringList> records = parse_csv(QString::fromUtf8(test_files::read_all(out(MANIFEST_CSV))));
    ASSERT_EQ(records.size(), names.size() + 1);
    // The column is found through the header, so the test holds even if the columns are reordered.
    const qsizetype source_name = records.first().indexOf("source_name");
    ASSERT_GE(source_name, 0);
    QStringList seen;
    for (const QStringList& record : records.mid(1)) {
        ASSERT_EQ(record.size(), records.first().size());
        // Checks every field and not just the name; the empty test comes first because an empty
        // field has no first character to look at.
        for (const QString& field : record)
            EXPECT_FALSE(!field.isEmpty() && QStringLiteral("=+-@").contains(field.at(0))) << field.toStdString();
        seen << record.at(source_name);
    }
    // The manifest puts an apostrophe before such a name, so +1+1.pdf is listed as '+1+1.pdf.
    for (const QString& name : names)
        EXPECT_TRUE(seen.contains("'" + name)) << name.toStdString() << " in " << seen.join(" | ").toStdString();
}
