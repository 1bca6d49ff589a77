/*
 * Turns Qt's item hits into object ids. The overloads without a scene pick one through
 * current_scene and hand on to their twins; get_item_at only chooses the priority types for
 * get_id_at. Point and rectangle lookups share the filter answers(), which joins the visibility,
 * background and id tests. Ids and flags come from a CanvasObjectItem's methods where the cast
 * succeeds, else from QObject properties.
 */
#include "core/annotations/hit_test_service.h"

#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSet>

namespace {

constexpr double MIN_HIT_OPACITY = 0.1;

// Gives null for a null item and for one that is no QGraphicsObject, since qobject_cast passes
// null through; callers need no check of their own beforehand.
CanvasObjectItem* as_canvas(const QGraphicsItem* item)
{
    QGraphicsObject* object = item ? const_cast<QGraphicsItem*>(item)->toGraphicsObject() : nullptr;
    return qobject_cast<CanvasObjectItem*>(object);
}

// Items that are QObjects without being QGraphicsObjects (the stage
// background) still answer their properties.
const QObject* as_object(const QGraphicsItem* item)
{
    if (!item)
        return nullptr;
    if (const QGraphicsObject* object = const_cast<QGraphicsItem*>(item)->toGraphicsObject())
        return object;
    // A cross-cast between unrelated bases: it finds the QObject half of an item whose class
    // inherits from both, and gives null for a plain item.
    return dynamic_cast<const QObject*>(item);
}

bool is_background(const QGraphicsItem* item)
{
    if (const CanvasObjectItem* canvas = as_canvas(item))
        return canvas->is_background();
    const QObject* object = as_object(item);
    // A property the object does not have reads as an invalid QVariant, which converts to false,
    // so unmarked items count as no background.
    return object && object->property("is_background").toBool();
}

// The entity type of the item's container; empty without one.
QString entity_type(const QGraphicsItem* item)
{
    const CanvasObjectItem* canvas = as_canvas(item);
    if (!canvas || !canvas->has_container())
        return {};
    return canvas->entity_type();
}

bool answers(const QGraphicsItem* item)
{
    return HitTestService::is_hittable(item) && !is_background(item) && !HitTestService::item_id(item).isEmpty();
}

} // namespace

QGraphicsScene* HitTestService::current_scene()
{
    if (GlobalStageCanvas* canvas = context().canvas) {
        const QGraphicsView* view = canvas;
        if (view->scene())
            return view->scene();
    }
    return context().main_scene.data();
}

// opacity() is the item's own value, so a faded parent does not count here, whereas isVisible() is
// already false under a hidden parent.
bool HitTestService::is_hittable(const QGraphicsItem* item)
{
    // Opacity is compared with a little slack: 0.1 set through a float
    // conversion must still count.
    return item && item->isVisible() && item->opacity() >= MIN_HIT_OPACITY - 1e-9;
}

QString HitTestService::item_id(const QGraphicsItem* item)
{
    if (!item)
        return {};
    if (const CanvasObjectItem* canvas = as_canvas(item)) {
        const QString id = canvas->id();
        return id.isEmpty() ? canvas->object_id() : id;
    }
    const QObject* object = as_object(item);
    if (!object)
        return {};
    const QString id = object->property("id").toString();
    return id.isEmpty() ? object->property("object_id").toString() : id;
}

QString HitTestService::get_id_at(QGraphicsScene* scene, const QPointF& scene_pos, const QStringList& priority_types)
{
    if (!scene)
        return {};
    // Topmost first; Qt tests each item's shape, so a path answers only on
    // its stroke.
    const QList<QGraphicsItem*> hits = scene->items(scene_pos, Qt::IntersectsItemShape, Qt::DescendingOrder);
    if (!priority_types.isEmpty()) {
        for (const QGraphicsItem* item : hits) {
            if (!is_hittable(item))
                continue;
            const QString type = entity_type(item);
            // The type alone does not end the search: an object of a priority type without an id
            // is passed over and the next one below is tried.
            if (!type.isEmpty() && priority_types.contains(type)) {
                const QString id = item_id(item);
                if (!id.isEmpty())
                    return id;
            }
        }
    }
    for (const QGraphicsItem* item : hits)
        if (answers(item))
            return item_id(item);
    return {};
}

QString HitTestService::get_id_at(const QPointF& scene_pos, const QStringList& priority_types)
{
    return get_id_at(current_scene(), scene_pos, priority_types);
}

QString HitTestService::get_item_at(QGraphicsScene* scene, const QPointF& scene_pos, bool highlight_priority)
{
    static const QStringList priority{QStringLiteral("ANNOTATION"), QStringLiteral("SHAPE")};
    return get_id_at(scene, scene_pos, highlight_priority ? priority : QStringList());
}

QString HitTestService::get_item_at(const QPointF& scene_pos, bool highlight_priority)
{
    return get_item_at(current_scene(), scene_pos, highlight_priority);
}

QStringList HitTestService::select_in_rect(QGraphicsScene* scene, const QRectF& scene_rect)
{
    if (!scene)
        return {};
    // A rectangle dragged up and left has negative sides: from (100,100) to (20,40) it is -80 by
    // -60, and becomes 80 by 60 at (20,40).
    const QRectF area = scene_rect.normalized();
    QStringList ids;
    QSet<QString> seen;
    for (const QGraphicsItem* item : scene->items(area, Qt::IntersectsItemShape)) {
        // Touching is not enough: an item spanning x 0 to 100 has its centre at 50, so an area
        // ending at x 40 leaves it out.
        if (!answers(item) || !area.contains(item->sceneBoundingRect().center()))
            continue;
        const QString id = item_id(item);
        // Several items may carry one id; the set keeps the repeat test cheap while the list holds
        // the result.
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

QStringList HitTestService::select_in_rect(const QRectF& scene_rect)
{
    return select_in_rect(current_scene(), scene_rect);
}
