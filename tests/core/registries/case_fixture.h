#pragma once

#include "core/storage/database_manager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A real global database and case files in a private temporary folder.
class CaseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<DatabaseManager>(dir.filePath(QStringLiteral("state")));
        case_path = make_case(QStringLiteral("Case"));
        db->open_project(case_path);
        ASSERT_TRUE(db->has_project());
    }

    void TearDown() override
    {
        db->close_all();
        db.reset();
    }

    QString make_case(const QString& name) { return db->create_case_project(name, dir.path()); }

    void reopen(const QString& path = {})
    {
        db->close_project();
        db->open_project(path.isEmpty() ? case_path : path);
        ASSERT_TRUE(db->has_project());
    }

    QString case_file(const QString& relative) const { return db->get_project_dir() + QLatin1Char('/') + relative; }

    QTemporaryDir dir;
    std::unique_ptr<DatabaseManager> db;
    QString case_path;
};
