#pragma once

#include "core/storage/project_database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A global database and one open case file in a private temporary folder.
class StorageFixture
{
public:
    StorageFixture();

    QString dir() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    ProjectDatabase& db() { return *m_db; }
    // Creates the case folder and opens its file.
    QString open_case(const QString& name = QStringLiteral("Case"));

    int writes = 0;
    int opened = 0;
    int saved = 0;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ProjectDatabase> m_db;
};

// Runs the sqlite3 command-line program on `file` and returns its trimmed
// output lines (an outside reader of our files).
QStringList sqlite3_cli(const QString& file, const QString& sql);

// Creates a database from a SQL script.
void create_database_from_script(const QString& file, const QString& script_path);
