/*
 * Pins down how a typed case name becomes a folder and project path, how document paths turn into
 * stored references and back, and how the default flags survive a round trip through preferences.
 * The name, path and reference checks work on strings alone, while the tree, containment and
 * database checks build real folders under a QTemporaryDir. One test also publishes its database
 * through the shared context, which it has to clear again before it ends.
 */
#include "core/runtime/app_context.h"
#include "core/case/case_defaults.h"
#include "core/case/case_layout.h"
#include "core/storage/database_manager.h"
#include "core/storage/storage_error.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

} // namespace

TEST(CaseLayout, SafeCaseNameKeepsLettersDigitsSpacesUnderscoresHyphensAndInnerDots)
{
    // Rejected characters are dropped, not replaced, and dots go wherever they stand. Outer spaces
    // have to be trimmed after that: " . Doe v. Roe . " loses its dots first, and trimming earlier
    // would leave a space at each end. Inner double spaces stay. A name with nothing left becomes
    // "NewCase", so the result is never empty.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QString(), "NewCase"},
        {"   ", "NewCase"},
        {"..", "NewCase"},
        {"/", "NewCase"},
        {"?*:", "NewCase"},
        {"a/b\\c", "abc"},
        {"  Doe - 2024_A  ", "Doe - 2024_A"},
        {"Smith v. Jones, Inc.", "Smith v Jones Inc"},
        {"Alder v. Northwind", "Alder v Northwind"},
        {"...hidden", "hidden"},
        {" . Doe v. Roe . ", "Doe v Roe"},
        {"../x", "x"},
        {"a..b", "ab"},
        {QString::fromUtf8("Müller  Straße"), QString::fromUtf8("Müller  Straße")},
        {QString::fromUtf8("東京 事件"), QString::fromUtf8("東京 事件")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(case_layout::safe_case_name(c.in), c.out) << c.in.toStdString();
}

TEST(CaseLayout, PathsAreBuiltFromTheSafeName)
{
    const QString base = "/base";
    EXPECT_EQ(case_layout::case_dir("?", base), "/base/NewCase");
    EXPECT_EQ(case_layout::qhproj_path("?", base), "/base/NewCase/NewCase.qhproj");
    // Folder and file stem both use the safe name. Different typed names can meet on one path:
    // "Doe v. Roe" and "Doe v Roe." both give "Doe v Roe".
    EXPECT_EQ(case_layout::qhproj_path("Doe v. Roe", base), "/base/Doe v Roe/Doe v Roe.qhproj");
    EXPECT_EQ(case_layout::qhproj_path("Doe v Roe.", base), "/base/Doe v Roe/Doe v Roe.qhproj");
    EXPECT_EQ(case_layout::bucket_dir("/base/Doe", CaseBucket::Transcripts), "/base/Doe/Transcripts");
    EXPECT_EQ(case_layout::screenshots_dir("/base/Doe"), "/base/Doe/Images/Screenshots");
    EXPECT_EQ(case_layout::maps_cache_dir("/base/Doe"), "/base/Doe/Maps/tiles");
    EXPECT_EQ(case_layout::case_cache_dir("/base/Doe"), "/base/Doe/Cache");
    EXPECT_EQ(case_layout::case_name_from_qhproj("/base/Doe/Doe v Roe.qhproj"), "Doe v Roe");
    // The title reads the stem back: a new case's name comes back without its dots.
    EXPECT_EQ(case_layout::case_name_from_qhproj(case_layout::qhproj_path("Alder v. Northwind", base)),
              "Alder v Northwind");
    // Reading a name back strips just the last suffix and applies no cleaning, so an existing file
    // with a dotted stem keeps its dot.
    EXPECT_EQ(case_layout::case_name_from_qhproj("/base/Doe/a.b.qhproj"), "a.b");
}

TEST(CaseLayout, EnsureCaseTreeCreatesEveryBucketAndNothingElse)
{
    QTemporaryDir tmp;
    // "deep" does not exist yet, so the missing parent has to be created along with the case
    // folder.
    const QString folder = tmp.filePath("deep/Doe");
    EXPECT_EQ(case_layout::ensure_case_tree(folder), folder);
    QStringList found = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    found.sort();
    QStringList expected = case_subdir_names();
    expected.sort();
    EXPECT_EQ(found, expected);
    // The comparison above sorts both lists; this one fixes the names and the order they are
    // listed in.
    EXPECT_EQ(case_subdir_names(),
              (QStringList{"Exhibits", "Videos", "Images", "Transcripts", "Clips", "Reports", "Exports", "Scrap"}));
    // rmdir succeeds because the bucket is still empty; ensure_bucket then has to bring back a
    // single missing folder.
    QDir(folder).rmdir("Clips");
    EXPECT_EQ(case_layout::ensure_bucket(folder, CaseBucket::Clips), QDir(folder).filePath("Clips"));
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("Clips")).isDir());

    // A file where a bucket should be reaches the caller.
    EXPECT_FALSE(test_files::write_file(tmp.filePath("Other/Exhibits")).isEmpty());
    EXPECT_THROW(case_layout::ensure_case_tree(tmp.filePath("Other")), StorageError);
}

TEST(CaseLayout, InsideCaseResolvesLinksAndRespectsFolderBoundaries)
{
    QTemporaryDir tmp;
    const QString cases = tmp.filePath("cases");
    const QString smith = QDir(cases).filePath("Smith");
    case_layout::ensure_case_tree(smith);
    EXPECT_FALSE(test_files::write_file(QDir(smith).filePath("Scrap/a.txt")).isEmpty());
    EXPECT_FALSE(test_files::write_file(QDir(cases).filePath("Smith v Jones/b.pdf")).isEmpty());
    ASSERT_TRUE(QFile::link(QDir(smith).filePath("Scrap"), tmp.filePath("shortcut")));

    // The case folder counts as inside itself, unlike the scratch root, which is not scratch.
    EXPECT_TRUE(case_layout::is_inside_case(smith, smith));
    EXPECT_TRUE(case_layout::is_inside_case(QDir(smith).filePath("Scrap/a.txt"), smith));
    EXPECT_TRUE(case_layout::is_inside_case(tmp.filePath("shortcut/a.txt"), smith));
    // "Smith v Jones" begins with "Smith", so a bare prefix comparison would wrongly accept this
    // file.
    EXPECT_FALSE(case_layout::is_inside_case(QDir(cases).filePath("Smith v Jones/b.pdf"), smith));
    // As text this path lies under Smith, but the ".." takes it to cases/x.pdf. That file does not
    // exist, so resolving must also cope with missing paths.
    EXPECT_FALSE(case_layout::is_inside_case(QDir(cases).filePath("Smith/../x.pdf"), smith));
    EXPECT_FALSE(case_layout::is_inside_case(QString(), smith));
}

TEST(CaseLayout, DocumentReferencesAreRelativeInsideTheCaseOnly)
{
    const QString folder = QDir::cleanPath(QDir::tempPath() + "/refs/Doe");
    EXPECT_EQ(case_layout::as_document_ref(folder + "/Exhibits/name.pdf", folder), "Exhibits/name.pdf");
    EXPECT_EQ(case_layout::as_document_ref("/elsewhere/name.pdf", folder), "/elsewhere/name.pdf");
    // A path that climbs out of the case is kept exactly as given, with its ".." still in it,
    // rather than made relative or tidied.
    EXPECT_EQ(case_layout::as_document_ref(folder + "/../Roe/name.pdf", folder), folder + "/../Roe/name.pdf");
    EXPECT_EQ(case_layout::as_document_ref("Exhibits/name.pdf", folder), "Exhibits/name.pdf");
    EXPECT_EQ(case_layout::as_document_ref(folder + "/Exhibits/name.pdf"), folder + "/Exhibits/name.pdf");
    EXPECT_EQ(case_layout::as_document_ref(QString(), folder), QString());

    EXPECT_EQ(case_layout::from_document_ref("Exhibits/name.pdf", folder),
              QDir::toNativeSeparators(folder + "/Exhibits/name.pdf"));
    // Resolving does tidy: "./" goes and "sub/.." cancels out, leaving Exhibits/name.pdf under the
    // case folder.
    EXPECT_EQ(case_layout::from_document_ref("Exhibits/./sub/../name.pdf", folder),
              QDir::toNativeSeparators(folder + "/Exhibits/name.pdf"));
    EXPECT_EQ(case_layout::from_document_ref("/abs/name.pdf", folder), "/abs/name.pdf");
    EXPECT_EQ(case_layout::from_document_ref("Exhibits/name.pdf"), "Exhibits/name.pdf");
    EXPECT_EQ(case_layout::from_document_ref(QString(), folder), QString());
}

TEST(CaseLayout, ScratchIsStrictlyBelowTheScratchRoot)
{
    const QString root = case_layout::scratch_dir();
    EXPECT_TRUE(root.endsWith(".quillharbor/scratch"));
    EXPECT_FALSE(case_layout::is_scratch(root));
    EXPECT_FALSE(case_layout::is_scratch(root + "/"));
    EXPECT_TRUE(case_layout::is_scratch(root + "/QuickCanvas/QuickCanvas.qhproj"));
    // Appending "2" makes a sibling folder that shares the root's text, so the match has to end at
    // a separator.
    EXPECT_FALSE(case_layout::is_scratch(root + "2/QuickCanvas"));
    EXPECT_FALSE(case_layout::is_scratch(QString()));
}

TEST(CaseLayout, BaseCasesDirFallsBackWhenTheStoredFolderIsGone)
{
    QTemporaryDir state;
    DatabaseManager manager(state.path());
    DatabaseManager* db = &manager;
    // The context holds a plain pointer to a local object, so it must be reset before this test
    // returns. The checks in between are EXPECTs, which carry on after a failure and so still
    // reach the reset.
    context().database_manager = db; // as the window publishes it
    QTemporaryDir tmp;
    db->set_base_cases_dir(tmp.path());
    EXPECT_EQ(case_layout::base_cases_dir(), tmp.path());
    EXPECT_EQ(case_layout::case_dir("Doe"), QDir(tmp.path()).filePath("Doe"));
    // This folder is never created, which stands in for a drive that is no longer attached.
    db->set_base_cases_dir(tmp.filePath("unplugged"));
    const QString fallback = case_layout::base_cases_dir();
    EXPECT_NE(fallback, tmp.filePath("unplugged"));
    EXPECT_TRUE(QFileInfo(fallback).isDir());
    EXPECT_TRUE(case_layout::default_base_dir().endsWith("Documents/QuillHarbor"));
    context().database_manager = nullptr;
    EXPECT_EQ(case_layout::base_cases_dir(), case_layout::default_base_dir()) << "no database: the default";
}

TEST(CaseDefaults, OnlyOneIsTrueAndMissingRowsKeepTheShippedDefault)
{
    QTemporaryDir tmp;
    DatabaseManager db(tmp.path());
    EXPECT_EQ(case_defaults::load(&db), CaseDefaults{});

    // Just "1" reads as true. An empty string is a stored value too and means false, whereas a
    // missing row yields the shipped default.
    for (const char* stored : {"0", "true", "yes", ""}) {
        db.set_preference(case_defaults::KEY_AUTO_SORT, QString::fromLatin1(stored));
        EXPECT_FALSE(case_defaults::load(&db).auto_sort) << stored;
    }
    db.set_preference(case_defaults::KEY_OCR, "1");
    const CaseDefaults loaded = case_defaults::load(&db);
    EXPECT_TRUE(loaded.ocr);
    EXPECT_TRUE(loaded.copy_linked); // no row: shipped default
    EXPECT_FALSE(loaded.future_autocopy);
}

// A cleared flag is written as an empty string instead of being skipped. copy_linked shows why:
// its shipped default is true, so leaving its row out would turn the box back on at the next load.
TEST(CaseDefaults, SaveWritesEveryFlagSoClearedBoxesReadBackCleared)
{
    QTemporaryDir tmp;
    DatabaseManager db(tmp.path());
    CaseDefaults cleared;
    cleared.auto_sort = false;
    cleared.copy_linked = false;
    cleared.ocr = true;
    ASSERT_TRUE(case_defaults::save(cleared, &db));
    EXPECT_EQ(db.get_preference(case_defaults::KEY_AUTO_SORT), QString(""));
    EXPECT_EQ(db.get_preference(case_defaults::KEY_OCR), QString("1"));
    EXPECT_EQ(case_defaults::load(&db), cleared);
    EXPECT_EQ(cleared.as_dict().value("copy_linked"), QVariant(false));
    EXPECT_EQ(cleared.as_dict().size(), 4);
}
