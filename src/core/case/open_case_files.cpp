/*
 * Tells whether a path belongs to the open case's database, so that lists of files can leave it
 * out. Paths are compared as cleaned absolute text, and the project path is fetched from the
 * database manager on each call.
 */
#include "core/case/open_case_files.h"

#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"

#include <QDir>
#include <QFileInfo>

namespace open_case_files {

namespace {

QString cleaned(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

bool is_project_journal(const QString& path, const QString& project_file)
{
    if (path.isEmpty() || project_file.isEmpty())
        return false;
    const QString project = cleaned(project_file);
    const QString clean = cleaned(path);
    // The length test also rejects the project file itself, which is no journal.
    if (clean.size() <= project.size() || !clean.startsWith(project))
        return false;
    // The remainder must match exactly: "a.qhproj-wal" passes for "a.qhproj", while "a.qhproj2" or
    // "a.qhproj-wal.bak" doesn't.
    const QStringView suffix = QStringView(clean).mid(project.size());
    return suffix == QLatin1String("-wal") || suffix == QLatin1String("-shm") || suffix == QLatin1String("-journal");
}

bool is_case_database(const QString& path)
{
    DatabaseManager* db = context().database_manager;
    const QString project = db ? db->project_path() : QString();
    if (path.isEmpty() || project.isEmpty())
        return false;
    return cleaned(path) == cleaned(project) || is_project_journal(path, project);
}

QStringList without_case_database(const QStringList& paths)
{
    QStringList kept;
    kept.reserve(paths.size());
    for (const QString& path : paths)
        if (!is_case_database(path))
            kept.append(path);
    return kept;
}

} // namespace open_case_files
