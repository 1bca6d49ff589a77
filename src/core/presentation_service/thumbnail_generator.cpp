/*
 * Draws a rectangle of a scene into a tile, whole or in bands of rows, and turns a finished tile
 * into PNG bytes or a hash. Drawing is left to CanvasRenderer, inside a ghost paint scope that
 * ends with the call. Encoding and hashing need only the image, not the scene. The timer is merely
 * configured here; whoever connects to it decides what a timeout does.
 */
#include "core/presentation_service/thumbnail_generator.h"

#include "core/canvas/ghost_paint.h"
#include "core/presentation_service/canvas_renderer.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QVariant>

ThumbnailGenerator::ThumbnailGenerator(QObject* parent, int debounce_ms) : QObject(parent), timer(this)
{
    timer.setSingleShot(true);
    timer.setInterval(debounce_ms);
}

QImage ThumbnailGenerator::render_tile(QGraphicsScene* scene, const QRectF& render_rect, QGraphicsItem* canvas_item,
                                       const QList<QGraphicsItem*>& objects)
{
    if (!scene || render_rect.isEmpty())
        return {};
    // A render nested in another capture keeps the outer one's ghost paint.
    const ghost_paint::Scope ghost(scene);
    return CanvasRenderer::render_slide_thumbnail(scene, render_rect, canvas_item, objects);
}

std::optional<CanvasRenderer::ThumbnailFrame> ThumbnailGenerator::tile_frame(const QRectF& render_rect)
{
    return CanvasRenderer::slide_thumbnail_frame(render_rect);
}

void ThumbnailGenerator::render_tile_rows(QGraphicsScene* scene, CanvasRenderer::ThumbnailFrame& frame,
                                          QGraphicsItem* canvas_item, const CanvasRenderer::IsRegistered& objects,
                                          int top, int bottom)
{
    if (!scene)
        return;
    // The scope covers this band alone, so a tile drawn over several calls enters it anew for
    // each.
    const ghost_paint::Scope ghost(scene);
    CanvasRenderer::render_slide_thumbnail_rows(scene, frame, canvas_item, objects, top, bottom);
}

QByteArray ThumbnailGenerator::encode_png(const QImage& tile)
{
    if (tile.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed write returns empty bytes, never a partly written PNG.
    if (!tile.save(&buffer, "PNG"))
        return {};
    return png;
}

quint64 ThumbnailGenerator::pixels_hash(const QImage& tile)
{
    if (tile.isNull())
        return 0;
    // The shape seeds the hash, so equal bytes laid out as 20 by 10 and 10 by 20 start
    // differently.
    const size_t shape = qHashMulti(0, tile.width(), tile.height(), int(tile.format()));
    // Row by row: a row's padding past its last pixel is not the picture.
    const qsizetype row_bytes = qsizetype(tile.width()) * tile.depth() / 8;
    // Each row's result seeds the next, so row order counts. A row of 3 pixels at 24 bits feeds 9
    // bytes, though its scan line is usually padded to 12.
    size_t sum = shape;
    for (int y = 0; y < tile.height(); ++y)
        sum = qHashBits(tile.constScanLine(y), size_t(row_bytes), sum);
    return quint64(sum);
}

QByteArray ThumbnailGenerator::render_to_png_bytes(QGraphicsScene* scene, const QRectF& render_rect,
                                                   QGraphicsItem* canvas_item, const QList<QGraphicsItem*>& objects)
{
    return encode_png(render_tile(scene, render_rect, canvas_item, objects));
}
