/*
 * Answers point and rectangle queries against a graphics scene with canvas object ids instead of
 * raw scene items. The point query takes the items under the point from the top down and climbs
 * from each to its object through `owner_of`; the rectangle query tests each item itself and
 * judges it by the centre of its content rectangle. Nothing is kept between calls.
 */
#include "core/image_tools/selection_tool/selection_hit_test.h"

#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/overlay_mark.h"

#include <QGraphicsScene>
#include <QSet>

namespace selection_hit_test {

namespace {

constexpr double MIN_OPACITY = 0.1;

bool is_registered(const CanvasObjectItem* item, const MatrixSlideObjects* registry)
{
    if (!item || item->object_id().isEmpty())
        return false;
    return !registry || registry->get_controller(item->object_id()) != nullptr;
}

} // namespace

CanvasObjectItem* owner_of(QGraphicsItem* item)
{
    // An overlay met on the way up ends the search, so a decoration parented to an object is not a
    // hit on that object.
    for (QGraphicsItem* it = item; it; it = it->parentItem()) {
        if (ui_overlay::is_ui_overlay(it))
            return nullptr;
        auto* object = qobject_cast<CanvasObjectItem*>(it->toGraphicsObject());
        if (object && !object->object_id().isEmpty())
            return object->object_id() == QLatin1String("stage_canvas") ? nullptr : object;
    }
    return nullptr;
}

std::optional<QString> get_id_at(const QGraphicsScene* scene, const QPointF& scene_pos,
                                 const QStringList& priority_types, const MatrixSlideObjects* registry)
{
    if (!scene)
        return std::nullopt;
    // Remembers the top-most object in case no priority type turns up: with priority SHAPE and a
    // MEDIA lying over a SHAPE the SHAPE's id is returned, without a SHAPE the MEDIA's.
    std::optional<QString> first;
    for (QGraphicsItem* item : scene->items(scene_pos, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        if (!item->isVisible())
            continue;
        CanvasObjectItem* object = owner_of(item);
        if (!object || !object->isVisible() || !is_registered(object, registry))
            continue;
        if (priority_types.isEmpty() || priority_types.contains(object->entity_type()))
            return object->object_id();
        if (!first)
            first = object->object_id();
    }
    return first;
}

QRectF content_scene_rect(const CanvasObjectItem* item)
{
    return item ? item->mapRectToScene(item->bounding_rect()) : QRectF();
}

QStringList select_in_rect(const QGraphicsScene* scene, const QRectF& rect, const MatrixSlideObjects* registry)
{
    QStringList ids;
    if (!scene)
        return ids;
    // A marquee dragged up and to the left has a negative size: (100, 100, -40, -30) becomes (60,
    // 70, 40, 30).
    const QRectF area = rect.normalized();
    QSet<QString> seen;
    for (QGraphicsItem* item : scene->items(area, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
        auto* object = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
        if (!object || object->object_id().isEmpty() || object->object_id() == QLatin1String("stage_canvas"))
            continue;
        // The effective opacity includes the parents', so an object faded through its parent drops
        // out too.
        if (ui_overlay::is_ui_overlay(object) || !object->isVisible() || object->effectiveOpacity() < MIN_OPACITY)
            continue;
        if (!is_registered(object, registry) || seen.contains(object->object_id()))
            continue;
        // Touching is not enough: with an area from x = 0 to 100, an object spanning 80 to 140 has
        // its centre at 110 and stays out.
        if (area.contains(content_scene_rect(object).center())) {
            seen.insert(object->object_id());
            ids.append(object->object_id());
        }
    }
    return ids;
}

} // namespace selection_hit_test
