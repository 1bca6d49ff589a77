/*
 * Works out the stored form of an object's placement and writes it, and moves items between
 * parents without a visible jump. An object on a PDF page is described several times over: in the
 * parent's units, in the scene's, as fractions of the page and in page points. transform_entries
 * gathers these into one map, and commit_pdf_child stores that map, then the outline, then the
 * time of the change. reparent_stable stands apart from this and touches only the scene.
 */
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/stored_metadata.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/hierarchy.h"
#include "core/engines/canvas/page_coords.h"
#include "core/canvas/object_registry.h"

#include <QDateTime>

namespace {

// Also turns down a rectangle of zero or negative size, which could not serve as the base of a
// fraction.
bool usable(const QRectF& r) { return r.width() > 0 && r.height() > 0; }

} // namespace

QVariantMap CoordinateEngine::compute_rel_transform_for_pdf_child(const CanvasObjectItem& item,
                                                                  const CanvasObjectItem* parent)
{
    if (!parent || !parent->is_pdf_page())
        return {};
    const QRectF reference = parent->norm_reference_rect();
    const QRectF rect = item.rect();
    if (!usable(reference) || !usable(rect))
        return {};
    // The item's position already counts in the page's coordinates, as the page is its parent, so
    // it can be compared with the reference rectangle directly.
    return page_coords::normalize_to_parent(item.pos().x(), item.pos().y(), rect.width(), rect.height(), reference);
}

QVariantMap CoordinateEngine::compute_pt_transform_for_pdf_child(const CanvasObjectItem& item,
                                                                 const CanvasObjectItem* parent)
{
    if (!parent || !parent->is_pdf_page())
        return {};
    const QRectF points = parent->page_points_rect();
    const QRectF reference = parent->norm_reference_rect();
    const QRectF rect = item.rect();
    if (!usable(points) || !usable(reference) || !usable(rect))
        return {};
    // Position and size are converted separately, because a size must not pick up the offset of
    // either rectangle.
    const QPointF p = page_coords::scene_to_points(reference, points, item.pos());
    const QSizeF s = page_coords::size_scene_to_points(reference, points, rect.size());
    return {
        {QStringLiteral("pt_x"), p.x()},
        {QStringLiteral("pt_y"), p.y()},
        {QStringLiteral("pt_w"), s.width()},
        {QStringLiteral("pt_h"), s.height()},
    };
}

QVariantMap CoordinateEngine::transform_entries(const CanvasObjectItem& item)
{
    const CanvasObjectItem* parent = item.parent_canvas_item();
    const QRectF rect = item.rect();
    // x and y are relative to the parent, scene_x and scene_y to the scene; for an item without a
    // parent the two pairs are equal.
    QVariantMap data{
        {QStringLiteral("x"), item.pos().x()},
        {QStringLiteral("y"), item.pos().y()},
        {QStringLiteral("scene_x"), item.scenePos().x()},
        {QStringLiteral("scene_y"), item.scenePos().y()},
        {QStringLiteral("rect_x"), rect.x()},
        {QStringLiteral("rect_y"), rect.y()},
        {QStringLiteral("width"), rect.width()},
        {QStringLiteral("height"), rect.height()},
        {QStringLiteral("rotation"), item.rotation()},
    };
    // Each map is empty when its conditions are not met, so an object off a page simply lacks
    // those keys.
    for (const QVariantMap& extra :
         {compute_rel_transform_for_pdf_child(item, parent), compute_pt_transform_for_pdf_child(item, parent)}) {
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            data.insert(it.key(), it.value());
    }
    return data;
}

QVariantMap CoordinateEngine::commit_pdf_child(CanvasObjectItem& item, bool stamp_siblings)
{
    CanvasObjectItem* parent = item.parent_canvas_item();
    const QVariantMap data = transform_entries(item);
    // A placement on another slide keeps its place in its own row: the
    // object's transform is where it stands at home.
    if (ObjectRegistry* m = item.registry(); m && !item.placement_slide_id())
        m->store_entries(item.object_id(), MetadataSection::Transform, data, &item);
    // The outline too: a shape stored while it was a draft or being resized
    // would otherwise be re-applied over the settled one by the next sync.
    item.persist_geometry();
    // One time is taken and shared, so the item and its siblings carry the same stamp.
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    item.set_last_interaction_time(now);
    // Siblings are stamped only under a PDF page; for another parent the item alone gets the time.
    if (stamp_siblings && parent && parent->is_pdf_page()) {
        for (QGraphicsItem* child : parent->childItems()) {
            auto* sibling = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject());
            if (sibling && sibling != &item)
                sibling->set_last_interaction_time(now);
        }
    }
    return data;
}

void CoordinateEngine::reparent_stable(QGraphicsItem& item, QGraphicsItem* new_parent)
{
    if (item.parentItem() == new_parent)
        return;
    // All three values have to be read before the parent changes, since afterwards they would
    // describe the item under its new parent.
    const QPointF scene_pos = item.scenePos();
    const double scale = hierarchy::scene_scale(&item);
    const double rotation = hierarchy::scene_rotation(&item);
    auto* canvas_item = qobject_cast<CanvasObjectItem*>(item.toGraphicsObject());
    // The flag is up only while parent, position, scale and rotation disagree with each other, and
    // returns to its former value for a caller that had raised it already.
    const bool was = canvas_item ? canvas_item->is_reparenting() : false;
    if (canvas_item)
        canvas_item->set_reparenting(true);
    item.setParentItem(new_parent);
    // Scene point (100, 50) under an unrotated parent at (40, 20) with scale 2 becomes (30, 15).
    item.setPos(new_parent ? new_parent->mapFromScene(scene_pos) : scene_pos);
    // Ancestors multiply the scale and add to the rotation, so the new parent's share is divided
    // out and subtracted. A total scale of 3 under a parent at 2 leaves 1.5, and 30 degrees under
    // one at 10 leaves 20. With a parent scale of 0 no factor could keep the total, and the item's
    // own scale stays.
    const double parent_scale = new_parent ? hierarchy::scene_scale(new_parent) : 1.0;
    if (parent_scale != 0)
        item.setScale(scale / parent_scale);
    item.setRotation(rotation - hierarchy::scene_rotation(new_parent));
    if (canvas_item)
        canvas_item->set_reparenting(was);
    item.update();
}
