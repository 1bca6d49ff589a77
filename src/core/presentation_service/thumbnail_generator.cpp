#include "core/presentation_service/thumbnail_generator.h"

#include "core/services/canvas/canvas_renderer.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QImage>
#include <QVariant>

ThumbnailGenerator::ThumbnailGenerator(QObject* parent, int debounce_ms) : QObject(parent), timer(this)
{
    timer.setSingleShot(true);
    timer.setInterval(debounce_ms);
}

QByteArray ThumbnailGenerator::render_to_png_bytes(QGraphicsScene* scene, const QRectF& render_rect,
                                                   QGraphicsItem* canvas_item, const QList<QGraphicsItem*>& objects)
{
    if (!scene)
        return {};
    QImage image;
    // The value found is put back: a render nested in another capture must
    // not switch the outer capture's ghost paint off.
    const QVariant before = scene->property("is_thumbnail_render");
    scene->setProperty("is_thumbnail_render", true);
    try {
        image = CanvasRenderer::render_slide_thumbnail(scene, render_rect, canvas_item, objects, TILE_SIZE);
    } catch (...) {
        scene->setProperty("is_thumbnail_render", before);
        throw;
    }
    scene->setProperty("is_thumbnail_render", before);
    if (image.isNull() || render_rect.isEmpty())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
