/*
 * Tests which folder the controller offers for work: the case's Exhibits folder while a case is
 * open and that folder exists on disk, and otherwise the workbench folder given at construction.
 */
#include "core/services/resources/workspace_controller.h"

#include "case_on_disk.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(WorkspaceController, FollowsTheOpenCase)
{
    CaseOnDisk disk(QStringLiteral("Alpha"));
    ASSERT_TRUE(disk.is_valid());
    const QString bench = disk.root_file(QStringLiteral("bench/deeper"));
    // No database is passed, so the case queries have nothing to answer with and return empty
    // optionals.
    const WorkspaceController none(bench);
    EXPECT_TRUE(QDir(bench).exists()) << "the workbench is created with its parents";

    EXPECT_FALSE(none.get_project_dir());
    EXPECT_FALSE(none.get_case_name());
    EXPECT_FALSE(none.get_bucket_path(CaseBucket::Exhibits));
    EXPECT_EQ(none.get_workbench_path(), bench) << "no case: the workbench";

    const WorkspaceController workspace(bench, nullptr, &disk.db());
    EXPECT_EQ(workspace.get_case_name(), QStringLiteral("Alpha"));
    EXPECT_EQ(workspace.get_project_dir(), disk.folder());
    const QString exhibits = QDir(disk.folder()).filePath(QStringLiteral("Exhibits"));
    EXPECT_EQ(workspace.get_bucket_path(CaseBucket::Exhibits), exhibits);
    EXPECT_EQ(workspace.get_workbench_path(), exhibits);

    // The folder goes after the controller was built and had already returned it, so the fallback
    // shows that existence is checked again when the path is asked for.
    ASSERT_TRUE(QDir(exhibits).removeRecursively());
    EXPECT_EQ(workspace.get_workbench_path(), bench) << "a deleted Exhibits folder falls back";
    EXPECT_EQ(workspace.get_bucket_path(CaseBucket::Exhibits), exhibits) << "the bucket path is not checked";
}
