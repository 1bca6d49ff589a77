#include "ui/panels/start_screen/case_purge.h"

#include "core/case/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <exception>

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

void collect(const QString& folder, QStringList& out)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(ALL_ENTRIES, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            collect(entry.absoluteFilePath(), out);
        else if (entry.isFile())
            out.append(entry.absoluteFilePath());
    }
}

void remove_below(const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(ALL_ENTRIES);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isSymLink() || !entry.isDir()) {
            QFile::remove(path); // a link goes, its target stays
            continue;
        }
        remove_below(path);
        QDir().rmdir(path);
    }
}

} // namespace

QString check_case_folder(const QString& project_path)
{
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
        for (const QString& bucket : case_subdir_names()) {
            const QFileInfo b(dir.filePath(bucket));
            if (b.isSymLink())
                return QString::fromLatin1(LINKED_PATH);
            if (!b.isDir())
                return QString::fromLatin1(BUCKET_MISSING);
        }
        if (!records_case_name(file.absoluteFilePath()))
            return QString::fromLatin1(NO_CASE_METADATA);
        return {};
    } catch (const std::exception&) {
        return QString::fromLatin1(NOT_A_PROJECT_FILE);
    }
}

QStringList list_case_files(const QString& folder)
{
    QStringList out;
    const QFileInfo root(folder);
    if (root.isSymLink() || !root.isDir())
        return out;
    collect(root.absoluteFilePath(), out);
    return out;
}

bool remove_case_tree(const QString& folder)
{
    const QFileInfo root(folder);
    if (root.isSymLink()) {
        QFile::remove(root.absoluteFilePath());
        return !QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink();
    }
    if (!root.isDir())
        return !root.exists();
    remove_below(root.absoluteFilePath());
    QDir().rmdir(root.absoluteFilePath());
    return !QFileInfo::exists(root.absoluteFilePath());
}

} // namespace case_purge
