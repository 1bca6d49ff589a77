/*
 * Builds the paths of a case from its name or folder, tests whether a path lies below a given
 * root, and converts file paths to stored references and back. Names are sanitized before they are
 * joined, and an empty base folder is replaced by the one from the database or the fixed default.
 * The scratch test compares cleaned text, while the case test first resolves links through
 * real_path; both end in starts_below. Stored references are worked out from text alone, so
 * converting one needs no file to exist.
 */
#include "core/case/case_layout.h"

#include "config/config.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "core/storage/storage_error.h"

#include <QDir>
#include <QFileInfo>

namespace case_layout {

namespace {

// Gives a comparable path even for a file that does not exist yet. If "/cases/A" links to
// "/data/A" and only that folder exists, "/cases/A/Images/x.png" moves "x.png" and then "Images"
// into the tail, resolves the head to "/data/A" and returns "/data/A/Images/x.png".
QString real_path(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // Not there (yet): resolve the nearest existing ancestor, keep the rest lexically.
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    QString head = absolute;
    QString tail;
    while (!head.isEmpty()) {
        const QFileInfo up(head);
        const QString resolved = up.canonicalFilePath();
        if (!resolved.isEmpty())
            return QDir::cleanPath(tail.isEmpty() ? resolved : resolved + QLatin1Char('/') + tail);
        const QString name = up.fileName();
        const QString parent = up.path();
        // At the top of the file system the parent equals the head, so without this stop the loop
        // would not end.
        if (parent == head || name.isEmpty())
            break;
        tail = tail.isEmpty() ? name : name + QLatin1Char('/') + tail;
        head = parent;
    }
    return absolute;
}

// Both sides of a comparison must go through this, since on Windows it changes separators and case
// as well as cleaning the path.
QString platform_key(const QString& path)
{
    QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    cleaned = QDir::toNativeSeparators(cleaned).toLower();
#endif
    return cleaned;
}

bool starts_below(const QString& path, const QString& root, bool allow_equal)
{
    if (path == root)
        return allow_equal;
    // The separator belongs to the prefix so that a sibling with a longer name does not match: for
    // root "/cases/A", "/cases/AB/x" fails and "/cases/A/x" passes. A root such as "/" already
    // ends in one and must not get a second, which no cleaned path would match.
    QString prefix = root;
    if (!prefix.endsWith(QLatin1Char('/')) && !prefix.endsWith(QLatin1Char('\\')))
        prefix += QDir::separator() == QLatin1Char('\\') ? QStringLiteral("\\") : QStringLiteral("/");
#ifdef Q_OS_WIN
    return path.startsWith(prefix, Qt::CaseInsensitive);
#else
    return path.startsWith(prefix);
#endif
}

} // namespace

QString default_base_dir() { return QDir(QDir::homePath()).filePath(QStringLiteral("Documents/QuillHarbor")); }

QString base_cases_dir()
{
    try {
        if (DatabaseManager* db = context().database_manager.data()) {
            // A stored folder that has since been removed or is on an unmounted drive fails isDir,
            // and the default is used instead.
            const QString folder = db->get_base_cases_dir();
            if (!folder.isEmpty() && QFileInfo(folder).isDir())
                return folder;
        }
    } catch (...) {
        // No global database: the plain default below.
    }
    return default_base_dir();
}

QString safe_case_name(const QString& name) { return sanitize_case_name(name); }

QString scratch_dir()
{
    // Computed on the first call and kept, so a later change of the state directory has no effect
    // here.
    static const QString root = QDir(config::STATE_DIR()).filePath(QStringLiteral("scratch"));
    return root;
}

bool is_scratch(const QString& path)
{
    if (path.isEmpty())
        return false;
    return starts_below(platform_key(path), platform_key(scratch_dir()), false);
}

QString case_dir(const QString& case_name, const QString& base_dir)
{
    const QString base = base_dir.isEmpty() ? base_cases_dir() : base_dir;
    return QDir(base).filePath(safe_case_name(case_name));
}

QString qhproj_path(const QString& case_name, const QString& base_dir)
{
    // Folder and file take the same sanitized name: case "A" under "/cases" gives
    // "/cases/A/A.qhproj".
    return QDir(case_dir(case_name, base_dir)).filePath(safe_case_name(case_name) + QLatin1String(PROJECT_SUFFIX));
}

QString bucket_dir(const QString& case_folder, CaseBucket bucket)
{
    return QDir(case_folder).filePath(case_bucket_folder(bucket));
}

QString screenshots_dir(const QString& case_folder)
{
    return QDir(bucket_dir(case_folder, CaseBucket::Images)).filePath(QLatin1String(SCREENSHOTS_DIRNAME));
}

QString maps_cache_dir(const QString& case_folder) { return QDir(case_folder).filePath(QStringLiteral("Maps/tiles")); }

QString case_cache_dir(const QString& case_folder) { return QDir(case_folder).filePath(QLatin1String(CACHE_DIRNAME)); }

// Only the last suffix is dropped, so a dot inside the case name survives: "Harbor.v2.qhproj"
// gives "Harbor.v2".
QString case_name_from_qhproj(const QString& project_path) { return QFileInfo(project_path).completeBaseName(); }

bool is_inside_case(const QString& path, const QString& case_folder) { return InsideCase(case_folder).contains(path); }

// An empty case folder leaves the root empty, and contains() then answers false for every path.
InsideCase::InsideCase(const QString& case_folder) : m_root(case_folder.isEmpty() ? QString() : real_path(case_folder))
{
}

bool InsideCase::contains(const QString& path) const
{
    if (path.isEmpty() || m_root.isEmpty())
        return false;
    return starts_below(real_path(path), m_root, true);
}

QString ensure_case_tree(const QString& case_folder) { return ProjectDatabase::ensure_case_tree(case_folder); }

QString ensure_bucket(const QString& case_folder, CaseBucket bucket)
{
    const QString folder = bucket_dir(case_folder, bucket);
    // mkpath creates missing parents too and succeeds when the folder is already there, so
    // repeated calls do no harm.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw StorageError(QStringLiteral("io"), QStringLiteral("Could not create folder: %1").arg(folder));
    return folder;
}

QString as_document_ref(const QString& path, const QString& case_folder)
{
    if (path.isEmpty())
        return QString();
    if (case_folder.isEmpty() || QDir::isRelativePath(path))
        return path;
    // With case folder "/cases/A", "/cases/A/Images/x.png" becomes "Images/x.png", while
    // "/cases/AB/x.png" becomes "../AB/x.png" and is returned in its original absolute form below.
    const QString relative = QDir(case_folder).relativeFilePath(path);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return path; // another drive
    // The whole first part is compared, so a file inside the case whose name merely begins with
    // two dots still gets a relative reference.
    const QString first = QDir::fromNativeSeparators(relative).section(QLatin1Char('/'), 0, 0);
    if (first == QLatin1String(".."))
        return path;
    return QDir::fromNativeSeparators(relative);
}

// Reverses as_document_ref for references relative to the case; absolute ones come back untouched.
// The joined result uses the platform's separators, unlike the stored form with "/".
QString from_document_ref(const QString& ref, const QString& case_folder)
{
    if (ref.isEmpty() || QDir::isAbsolutePath(ref) || case_folder.isEmpty())
        return ref;
    const QString joined = QDir(case_folder).filePath(QDir::fromNativeSeparators(ref));
    return QDir::toNativeSeparators(QDir::cleanPath(joined));
}

} // namespace case_layout
