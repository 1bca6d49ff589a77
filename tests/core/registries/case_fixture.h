/*
 * Gives registry tests an open case on disk: SetUp borrows the database and first case from
 * CaseOnDisk, and TearDown closes it.
 */
#pragma once

#include "case_on_disk.h"

#include <gtest/gtest.h>

// A real global database and case files in a private temporary folder.
class CaseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk.is_valid());
        db = &disk.db();
        case_path = disk.project();
        ASSERT_TRUE(db->has_project());
    }

    void TearDown() override { disk.close(); }

    QString make_case(const QString& name) { return disk.make_case(name); }

    // The ASSERT ends only this helper; the calling test carries on.
    void reopen(const QString& path = {})
    {
        disk.reopen(path);
        ASSERT_TRUE(db->has_project());
    }

    QString case_file(const QString& relative) const { return db->get_project_dir() + QLatin1Char('/') + relative; }

    CaseOnDisk disk;
    // Owned by disk and null until SetUp has run.
    DatabaseManager* db = nullptr;
    QString case_path;
};
