#include "ui/panels/start_screen/case_purge.h"

#include "core/storage/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/services/file_tools/confirmed_file.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <exception>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#elif defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace case_purge {

namespace {

constexpr QDir::Filters ALL_ENTRIES = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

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

MountProbe probe_or_default(const MountProbe& probe) { return probe ? probe : MountProbe(&mount_of); }

// Whether `path` lives where the case folder does; unreadable counts as not.
bool on_mount(const QString& path, const MountKey& root, const MountProbe& probe)
{
    const std::optional<MountKey> key = probe(path);
    return key && *key == root;
}

void collect(const QString& folder, const MountKey& root, const MountProbe& probe, QStringList& out)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(ALL_ENTRIES, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        // A file or folder mounted here belongs to somewhere else.
        if (!on_mount(entry.absoluteFilePath(), root, probe))
            continue;
        if (entry.isDir())
            collect(entry.absoluteFilePath(), root, probe, out);
        else if (entry.isFile())
            out.append(entry.absoluteFilePath());
    }
}

void remove_below(const QString& folder, const MountKey& root, const MountProbe& probe)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(ALL_ENTRIES);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isSymLink()) {
            QFile::remove(path); // a link goes, its target stays
            continue;
        }
        if (!on_mount(path, root, probe))
            continue; // left in place: the removal of its parent then fails, as it should
        if (!entry.isDir()) {
            QFile::remove(path);
            continue;
        }
        remove_below(path, root, probe);
        QDir().rmdir(path);
    }
}

} // namespace

std::optional<MountKey> mount_of(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
#ifdef Q_OS_LINUX
    struct statx sx
    {
    };
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &sx) == 0) {
        MountKey key;
        key.device = (quint64(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
        key.mount = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
        return key;
    }
#endif
    struct stat st
    {
    };
    if (::lstat(name.constData(), &st) != 0)
        return std::nullopt;
    return MountKey{quint64(st.st_dev), 0};
#else
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    return MountKey{};
#endif
}

QString check_case_folder(const QString& project_path) { return check_case_folder_probed(project_path, {}); }

QString check_case_folder_probed(const QString& project_path, const MountProbe& given)
{
    const MountProbe probe = probe_or_default(given);
    try {
        const QFileInfo file(project_path);
        if (!project_path.endsWith(QLatin1String(case_layout::PROJECT_SUFFIX)) || file.isSymLink())
            return file.isSymLink() ? QString::fromLatin1(LINKED_PATH) : QString::fromLatin1(NOT_A_PROJECT_FILE);
        if (!file.isFile())
            return QString::fromLatin1(NOT_A_PROJECT_FILE);
        const QFileInfo folder(file.absolutePath());
        if (folder.isSymLink())
            return QString::fromLatin1(LINKED_PATH);
        if (file.completeBaseName() != folder.fileName())
            return QString::fromLatin1(NAME_MISMATCH);
        const QDir dir(folder.absoluteFilePath());
        const std::optional<MountKey> root = probe(folder.absoluteFilePath());
        if (!root || !on_mount(file.absoluteFilePath(), *root, probe))
            return QString::fromLatin1(OTHER_MOUNT);
        for (const QString& bucket : case_subdir_names()) {
            const QFileInfo b(dir.filePath(bucket));
            if (b.isSymLink())
                return QString::fromLatin1(LINKED_PATH);
            if (!b.isDir())
                return QString::fromLatin1(BUCKET_MISSING);
            if (!on_mount(b.absoluteFilePath(), *root, probe))
                return QString::fromLatin1(OTHER_MOUNT);
        }
        if (!records_case_name(file.absoluteFilePath()))
            return QString::fromLatin1(NO_CASE_METADATA);
        return {};
    } catch (const std::exception&) {
        return QString::fromLatin1(NOT_A_PROJECT_FILE);
    }
}

QStringList list_case_files(const QString& folder, const MountProbe& given)
{
    QStringList out;
    const QFileInfo root(folder);
    if (root.isSymLink() || !root.isDir())
        return out;
    const MountProbe probe = probe_or_default(given);
    const std::optional<MountKey> key = probe(root.absoluteFilePath());
    if (!key)
        return out;
    collect(root.absoluteFilePath(), *key, probe, out);
    return out;
}

QStringList linked_entries(const QString& folder)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(ALL_ENTRIES, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        const confirmed_file::Verdict verdict = confirmed_file::look(path).verdict;
        if (verdict == confirmed_file::Verdict::SymLink || verdict == confirmed_file::Verdict::SharedData)
            out.append(path);
        else if (entry.isDir())
            out.append(linked_entries(path));
    }
    return out;
}

bool holds_link(const QString& folder) { return QFileInfo(folder).isSymLink() || !linked_entries(folder).isEmpty(); }

bool remove_case_tree(const QString& folder, const MountProbe& given)
{
    const QFileInfo root(folder);
    if (root.isSymLink()) {
        QFile::remove(root.absoluteFilePath());
        return !QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink();
    }
    if (!root.isDir())
        return !root.exists();
    const MountProbe probe = probe_or_default(given);
    const std::optional<MountKey> key = probe(root.absoluteFilePath());
    if (!key)
        return false;
    remove_below(root.absoluteFilePath(), *key, probe);
    QDir().rmdir(root.absoluteFilePath());
    return !QFileInfo::exists(root.absoluteFilePath());
}

} // namespace case_purge
