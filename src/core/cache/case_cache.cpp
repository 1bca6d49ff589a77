#include "core/cache/case_cache.h"

#include "core/cache/cache_layout.h"
#include "core/cache/cache_store.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/video_store.h"

#include <QCoreApplication>
#include <QDir>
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
        return ok ? std::optional<qint64>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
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
    const qint64 share = qint64(double(volume.bytesTotal()) * KEEP_FREE_FRACTION);
    return std::max<qint64>(MIN_KEEP_FREE_GB, share / GIGABYTE);
}

bool is_reachable(const QString& path)
{
    if (path.isEmpty())
        return false;
    QString p = path;
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    const QFileInfo info(p);
    return info.isDir() || QFileInfo(info.absolutePath()).isDir();
}

QString effective_root(const QString& case_folder, const QString& configured)
{
    if (configured.trimmed().isEmpty() && case_folder.isEmpty())
        return {};
    return cache_root(case_folder, configured);
}

QString refresh_session_root(DatabaseManager* db)
{
    const QString folder = db && db->has_project() ? db->get_project_dir() : QString();
    const QString configured = stored_cache_root(db);
    QString root;
    if (!configured.trimmed().isEmpty() && !is_reachable(configured.trimmed())) {
        log().warning(
            QStringLiteral("cache: configured root is not reachable; using the case folder for this session"));
        root = folder.isEmpty() ? QString() : cache_root(folder);
    } else {
        root = effective_root(folder, configured);
    }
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
    invalidate_session_root();
}

} // namespace derived_cache
