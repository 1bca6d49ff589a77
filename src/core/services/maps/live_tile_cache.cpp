/*
 * Keeps map tiles as files and fills gaps by background fetches. A caller asks get and, on a miss,
 * request, which checks the file and two key sets and queues one fetch; the worker hands its
 * result to land, and a written tile ends in tile_ready. m_lock guards m_in_flight and m_failed,
 * which the calling thread and the pool threads share. Keys hold the cache root, so the tiles of
 * two cases stay apart. Once m_shutting_down is set it stays set, and request returns at once.
 */
#include "core/services/maps/live_tile_cache.h"

#include "config/config.h"
#include "config/env_switches.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/maps/map_settings.h"
#include "core/services/maps/tile_fetcher.h"
#include "core/storage/database_manager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QThread>

#include <exception>

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.services.maps.live_tile_cache"));
    return l;
}

// Only addresses inside the world name a file: z, x and y are numbers we
// checked, never text from anywhere else.
bool in_world(int z, int x, int y) { return z >= 0 && z <= 22 && x >= 0 && y >= 0 && x < (1 << z) && y < (1 << z); }

// For a project at /cases/a/p.db the folder handed on is /cases/a. An empty result means that
// nothing is cached or fetched.
QString default_root(DatabaseManager* db)
{
    if (db && db->has_project()) {
        const QString project = db->project_path();
        if (!project.isEmpty())
            return case_layout::maps_cache_dir(QFileInfo(project).absolutePath());
    }
    const QString state = config::STATE_DIR();
    if (state.isEmpty())
        return {};
    return QDir(state).filePath(QStringLiteral("tiles/online_cache"));
}

} // namespace

// The root is worked out anew at each call, so a case opened later is picked up. The QPointer
// turns null when the database object goes, and the per-user folder then takes over.
LiveTileCache::LiveTileCache(QObject* parent, DatabaseManager* database)
    : QObject(parent),
      m_fetch(&tile_fetcher::fetch_configured),
      m_roots([db = QPointer<DatabaseManager>(database)] { return default_root(db.data()); })
{
    m_pool.setMaxThreadCount(MAX_FETCH_THREADS);
    // Made on a worker? Its signal must still reach the maps queued on the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance(); app && !parent && thread() != app->thread())
        moveToThread(app->thread());
}

// Workers use this object, so the destructor waits without a limit, while shutdown gives up after
// its time. The flag comes first so that later landings emit nothing.
LiveTileCache::~LiveTileCache()
{
    m_shutting_down = true;
    m_pool.clear();
    m_pool.waitForDone();
}

bool LiveTileCache::enabled() const
{
    try {
        if (env_switches::map_online())
            return true;
        return map_settings::online_tiles_on();
    } catch (...) {
        return false;
    }
}

QString LiveTileCache::cache_root() const
{
    try {
        return m_roots ? m_roots() : QString();
    } catch (const std::exception& e) {
        log().debug(QStringLiteral("tile cache root unavailable: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return {};
    }
}

// Tile 3/4/2 becomes osm/3/4/2.png below the root. The numbers are not checked here: get and
// request pass them through in_world first.
QString LiveTileCache::tile_path(const QString& root, int z, int x, int y)
{
    return QDir(root).filePath(QStringLiteral("%1/%2/%3/%4.png").arg(QLatin1String(PROVIDER)).arg(z).arg(x).arg(y));
}

std::optional<QByteArray> LiveTileCache::get(int z, int x, int y) const
{
    if (!in_world(z, x, y))
        return std::nullopt;
    const QString root = cache_root();
    if (root.isEmpty())
        return std::nullopt;
    QFile file(tile_path(root, z, x, y));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file grown past any tile's size is not read into memory.
    if (file.size() > tile_fetcher::MAX_TILE_BYTES)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

void LiveTileCache::request(int z, int x, int y)
{
    if (m_shutting_down || !in_world(z, x, y) || !enabled())
        return;
    const QString root = cache_root();
    if (root.isEmpty())
        return;
    const QString path = tile_path(root, z, x, y);
    if (QFileInfo::exists(path))
        return;
    // The root is fixed here: if another case is opened while the fetch runs, the tile still lands
    // in the folder it was requested for.
    const Key key{root, z, x, y};
    {
        QMutexLocker lock(&m_lock);
        if (m_in_flight.contains(key) || m_failed.contains(key))
            return;
        // A landing leaves the in-flight set after its file is in place, so
        // a key found absent here may have just landed since the look above.
        if (QFileInfo::exists(path))
            return;
        m_in_flight.insert(key);
    }
    // The worker gets its own copy, so a later set_fetch_function does not change a fetch already
    // queued.
    const FetchFunction fetch = m_fetch;
    m_pool.start([this, key, fetch] {
        std::optional<QByteArray> data;
        try {
            if (fetch)
                data = fetch(key.z, key.x, key.y);
        } catch (const std::exception& e) {
            log().debug(QStringLiteral("fetcher raised for %1/%2/%3: %4")
                            .arg(key.z)
                            .arg(key.x)
                            .arg(key.y)
                            .arg(redact_text(QString::fromUtf8(e.what()))));
            data.reset();
        } catch (...) {
            data.reset();
        }
        // An empty answer counts as a failure: written out, it would be a file that get takes for
        // a miss and request for a cached tile.
        if (data && data->isEmpty())
            data.reset();
        land(key, data);
    });
}

void LiveTileCache::land(const Key& key, const std::optional<QByteArray>& data)
{
    // Both sets change under one lock, so no request can find the key in neither and fetch it
    // again.
    if (!data) {
        QMutexLocker lock(&m_lock);
        m_in_flight.remove(key);
        m_failed.insert(key);
        return;
    }
    // The key leaves the in-flight set only once its file is in place (or
    // the write failed): a repaint in between would otherwise find neither
    // and fetch the tile again.
    const bool written = write_tile(key, *data);
    {
        QMutexLocker lock(&m_lock);
        m_in_flight.remove(key);
    }
    // The signal goes out after the lock is released: a slot run directly may call request, which
    // takes the same non-recursive mutex.
    if (written && !m_shutting_down)
        emit tile_ready();
}

bool LiveTileCache::write_tile(const Key& key, const QByteArray& data)
{
    const QString path = tile_path(key.root, key.z, key.x, key.y);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        log().debug(QStringLiteral("tile cache write failed: %1")
                        .arg(redact_text(QStringLiteral("cannot make a folder for ") + path)));
        return false;
    }
    // One atomic replace: the GUI thread never reads half a tile.
    QSaveFile file(path);
    // A short write counts as a failure as well. Until commit succeeds, the target path stays as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        log().debug(QStringLiteral("tile cache write failed: %1")
                        .arg(redact_text(file.errorString() + QStringLiteral(" ") + path)));
        file.cancelWriting();
        return false;
    }
    return true;
}

void LiveTileCache::reset_failures()
{
    QMutexLocker lock(&m_lock);
    m_failed.clear();
}

void LiveTileCache::shutdown()
{
    try {
        m_shutting_down = true;
        m_pool.clear();
        if (!m_pool.waitForDone(SHUTDOWN_WAIT_MS))
            log().debug(QStringLiteral("tile cache: fetch workers still running at shutdown"));
    } catch (...) {
    }
}

// m_fetch and m_roots are not guarded by m_lock: set them from the thread that calls request, not
// alongside it.
void LiveTileCache::set_fetch_function(FetchFunction fetch) { m_fetch = std::move(fetch); }

void LiveTileCache::set_root_provider(RootProvider roots) { m_roots = std::move(roots); }

// The root provider runs with m_lock held here, so it must not call request, is_in_flight or
// has_failed. The answer concerns the current root only.
bool LiveTileCache::is_in_flight(int z, int x, int y) const
{
    QMutexLocker lock(&m_lock);
    return m_in_flight.contains(Key{cache_root(), z, x, y});
}

bool LiveTileCache::has_failed(int z, int x, int y) const
{
    QMutexLocker lock(&m_lock);
    return m_failed.contains(Key{cache_root(), z, x, y});
}
