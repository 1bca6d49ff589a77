// The files a case names that are not on disk, read from a real case file:
// slide documents, exhibits, pictures (with their fallbacks), videos,
// transcripts and sync files, each named once, relative inside the case.
#include "core/case/missing_files.h"

#include "core/storage/project_database.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the parent folders too, so callers can name a nested path at once. A failed ASSERT only
// returns from this helper; the calling test is marked as failed but carries on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Turns native separators into forward slashes, so one expected list holds on each platform. The
// order found is kept, and the tests compare it.
QStringList shown(const QList<missing_files::MissingFile>& missing)
{
    QStringList out;
    for (const auto& m : missing)
        out.append(QDir::fromNativeSeparators(m.shown));
    return out;
}

} // namespace

TEST(MissingFiles, EveryKindOfReferenceToAFileThatIsGoneIsNamedOnceAndPresentOnesAreNot)
{
    // The outside directory is for files a case links by absolute path; those are reported with
    // the whole path, while files in the case are reported relative to its folder.
    QTemporaryDir home, cases, outside;
    ProjectDatabase db(home.path());
    const QString project = db.create_case_project(QStringLiteral("Bad"), cases.path());
    const QString folder = QFileInfo(project).absolutePath();
    db.open_project(project);
    const SqliteConnection& conn = *db.project_conn();
    const QString linked_gone = QDir(outside.path()).filePath(QStringLiteral("linked.pdf"));
    const QString linked_here = QDir(outside.path()).filePath(QStringLiteral("here.pdf"));
    touch(linked_here);
    touch(QDir(folder).filePath(QStringLiteral("Exhibits/present.pdf")));
    touch(QDir(folder).filePath(QStringLiteral("Images/native.png")));

    // Rows go straight into the tables, so the case can name files that were never there.
    const auto run = [&](const char* sql, const QVariantList& values) { conn.prepare(sql).bind_all(values).run(); };
    const char* slide = "INSERT INTO slides (slide_id, slide_order, pdf_path) VALUES (?, ?, ?)";
    // The same document is named by two slides and again by the PDF object o3 below: three
    // references that have to give one entry.
    run(slide, {QStringLiteral("s1"), 0, QStringLiteral("Exhibits/lease.pdf")});
    run(slide, {QStringLiteral("s2"), 1, QStringLiteral("Exhibits/lease.pdf")}); // named twice
    run(slide, {QStringLiteral("s3"), 2, linked_gone});
    run(slide, {QStringLiteral("s4"), 3, linked_here});
    const char* exhibit = "INSERT INTO exhibits (exhibit_id, relative_path, import_state) VALUES (?, ?, ?)";
    run(exhibit, {QStringLiteral("e1"), QStringLiteral("Exhibits/present.pdf"), QStringLiteral("landed")});
    run(exhibit, {QStringLiteral("e2"), QStringLiteral("Exhibits/contract.pdf"), QStringLiteral("landed")});
    // There is no such file on disk, but the row is still pending, so it is not reported as
    // missing. The landed contract.pdf above is.
    run(exhibit, {QStringLiteral("e3"), QStringLiteral("Exhibits/copying.pdf"), QStringLiteral("pending")});
    const char* object = "INSERT INTO canvas_objects (object_id, object_type, slide_id, metadata_json) VALUES (?, ?, "
                         "'s1', ?)";
    run(object,
        {QStringLiteral("o1"), QStringLiteral("Image"),
         QStringLiteral(R"({"source": {"file_path": "Images/gone.png"}})")});
    // The edited version is gone but the native one is there: it shows.
    run(object,
        {QStringLiteral("o2"), QStringLiteral("Image"),
         QStringLiteral(R"({"source": {"active_version": "edited", "edited_path": "Images/edit.png",)"
                        R"( "native_path": "Images/native.png"}})")});
    run(object,
        {QStringLiteral("o3"), QStringLiteral("PDF"),
         QStringLiteral(R"({"identity": {"file_path": "Exhibits/lease.pdf", "page_num": 0}})")});
    // The video source row below names the same file, so depo.mp4 is listed once as well.
    run(object,
        {QStringLiteral("o4"), QStringLiteral("Video"),
         QStringLiteral(R"({"video": {"video_path": "Videos/depo.mp4"}})")});
    // One row holds three references, and each is checked by itself: the video, its transcript and
    // its sync file.
    run("INSERT INTO video_sources (source_id, video_path, transcript_path, sbf_path) VALUES (?, ?, ?, ?)",
        {QStringLiteral("v1"), QStringLiteral("Videos/depo.mp4"), QStringLiteral("Transcripts/depo.txt"),
         QStringLiteral("Transcripts/depo.sbf")});
    // Closed before the search, which is given only the path and reads the case file for itself.
    db.close_project();

    const QList<missing_files::MissingFile> missing = missing_files::find(project);
    // The order follows the sources: slide documents, exhibits, pictures, then videos with their
    // transcript and sync file. A file named more than once stays at its first place, so lease.pdf
    // leads the list as a Document.
    EXPECT_EQ(shown(missing),
              (QStringList{"Exhibits/lease.pdf", QDir::fromNativeSeparators(linked_gone), "Exhibits/contract.pdf",
                           "Images/gone.png", "Videos/depo.mp4", "Transcripts/depo.txt", "Transcripts/depo.sbf"}));
    ASSERT_EQ(missing.size(), 7);
    EXPECT_EQ(missing.at(0).kind, missing_files::Kind::Document);
    EXPECT_EQ(missing.at(2).kind, missing_files::Kind::Exhibit);
    EXPECT_EQ(missing.at(3).kind, missing_files::Kind::Picture);
    EXPECT_EQ(missing.at(4).kind, missing_files::Kind::Video);
    EXPECT_EQ(missing.at(5).kind, missing_files::Kind::Transcript);
    // These are the files SQLite keeps beside a database in write-ahead mode. The close has to
    // have cleared them and the search must not bring them back.
    for (const char* companion : {"-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(project + companion)) << "the read made no journal files: " << companion;

    // The limit is the number of names spelled out: of 7 files 3 are named, which leaves "and 4
    // more".
    const QString line = missing_files::notice(missing, 3);
    EXPECT_TRUE(line.contains(QStringLiteral("7 files")) || line.startsWith(QStringLiteral("7 ")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QDir::toNativeSeparators(QStringLiteral("Exhibits/lease.pdf"))));
    EXPECT_TRUE(line.contains(QStringLiteral("and 4 more"))) << line.toStdString();
    EXPECT_TRUE(missing_files::notice({}).isEmpty());
}

// Names a user's disk holds: unicode, a folder where the file was, a link
// to nowhere, a way through `..`; and a case left with its journal beside
// it (a program killed mid-session), read without a trace of the read.
TEST(MissingFiles, UnusualNamesAreJudgedByWhatIsOnDiskAndAJournalledCaseIsReadWithoutATrace)
{
    QTemporaryDir home, cases;
    ProjectDatabase db(home.path());
    const QString project = db.create_case_project(QStringLiteral("Odd"), cases.path());
    const QString folder = QFileInfo(project).absolutePath();
    // The copy lies in the same folder as the original, so the relative paths in its rows lead to
    // the same files.
    const QString copy = QDir(folder).filePath(QStringLiteral("Left.qhproj"));
    db.open_project(project);
    touch(QDir(folder).filePath(QStringLiteral("Exhibits/present.pdf")));
    // A folder of this name exists, but a folder cannot be the document, so mere existence of the
    // path is not enough.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Exhibits/folder.pdf")));
    // The first argument is the target, which is never created. The link itself is on disk, but
    // what it leads to is not, so it counts as missing.
    ASSERT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("Exhibits/nowhere.pdf")),
                            QDir(folder).filePath(QStringLiteral("Exhibits/dangling.pdf"))));
    const char* slide = "INSERT INTO slides (slide_id, slide_order, pdf_path) VALUES (?, ?, ?)";
    // Paths are cleaned before they are judged and shown: the way through ".." to present.pdf is
    // found and left out, and the one to gone.pdf is reported as plain "Exhibits/gone.pdf".
    const QStringList refs{QStringLiteral("Exhibits/Ärztebrief – 証拠.pdf"), QStringLiteral("Exhibits/folder.pdf"),
                           QStringLiteral("Exhibits/dangling.pdf"), QStringLiteral("Exhibits/../Exhibits/present.pdf"),
                           QStringLiteral("Exhibits/../Exhibits/gone.pdf")};
    for (int i = 0; i < refs.size(); ++i)
        db.project_conn()->prepare(slide).bind_all({QStringLiteral("s%1").arg(i), i, refs.at(i)}).run();
    // The case as a process killed now leaves it: rows in the journal only.
    ASSERT_TRUE(QFileInfo(project + "-wal").size() > 0);
    // Both copies have to be made while the project is open. When the last connection closes,
    // SQLite moves the journal's rows into the main file and removes the journal, and there would
    // be nothing left to test.
    ASSERT_TRUE(QFile::copy(project, copy));
    // SQLite finds the journal by the database's name plus "-wal", so the copy has to be renamed
    // along with its database.
    ASSERT_TRUE(QFile::copy(project + "-wal", copy + "-wal"));
    db.close_project();
    QFile wal(copy + "-wal");
    ASSERT_TRUE(wal.open(QIODevice::ReadOnly));
    // The bytes are kept before the search so they can be compared afterwards; a search that
    // folded the journal into the case or emptied it would show up here.
    const QByteArray journal = wal.readAll();
    wal.close();

    // The slide rows are only in the journal, so finding these names proves that the journal was
    // read and not just the main file.
    const QList<missing_files::MissingFile> missing = missing_files::find(copy);
    EXPECT_EQ(shown(missing),
              (QStringList{"Exhibits/Ärztebrief – 証拠.pdf", "Exhibits/folder.pdf", "Exhibits/dangling.pdf",
                           "Exhibits/gone.pdf"}));
    // An ordinary open of a write-ahead database creates this index file, so its absence shows
    // that the case was not opened in place that way.
    EXPECT_FALSE(QFileInfo::exists(copy + "-shm")) << "the read left no index beside the case";
    ASSERT_TRUE(wal.open(QIODevice::ReadOnly));
    EXPECT_EQ(wal.readAll(), journal) << "the journal is as it was left";
}
