/*
 * Draws a map's tiles into a frame from whatever the sources hold at that moment. paint_tiles
 * walks the viewport's list and passes each entry to tile_source, which looks for the exact tile
 * and, failing that, requests it and climbs towards a coarser ancestor. What comes back is still
 * encoded; paint_tiles decodes it and stretches the chosen part over the tile's place. No result
 * is kept between paints, so a tile fetched later is picked up by the lookups of a later paint.
 */
#include "core/map_object/map_tile_layer.h"

#include "core/map_object/map_object_item.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace map_tiles {

namespace {

// An empty byte array counts as a miss, so an empty pack entry still lets the cache answer, and an
// empty cache entry lets the caller try an ancestor.
std::optional<QByteArray> look_up(const TileSources& s, int zoom, int x, int y)
{
    if (s.packs)
        if (std::optional<QByteArray> bytes = s.packs(zoom, x, y); bytes && !bytes->isEmpty())
            return bytes;
    if (s.cached)
        if (std::optional<QByteArray> bytes = s.cached(zoom, x, y); bytes && !bytes->isEmpty())
            return bytes;
    return std::nullopt;
}

void paint_placeholder(QPainter& painter, const QRectF& dest)
{
    QPen pen = painter.pen();
    pen.setColor(MapObjectItem::PLACEHOLDER_LINE);
    // A cosmetic pen keeps its width in device pixels, whatever the canvas zoom.
    pen.setCosmetic(true);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(MapObjectItem::PLACEHOLDER_BG);
    painter.drawRect(dest);
    painter.restore();
}

} // namespace

std::optional<TileImage> tile_source(const TileSources& sources, int zoom, int tx, int ty, int min_zoom)
{
    if (sources.empty())
        return std::nullopt;
    if (std::optional<QByteArray> exact = look_up(sources, zoom, tx, ty))
        return TileImage{*exact, std::nullopt};
    // Asked before the climb, so the exact tile is requested even when an ancestor can stand in
    // for it.
    if (sources.request)
        sources.request(zoom, tx, ty);
    int level = zoom;
    int ax = tx;
    int ay = ty;
    while (level > min_zoom) {
        --level;
        ax >>= 1;
        ay >>= 1;
        if (std::optional<QByteArray> bytes = look_up(sources, level, ax, ay)) {
            // For tile (13, 6) at zoom 5 found at level 3, the ancestor is (3, 1) and span is 4;
            // col is 13 - 12 = 1 and row is 6 - 4 = 2, so the square starts one side across and
            // two down.
            const int span = 1 << (zoom - level);
            const double side = double(maps::TILE_SIZE) / span;
            const int col = tx - ax * span;
            const int row = ty - ay * span;
            return TileImage{*bytes, QRectF(col * side, row * side, side, side)};
        }
    }
    return std::nullopt;
}

int paint_tiles(QPainter& painter, const QRectF& frame, const maps::MapViewport& viewport, const TileSources& sources)
{
    painter.save();
    // Intersecting keeps a clip the caller has set, while tiles that hang over the frame's edge
    // are cut off.
    painter.setClipRect(frame, Qt::IntersectClip);
    const int min_zoom = sources.zoom_range ? sources.zoom_range().first : 0;
    // At a canvas zoom that puts tile edges on fractions of a pixel, two
    // tiles side by side would each leave the shared pixel row partly bare,
    // a line of the background across the map: each picture reaches one
    // device pixel into the next tile, which is drawn over it.
    const double device_scale = std::sqrt(std::abs(painter.worldTransform().determinant()));
    // The root of the determinant is the length scale: at 2 device pixels per unit the overlap is
    // 0.5 units. A collapsed transform gives 0 instead of a division by zero.
    const double overlap = device_scale > 0 ? 1.0 / device_scale : 0.0;
    int drawn = 0;
    for (const maps::TileToDraw& t : viewport.tiles_to_draw()) {
        const QRectF dest(frame.left() + t.frame_x, frame.top() + t.frame_y, maps::TILE_SIZE, maps::TILE_SIZE);
        bool painted = false;
        if (std::optional<TileImage> tile = tile_source(sources, t.zoom, t.column, t.row, min_zoom)) {
            QImage image;
            if (image.loadFromData(tile->bytes) && !image.isNull()) {
                // The square is in TILE_SIZE units, but a decoded image may have another size: one
                // twice as wide doubles x and width.
                const QRectF src = tile->source ? QRectF(tile->source->x() * image.width() / maps::TILE_SIZE,
                                                         tile->source->y() * image.height() / maps::TILE_SIZE,
                                                         tile->source->width() * image.width() / maps::TILE_SIZE,
                                                         tile->source->height() * image.height() / maps::TILE_SIZE)
                                                : QRectF(image.rect());
                painter.drawImage(dest.adjusted(0, 0, overlap, overlap), image, src);
                painted = true;
                ++drawn;
            }
        }
        if (!painted)
            paint_placeholder(painter, dest);
    }
    painter.restore();
    return drawn;
}

} // namespace map_tiles
