#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SqliteConnection;

// The read-only tile store: mounted MBTiles packs, asked in priority order
// (the front first), first hit wins. Tiles are addressed in the XYZ scheme
// (rows from the north); packs store rows from the south. Nothing here
// raises to a caller: a miss, a broken pack or no pack at all is no value.
// GUI thread only, like the map painting that asks.
class MapTileService
{
public:
    MapTileService();
    ~MapTileService();
    MapTileService(const MapTileService&) = delete;
    MapTileService& operator=(const MapTileService&) = delete;

    // Opens the pack read-only and immutable and puts it in front; false,
    // with a warning, when it is missing or cannot be opened.
    bool mount_pack(const QString& path);
    // The stored bytes as they are (PNG or JPEG; the painter tells).
    std::optional<QByteArray> get_tile(int zoom, int x, int y) const;
    // (smallest min zoom, largest max zoom) of the mounted packs; (0, 0) for none.
    std::pair<int, int> zoom_range() const;
    // Distinct non-empty attribution texts, in priority order.
    QStringList attributions() const;
    int pack_count() const { return int(m_packs.size()); }

private:
    struct Pack
    {
        QString path;
        std::unique_ptr<SqliteConnection> connection;
        int min_zoom = 0;
        int max_zoom = 22;
        QString attribution;
    };
    // Front first.
    std::vector<Pack> m_packs;
    // Tiles refused for their size, by pack path and address.
    mutable QSet<QString> m_refused;
};
