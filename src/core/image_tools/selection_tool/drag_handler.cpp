/*
 * Moves a group of items from one press point: start_drag records where each stood, do_drag places
 * each at its start plus the cursor's displacement since the press, and finish_drag lists those
 * that ended elsewhere and announces them through the registry. Positions are worked out from the
 * start at each move, so rounding does not add up. A parent change during the drag rewrites the
 * starts, which keeps the same sum valid in the new coordinates.
 */
#include "core/image_tools/selection_tool/drag_handler.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"

namespace {

Logger& logger = get_logger("core.image_tools.selection_tool.drag_handler");

} // namespace

DragHandler::DragHandler(MatrixSlideObjects* registry, SelectionManager* selection)
    : m_registry(registry), m_selection(selection)
{
}

DragHandler::Placement DragHandler::placement_of(const QGraphicsItem* item)
{
    if (!item)
        return {};
    QGraphicsItem* parent = item->parentItem();
    // The pointer is null for an item on the stage, for a parent that is no QGraphicsObject and
    // for one deleted later; had_parent tells the first case from the others.
    return Placement{parent ? parent->toGraphicsObject() : nullptr, parent != nullptr, item->pos()};
}

QPointF DragHandler::to_parent(const QGraphicsItem* item, const QPointF& scene_pos)
{
    const QGraphicsItem* parent = item->parentItem();
    return parent ? parent->mapFromScene(scene_pos) : scene_pos;
}

// The reference points into m_drag_starts, so it must not be held across another append or a
// reset.
DragHandler::Start& DragHandler::start_of(CanvasObjectItem* item)
{
    for (Start& start : m_drag_starts)
        if (start.item == item)
            return start;
    // Selected after the drag began: it starts from where it is.
    m_drag_starts.append(Start{item, item->pos(), placement_of(item)});
    return m_drag_starts.last();
}

void DragHandler::start_drag(const QList<CanvasObjectItem*>& items, const QPointF& scene_pos, Route route)
{
    reset();
    m_is_dragging = true;
    m_route = route;
    m_press_scene_pos = scene_pos;
    for (CanvasObjectItem* item : items) {
        if (!item)
            continue;
        m_drag_starts.append(Start{item, item->pos(), placement_of(item)});
        item->set_interacting(true);
    }
}

void DragHandler::rebase(CanvasObjectItem* item, const QPointF& scene_pos, Route route)
{
    if (!m_is_dragging || !item)
        return;
    m_route = route;
    // Every other item keeps its displacement from the new press point.
    const QPointF old_press = m_press_scene_pos.value_or(scene_pos);
    for (Start& start : m_drag_starts) {
        if (!start.item || start.item == item)
            continue;
        // In an unscaled parent, a start of 5 with the press at 10 and the cursor at 30 becomes
        // 25: the item stands at 25 before and after the press point moves to 30.
        start.pos += to_parent(start.item, scene_pos) - to_parent(start.item, old_press);
    }
    m_press_scene_pos = scene_pos;
    // Only pos is renewed. An entry that already existed keeps its origin, which still tells where
    // the item stood before the drag.
    start_of(item).pos = item->pos();
}

// While a selection manager exists its live selection decides, so an item deselected during the
// drag stops following. The recorded starts serve only without one.
QList<CanvasObjectItem*> DragHandler::current_items() const
{
    QList<CanvasObjectItem*> items;
    if (m_selection) {
        items = m_selection->get_selected_items();
    } else {
        for (const Start& start : m_drag_starts)
            if (start.item)
                items.append(start.item.data());
    }
    return items;
}

bool DragHandler::do_drag(const QPointF& scene_pos)
{
    if (!m_is_dragging || !m_press_scene_pos)
        return false;
    const QList<CanvasObjectItem*> items = current_items();
    for (CanvasObjectItem* item : items) {
        if (!item || !item->scene())
            continue;
        // A child of a dragged parent rides along with it.
        if (QGraphicsItem* parent = item->parentItem(); parent && items.contains(parent->toGraphicsObject()))
            continue;
        Start& start = start_of(item);
        QGraphicsItem* parent_before = item->parentItem();
        item->setPos(start.pos + to_parent(item, scene_pos) - to_parent(item, *m_press_scene_pos));
        if (!item->is_highlight())
            if (auto* path = dynamic_cast<SelectablePathItem*>(item))
                path->check_parent_bounds();
        if (item->parentItem() != parent_before) {
            // Ejected mid-drag: follow the cursor on from where it stands now.
            start.pos = item->pos() - (to_parent(item, scene_pos) - to_parent(item, *m_press_scene_pos));
            logger.debug(QStringLiteral("%1 changed parent during the drag").arg(item->object_id()));
        }
    }
    return true;
}

DragHandler::Result DragHandler::finish_drag()
{
    Result result;
    result.route = m_route;
    for (const Start& start : std::as_const(m_drag_starts)) {
        CanvasObjectItem* item = start.item.data();
        // Items deleted meanwhile or back at their start are left out of all four lists, which
        // therefore match index by index.
        if (!item || start.pos == item->pos())
            continue;
        result.items.append(item);
        result.old_positions.append(start.pos);
        result.new_positions.append(item->pos());
        result.origins.append(start.origin);
        if (m_registry && !item->object_id().isEmpty() && m_registry->has_object(item->object_id()))
            emit m_registry->object_moved(item->object_id(), item->pos().x(), item->pos().y());
    }
    reset();
    return result;
}

void DragHandler::cancel() { reset(); }

void DragHandler::reset()
{
    m_is_dragging = false;
    m_route = Route::Direct;
    m_press_scene_pos.reset();
    m_drag_starts.clear();
}
