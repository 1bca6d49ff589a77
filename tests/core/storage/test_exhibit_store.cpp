/*
 * Exercises the exhibit catalogue, the identity store and the file copying helpers on real files.
 * The fixture tests open a case, then add, look up, import and compare exhibits through the stores
 * of that one database. The tests without a case work in a temporary folder and check how a free
 * file name is chosen and claimed. The fixture counts announced writes, and tests compare that
 * counter to see that a commit stayed silent.
 */
#include "core/storage/exhibit_store.h"
#include "core/storage/identity_store.h"
#include "core/storage/storage_error.h"
#include "core/storage/unique_dest_path.h"
#include "core/storage/video_store.h"
#include "file_size_limit.h"
#include "storage_fixture.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace {

// Creates the parent folder first, since QPdfWriter opens a file but makes no folders. The painter
// is declared after the writer and so is destroyed first, which ends the painting while the writer
// still exists.
void write_pdf(const QString& path, int pages)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The first page exists once the painter begins, so with pages = 3 newPage runs twice.
        if (i > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Page %1").arg(i + 1));
    }
}

} // namespace

class ExhibitStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { file = f.open_case(); }
    ExhibitStore& exhibits() { return f.db().exhibits(); }
    QString case_dir() { return f.db().get_project_dir(); }
    StorageFixture f;
    // What open_case returned, kept so that a test can close the case and open the same one again.
    QString file;
};

TEST_F(ExhibitStoreTest, PathLookupsGoThroughOneNormalisation)
{
    const QString id = exhibits().add_exhibit("Exhibits\\memo.pdf", "Memo", "", 3);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch());
    // The matching spellings all reduce to Exhibits/memo.pdf: dots and doubled slashes go,
    // Other/.. cancels out, and an absolute path loses the case folder. The same ending under
    // another folder must not match, so comparing tails alone would fail here.
    const struct
    {
        QString path;
        bool found;
    } cases[] = {
        {"Exhibits/memo.pdf", true},          {"./Exhibits//memo.pdf", true},
        {"Other/../Exhibits/memo.pdf", true}, {QDir(case_dir()).filePath("Exhibits/memo.pdf"), true},
        {"Exhibits/other.pdf", false},        {QDir(f.dir()).filePath("Elsewhere/Exhibits/memo.pdf"), false},
        {"/somewhere/else/memo.pdf", false},  {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exhibits().get_exhibit_id_for_path(c.path).has_value(), c.found) << c.path.toStdString();
        const auto row = exhibits().get_exhibit_for_path(c.path);
        EXPECT_EQ(row.has_value(), c.found) << c.path.toStdString();
        if (row) {
            EXPECT_EQ(row->value("exhibit_id").toString(), id);
        }
    }
}

TEST_F(ExhibitStoreTest, PendingDocumentsLandOnceThroughAnySpellingOfTheirPath)
{
    exhibits().add_exhibit("Exhibits\\late.pdf", "Late", "", 0, std::nullopt, std::nullopt, "pending");
    exhibits().add_exhibit("Exhibits/here.pdf", "Here", "", 1, 612.0, 792.0);
    // A pending row is listed only on request: of the two rows, the default call shows one and the
    // call with true shows both.
    EXPECT_EQ(exhibits().get_case_exhibits().size(), 1);
    EXPECT_EQ(exhibits().get_case_exhibits(true).size(), 2);
    EXPECT_EQ(exhibits().get_pending_documents().size(), 1);
    // Taken after both adds, so the comparison at the end covers the landing calls alone.
    const int writes = f.writes;
    // The first call finds the pending row through another spelling. The second finds nothing
    // still pending and answers false, as does an empty path.
    EXPECT_TRUE(exhibits().mark_document_landed("./Exhibits//late.pdf"));
    EXPECT_FALSE(exhibits().mark_document_landed("Exhibits\\late.pdf"));
    EXPECT_FALSE(exhibits().mark_document_landed(""));
    EXPECT_EQ(exhibits().get_case_exhibits().size(), 2);
    EXPECT_EQ(f.writes, writes) << "exhibit rows commit silently";
}

TEST_F(ExhibitStoreTest, SyncAssetsComparesFolderAndCatalogue)
{
    EXPECT_FALSE(test_files::write_file(QDir(case_dir()).filePath("Exhibits/on_disk.PDF"), "%PDF-1.4").isEmpty());
    EXPECT_FALSE(test_files::write_file(QDir(case_dir()).filePath("Exhibits/listed.pdf"), "%PDF-1.4").isEmpty());
    EXPECT_FALSE(test_files::write_file(QDir(case_dir()).filePath("Exhibits/notes.txt"), "x").isEmpty());
    exhibits().add_exhibit("Exhibits\\listed.pdf", "Listed", "", 1);
    exhibits().add_exhibit("Exhibits/gone.pdf", "Gone", "", 1);
    exhibits().add_exhibit("Exhibits/coming.pdf", "Coming", "", 0, std::nullopt, std::nullopt, "pending");
    // The upper-case extension still counts as a PDF, while notes.txt is passed over. listed.pdf
    // is in both places despite its stored backslash, and coming.pdf has no file yet but is
    // pending, so it is not reported missing.
    const QVariantMap result = exhibits().sync_assets();
    EXPECT_EQ(result.value("added").toStringList(), QStringList{"Exhibits/on_disk.PDF"});
    EXPECT_EQ(result.value("missing").toStringList(), QStringList{"Exhibits/gone.pdf"});
}

TEST_F(ExhibitStoreTest, ImportCopiesWithoutOverwritingAndReadsTheDocument)
{
    const QString source = f.path("incoming/exhibit.pdf");
    QDir().mkpath(f.path("incoming"));
    write_pdf(source, 3);
    // With an empty alias the row takes the file's base name, here exhibit.
    const QString dest = exhibits().import_exhibit(source, "", "DEF");
    EXPECT_EQ(dest, QDir(case_dir()).filePath("Exhibits/exhibit.pdf"));
    // The copy carries the source's modification time, not the time of the import.
    EXPECT_EQ(QFileInfo(dest).lastModified(), QFileInfo(source).lastModified());
    auto row = exhibits().get_exhibit_for_path(dest);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("alias").toString(), QStringLiteral("exhibit"));
    EXPECT_EQ(row->value("bates_prefix").toString(), QStringLiteral("DEF"));
    EXPECT_EQ(row->value("page_count").toInt(), 3);
    // Letter is 8.5 by 11 inches, at 72 points an inch 612 by 792. The tolerance of one point
    // absorbs rounding in the PDF.
    EXPECT_NEAR(row->value("page_w_pt").toDouble(), 612.0, 1.0);
    EXPECT_NEAR(row->value("page_h_pt").toDouble(), 792.0, 1.0);
    EXPECT_EQ(row->value("relative_path").toString(), QStringLiteral("Exhibits/exhibit.pdf"));

    // Same bytes again: nothing copied, no second row.
    EXPECT_EQ(exhibits().import_exhibit(source), dest);
    EXPECT_EQ(exhibits().get_case_exhibits().size(), 1);

    // A different file of the same name gets the next name and its own row.
    const QString other = f.path("other/exhibit.pdf");
    // One page instead of three makes the bytes differ, so the file already imported cannot be
    // reused.
    write_pdf(other, 1);
    const QString second = exhibits().import_exhibit(other, "Second");
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("exhibit_1.pdf"));
    EXPECT_EQ(exhibits().get_case_exhibits().size(), 2);

    // Not a PDF: a row with no pages and no size.
    const QString text = f.path("incoming/notes.pdf");
    EXPECT_FALSE(test_files::write_file(text, "just text").isEmpty());
    const QString notes = exhibits().import_exhibit(text);
    row = exhibits().get_exhibit_for_path(notes);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("page_count").toInt(), 0);
    EXPECT_TRUE(row->value("page_w_pt").isNull());
}

// Neither a missing source nor one the case's disk cannot take (here a file
// size limit that leaves the case's own database room) leaves a row, a part
// or a file under the exhibit's name.
TEST_F(ExhibitStoreTest, FailedImportAddsNoRowAndNoFile)
{
    const QString records = f.path("incoming/records.pdf");
    QDir().mkpath(f.path("incoming"));
    {
        // Resizing gives the file its 32 MiB length without writing any content. The second case
        // allows 8 MiB, so the copy cannot fit.
        QFile sparse(records);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(32 << 20));
    }
    const struct
    {
        const char* name;
        QString source;
        qint64 limit; // bytes a file may hold meanwhile; 0 for no limit
    } cases[] = {
        {"a source that is not there", f.path("does/not/exist.pdf"), 0},
        {"a source the disk cannot take", records, 8 << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.limit > 0 && !FileSizeLimit::can_reserve_in(case_dir()))
            continue; // the copy would find the limit only as it writes
        {
            // The limit object lives in this block alone, so it is destroyed before the checks
            // below and before the next case.
            std::optional<FileSizeLimit> limit;
            if (c.limit > 0) {
                limit.emplace(c.limit);
                ASSERT_TRUE(limit->is_set());
            }
            EXPECT_THROW(exhibits().import_exhibit(c.source), StorageError);
        }
        EXPECT_TRUE(exhibits().get_case_exhibits(true).isEmpty());
        // Hidden files are listed too, so a partial copy under a dotted name would also be caught.
        EXPECT_TRUE(QDir(QDir(case_dir()).filePath("Exhibits")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    EXPECT_EQ(QFileInfo(records).size(), 32 << 20);
}

TEST(UniqueDestPath, NeverChoosesADifferentFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src/exhibit.pdf");
    EXPECT_FALSE(test_files::write_file(source, "content").isEmpty());
    const QString dest = dir.filePath("dest");
    QDir().mkpath(dest);
    // The second value says whether a copy is still needed: true for a free name, false when a
    // file with the same bytes already stands there.
    EXPECT_EQ(unique_dest_path(dest, source), qMakePair(QDir(dest).filePath("exhibit.pdf"), true));
    EXPECT_FALSE(test_files::write_file(QDir(dest).filePath("exhibit.pdf"), "content").isEmpty());
    EXPECT_EQ(unique_dest_path(dest, source), qMakePair(QDir(dest).filePath("exhibit.pdf"), false));
    EXPECT_FALSE(test_files::write_file(QDir(dest).filePath("exhibit.pdf"), "different").isEmpty());
    // Makes a folder that carries a file's name. With exhibit.pdf now holding other bytes, the
    // first free number is 2.
    QDir(dest).mkpath("exhibit_1.pdf");
    EXPECT_EQ(unique_dest_path(dest, source), qMakePair(QDir(dest).filePath("exhibit_2.pdf"), true))
        << "a folder is skipped too";
    // Takes every number from 2 to 999, so the counter runs out and the name falls back to eight
    // hex digits.
    for (int n = 2; n < 1000; ++n)
        EXPECT_FALSE(test_files::write_file(QDir(dest).filePath(QString("exhibit_%1.pdf").arg(n)), "taken").isEmpty());
    const auto last = unique_dest_path(dest, source);
    EXPECT_TRUE(last.second);
    EXPECT_TRUE(QRegularExpression("/exhibit_[0-9a-f]{8}\\.pdf$").match(last.first).hasMatch())
        << last.first.toStdString();

    // The exclusive copy lands on that random name and keeps the bytes.
    const QString copied = copy_file_exclusive(dest, source);
    // Checks the pattern, not equality with last.first, because the copy may draw a suffix of its
    // own.
    EXPECT_TRUE(QRegularExpression("/exhibit_[0-9a-f]{8}\\.pdf$").match(copied).hasMatch());
    EXPECT_TRUE(files_identical(copied, source));
}

TEST_F(ExhibitStoreTest, DurableIdentitiesAreMintedOnce)
{
    IdentityStore& ids = f.db().identities();
    const QString book = ids.get_or_create_pdf_book("Exhibits/a.pdf");
    EXPECT_TRUE(QRegularExpression("^pdf_book_[0-9a-f]{12}$").match(book).hasMatch());
    EXPECT_EQ(ids.get_or_create_pdf_book("Exhibits/a.pdf"), book);
    const QString p1 = ids.get_or_create_pdf_page(book, 1);
    EXPECT_TRUE(p1.startsWith("pdf_page_"));
    EXPECT_EQ(ids.get_or_create_pdf_page(book, 1), p1);
    EXPECT_NE(ids.get_or_create_pdf_page(book, 2), p1);
    EXPECT_TRUE(ids.get_or_create_image_file("Images/x.png").startsWith("image_file_"));
    const QString t = ids.get_or_create_transcript("Transcripts/day1.txt");
    EXPECT_TRUE(t.startsWith("transcript_"));
    EXPECT_TRUE(ids.get_or_create_transcript_page(t, 4).startsWith("transcript_page_"));
    EXPECT_TRUE(ids.get_or_create_pdf_book("").isEmpty());
    // Compared with zero, not with an earlier reading: opening the case has not counted as a write
    // either.
    EXPECT_EQ(f.writes, 0) << "minting commits silently";

    f.db().video().add_video_source("s1", "Day 1", "", "", "");
    f.db().video().add_video_source("s2", "Day 1 again", "", "", "");
    ids.link_transcript_source(t, "s1");
    ids.link_transcript_source(t, "s2");
    // An empty transcript id must change nothing; the checks below still find s2 under t.
    ids.link_transcript_source("", "s2");
    EXPECT_EQ(ids.transcript_for_source("s1"), t);
    EXPECT_EQ(ids.transcript_for_source("missing"), QString());
    EXPECT_EQ(ids.sources_for_transcript(t), (QStringList{"s1", "s2"}));

    // The reference ids is used across the close and the reopening, so the store object has to
    // outlast the connection.
    f.db().close_project();
    f.db().open_project(file);
    EXPECT_EQ(ids.get_or_create_pdf_page(book, 1), p1) << "ids survive reopening";
    f.db().close_project();
    EXPECT_TRUE(ids.get_or_create_pdf_book("Exhibits/a.pdf").isEmpty());
    EXPECT_TRUE(exhibits().add_exhibit("a", "a", "", 0).isEmpty());
    // This file was never created. With a case open a missing source throws, so the empty answer
    // shows that the closed case is noticed first.
    EXPECT_TRUE(exhibits().import_exhibit(f.path("x.pdf")).isEmpty());
    EXPECT_FALSE(exhibits().mark_document_landed("a"));
}

TEST(UniqueDestPath, RacingCopiesOfOneNameNeverShareAFile)
{
    QTemporaryDir dir;
    const QString dest = dir.filePath("dest");
    QDir().mkpath(dest);
    constexpr int writers = 6;
    constexpr int files_each = 15;
    QStringList sources;
    for (int w = 0; w < writers; ++w)
        for (int i = 0; i < files_each; ++i) {
            const QString src = dir.filePath(QString("src_%1_%2/memo.pdf").arg(w).arg(i));
            // Each file has its own text, so no copy may be skipped as identical and a mixed-up
            // result shows in the comparison.
            EXPECT_FALSE(test_files::write_file(src, QString("writer %1 file %2").arg(w).arg(i).toUtf8()).isEmpty());
            sources.append(src);
        }
    // Sized before the threads start and not resized afterwards; each thread appends to its own
    // inner list.
    QList<QStringList> results(writers);
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < files_each; ++i)
                results[w].append(copy_file_exclusive(dest, sources[w * files_each + i]));
        });
    for (auto& t : threads)
        t.join();
    QSet<QString> landed;
    for (int w = 0; w < writers; ++w)
        for (int i = 0; i < files_each; ++i) {
            const QString path = results[w][i];
            // Sources lie writer by writer, so file 3 of writer 2 is at 2 * 15 + 3 = 33.
            EXPECT_TRUE(files_identical(path, sources[w * files_each + i])) << path.toStdString();
            landed.insert(path);
        }
    // Two copies sharing a path would collapse in the set and leave fewer than 6 * 15 = 90
    // entries.
    EXPECT_EQ(landed.size(), writers * files_each);
    EXPECT_EQ(QDir(dest).entryList(QDir::Files).size(), writers * files_each);
}
