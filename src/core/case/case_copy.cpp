/*
 * Works out where a copy of an open case may go, stages it under a hidden folder and fills in the
 * bucket files. plan() turns the chosen path into a folder and project path or a refusal; a
 * Staging built from that plan owns the hidden folder, and copy_buckets() can fill it before
 * finish() gives it the planned name. Storage errors raised inside finish() and copy_buckets()
 * come back as false with a reason, while the Staging constructor lets them through.
 */
#include "core/case/case_copy.h"

#include "core/storage/case_bucket.h"
#include "core/storage/part_file.h"
#include "core/storage/private_files.h"
#include "core/storage/project_database.h"
#include "core/storage/storage_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace case_copy {

namespace {

// canonicalFilePath() is empty for a path that does not exist, which is normal for a planned
// target, so such a path is compared in its cleaned absolute form.
QString real_path(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The slash added to the folder keeps siblings apart: "/cases/Smith2" starts with "/cases/Smith"
// but not with "/cases/Smith/".
bool inside_or_same(const QString& path, const QString& folder)
{
    const QString p = real_path(path);
    const QString f = real_path(folder);
    return p == f || p.startsWith(f + QLatin1Char('/'));
}

// Hands the plan back so the sweep can sit in the constructor's initializer list, where it runs
// before the new part folder is made.
const Plan& swept_beside(const Plan& plan)
{
    part_file::remove_stale_folders(QFileInfo(plan.folder).absolutePath());
    return plan;
}

} // namespace

Staging::Staging(const Plan& plan) : m_plan(plan), m_part(swept_beside(plan).folder) {}

QString Staging::project() const { return QDir(m_part.path()).filePath(QFileInfo(m_plan.project).fileName()); }

bool Staging::finish(QString* reason)
{
    try {
        if (m_part.commit())
            return true;
        // commit() returning false means the name is taken; other failures arrive as StorageError
        // and give their own message.
        if (reason)
            *reason = QStringLiteral("a folder of that name appeared meanwhile");
    } catch (const StorageError& error) {
        if (reason)
            *reason = error.message();
    }
    return false;
}

Plan plan(const QString& open_project, const QString& chosen)
{
    Plan made;
    if (open_project.isEmpty() || chosen.trimmed().isEmpty()) {
        made.refusal = Refusal::NoCase;
        return made;
    }
    const QFileInfo picked(chosen);
    // Choosing "/cases/Smith.qhproj" or "/cases/Smith" gives the name "Smith"; if sanitizing
    // leaves it as it is, the folder is "/cases/Smith" and the project
    // "/cases/Smith/Smith.qhproj".
    QString name = picked.fileName();
    if (name.endsWith(QLatin1String(".qhproj")))
        name.chop(int(qstrlen(".qhproj")));
    const QString stem = sanitize_case_name(name);
    const QDir parent = picked.absoluteDir();
    made.folder = parent.filePath(stem);
    made.project = QDir(made.folder).filePath(stem + QStringLiteral(".qhproj"));
    const QString case_dir = QFileInfo(open_project).absolutePath();
    // The first matching refusal wins, so the more specific reason is given before the general
    // ones. The isSymLink() test further down catches a dangling link, for which exists() is false
    // although the name is occupied.
    if (real_path(chosen) == real_path(open_project) || real_path(made.project) == real_path(open_project))
        made.refusal = Refusal::OpenProject;
    else if (inside_or_same(made.folder, case_dir))
        made.refusal = Refusal::InsideCase;
    else if (QFileInfo::exists(made.folder) || QFileInfo(made.folder).isSymLink())
        made.refusal = Refusal::Exists;
    else if (!parent.exists() || !QFileInfo(parent.absolutePath()).isWritable())
        made.refusal = Refusal::Unwritable;
    return made;
}

bool copy_buckets(const QString& source_case_dir, const QString& dest_case_dir,
                  const std::function<void(int, int)>& progress, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QDir source(source_case_dir);
    const QDir dest(dest_case_dir);
    // The files first, so progress has a total; links are not followed out.
    QList<QPair<QString, QString>> files;
    QStringList folders;
    for (const QString& bucket : case_subdir_names()) {
        // Listed before the source is looked at, so the copy gets every bucket folder even where
        // the case lacks one or has a link in its place.
        folders << bucket;
        const QString root = source.filePath(bucket);
        if (!QFileInfo(root).isDir() || QFileInfo(root).isSymLink())
            continue;
        QDirIterator walk(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            const QFileInfo info(path);
            const QString relative = source.relativeFilePath(path);
            if (info.isDir())
                folders << relative;
            else if (info.isFile() && !part_file::is_part_name(info.fileName()))
                files.append({path, relative});
        }
    }
    for (const QString& folder : std::as_const(folders))
        if (!private_files::ensure_dir(dest.filePath(folder)))
            return fail(QStringLiteral("could not create a folder of the copy"));
    const int total = int(files.size());
    // Reported before the first file, so a case with no files still gives one call, (0, 0).
    if (progress)
        progress(0, total);
    int done = 0;
    for (const auto& [from, relative] : std::as_const(files)) {
        const QString target = dest.filePath(relative);
        try {
            QFile in(from);
            if (!in.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("could not read a case file"));
            // A copy refused midway (a full disk) leaves no part behind.
            part_file::PartWriter out(target);
            part_file::copy_bytes(in, out.file());
            if (!out.commit())
                return fail(QStringLiteral("a file of the copy was already there"));
        } catch (const StorageError& error) {
            return fail(error.message());
        }
        if (progress)
            progress(++done, total);
    }
    // The copies' names reach the disk with their folders, each synced once.
    try {
        for (const QString& folder : std::as_const(folders))
            part_file::sync_folder(dest.filePath(folder));
        part_file::sync_folder(dest.absolutePath());
    } catch (const StorageError& error) {
        return fail(error.message());
    }
    return true;
}

} // namespace case_copy
