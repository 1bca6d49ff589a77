#include "core/presentation_projector/projector_render.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QVariant>

namespace projector_render {

namespace {

// Sets the ghost flag for one render and puts the old value back, also when
// the render throws.
class GhostRender
{
public:
    explicit GhostRender(QGraphicsScene* scene) : scene(scene), before(scene->property("is_thumbnail_render"))
    {
        scene->setProperty("is_thumbnail_render", true);
    }
    ~GhostRender() { scene->setProperty("is_thumbnail_render", before); }
    GhostRender(const GhostRender&) = delete;
    GhostRender& operator=(const GhostRender&) = delete;

private:
    QGraphicsScene* scene;
    QVariant before;
};

bool is_background(const QGraphicsItem* item)
{
    if (const QGraphicsObject* object = item->toGraphicsObject())
        return object->property("is_background").toBool();
    return false;
}

} // namespace

QImage render_scene_snapshot(QGraphicsScene* scene, const QRectF& source, const QSize& size, const QColor& background)
{
    QImage image = frame_geometry::blank_frame(size, background);
    if (image.isNull() || !scene || source.width() <= 0 || source.height() <= 0)
        return image;
    GhostRender ghost(scene);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Centred: QGraphicsScene::render keeps the aspect but pins the top-left,
    // so a portrait page would sit against the left edge of the courtroom.
    const QRect target = frame_geometry::letterbox_rect(source.size().toSize(), size);
    scene->render(&painter, target.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(size)) : QRectF(target), source);
    painter.end();
    return image;
}

QRectF content_rect(QGraphicsScene* scene, const QList<const QGraphicsItem*>& exclude, double margin)
{
    if (!scene)
        return {};
    QList<QRectF> rects;
    for (const QGraphicsItem* item : scene->items()) {
        if (!item || exclude.contains(item) || is_background(item) || !item->isVisible())
            continue;
        const QRectF r = item->sceneBoundingRect();
        if (!r.isEmpty())
            rects.append(r);
    }
    return frame_geometry::grown_union(rects, margin);
}

} // namespace projector_render
