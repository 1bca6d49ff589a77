/*
 * Checks that a case project is read through a temporary copy, without changing anything in the
 * case folder, and that what cannot be read is refused with a fixed reason. The tests lay out real
 * folders and databases, call read_snapshot or open_readonly, and compare the snapshot with what
 * was written. Fingerprints of the folder taken before and after a read show that it left no
 * trace. Some tests write through the application's stores, others create tables by hand to get
 * older or unusual layouts.
 */
#include "core/case/case_export/case_reader.h"

#include "core/storage/designation_store.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/slide_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/storage_error.h"
#include "core/storage/video_store.h"
#include "case_on_disk.h"
#include "test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace case_export;

namespace {

// Every file under `folder` with the SHA-256 of its bytes.
QMap<QString, QByteArray> fingerprint(const QString& folder)
{
    // Comparing two of these maps reveals added, removed and changed files alike, since the path
    // is the key. Hidden files are included; a file that cannot be opened is left out.
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            out.insert(path, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return out;
}

QString reason_of(const QString& project)
{
    try {
        case_reader::read_snapshot(project);
    } catch (const case_reader::CaseReadError& e) {
        return e.reason();
    }
    // A project that was accepted gives "read", which matches none of the failure reasons, so a
    // wrong acceptance shows up in the comparison.
    return "read";
}

// Keeps the snapshot's order, so comparisons also check sorting. A file outside the case folder
// shows as a path starting with "../".
QStringList paths_of(const CaseSnapshot& snapshot, const QString& case_dir)
{
    QStringList out;
    for (const DocumentRow& row : snapshot.documents)
        out << QDir(case_dir).relativeFilePath(row.path) + " " + to_string(row.cls);
    return out;
}

} // namespace

TEST(CaseReader, WhatIsNotACaseIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    test_files::write_file(dir.filePath("notes.qhproj"),
                           "just some text that is long enough to not be a database header at all");
    // SQLite opens a file of zero bytes as a database without tables, so this one fails for
    // lacking a project's tables, while the text file above already fails as a database.
    test_files::write_file(dir.filePath("empty.qhproj"), "");
    {
        // The inner block closes this connection before the file is read.
        SqliteConnection other;
        other.open(dir.filePath("other.qhproj"));
        other.exec("CREATE TABLE recipes (name TEXT)");
    }
    const struct
    {
        const char* name;
        QString path;
        const char* reason;
    } rows[] = {
        {"empty path", "", case_reader::FAIL_NOT_FOUND},
        {"a folder", dir.path(), case_reader::FAIL_NOT_FOUND},
        {"no file there", dir.filePath("gone.qhproj"), case_reader::FAIL_NOT_FOUND},
        {"a text file", dir.filePath("notes.qhproj"), case_reader::FAIL_UNREADABLE},
        {"an empty file", dir.filePath("empty.qhproj"), case_reader::FAIL_NOT_A_PROJECT},
        {"another database", dir.filePath("other.qhproj"), case_reader::FAIL_NOT_A_PROJECT},
    };
    for (const auto& row : rows)
        EXPECT_EQ(reason_of(row.path), row.reason) << row.name;

    try {
        case_reader::read_snapshot(dir.filePath("gone.qhproj"));
    } catch (const case_reader::CaseReadError& e) {
        EXPECT_TRUE(e.detail().startsWith("no project file at "));
        // The message names the file but must not reveal the folders above it.
        EXPECT_FALSE(e.detail().contains(dir.path())) << "the folder chain is redacted";
        EXPECT_EQ(QString::fromStdString(e.what()), e.detail());
    }
}

TEST(CaseReader, TheCopyIsPrivateAndGoesOnEveryWayOut)
{
    CaseOnDisk disk("Marsh");
    ASSERT_TRUE(disk.is_valid());
    QString copy;
    case_reader::open_readonly(disk.project(), [&](const SqliteConnection& db) {
        // The path is carried out of the callback because the copy exists only while the callback
        // runs; the checks afterwards need it to see that the folder is gone.
        copy = db.path();
        EXPECT_TRUE(db.table_exists("exhibits"));
        EXPECT_THROW(db.exec("CREATE TABLE intruder (x)"), StorageError);
    });
    const QString folder = QFileInfo(copy).absolutePath();
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(case_reader::TEMP_PREFIX));
    EXPECT_EQ(QFileInfo(copy).fileName(), "Marsh.qhproj");
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A reader's own refusal passes through; a storage error becomes "unreadable".
    try {
        case_reader::open_readonly(disk.project(), [&](const SqliteConnection& db) {
            copy = db.path();
            throw case_reader::CaseReadError("not_a_project", "mine");
        });
        FAIL() << "no error";
    } catch (const case_reader::CaseReadError& e) {
        EXPECT_EQ(e.reason(), "not_a_project");
        EXPECT_EQ(e.detail(), "mine");
    }
    // The folder must be removed when the callback throws as well, not just on a normal return.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath()));
    try {
        // Preparing a statement on a missing table raises a storage error inside the callback,
        // which must reach the caller as a CaseReadError.
        case_reader::open_readonly(disk.project(),
                                   [&](const SqliteConnection& db) { db.prepare("SELECT * FROM no_such_table"); });
        FAIL() << "no error";
    } catch (const case_reader::CaseReadError& e) {
        EXPECT_EQ(e.reason(), case_reader::FAIL_UNREADABLE);
    }
}

TEST(CaseReader, AnOpenCaseReadsWithItsRecentWritesAndStaysByteIdentical)
{
    CaseOnDisk disk("Marsh");
    ASSERT_TRUE(disk.is_valid());
    const QString c = disk.folder();
    // The files below cover both sides of the folder walk. Loose files in the buckets are listed,
    // but those under Exports or Cache, at the top or nested, and the hidden .part file are not.
    // day1.mp4 is left out as well, because a source row already claims it.
    const QString memo = test_files::write_file(c + "/Exhibits/memo.pdf", "%PDF-memo");
    test_files::write_file(c + "/Exhibits/old/notes.pdf");
    test_files::write_file(c + "/Exhibits/old/Exports/earlier.pdf");
    test_files::write_file(c + "/Exhibits/.memo.pdf.1a2b3c4d.part", "half");
    const QString video = test_files::write_file(c + "/Videos/day1.mp4", "video");
    test_files::write_file(c + "/Videos/Cache/frame.png");
    test_files::write_file(c + "/Videos/loose.mp4");
    test_files::write_file(c + "/Clips/cut.mp4");
    test_files::write_file(c + "/Reports/court.html");
    test_files::write_file(c + "/Exports/Marsh/MANIFEST.csv");
    test_files::write_file(c + "/Cache/thumb.png");
    test_files::write_file(c + "/Scrap/idea.txt");
    const QString outside = test_files::write_file(disk.root_file("elsewhere/linked.pdf"));

    DatabaseManager& db = disk.db();
    // Written on Windows, and pending.
    db.exhibits().add_exhibit("Exhibits\\memo.pdf", "Memo", {}, 1, std::nullopt, std::nullopt, "pending");
    db.exhibits().add_exhibit(outside, "Linked", {}, 1);
    // No such file is on disk, yet the row must still be listed: documents come from the exhibit
    // rows as well as from the walk.
    db.exhibits().add_exhibit("Images/missing.png", "", {}, 0);
    db.video().add_video_source("s1", "day1.mp4", {}, {}, {}, {}, "Videos/day1.mp4");
    db.video().set_source_witness("s1", "Ada Jones");
    db.designations().add_designation("d1", "s1", 1, 1, 1, 5, 0, 1000);
    db.slides().save_slide("slide-1");
    db.slides().save_slide("slide-2");
    // The database stays open during the read, so these rows may be only in the -wal file. A
    // reader that looked at the main file alone could miss them.
    ASSERT_TRUE(QFileInfo::exists(disk.project() + "-wal")) << "the writes are still in the journal";

    // Taken after the last write and with the journal file included, so the read may not even fold
    // the journal into the project.
    const QMap<QString, QByteArray> before = fingerprint(c);
    const CaseSnapshot snapshot = case_reader::read_snapshot(disk.project());
    EXPECT_EQ(fingerprint(c), before);

    EXPECT_EQ(snapshot.case_dir, c);
    EXPECT_EQ(snapshot.case_name, "Marsh");
    ASSERT_EQ(snapshot.depositions.size(), 1);
    EXPECT_EQ(snapshot.depositions[0].source_id, "s1");
    EXPECT_EQ(snapshot.depositions[0].witness_name, "Ada Jones");
    EXPECT_EQ(snapshot.depositions[0].video_path, video);
    EXPECT_TRUE(snapshot.depositions[0].transcript_path.isEmpty());

    // Exhibit rows come first, in the order they were added, followed by the files found only on
    // disk. Clips, Reports and Scrap all fall into the scrap class.
    EXPECT_EQ(paths_of(snapshot, c),
              (QStringList{"Exhibits/memo.pdf exhibits", "../elsewhere/linked.pdf exhibits",
                           "Images/missing.png images", "Exhibits/old/notes.pdf exhibits", "Videos/loose.mp4 videos",
                           "Clips/cut.mp4 scrap", "Reports/court.html scrap", "Scrap/idea.txt scrap"}));
    // The stored backslash path must resolve to the real file.
    EXPECT_EQ(snapshot.documents[0].path, memo);
    EXPECT_TRUE(snapshot.documents[0].pending);
    EXPECT_FALSE(snapshot.documents[0].exhibit_id.isEmpty());
    EXPECT_FALSE(snapshot.documents[1].pending);
    // notes.pdf was found by the walk and has no exhibit row, hence no id.
    EXPECT_TRUE(snapshot.documents[3].exhibit_id.isEmpty());
    EXPECT_EQ(snapshot.designation_count, 1);
    // One designation is enough for all three kinds; the older case further down has no
    // designations and gets none.
    EXPECT_EQ(snapshot.report_kinds, (QStringList{"court", "objection", "list"}));
    EXPECT_EQ(snapshot.slide_count, 2);
}

TEST(CaseReader, AnOlderCaseReadsWithDefaultsForColumnsItLacks)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Old/Old.qhproj");
    QDir().mkpath(dir.filePath("Old"));
    {
        SqliteConnection old;
        old.open(project);
        // This table has no witness column, and there are no tables for designations or slides;
        // each gap must read as empty or zero.
        old.exec("CREATE TABLE video_sources (source_id TEXT PRIMARY KEY, display_name TEXT, video_path TEXT)");
        // The second row has an empty source id and is dropped, which leaves one deposition.
        old.exec("INSERT INTO video_sources VALUES ('s1', 'Deposition of B', 'Videos/b.mp4'), ('', 'no id', '')");
        old.exec("CREATE TABLE exhibits (exhibit_id INTEGER, relative_path TEXT)");
        // Rows 8 and 9 have no path and are dropped. The row with id 0 stays because its path is
        // usable, but its id reads as empty, so two documents remain.
        old.exec("INSERT INTO exhibits VALUES (7, 'Transcripts/b.txt'), (8, NULL), (9, ''), (0, 'Images/z.png')");
    }
    const CaseSnapshot snapshot = case_reader::read_snapshot(project);
    ASSERT_EQ(snapshot.depositions.size(), 1);
    EXPECT_TRUE(snapshot.depositions[0].witness_name.isEmpty());
    // Without a witness name, the display name stands in.
    EXPECT_EQ(snapshot.depositions[0].witness_display_name(), "Deposition of B");
    ASSERT_EQ(snapshot.documents.size(), 2);
    EXPECT_TRUE(snapshot.documents[1].exhibit_id.isEmpty()) << "a stored 0 reads as nothing";
    // The class follows from the Transcripts folder at the start of the path; the file itself was
    // never created.
    EXPECT_EQ(snapshot.documents[0].cls, ExportClass::TRANSCRIPTS);
    EXPECT_EQ(snapshot.documents[0].exhibit_id, "7");
    EXPECT_FALSE(snapshot.documents[0].pending);
    EXPECT_EQ(snapshot.designation_count, 0);
    EXPECT_TRUE(snapshot.report_kinds.isEmpty());
    EXPECT_EQ(snapshot.slide_count, 0);
}

TEST(CaseReader, AReadOnlyCaseFolderReadsAndItsFileIsUnchanged)
{
    CaseOnDisk disk("Locked");
    ASSERT_TRUE(disk.is_valid());
    // Closing first leaves no open connection whose journal files could confuse the checks at the
    // end.
    disk.db().close_project();
    test_files::write_file(disk.folder() + "/Exhibits/a.pdf");
    const QMap<QString, QByteArray> before = fingerprint(disk.folder());
    const auto read_only = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(disk.project(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // Without write permission on the folder, SQLite cannot create its -wal and -shm files beside
    // the project. The execute bits stay, as they are needed to reach the files inside.
    ASSERT_TRUE(QFile::setPermissions(disk.folder(), read_only));
    const CaseSnapshot snapshot = case_reader::read_snapshot(disk.project());
    // Write permission comes back before the checks, because a failing ASSERT leaves the test at
    // once and the temporary folder still has to be deletable.
    QFile::setPermissions(disk.folder(), read_only | QFileDevice::WriteOwner);
    QFile::setPermissions(disk.project(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(snapshot.case_name, "Locked");
    ASSERT_EQ(snapshot.documents.size(), 1);
    EXPECT_EQ(fingerprint(disk.folder()), before);
    EXPECT_FALSE(QFileInfo::exists(disk.project() + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(disk.project() + "-shm"));
}

TEST(CaseReader, ALinkedFolderInABucketIsNotWalked)
{
    CaseOnDisk disk("Marsh");
    disk.db().close_project();
    test_files::write_file(disk.root_file("big/outside.bin"));
    // The link sits inside a bucket that is walked, but its target lies outside the case.
    // Following it would list outside.bin next to inside.pdf.
    ASSERT_TRUE(QFile::link(disk.root_file("big"), disk.folder() + "/Exhibits/shortcut"));
    test_files::write_file(disk.folder() + "/Exhibits/inside.pdf");
    const CaseSnapshot snapshot = case_reader::read_snapshot(disk.project());
    EXPECT_EQ(paths_of(snapshot, disk.folder()), QStringList{"Exhibits/inside.pdf exhibits"});
}

// A transcript given a source row of its own, later linked to a video, is
// the video's deposition: one deposition, named after its video without the
// extension, its files not listed again as loose transcripts.
TEST(CaseReader, ATranscriptRowLinkedToAVideoIsThatVideosDeposition)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Marsh/Marsh.qhproj");
    for (const char* file : {"Videos/Smith.mp4", "Transcripts/Smith ASCII.txt", "Transcripts/Smith.sbf"})
        test_files::write_file(dir.filePath(QStringLiteral("Marsh/%1").arg(QLatin1String(file))));
    {
        SqliteConnection c;
        c.open(project);
        c.exec("CREATE TABLE video_sources (source_id TEXT PRIMARY KEY, display_name TEXT, witness_name TEXT, "
               "video_path TEXT, transcript_path TEXT, sbf_path TEXT)");
        // Row t has no video and shares its transcript with v, so it is absorbed into v. Row w
        // shares nothing and stands alone, although its video is not on disk. Three rows thus give
        // two depositions.
        c.exec("INSERT INTO video_sources VALUES "
               "('t', 'Smith ASCII', '', '', 'Transcripts/Smith ASCII.txt', 'Transcripts/Smith.sbf'), "
               "('v', 'Smith.mp4', '', 'Videos/Smith.mp4', 'Transcripts/Smith ASCII.txt', 'Transcripts/Smith.sbf'), "
               "('w', 'Jones.mp4', 'Ann Jones', 'Videos/Jones.mp4', '', '')");
    }
    const CaseSnapshot snapshot = case_reader::read_snapshot(project);
    ASSERT_EQ(snapshot.depositions.size(), 2);
    EXPECT_EQ(snapshot.depositions[0].source_id, "v");
    // The witness name is empty, so the name comes from "Smith.mp4" with its extension removed,
    // not from the "Smith ASCII" of row t.
    EXPECT_EQ(snapshot.depositions[0].witness_display_name(), "Smith");
    EXPECT_EQ(snapshot.depositions[1].witness_display_name(), "Ann Jones");
    // All three files on disk are claimed by v, so the walk has nothing left to list.
    EXPECT_EQ(paths_of(snapshot, dir.filePath("Marsh")), QStringList{}) << "every file is the deposition's";
}
