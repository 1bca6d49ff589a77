/*
 * Plans renames with BatchRenameProcessor on real files in a temporary folder, then drives
 * BatchRenameCommand through redo() and undo() and checks the disk after both. The callbacks write
 * into locals of the test, so each assertion sees what the latest call reported. The file list
 * handed to the command may be longer than the plan; the report keeps its order and length, with
 * new names only where a rename took place.
 */
#include "core/services/file_tools/batch_rename_command.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace file_tools;

namespace {

// Without a filter the listing holds hidden names as well as "." and "..", so the planner sees
// each name already in use.
FolderLister disk()
{
    return [](const QString& folder) { return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden); };
}

} // namespace

TEST(BatchRenameCommand, RenamesReportsAndUndoRestoresEveryName)
{
    QTemporaryDir dir;
    const QStringList files{test_files::write_bytes(dir.filePath(QStringLiteral("exhibit.pdf")), "one"),
                            test_files::write_bytes(dir.filePath(QStringLiteral("photo.jpg")), "two"),
                            test_files::write_bytes(dir.filePath(QStringLiteral("keep.txt")), "three")};
    auto numbering = std::make_shared<NumberingAction>();
    auto insert = std::make_shared<InsertAction>(QStringLiteral("EX-"), 0);
    // Only the first two files are planned. keep.txt is known to the command alone and has to come
    // back unchanged in its report.
    const QList<RenamePair> plan = BatchRenameProcessor(files.mid(0, 2), {insert, numbering}, disk()).execute();
    ASSERT_EQ(plan.size(), 2);

    QStringList reported;
    QList<int> progress;
    int undos = 0;
    BatchRenameCommand cmd(
        plan, files, [&](const QStringList& p) { reported = p; }, [&](int v) { progress.append(v); }, [&] { ++undos; });
    cmd.redo();
    const QStringList renamed{dir.filePath(QStringLiteral("EX-exhibit_0001.pdf")),
                              dir.filePath(QStringLiteral("EX-photo_0002.jpg")), files[2]};
    EXPECT_EQ(reported, renamed);
    // Progress is the share of pairs done, in percent: 1 of 2 gives 50, 2 of 2 gives 100.
    EXPECT_EQ(progress, (QList<int>{50, 100}));
    EXPECT_EQ(test_files::read_all(renamed[0]), QByteArray("one"));
    EXPECT_EQ(test_files::read_all(renamed[1]), QByteArray("two"));
    EXPECT_FALSE(QFileInfo::exists(files[0]));

    cmd.undo();
    EXPECT_EQ(reported, files);
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(test_files::read_all(files[0]), QByteArray("one"));
    EXPECT_EQ(test_files::read_all(files[1]), QByteArray("two"));
    // Still three files, so neither direction left a copy behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(BatchRenameCommand, ATargetThatAppearsAfterPlanningIsNeverOverwritten)
{
    QTemporaryDir dir;
    const QString a = test_files::write_bytes(dir.filePath(QStringLiteral("a.txt")), "mine");
    const QString b = test_files::write_bytes(dir.filePath(QStringLiteral("b.txt")), "other");
    // Needs a file system that tells a.txt from A.txt; otherwise planting A.txt below would
    // overwrite "mine".
    const auto plan =
        BatchRenameProcessor({a, b}, {std::make_shared<CaseAction>(QStringLiteral("upper"))}, disk()).execute();
    ASSERT_EQ(plan.size(), 2);
    // Someone else takes A.txt between preview and Rename.
    const QString planted = test_files::write_bytes(dir.filePath(QStringLiteral("A.txt")), "planted");
    QStringList reported;
    QList<int> progress;
    BatchRenameCommand cmd(
        plan, {a, b}, [&](const QStringList& p) { reported = p; }, [&](int v) { progress.append(v); });
    cmd.redo();
    EXPECT_EQ(test_files::read_all(planted), QByteArray("planted"));
    EXPECT_EQ(test_files::read_all(a), QByteArray("mine"));
    // Only the file really renamed counts, and the report says where each is.
    ASSERT_EQ(cmd.applied_plan().size(), 1);
    EXPECT_EQ(reported, (QStringList{a, dir.filePath(QStringLiteral("B.txt"))}));
    // A refused pair still counts as handled, so progress ends at 100 although one rename of two
    // was made.
    EXPECT_EQ(progress.last(), 100);

    // Undo leaves a pair whose old name has been taken meanwhile.
    test_files::write_bytes(b, "new b");
    cmd.undo();
    EXPECT_EQ(test_files::read_all(b), QByteArray("new b"));
    EXPECT_EQ(test_files::read_all(dir.filePath(QStringLiteral("B.txt"))), QByteArray("other"));
    EXPECT_EQ(reported, (QStringList{a, dir.filePath(QStringLiteral("B.txt"))}));
}

TEST(BatchRenameCommand, EmptyPlanReportsFullProgress)
{
    QList<int> progress;
    // With no pairs there is no step to measure, yet redo() still sends a single 100.
    BatchRenameCommand cmd(
        {}, {}, [](const QStringList&) {}, [&](int v) { progress.append(v); });
    cmd.redo();
    EXPECT_EQ(progress, QList<int>{100});
}
