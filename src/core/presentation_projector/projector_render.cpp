#include "core/presentation_projector/projector_render.h"

#include "core/canvas/ghost_paint.h"
#include "core/stage/stage_background_item.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace projector_render {

namespace {

} // namespace

QImage render_scene_snapshot(QGraphicsScene* scene, const QRectF& source, const QSize& size, const QColor& background)
{
    QImage image = frame_geometry::blank_frame(size, background);
    if (!image.isNull())
        render_scene_rows(scene, source, image, 0, image.height());
    return image;
}

void render_scene_rows(QGraphicsScene* scene, const QRectF& source, QImage& image, int top, int bottom)
{
    if (image.isNull() || !scene || source.width() <= 0 || source.height() <= 0)
        return;
    // Centred: QGraphicsScene::render keeps the aspect but pins the top-left,
    // so a portrait page would sit against the left edge of the courtroom.
    const QRect letterbox = frame_geometry::letterbox_rect(source.size().toSize(), image.size());
    const QRectF target = letterbox.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(image.size())) : QRectF(letterbox);
    const qreal ratio = std::min(target.width() / source.width(), target.height() / source.height());
    const qreal first = std::max<qreal>(top, target.top());
    const qreal last = std::min<qreal>(bottom, target.bottom());
    if (last <= first || ratio <= 0)
        return;
    // The rows' part of the source at the scale of the whole render, so
    // each band lands where the whole render puts it.
    const QRectF rows_target(target.left(), first, target.width(), last - first);
    const QRectF rows_source(source.left(), source.top() + (first - target.top()) / ratio, source.width(),
                             (last - first) / ratio);
    const bool whole = first <= target.top() && last >= target.bottom();
    const ghost_paint::Scope ghost(scene);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (whole)
        scene->render(&painter, target, source);
    else
        scene->render(&painter, rows_target, rows_source);
    painter.end();
}

QRectF content_rect(QGraphicsScene* scene, const QList<const QGraphicsItem*>& exclude, double margin)
{
    if (!scene)
        return {};
    QList<QRectF> rects;
    // Unsorted: a union needs no stacking order, and sorting a large slide
    // was most of the walk.
    for (const QGraphicsItem* item : scene->items(Qt::SortOrder(-1))) {
        if (!item || exclude.contains(item) || StageBackgroundItem::is_background_item(item) || !item->isVisible())
            continue;
        const QRectF r = item->sceneBoundingRect();
        if (!r.isEmpty())
            rects.append(r);
    }
    return frame_geometry::grown_union(rects, margin);
}

} // namespace projector_render
