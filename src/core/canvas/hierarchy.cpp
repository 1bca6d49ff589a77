/*
 * Moves items between parents while keeping their place in the scene, and brings the rest of their
 * state along. A re-parenting first passes its refusals, then changes the parent, stores it, and
 * updates the PDF identity and the map anchor, in that order. Ejecting from a page builds on it
 * with the stage as target, then restores ordinary interaction and syncs the page. The geometry
 * helpers work on any graphics item, while stored state applies only to canvas objects.
 */
#include "core/canvas/hierarchy.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/geo_anchors.h"
#include "core/canvas/item_abilities.h"
#include "core/diagnostics/logger.h"
#include "core/canvas/object_registry.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineF>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace {

Logger& logger = get_logger("core.canvas.hierarchy");

CanvasObjectItem* canvas(QGraphicsItem* item)
{
    // Items that are not graphics objects give null from the conversion, which the cast passes on,
    // so callers can hand in any item.
    return item ? qobject_cast<CanvasObjectItem*>(item->toGraphicsObject()) : nullptr;
}

// The stage background of a view: the item with object id "stage_canvas".
QGraphicsItem* stage_item_of(QGraphicsView* view)
{
    if (!view || !view->scene())
        return nullptr;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (CanvasObjectItem* c = canvas(item); c && c->object_id() == QLatin1String("stage_canvas"))
            return item;
    }
    return nullptr;
}

QGraphicsView* live_view_of(const QGraphicsScene* scene)
{
    if (!scene)
        return nullptr;
    // Only an interactive view counts, and the first one found is used.
    for (QGraphicsView* view : scene->views()) {
        if (view && view->isInteractive())
            return view;
    }
    return nullptr;
}

void sync_pdf_identity(CanvasObjectItem* child, CanvasObjectItem* page)
{
    if (!child)
        return;
    if (page && page->is_pdf_page()) {
        child->set_pdf_book_id(page->pdf_book_id());
        child->set_pdf_page_id(page->pdf_page_id());
        child->set_pdf_page_num(page->pdf_page_num());
        return;
    }
    // Cleanup runs only when an identity is present, so the source document entry of an item that
    // never belonged to a page stays as it is.
    if (!child->pdf_book_id().isEmpty() || !child->pdf_page_id().isEmpty()) {
        child->set_pdf_book_id({});
        child->set_pdf_page_id({});
        child->set_pdf_page_num(-1);
        if (CanvasObjectContainer* c = child->container())
            c->properties.remove(QStringLiteral("source_document"));
    }
}

bool is_map(const QGraphicsItem* item)
{
    const QGraphicsObject* object = item ? item->toGraphicsObject() : nullptr;
    return object && object->property("is_map").toBool();
}

// A child that leaves a map takes no geo anchor with it; one that lands on a
// map is anchored where it now stands on that map. The move itself has
// already happened, so a map that cannot anchor does not undo it.
void sync_map_anchor(CanvasObjectItem* child, QGraphicsItem* old_parent, QGraphicsItem* new_parent)
{
    if (!child)
        return;
    try {
        if (is_map(new_parent)) {
            // On a move between two maps the old anchor has to go first: computing an anchor from
            // a position keeps the kind and zoom of one it finds, and those belong to the old map.
            if (is_map(old_parent) && old_parent != new_parent)
                geo_anchors::clear_anchor(child);
            if (auto* map = dynamic_cast<GeoAnchoringItem*>(new_parent))
                map->anchor_child(child);
        } else if (is_map(old_parent)) {
            geo_anchors::clear_anchor(child);
        }
    } catch (const std::exception& e) {
        logger.debug(
            QStringLiteral("map anchor of %1 not updated: %2").arg(child->object_id(), QString::fromUtf8(e.what())));
    }
}

} // namespace

namespace hierarchy {

double scene_scale(const QGraphicsItem* item)
{
    if (!item)
        return 1.0;
    // Measures how long a unit step along the item's x axis becomes in the scene. An item at scale
    // 2 inside a parent at 1.5 gives 3. Vertical scale is not looked at.
    return QLineF(item->mapToScene(QPointF(0, 0)), item->mapToScene(QPointF(1, 0))).length();
}

double scene_rotation(const QGraphicsItem* item)
{
    double total = 0;
    for (const QGraphicsItem* it = item; it; it = it->parentItem())
        total += it->rotation();
    return total;
}

void move_item_grab_to(QGraphicsItem* item, const QPointF& grab, const QPointF& scene_target)
{
    if (!item || !item->scene())
        return;
    const QPointF current = item->mapToScene(grab);
    QPointF delta = scene_target - current;
    // The position is in the parent's coordinates, so the scene offset must be converted. Mapping
    // both points and subtracting cancels the parent's own offset and keeps its scale and
    // rotation: under a parent scaled by 2, a scene move of 10 becomes 5.
    if (QGraphicsItem* parent = item->parentItem())
        delta = parent->mapFromScene(scene_target) - parent->mapFromScene(current);
    item->setPos(item->pos() + delta);
}

bool reparent_item(QGraphicsItem* child, QGraphicsItem* target, QGraphicsView* view, bool write_matrix)
{
    if (!child)
        return false;
    // Without a target the view's stage is used. If there is no view or stage either, the item
    // becomes a top-level one.
    QGraphicsItem* resolved = target ? target : stage_item_of(view);
    if (view && resolved && resolved == stage_item_of(view)) {
        // An old parent that is loading its children blocks a move to the stage, but only when a
        // view is passed. Calls without a view skip this check.
        if (CanvasObjectItem* old = canvas(child->parentItem()); old && old->is_loading_registry())
            return false;
    }
    if (child->parentItem() == resolved)
        return false;
    if (!child->scene())
        return false;
    // Walks up from the new parent, which also catches the child being its own target. A cycle
    // would leave parent walks such as the one in scene_rotation without an end.
    for (QGraphicsItem* it = resolved; it; it = it->parentItem()) {
        if (it == child) {
            logger.warning(QStringLiteral("HierarchySyncService: Prevented circular grouping"));
            return false;
        }
    }
    // Remembered before the change, because the map anchor step needs to know where the child came
    // from.
    QGraphicsItem* old_parent = child->parentItem();
    // A child still holding the mouse lets go before its parent changes.
    if (child->scene()->mouseGrabberItem() == child)
        child->ungrabMouse();

    CanvasObjectItem* item = canvas(child);
    if (item) {
        item->set_parent_stable(resolved);
    } else {
        CoordinateEngine::reparent_stable(*child, resolved);
    }
    CanvasObjectItem* new_parent = canvas(resolved);
    // The stored transform is in the old parent's coordinates: the new
    // parent and place are stored through the case document at once, or
    // the parent broadcast below would put the old values back.
    if (write_matrix && item && item->registry())
        item->registry()->store_parent(*item);
    // A new parent that is no PDF page, or none at all, clears the old page's identity here.
    sync_pdf_identity(item, new_parent);
    if (item && new_parent && new_parent->is_pdf_page())
        item->set_last_parent_pdf(new_parent);
    sync_map_anchor(item, old_parent, resolved);
    return true;
}

void eject_from_pdf(QGraphicsItem* raw, bool write_matrix)
{
    CanvasObjectItem* item = canvas(raw);
    if (!raw)
        return;
    logger.debug(QStringLiteral("[eject] %1 local (%2, %3) scene (%4, %5)")
                     .arg(item ? item->object_id() : QString())
                     .arg(raw->pos().x(), 0, 'f', 1)
                     .arg(raw->pos().y(), 0, 'f', 1)
                     .arg(raw->scenePos().x(), 0, 'f', 1)
                     .arg(raw->scenePos().y(), 0, 'f', 1));
    // The nearest page above has to be found before the move, since afterwards the parent chain no
    // longer leads to it.
    CanvasObjectItem* page = nullptr;
    for (QGraphicsItem* p = raw->parentItem(); p; p = p->parentItem()) {
        if (CanvasObjectItem* c = canvas(p); c && c->is_pdf_page()) {
            page = c;
            break;
        }
    }
    QGraphicsItem* target = stage_item_of(live_view_of(raw->scene()));
    // No view is passed, so a page that is loading its children cannot refuse the ejection. The
    // result is ignored: the steps below also apply to an item that already sat on the stage.
    reparent_item(raw, target, nullptr, write_matrix);
    raw->setFlag(QGraphicsItem::ItemIsSelectable, true);
    raw->setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    raw->setOpacity(1.0);
    if (item) {
        item->set_ejecting(true);
        // The ejecting mark lasts 500 ms. The item is also the timer's context, so the call is
        // dropped if the item is destroyed first.
        QPointer<CanvasObjectItem> guard(item);
        QTimer::singleShot(500, item, [guard]() {
            if (guard)
                guard->set_ejecting(false);
        });
        // Cleared here as well because a refused move returns before the identity is synced.
        item->set_pdf_book_id({});
        item->set_pdf_page_id({});
        item->set_pdf_page_num(-1);
    }
    // Runs last, so the page is synced after the item has left it.
    if (page)
        page->sync_to_registry();
}

bool is_safe_to_drag_into_pdf(const CanvasObjectItem* item)
{
    if (!item)
        return false;
    // With a container, the entity type alone decides. The dynamic properties count only for an
    // item without one.
    if (item->has_container()) {
        const QString type = item->entity_type();
        return type == QLatin1String("ANNOTATION") || type == QLatin1String("SHAPE");
    }
    return item->property("is_annotation").toBool() || item->property("is_shape").toBool();
}

} // namespace hierarchy
