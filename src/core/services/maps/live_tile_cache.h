#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <optional>

class DatabaseManager;

// Online tiles for what the packs lack, cached as files of the open case
// (<case>/Maps/tiles/osm/z/x/y.png) so the detail travels with the case and
// shows later without a network; with no case open, ~/.quillharbor/tiles/
// online_cache. Reading never touches the network and works with fetching
// switched off. Fetches run on the cache's own pool of four threads; their
// landing writes the file atomically and announces tile_ready, which
// arrives queued on the GUI thread. A tile that failed is not asked for
// again until reset_failures.
class LiveTileCache : public QObject
{
    Q_OBJECT

public:
    static constexpr int MAX_FETCH_THREADS = 4;
    static constexpr int SHUTDOWN_WAIT_MS = 4500;
    static constexpr char PROVIDER[] = "osm";

    using FetchFunction = std::function<std::optional<QByteArray>(int z, int x, int y)>;
    using RootProvider = std::function<QString()>;

    // `database`: whose open case keeps the tiles; without one, the per-user
    // folder.
    explicit LiveTileCache(QObject* parent = nullptr, DatabaseManager* database = nullptr);
    ~LiveTileCache() override;

    // QH_MAP_ONLINE "1", else the maps/online_tiles setting; read at every call.
    bool enabled() const;
    // The cached bytes; never fetches, whatever enabled() says.
    std::optional<QByteArray> get(int z, int x, int y) const;
    // Starts a background fetch unless fetching is off, the tile is cached,
    // in flight or failed, or there is no cache root.
    void request(int z, int x, int y);
    void reset_failures();
    // Stops fetching for good: queued fetches are dropped, running ones are
    // waited for (up to SHUTDOWN_WAIT_MS) and still written, without tile_ready.
    void shutdown();

    // The open case's cache folder, else the per-user one; empty when none
    // can be worked out.
    QString cache_root() const;
    static QString tile_path(const QString& root, int z, int x, int y);

    // Seams: the HTTP fetcher and the case folder by default.
    void set_fetch_function(FetchFunction fetch);
    void set_root_provider(RootProvider roots);

    bool is_in_flight(int z, int x, int y) const;
    bool has_failed(int z, int x, int y) const;

signals:
    // A fetched tile has been written; emitted on a pool thread.
    void tile_ready();

private:
    struct Key
    {
        QString root;
        int z = 0;
        int x = 0;
        int y = 0;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.root, key.z, key.x, key.y);
    }

    void land(const Key& key, const std::optional<QByteArray>& data);
    bool write_tile(const Key& key, const QByteArray& data);

    QThreadPool m_pool;
    mutable QMutex m_lock;
    QSet<Key> m_in_flight;
    QSet<Key> m_failed;
    FetchFunction m_fetch;
    RootProvider m_roots;
    std::atomic_bool m_shutting_down{false};
};
