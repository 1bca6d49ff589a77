/*
 * Decides which folder serves as the cache for the open case, keeps that case's entries pinned,
 * and frees disk space when a case opens. The folder is worked out from the preferences and
 * remembered under root_lock, so workers read it through session_root without touching the
 * database. on_case_opened drops the old pins, resolves the root, pins the new case and then
 * sweeps, in that order; on_case_closed forgets both pins and root. Separately, case_cache_files
 * lists the cached files of a project on disk by reading its database directly, without using the
 * session's state.
 */
#include "core/cache/case_cache.h"

#include "core/cache/cache_layout.h"
#include "core/cache/cache_store.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/video_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QUrl>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <QFileInfo>
#include <QMutex>
#include <QStorageInfo>
#include <QThread>

namespace derived_cache {

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.cache.case"));
    return l;
}

QMutex root_lock;
// No value means not resolved yet; an empty string means resolved, with no cache to use. Access
// needs root_lock.
std::optional<QString>& remembered()
{
    static std::optional<QString> root;
    return root;
}

bool on_gui_thread() { return qApp && QThread::currentThread() == qApp->thread(); }

} // namespace

QString stored_cache_root(DatabaseManager* db)
{
    if (!db)
        return {};
    try {
        return db->get_preference(QString::fromLatin1(PREF_CACHE_ROOT)).value_or(QString());
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<qint64> stored_keep_free_gb(DatabaseManager* db)
{
    if (!db)
        return std::nullopt;
    try {
        const std::optional<QString> text = db->get_preference(QString::fromLatin1(PREF_KEEP_FREE_GB));
        bool ok = false;
        const qint64 value = text ? text->trimmed().toLongLong(&ok) : 0;
        // Text such as abc counts as unset, while 0 or a negative number is kept and makes
        // evict_to_headroom do nothing.
        return ok ? std::optional<qint64>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void set_stored_cache_root(DatabaseManager* db, const QString& path)
{
    if (!db)
        return;
    try {
        db->set_preference(QString::fromLatin1(PREF_CACHE_ROOT), path);
    } catch (const std::exception& e) {
        log().warning(
            QStringLiteral("could not persist the cache root: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

void set_stored_keep_free_gb(DatabaseManager* db, qint64 gigabytes)
{
    if (!db)
        return;
    try {
        db->set_preference(QString::fromLatin1(PREF_KEEP_FREE_GB), QString::number(gigabytes));
    } catch (const std::exception& e) {
        log().warning(
            QStringLiteral("could not persist the cache headroom: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

std::optional<qint64> free_bytes(const QString& path)
{
    // The cache folder may not exist yet; its nearest existing parent stands for the volume that
    // would hold it.
    const std::optional<QString> folder = nearest_existing(path);
    if (!folder)
        return std::nullopt;
    const QStorageInfo volume(*folder);
    if (!volume.isValid())
        return std::nullopt;
    return volume.bytesAvailable();
}

std::optional<QString> nearest_existing(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (;;) {
        if (QFileInfo(at).isDir())
            return at;
        const QString up = QFileInfo(at).absolutePath();
        // The top folder is its own parent, which ends the climb when not even it exists, as with
        // an absent drive.
        if (up == at)
            return std::nullopt;
        at = up;
    }
}

qint64 default_keep_free_gb(const QString& path)
{
    const std::optional<QString> folder = nearest_existing(path);
    if (!folder)
        return MIN_KEEP_FREE_GB;
    const QStorageInfo volume(*folder);
    if (!volume.isValid() || volume.bytesTotal() <= 0)
        return MIN_KEEP_FREE_GB;
    // A fixed share of the whole volume, cut down to full gigabytes; small volumes get the minimum
    // instead.
    const qint64 share = qint64(double(volume.bytesTotal()) * KEEP_FREE_FRACTION);
    return std::max<qint64>(MIN_KEEP_FREE_GB, share / GIGABYTE);
}

bool is_reachable(const QString& path)
{
    if (path.isEmpty())
        return false;
    QString p = path;
    // With its slash, /mnt/disk/Cache/ would give itself as parent; without it the parent is
    // /mnt/disk, so a cache folder still to be created counts as reachable when the disk is there.
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    const QFileInfo info(p);
    return info.isDir() || QFileInfo(info.absolutePath()).isDir();
}

QString effective_root(const QString& case_folder, const QString& configured)
{
    // An empty root means no cache: get misses, put refuses and sweep returns 0.
    if (configured.trimmed().isEmpty() && case_folder.isEmpty())
        return {};
    return cache_root(case_folder, configured);
}

QString refresh_session_root(DatabaseManager* db)
{
    const QString folder = db && db->has_project() ? db->get_project_dir() : QString();
    const QString configured = stored_cache_root(db);
    QString root;
    // The stored preference is left alone, so the configured root is used again at the next
    // refresh that can reach it.
    if (!configured.trimmed().isEmpty() && !is_reachable(configured.trimmed())) {
        log().warning(
            QStringLiteral("cache: configured root is not reachable; using the case folder for this session"));
        root = folder.isEmpty() ? QString() : cache_root(folder);
    } else {
        root = effective_root(folder, configured);
    }
    // The lock is taken only now, after the database and disk work, so threads in session_root do
    // not wait for it.
    QMutexLocker hold(&root_lock);
    remembered() = root;
    return root;
}

void invalidate_session_root()
{
    QMutexLocker hold(&root_lock);
    remembered().reset();
}

void set_session_root(const QString& root)
{
    QMutexLocker hold(&root_lock);
    remembered() = root;
}

QString session_root()
{
    QMutexLocker hold(&root_lock);
    if (remembered())
        return *remembered();
    if (!on_gui_thread())
        log().debug(QStringLiteral("cache: root asked for from a worker before it was resolved"));
    return {};
}

QString resolved_session_root(DatabaseManager* db)
{
    {
        // The inner scope ends the lock before refresh_session_root takes it; QMutex is not
        // recursive by default, so holding it would deadlock.
        QMutexLocker hold(&root_lock);
        if (remembered())
            return *remembered();
    }
    // A worker gets an empty root instead of a database access from its own thread.
    return on_gui_thread() ? refresh_session_root(db) : QString();
}

int pin_open_case(DatabaseManager* db)
{
    if (!db || !db->has_project())
        return 0;
    QVariantList rows;
    try {
        rows = db->video().get_video_sources();
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("cache: could not list the open case's sources — %1")
                          .arg(redact_text(QString::fromUtf8(e.what()))));
        // Reads like an empty case, and on_case_opened then skips the sweep rather than evict
        // entries it could not pin.
        return 0;
    }
    int pinned = 0;
    for (const QVariant& row : rows) {
        const QString id = row.toMap().value(QStringLiteral("source_id")).toString();
        if (id.isEmpty())
            continue;
        pin(id);
        ++pinned;
    }
    return pinned;
}

qint64 keep_free_bytes(DatabaseManager* db, const QString& root)
{
    const std::optional<qint64> stored = stored_keep_free_gb(db);
    return (stored ? *stored : default_keep_free_gb(root)) * GIGABYTE;
}

qint64 sweep(DatabaseManager* db, const QString& root)
{
    if (root.isEmpty())
        return 0;
    // Only kinds that something pins: an unpinnable kind could lose the
    // open case's entries.
    return evict_to_headroom(root, keep_free_bytes(db, root), {QString::fromLatin1(KIND_VIDEO)});
}

void on_case_opened(DatabaseManager* db)
{
    // Pins of the case before must go first, or its entries would stay exempt from eviction.
    unpin_all();
    const QString root = refresh_session_root(db);
    if (pin_open_case(db) == 0) {
        log().info(QStringLiteral("cache: nothing pinned for the open case; skipping the sweep"));
        return;
    }
    if (sweep(db, root) > 0)
        log().info(QStringLiteral("cache: swept to headroom after opening a case"));
}

void on_case_closed()
{
    unpin_all();
    // Otherwise the next caller of session_root would still get the closed case's folder.
    invalidate_session_root();
}

namespace {

// The case's source ids, read through a read-only connection of its own.
std::optional<QStringList> source_ids_of(const QString& project_path)
{
    QString failure;
    std::optional<QStringList> ids;
    sqlite3* db = nullptr;
    // toEncoded escapes characters such as ? and # in the path, which SQLite would otherwise read
    // as part of the URI.
    const QByteArray uri = QUrl::fromLocalFile(project_path).toEncoded() + "?mode=ro";
    if (!QFileInfo(project_path).isFile()) {
        failure = QStringLiteral("no project file");
    } else if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        failure = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open");
    } else {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT source_id FROM video_sources", -1, &statement, nullptr) == SQLITE_OK) {
            QStringList found;
            int step = SQLITE_ROW;
            while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                found << (text ? QString::fromUtf8(text) : QString());
            }
            // Only a finished walk counts; an error halfway discards the ids found, since a
            // partial list would pass for the whole case.
            if (step == SQLITE_DONE)
                ids = found;
            else
                failure = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            failure = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    if (!ids)
        log().warning(QStringLiteral("purge: could not list the case's cache entries — %1").arg(redact_text(failure)));
    return ids;
}

} // namespace

QStringList case_cache_files(const QString& project_path, DatabaseManager* db)
{
    QStringList out;
    const QFileInfo project(project_path);
    if (project_path.isEmpty())
        return out;
    // Taken from the preference, not from session_root, as the project need not be the open one.
    const QString root = cache_root(project.absolutePath(), stored_cache_root(db));
    if (!QFileInfo(root).isDir() || !is_our_root(root))
        return out;
    const std::optional<QStringList> ids = source_ids_of(project.absoluteFilePath());
    if (!ids)
        return out;
    // The slash keeps a sibling such as /data/Cache2 from passing as inside /data/Cache.
    const QString prefix = QFileInfo(root).canonicalFilePath() + QLatin1Char('/');
    for (const QString& id : *ids) {
        // A null source_id arrives here as an empty string and is refused; entry_dir would
        // otherwise name the shard folder shared by other entries.
        if (!usable_entry_id(id)) {
            log().warning(QStringLiteral("purge: refusing an unusable cache entry id"));
            continue;
        }
        const QString folder = entry_dir(root, QString::fromLatin1(KIND_VIDEO), id);
        if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
            continue;
        QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            const QFileInfo file(path);
            // Links are resolved, so a file that really lies outside the root is left out, as is a
            // dangling link, whose canonical path is empty.
            const QString canonical = file.canonicalFilePath();
            if (canonical.isEmpty() || !canonical.startsWith(prefix))
                continue;
#ifdef Q_OS_UNIX
            struct stat st;
            if (::stat(QFile::encodeName(canonical).constData(), &st) != 0)
                continue;
            // Shredding it would destroy the other link's data.
            if (st.st_nlink > 1) {
                log().warning(QStringLiteral("purge: skipping a hard-linked cache file"));
                continue;
            }
#endif
            out << path;
        }
    }
    return out;
}

} // namespace derived_cache
