/*
 * Judges whether a project file sits in a folder shaped like a case, and lists or clears such a
 * folder through tree_walk. check_case_folder_probed runs its tests in a fixed order and returns
 * the code of the first one that fails, or an empty string when all pass. The mount of the case
 * folder is read once and serves as the measure for the file and for each bucket. The listing
 * helpers all draw on list_case.
 */
#include "ui/panels/start_screen/case_purge.h"

#include "core/storage/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace case_purge {

namespace {

// Opened read-only, so the test does not write to the case. A file that is no database, a missing
// table, a missing row and an empty name all count as false.
bool records_case_name(const QString& project_path)
{
    try {
        SqliteConnection conn;
        conn.open(project_path, SqliteConnection::Mode::ReadOnly);
        if (!conn.table_exists(QStringLiteral("project_metadata")))
            return false;
        auto st = conn.prepare("SELECT value FROM project_metadata WHERE key = 'case_name'");
        return st.step() && !st.column(0).toString().isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

// An empty probe stands for mount_of, which is how check_case_folder can pass {}.
MountProbe probe_or_default(const MountProbe& probe) { return probe ? probe : MountProbe(&mount_of); }

// Whether `path` lives where the case folder does; unreadable counts as not.
bool on_mount(const QString& path, const MountKey& root, const MountProbe& probe)
{
    const std::optional<MountKey> key = probe(path);
    return key && *key == root;
}

} // namespace

QString check_case_folder(const QString& project_path) { return check_case_folder_probed(project_path, {}); }

QString check_case_folder_probed(const QString& project_path, const MountProbe& given)
{
    const MountProbe probe = probe_or_default(given);
    try {
        const QFileInfo file(project_path);
        // A link is reported as LINKED_PATH even if its suffix is wrong too. It must be caught
        // before isFile, which follows links and would accept one that points to a regular file.
        if (!project_path.endsWith(QLatin1String(case_layout::PROJECT_SUFFIX)) || file.isSymLink())
            return file.isSymLink() ? QString::fromLatin1(LINKED_PATH) : QString::fromLatin1(NOT_A_PROJECT_FILE);
        if (!file.isFile())
            return QString::fromLatin1(NOT_A_PROJECT_FILE);
        const QFileInfo folder(file.absolutePath());
        if (folder.isSymLink())
            return QString::fromLatin1(LINKED_PATH);
        // completeBaseName drops only the last suffix, so "A.b.qhproj" belongs in a folder named
        // "A.b".
        if (file.completeBaseName() != folder.fileName())
            return QString::fromLatin1(NAME_MISMATCH);
        const QDir dir(folder.absoluteFilePath());
        const std::optional<MountKey> root = probe(folder.absoluteFilePath());
        // A folder whose mount cannot be read is refused like one on another mount.
        if (!root || !on_mount(file.absoluteFilePath(), *root, probe))
            return QString::fromLatin1(OTHER_MOUNT);
        for (const QString& bucket : case_subdir_names()) {
            const QFileInfo b(dir.filePath(bucket));
            // Tested before isDir, which would follow the link and accept the folder behind it.
            if (b.isSymLink())
                return QString::fromLatin1(LINKED_PATH);
            if (!b.isDir())
                return QString::fromLatin1(BUCKET_MISSING);
            if (!on_mount(b.absoluteFilePath(), *root, probe))
                return QString::fromLatin1(OTHER_MOUNT);
        }
        // Comes last, so the database is opened only once the path, the folder and the buckets
        // have passed.
        if (!records_case_name(file.absoluteFilePath()))
            return QString::fromLatin1(NO_CASE_METADATA);
        return {};
    } catch (const std::exception&) {
        return QString::fromLatin1(NOT_A_PROJECT_FILE);
    }
}

tree_walk::Listing list_case(const QString& folder, const MountProbe& probe) { return tree_walk::list(folder, probe); }

QStringList list_case_files(const QString& folder, const MountProbe& probe)
{
    QStringList out;
    for (const confirmed_file::Confirmed& file : list_case(folder, probe).files)
        out.append(file.path);
    return out;
}

QStringList linked_entries(const QString& folder) { return list_case(folder).linked; }

// The folder itself is tested first; if it is a link, the walk is skipped.
bool holds_link(const QString& folder) { return QFileInfo(folder).isSymLink() || !linked_entries(folder).isEmpty(); }

tree_walk::Removal remove_case_tree(const tree_walk::Listing& listed)
{
    return tree_walk::remove_empty_folders(listed);
}

} // namespace case_purge
