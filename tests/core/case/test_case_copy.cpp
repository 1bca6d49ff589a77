#include "core/case/case_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CaseCopy, SaveAsRefusesTheOpenProjectItsOwnFolderAndExistingFolders)
{
    QTemporaryDir root;
    const QString case_dir = root.filePath("Marsh");
    const QString project = case_dir + "/Marsh.qhproj";
    write(project, "x");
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
    write(source + "/Exhibits/a.pdf", "pdf bytes");
    write(source + "/Exhibits/Sub/b.png", "png bytes");
    write(source + "/Transcripts/t.txt", "transcript");
    write(source + "/not a bucket/private.txt", "stays");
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
    EXPECT_EQ(read(dest + "/Exhibits/a.pdf"), "pdf bytes");
    EXPECT_EQ(read(dest + "/Exhibits/Sub/b.png"), "png bytes");
    EXPECT_EQ(read(dest + "/Transcripts/t.txt"), "transcript");
    EXPECT_TRUE(QFileInfo(dest + "/Clips").isDir()) << "empty buckets come along";
    EXPECT_FALSE(QFileInfo::exists(dest + "/not a bucket")) << "only the case's buckets";
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), qMakePair(0, 3));
    EXPECT_EQ(steps.last(), qMakePair(3, 3));

    // A second copy into the same place refuses instead of replacing.
    write(source + "/Exhibits/a.pdf", "changed");
    EXPECT_FALSE(case_copy::copy_buckets(source, dest, {}, &reason));
    EXPECT_EQ(read(dest + "/Exhibits/a.pdf"), "pdf bytes") << "the earlier copy is untouched";
    for (const QString& name : QDir(dest + "/Exhibits").entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.endsWith(".part")) << "no part file is left behind: " << name.toStdString();
}
