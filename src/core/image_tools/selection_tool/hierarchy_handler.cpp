/*
 * Settles which container a dragged annotation hangs under, from the geometry of the objects in
 * the scene. While the drag runs, update_drag_hint lights the rim of whatever find_drop_target
 * picks by overlapping rectangles. For a release, check_callout_drop deals with highlights over a
 * callout window, and check_auto_grouping goes by the point at the object's centre and changes
 * parents through update_canvas_hierarchy. Both paths ask stores_at_once whether to write the
 * change now or leave it to the gesture's closing request.
 */
#include "core/image_tools/selection_tool/hierarchy_handler.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/hierarchy.h"
#include "core/diagnostics/logger.h"
#include "core/engines/pdf/callout_drop.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/selection_tool/selection_hit_test.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/undo/editable_item.h"

#include <QGraphicsScene>
#include <QGraphicsView>

namespace {

Logger& logger = get_logger("core.image_tools.selection_tool.hierarchy_handler");

// A false member does not settle the answer: the dynamic property is still read, so an object
// without the EditableItem base can carry the mark too. An unset property reads as false.
bool flag_of(const CanvasObjectItem* item, bool EditableItem::*member, const char* property)
{
    if (!item)
        return false;
    if (const auto* editable = dynamic_cast<const EditableItem*>(item); editable && editable->*member)
        return true;
    return item->property(property).toBool();
}

bool is_map(const CanvasObjectItem* item) { return flag_of(item, &EditableItem::is_map, "is_map"); }
bool is_flag_timeline(const CanvasObjectItem* item)
{
    return flag_of(item, &EditableItem::is_flag_timeline, "is_flag_timeline");
}
bool is_callout(const CanvasObjectItem* item) { return item && item->property("is_callout").toBool(); }
bool is_marker(const CanvasObjectItem* item) { return item && item->property("is_marker").toBool(); }

// An item without a container can still count as an image. The prefix includes the colon and
// space, so "Image: scan.png" passes and "Images" fails.
bool is_image(const CanvasObjectItem* item)
{
    // Imported pictures show "Image: <file>" as their name.
    if (!item ||
        (item->element_name() != QLatin1String("Image") && !item->element_name().startsWith(QLatin1String("Image: "))))
        return false;
    const CanvasObjectContainer* container = item->container();
    return !(container && container->is_internal());
}

// Starts at the parent, so an item is not its own ancestor. Callers use it to keep an object from
// being dropped into its own descendant, which would close a loop in the item tree.
bool has_ancestor(const QGraphicsItem* item, const QGraphicsItem* ancestor)
{
    for (const QGraphicsItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

QRectF scene_rect(const CanvasObjectItem* item) { return selection_hit_test::content_scene_rect(item); }

} // namespace

HierarchyHandler::HierarchyHandler(MatrixSlideObjects* registry, SelectionManager* selection, StatusSnackbar* notices)
    : m_registry(registry), m_selection(selection), m_notices(notices)
{
}

bool HierarchyHandler::is_container(const CanvasObjectItem* item)
{
    return item &&
        (item->is_pdf_page() || is_callout(item) || item->is_video() || is_flag_timeline(item) || is_map(item) ||
         is_image(item));
}

bool HierarchyHandler::is_target_container(const CanvasObjectItem* item)
{
    return item && (item->is_pdf_page() || is_flag_timeline(item) || is_map(item) || is_image(item));
}

// The selection manager's list decides when there is one; the registry lookup is the fallback, and
// there an object with an empty id counts as unregistered.
bool HierarchyHandler::is_registered(const CanvasObjectItem* item) const
{
    if (!item)
        return false;
    if (m_selection)
        return m_selection->get_all_items().contains(const_cast<CanvasObjectItem*>(item));
    return m_registry && !item->object_id().isEmpty() && m_registry->get_controller(item->object_id());
}

CanvasObjectItem* HierarchyHandler::find_drop_target(CanvasObjectItem* item, QGraphicsView* view) const
{
    if (!item || is_container(item) || !view || !view->scene())
        return nullptr;
    const QRectF own = scene_rect(item);
    const QString parent_id = item->parent_object_id();
    CanvasObjectItem* first = nullptr;
    for (QGraphicsItem* raw : view->scene()->items(Qt::DescendingOrder)) {
        auto* candidate = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject());
        if (!candidate || candidate == item || !scene_rect(candidate).intersects(own))
            continue;
        // A callout showing the item's own parent wins over a container higher in the stack, which
        // is only remembered while the loop goes on. The empty-id test keeps a parentless item
        // from matching callouts that have no source id.
        if (is_callout(candidate) && !parent_id.isEmpty() &&
            candidate->property("_source_parent_id").toString() == parent_id)
            return candidate;
        if (!first && is_target_container(candidate) && !has_ancestor(candidate, item))
            first = candidate;
    }
    return first;
}

void HierarchyHandler::update_drag_hint(CanvasObjectItem* item, QGraphicsView* view)
{
    CanvasObjectItem* target = find_drop_target(item, view);
    if (target == m_hinted_target.data())
        return;
    if (m_hinted_target)
        m_hinted_target->set_drop_target_highlight(false);
    if (target)
        target->set_drop_target_highlight(true);
    m_hinted_target = target;
}

void HierarchyHandler::clear_drag_hint()
{
    if (m_hinted_target)
        m_hinted_target->set_drop_target_highlight(false);
    m_hinted_target = nullptr;
}

bool HierarchyHandler::check_callout_drop(CanvasObjectItem* item, QGraphicsView* view)
{
    if (!item || !item->is_highlight() || item->is_pdf_page() || is_callout(item) || !view || !view->scene())
        return false;
    const QRectF own = scene_rect(item);
    const double own_area = own.width() * own.height();
    // The negated comparison refuses a NaN area too; the overlap below divides by it.
    if (!(own_area > 0))
        return false;
    CalloutItem* best = nullptr;
    QRectF best_overlap_rect;
    double best_overlap = callout_drop::CALLOUT_SNAP_OVERLAP;
    for (QGraphicsItem* raw : view->scene()->items()) {
        auto* callout = qobject_cast<CalloutItem*>(raw->toGraphicsObject());
        if (!callout || callout == item)
            continue;
        // The window itself, not the leader line its bounding rectangle takes in.
        const QRectF both = callout->mapRectToScene(callout->bounding_rect()).intersected(own);
        if (both.isEmpty())
            continue;
        // A 100 by 40 highlight with 80 by 40 of it over the window scores 100 * 3200 / 4000 = 80
        // percent. The best score starts at the snap limit, so a callout must exceed that, not
        // just reach it.
        const double overlap = 100.0 * both.width() * both.height() / own_area;
        if (overlap > best_overlap) {
            best = callout;
            best_overlap = overlap;
            best_overlap_rect = both;
        }
    }
    CanvasObjectItem* page = best ? best->find_source_parent() : nullptr;
    if (!page || !page->is_pdf_page() || page->scene() != view->scene())
        return false;
    const QRectF reference = page->norm_reference_rect();
    if (!(reference.width() > 0) || !(reference.height() > 0))
        return false;
    const QRectF own_rect = item->item_rect().value_or(item->bounding_rect());
    const QSizeF relative_size(own_rect.width() / reference.width(), own_rect.height() / reference.height());
    const QRectF window = best->bounding_rect();
    const viewport_mapping::SourceRegion& region = best->region();
    // The drop centre is given relative to the window's top left corner, the size as a fraction of
    // the page's reference rectangle: 200 wide on 800 gives 0.25.
    const std::optional<QPointF> at = callout_drop::resolve_callout_drop(
        best->mapFromScene(best_overlap_rect.center()) - window.topLeft(), window.size(),
        QRectF(region.src_rel_x, region.src_rel_y, region.src_rel_w, region.src_rel_h), relative_size, best_overlap);
    if (!at)
        return false;
    // A child of the page, never of the callout: the window shows it.
    if (item->parent_canvas_item() != page && !hierarchy::reparent_item(item, page, view, stores_at_once()))
        return false;
    // Set after the reparenting because the position is in the page's coordinates. Subtracting the
    // rectangle's own corner puts that corner, not the item's origin, on the resolved point:
    // (0.25, 0.5) on an 800 by 1000 reference with a corner at (5, 5) gives the position (195,
    // 495).
    item->setPos(QPointF(at->x() * reference.width(), at->y() * reference.height()) - own_rect.topLeft());
    item->update_handles();
    if (stores_at_once())
        CoordinateEngine::commit_pdf_child(*item);
    best->update();
    if (m_notices)
        m_notices->log_event(qh::tr("Highlight linked to callout"), SnackbarEventType::INFORMATION);
    if (m_selection)
        m_selection->notify_items_changed();
    return true;
}

void HierarchyHandler::check_auto_grouping(CanvasObjectItem* item, QGraphicsView* view)
{
    if (!item || !view || !view->scene() || item->is_ejecting())
        return;
    if (const ModeManager* modes = context().mode_manager.data(); modes && modes->is_focus_active())
        return;
    if (!is_registered(item))
        return;
    CanvasObjectItem* parent = item->parent_canvas_item();
    // A shared, non-empty page id pins the item to its page, wherever it was dropped.
    if (parent && parent->is_pdf_page() && !item->pdf_page_id().isEmpty() &&
        item->pdf_page_id() == parent->pdf_page_id())
        return;
    if (parent && is_map(parent) && is_marker(item))
        return;
    const QRectF own = scene_rect(item);
    // A container joins no other here; it can only go to the stage, once its centre has left the
    // parent's rectangle.
    if (is_container(item)) {
        if (parent && !scene_rect(parent).contains(own.center()))
            update_canvas_hierarchy(item, nullptr, view);
        return;
    }
    // Leaving a page or callout completely sends the item to the stage without a search for a
    // container at its new place.
    if (parent && (parent->is_pdf_page() || is_callout(parent)) && !scene_rect(parent).intersects(own)) {
        update_canvas_hierarchy(item, nullptr, view);
        return;
    }
    CanvasObjectItem* target = nullptr;
    // Topmost first, so the first candidate to pass the tests is joined. Finding the current
    // parent again ends the method with no change.
    for (QGraphicsItem* raw : view->scene()->items(own.center(), Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        auto* candidate = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject());
        if (!candidate || candidate == item || !candidate->isVisible() ||
            candidate->object_id() == QLatin1String("stage_canvas"))
            continue;
        if (!is_registered(candidate) || !is_target_container(candidate) || has_ancestor(candidate, item))
            continue;
        target = candidate;
        break;
    }
    if (target) {
        if (target != parent)
            update_canvas_hierarchy(item, target, view);
        return;
    }
    // A parent that still overlaps is kept when no container lies under the centre: an item from x
    // 90 to 130 on an image ending at 100 has its centre at 110, yet stays.
    if (parent && !scene_rect(parent).intersects(own))
        update_canvas_hierarchy(item, nullptr, view);
}

void HierarchyHandler::update_canvas_hierarchy(CanvasObjectItem* child, CanvasObjectItem* parent, QGraphicsView* view)
{
    if (!child || is_callout(parent))
        return;
    CanvasObjectItem* current = child->parent_canvas_item();
    bool changed = false;
    // Only the way from a page to the stage uses the ejection helper; whether it took effect is
    // read off the item's parent afterwards.
    if (current && current->is_pdf_page() && !parent) {
        hierarchy::eject_from_pdf(child, stores_at_once());
        changed = child->parentItem() != current;
    } else {
        changed = hierarchy::reparent_item(child, parent, view, stores_at_once());
    }
    if (changed)
        logger.debug(QStringLiteral("%1 now under %2")
                         .arg(child->object_id(), parent ? parent->object_id() : QStringLiteral("the stage")));
    // Sent even when the parent did not change.
    if (m_selection)
        m_selection->notify_items_changed();
}

bool HierarchyHandler::stores_at_once() const { return !m_registry || !m_registry->takes_edit_requests(); }
