/*
 * Creates case files and scratch canvases on disk: each is an SQLite file inside a folder of the
 * same name, with a key/value table for its metadata. create_project() makes a named case.
 * create_quick_canvas() first moves an old loose canvas into its own folder, then settles on the
 * newest canvas, an untouched one or the next free name. Nothing about the canvases is cached;
 * each call reads the folders again, so the files themselves are the state. project_created goes
 * out only after the metadata is committed.
 */
#include "core/project/project_manager.h"

#include "config/config.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/private_files.h"
#include "core/storage/project_database.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_transaction.h"
#include "core/storage/storage_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

static Logger& logger = get_logger(QStringLiteral("core.project.project_manager"));

namespace {

// Folder and file share one name, so the stem "QuickCanvas 2" gives "QuickCanvas 2" plus the
// project suffix inside the folder "QuickCanvas 2". The scan and the search for a free name both
// rely on this.
QString project_file_in(const QString& folder, const QString& stem)
{
    return QDir(folder).filePath(stem + QString::fromLatin1(ProjectDatabase::PROJECT_SUFFIX));
}

} // namespace

ProjectManager::ProjectManager(DatabaseManager* database, QObject* parent) : QObject(parent), m_database(database) {}

// Null when no database was given or once it has been destroyed, so callers test it on each use.
DatabaseManager* ProjectManager::database() const { return m_database.data(); }

QString ProjectManager::scratch_dir() { return QDir(config::STATE_DIR()).filePath(QStringLiteral("scratch")); }

QString ProjectManager::get_default_base_dir()
{
    if (DatabaseManager* db = database())
        return db->get_base_cases_dir();
    return config::WORKBENCH_DIR();
}

void ProjectManager::upsert_metadata(const QString& project_path, const QVariantMap& rows)
{
    // This has to come before the file is created or opened: a file of another kind at this path
    // is refused before anything is written to it.
    if (QFileInfo::exists(project_path) && !ProjectDatabase::is_case_file(project_path))
        throw StorageError(QStringLiteral("not_a_case"), QStringLiteral("Not a case file: ") + project_path);
    private_files::create_file(project_path);
    SqliteConnection conn;
    conn.open(project_path, SqliteConnection::Mode::ReadWriteCreate);
    // The table and its rows share one transaction, so a reader sees all of the rows or none of
    // them.
    SqliteTransaction tx(conn);
    conn.exec("CREATE TABLE IF NOT EXISTS project_metadata (key TEXT PRIMARY KEY, value TEXT)");
    auto st = conn.prepare("INSERT OR REPLACE INTO project_metadata (key, value) VALUES (?, ?)");
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
        const QVariant& v = it.value();
        // An empty value is skipped, not stored, so it cannot be used to clear a row: the old
        // value stays.
        if (!v.isValid() || v.isNull() || v.toString().isEmpty())
            continue;
        st.bind(1, it.key()).bind(2, v.toString());
        st.run();
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        st.reset();
    }
    tx.commit();
}

QString ProjectManager::create_project(const QString& case_name, const QString& base_dir, const QVariantMap& metadata)
{
    // Trimming comes first so that a name of blanks alone is refused as empty.
    const QString name = case_name.trimmed();
    if (name.isEmpty())
        throw StorageError(QStringLiteral("invalid_argument"), QStringLiteral("Case name cannot be empty."));
    const QString base = base_dir.isEmpty() ? get_default_base_dir() : base_dir;
    // The sanitized name is used only for the folder and the file; the case_name row keeps the
    // name as typed, apart from the trimming.
    const QString safe = sanitize_case_name(name);
    const QString folder = ProjectDatabase::ensure_case_tree(QDir(base).filePath(safe));
    const QString path = project_file_in(folder, safe);
    // The case's own rows first, then the caller's; one transaction.
    if (!ProjectDatabase::is_case_file(path) && QFileInfo::exists(path))
        throw StorageError(QStringLiteral("not_a_case"), QStringLiteral("Not a case file: ") + path);
    private_files::create_file(path);
    SqliteConnection conn;
    conn.open(path, SqliteConnection::Mode::ReadWriteCreate);
    {
        SqliteTransaction tx(conn);
        conn.exec("CREATE TABLE IF NOT EXISTS project_metadata (key TEXT PRIMARY KEY, value TEXT)");
        auto st = conn.prepare("INSERT OR REPLACE INTO project_metadata (key, value) VALUES (?, ?)");
        auto put = [&st](const QString& key, const QString& value) {
            st.bind(1, key).bind(2, value);
            st.run();
            st.reset();
        };
        put(QStringLiteral("case_name"), name);
        put(QStringLiteral("created_at"), ProjectDatabase::iso_now());
        // The table is written with INSERT OR REPLACE, so a non-empty "case_name" or "created_at"
        // from the caller wins over the row written just above.
        for (auto it = metadata.constBegin(); it != metadata.constEnd(); ++it) {
            const QVariant& v = it.value();
            if (!v.isValid() || v.isNull() || v.toString().isEmpty())
                continue;
            put(it.key(), v.toString());
        }
        tx.commit();
    }
    // Closed before the signal, so a slot that opens the new case does not meet this connection.
    conn.close();
    logger.info(QStringLiteral("Created case %1").arg(redact_path(path)));
    emit project_created(path);
    return path;
}

void ProjectManager::set_project_metadata(const QString& project_path, const QVariantMap& metadata)
{
    // upsert_metadata() would create a missing file. This check keeps a stale path from producing
    // a new, nearly empty case.
    if (metadata.isEmpty() || !QFileInfo(project_path).isFile())
        return;
    upsert_metadata(project_path, metadata);
}

// Returns the canvases oldest first; latest_quick_canvas() takes the last entry and
// reclaimable_quick_canvas() searches from the front, so both depend on the order.
QStringList ProjectManager::quick_canvas_cases() const
{
    const QDir dir(scratch_dir());
    if (!dir.exists())
        return {};
    QList<QPair<QDateTime, QString>> found;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A prefix match takes in the numbered folders as well as the plain one. A folder without
        // a project file of its own name is passed over below.
        if (!entry.fileName().startsWith(QLatin1String(QUICK_CANVAS_NAME)))
            continue;
        const QFileInfo file(project_file_in(entry.absoluteFilePath(), entry.fileName()));
        if (file.isFile())
            found.append({file.lastModified(), file.absoluteFilePath()});
    }
    // Only the times are compared; being stable, the sort leaves files with equal times in the
    // order of the folder listing.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& entry : found)
        out.append(entry.second);
    return out;
}

QString ProjectManager::latest_quick_canvas() const
{
    const QStringList all = quick_canvas_cases();
    return all.isEmpty() ? QString() : all.last();
}

// Untouched means no canvas objects and no video sources. Metadata rows do not count, since a new
// canvas has them from the start.
bool ProjectManager::is_untouched(const QString& project_path)
{
    try {
        SqliteConnection conn;
        // Read-only, so that looking at a canvas cannot change it.
        conn.open(project_path, SqliteConnection::Mode::ReadOnly);
        const QStringList tables = conn.table_names();
        // A file that has only been through upsert_metadata() holds nothing but the metadata
        // table, so a missing object table means nothing was ever drawn.
        if (!tables.contains(QStringLiteral("canvas_objects")))
            return true;
        if (conn.prepare("SELECT COUNT(*) FROM canvas_objects").scalar().toLongLong() > 0)
            return false;
        if (tables.contains(QStringLiteral("video_sources")) &&
            conn.prepare("SELECT COUNT(*) FROM video_sources").scalar().toLongLong() > 0)
            return false;
        return true;
    } catch (const StorageError& e) {
        // A canvas that cannot be inspected may hold someone's work.
        logger.debug(
            QStringLiteral("Could not inspect %1: %2").arg(debug_name(project_path), redact_text(e.message())));
        return false;
    }
}

// The oldest untouched canvas is picked; an empty string means that none can be reclaimed.
QString ProjectManager::reclaimable_quick_canvas() const
{
    for (const QString& path : quick_canvas_cases()) {
        if (is_untouched(path))
            return path;
    }
    return QString();
}

// The name may belong to an existing file: a reclaimed canvas gives its own name back, and
// create_quick_canvas() then finds the file in place.
QString ProjectManager::next_quick_canvas_name() const
{
    const QString reclaimable = reclaimable_quick_canvas();
    if (!reclaimable.isEmpty())
        return QFileInfo(reclaimable).completeBaseName();
    const QString base = QString::fromLatin1(QUICK_CANVAS_NAME);
    const QDir scratch(scratch_dir());
    if (!QFileInfo::exists(project_file_in(scratch.filePath(base), base)))
        return base;
    // Takes the lowest free number: with "QuickCanvas" and "QuickCanvas 2" on disk, n = 2 is taken
    // and "QuickCanvas 3" is returned. A number freed by a deletion is used again.
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!QFileInfo::exists(project_file_in(scratch.filePath(name), name)))
            return name;
    }
}

void ProjectManager::migrate_legacy_quick_canvas()
{
    try {
        const QString root = get_default_base_dir();
        const QString name = QString::fromLatin1(QUICK_CANVAS_NAME);
        const QString loose = project_file_in(root, name);
        if (!QFileInfo(loose).isFile())
            return;
        const QString folder = QDir(root).filePath(name);
        const QString target = project_file_in(folder, name);
        // An existing target is never overwritten; the loose file then stays where it is.
        if (QFileInfo::exists(target))
            return;
        ProjectDatabase::ensure_case_tree(folder);
        if (!QFile::rename(loose, target))
            throw StorageError(QStringLiteral("io"), QStringLiteral("rename failed for %1").arg(loose));
        // SQLite finds these files by the database's name, and the write-ahead log can hold
        // committed changes that are not yet in the main file. They have to move along under the
        // new name.
        for (const char* side : {"-wal", "-shm"}) {
            if (QFileInfo::exists(loose + QLatin1String(side)))
                QFile::rename(loose + QLatin1String(side), target + QLatin1String(side));
        }
    } catch (const std::exception& e) {
        // A failed move is only logged, so create_quick_canvas() can still deliver a canvas.
        logger.warning(
            QStringLiteral("could not migrate legacy Quick Canvas — %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

QString ProjectManager::create_quick_canvas(bool reuse)
{
    migrate_legacy_quick_canvas();
    // With `reuse` but no canvas on disk, control falls through and a new one is made.
    if (reuse) {
        const QString latest = latest_quick_canvas();
        if (!latest.isEmpty())
            return latest;
    }
    const QString name = next_quick_canvas_name();
    const QString folder = ProjectDatabase::ensure_case_tree(QDir(scratch_dir()).filePath(name));
    const QString path = project_file_in(folder, name);
    // The file exists already only when it was reclaimed. It is then returned as it is, with no
    // rows written and no project_created.
    if (!QFileInfo::exists(path)) {
        upsert_metadata(path, {{QStringLiteral("case_name"), QString::fromLatin1(QUICK_CANVAS_LABEL)}});
        emit project_created(path);
    }
    return path;
}

QVariantList ProjectManager::get_recent_projects()
{
    DatabaseManager* db = database();
    return db ? db->get_recent_projects() : QVariantList();
}

void ProjectManager::remove_recent_project(const QString& path)
{
    if (DatabaseManager* db = database())
        db->remove_recent_project(path);
}
