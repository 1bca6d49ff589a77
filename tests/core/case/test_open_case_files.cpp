#include "core/case/open_case_files.h"

#include <gtest/gtest.h>

// Only the open project's own journals are its database's; a user's file
// named alike, another case's journals and the project file itself are not.
TEST(CaseLayout, ProjectJournalsAreTheProjectFilesOwnCompanionsOnly)
{
    const QString project = "/cases/Alder/Alder.qhproj";
    const struct
    {
        const char* path;
        bool journal;
    } cases[] = {
        {"/cases/Alder/Alder.qhproj-wal", true},
        {"/cases/Alder/Alder.qhproj-shm", true},
        {"/cases/Alder/Alder.qhproj-journal", true},
        {"/cases/Alder/Exhibits/../Alder.qhproj-wal", true}, // the same file by another spelling
        {"/cases/Alder/Alder.qhproj", false},
        {"/cases/Alder/Alder.qhproj-wal.txt", false},
        {"/cases/Alder/Alder.qhproj-notes", false},
        {"/cases/Alder/Exhibits/Alder.qhproj-wal", false},
        {"/cases/Birch/Birch.qhproj-wal", false},
        {"/cases/Alder/Alder.qhproj2-wal", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(open_case_files::is_project_journal(QString::fromUtf8(c.path), project), c.journal) << c.path;
    EXPECT_FALSE(open_case_files::is_project_journal("/cases/Alder/Alder.qhproj-wal", QString())) << "no open case";
}
