#include "core/case/case_copy.h"
#include "file_size_limit.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace {

} // namespace

TEST(CaseCopy, SaveAsRefusesTheOpenProjectItsOwnFolderAndExistingFolders)
{
    QTemporaryDir root;
    const QString case_dir = root.filePath("Marsh");
    const QString project = case_dir + "/Marsh.qhproj";
    EXPECT_FALSE(test_files::write_file(project, "x").isEmpty());
    QDir().mkpath(root.filePath("Taken"));
    QDir().mkpath(root.filePath("elsewhere"));
    using R = case_copy::Refusal;
    const struct
    {
        QString chosen;
        R refusal;
        QString folder; // relative to root, when accepted
    } cases[] = {
        {project, R::OpenProject, {}},
        {case_dir + "/Inner.qhproj", R::InsideCase, {}},
        {case_dir + "/Exhibits/Deep", R::InsideCase, {}},
        {root.filePath("Marsh.qhproj"), R::OpenProject, {}}, // names the open case again
        {root.filePath("Taken.qhproj"), R::Exists, {}},
        {root.filePath("missing/Copy.qhproj"), R::Unwritable, {}},
        {root.filePath("elsewhere/Marsh Copy"), R::None, "elsewhere/Marsh Copy"},
        {root.filePath("Second.qhproj"), R::None, "Second"},
        {root.filePath("Bad:Name?.qhproj"), R::None, "BadName"},
    };
    for (const auto& c : cases) {
        const case_copy::Plan plan = case_copy::plan(project, c.chosen);
        EXPECT_EQ(plan.refusal, c.refusal) << c.chosen.toStdString();
        if (c.refusal == R::None) {
            EXPECT_EQ(plan.folder, root.filePath(c.folder)) << c.chosen.toStdString();
            EXPECT_EQ(QFileInfo(plan.project).fileName(), QFileInfo(plan.folder).fileName() + ".qhproj");
        }
    }
    EXPECT_EQ(case_copy::plan({}, root.filePath("Any.qhproj")).refusal, R::NoCase);
}

TEST(CaseCopy, BucketsAreCopiedFileByFileAndNothingIsOverwritten)
{
    QTemporaryDir root;
    const QString source = root.filePath("Marsh");
    EXPECT_FALSE(test_files::write_file(source + "/Exhibits/a.pdf", "pdf bytes").isEmpty());
    EXPECT_FALSE(test_files::write_file(source + "/Exhibits/Sub/b.png", "png bytes").isEmpty());
    EXPECT_FALSE(test_files::write_file(source + "/Transcripts/t.txt", "transcript").isEmpty());
    EXPECT_FALSE(test_files::write_file(source + "/not a bucket/private.txt", "stays").isEmpty());
    QDir().mkpath(source + "/Clips");
    const QString dest = root.filePath("Copy");
    QDir().mkpath(dest);
    QList<QPair<int, int>> steps;
    QString reason;
    ASSERT_TRUE(case_copy::copy_buckets(
        source, dest,
        [&](int done, int total) {
            steps.append({done, total});
        },
        &reason))
        << reason.toStdString();
    EXPECT_EQ(test_files::read_all(dest + "/Exhibits/a.pdf"), "pdf bytes");
    EXPECT_EQ(test_files::read_all(dest + "/Exhibits/Sub/b.png"), "png bytes");
    EXPECT_EQ(test_files::read_all(dest + "/Transcripts/t.txt"), "transcript");
    EXPECT_TRUE(QFileInfo(dest + "/Clips").isDir()) << "empty buckets come along";
    EXPECT_FALSE(QFileInfo::exists(dest + "/not a bucket")) << "only the case's buckets";
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), qMakePair(0, 3));
    EXPECT_EQ(steps.last(), qMakePair(3, 3));

    // A second copy into the same place refuses instead of replacing.
    EXPECT_FALSE(test_files::write_file(source + "/Exhibits/a.pdf", "changed").isEmpty());
    EXPECT_FALSE(case_copy::copy_buckets(source, dest, {}, &reason));
    EXPECT_EQ(test_files::read_all(dest + "/Exhibits/a.pdf"), "pdf bytes") << "the earlier copy is untouched";
    for (const QString& name : QDir(dest + "/Exhibits").entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.endsWith(".part")) << "no part file is left behind: " << name.toStdString();
}

// A Save As onto a disk that cannot take a file of the case stops at that
// file with the system's reason (here a file size limit; on a full disk "No
// space left on device"), before its first byte, and leaves no part of it in
// the copy; the case itself is untouched.
TEST(CaseCopy, AFileThatCannotFitStopsTheCopyAndLeavesNoPart)
{
    QTemporaryDir root;
    const QString source = root.filePath("Marsh");
    QByteArray records(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i] = char(i * 31 + i / 777);
    EXPECT_FALSE(test_files::write_file(source + "/Exhibits/records.pdf", records).isEmpty());
    const QString dest = root.filePath("Copy");
    QDir().mkpath(dest);
    if (!FileSizeLimit::can_reserve_in(dest))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";
    QString reason;
    {
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.is_set());
        EXPECT_FALSE(case_copy::copy_buckets(source, dest, {}, &reason));
    }
    EXPECT_EQ(reason, QString::fromStdString(std::generic_category().message(EFBIG)));
    EXPECT_EQ(QDir(dest + "/Exhibits").entryList(QDir::Files | QDir::Hidden), QStringList())
        << "neither a part nor the file under its name";
    EXPECT_TRUE(test_files::read_all(source + "/Exhibits/records.pdf") == records);
}
