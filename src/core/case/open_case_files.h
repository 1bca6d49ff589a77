#pragma once

#include <QString>
#include <QStringList>

// The files of an open case that belong to its database, not to the user:
// the project file and the journals SQLite keeps beside it while it is open.
namespace open_case_files {

// Whether `path` names a journal of `project_file` ("-wal", "-shm",
// "-journal"): never listed, moved or touched by anyone but the database.
// Compared as cleaned absolute paths; reads nothing from the disk. False
// without a project file.
bool is_project_journal(const QString& path, const QString& project_file);
// The open case's project file or one of its journals, by the database
// manager on `context`; false without an open case. GUI thread.
bool is_case_database(const QString& path);
// `paths` without the open case's database files.
QStringList without_case_database(const QStringList& paths);

} // namespace open_case_files
