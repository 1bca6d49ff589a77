#pragma once

#include "core/engines/maps/map_viewport.h"
#include "core/services/maps/map_tile_services.h"

#include <QByteArray>
#include <QMetaObject>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QPainter;

// Where a map's tiles come from: the installed packs first, then the online
// tile cache's disk copy; a missing exact tile is asked for in the
// background while a lower-zoom ancestor stands in. Any of them may be
// absent. Tiles are addressed (zoom, column, row) in the XYZ scheme.
struct TileSources
{
    using Reader = std::function<std::optional<QByteArray>(int zoom, int x, int y)>;
    Reader packs;
    // The lowest and highest pack zoom; (0, 0) without packs.
    std::function<std::pair<int, int>()> zoom_range;
    Reader cached;
    std::function<void(int zoom, int x, int y)> request;
    // The distinct attribution texts of the packs, in lookup order.
    std::function<QStringList()> attributions;

    bool empty() const { return !packs && !cached; }
};

namespace map_tiles {

// The sources a map paints from: the shell's tile store and online cache;
// empty readers for an absent service.
TileSources sources_from(const MapTileServices& services);

// An image and the square of it to draw over a whole tile.
struct TileImage
{
    QByteArray bytes;
    std::optional<QRectF> source; // none: the whole image
};

// The exact tile, else (after asking for it) the nearest ancestor down to
// `min_zoom` with the square of it that covers the tile.
std::optional<TileImage> tile_source(const TileSources& sources, int zoom, int tx, int ty, int min_zoom);

// Paints every tile the viewport lists into the frame; placeholders where
// nothing decodes. Returns the tiles drawn from real data.
int paint_tiles(QPainter& painter, const QRectF& frame, const maps::MapViewport& viewport, const TileSources& sources);

} // namespace map_tiles

class QObject;

namespace map_tiles {

// Mounts the installed tile packs into the store, the first time only.
void ensure_packs_mounted(const MapTileServices& services);
// Calls `repaint` on the receiver's thread whenever a fetched tile lands;
// no connection without an online cache.
QMetaObject::Connection on_tile_ready(const MapTileServices& services, QObject* receiver,
                                      std::function<void()> repaint);

} // namespace map_tiles
