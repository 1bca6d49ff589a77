/*
 * Deletes items by one of two routes, both fed by the same filtered and ordered list. The request
 * route describes every item to the registry and either hands over the whole list or returns
 * false. The command route keeps the items themselves and lets the removal helper take them off
 * the canvas, with undo reattaching, reviving and selecting them. Both routes save the affected
 * PDF pages at the end.
 */
#include "core/undo/delete_item_command.h"

#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/undo/editable_item.h"

#include <QGraphicsScene>

using namespace item_command_steps;

namespace {

bool flag_anchor(const QGraphicsObject* item)
{
    const auto* editable = dynamic_cast<const EditableItem*>(item);
    return editable && editable->is_anchor;
}

bool flag_map(const QGraphicsObject* item)
{
    const auto* editable = dynamic_cast<const EditableItem*>(item);
    return editable && editable->is_map;
}

// Drops nulls, anchors and repeats, and adds the direct canvas children of each map. Given X, M,
// A, where M is a map with children A, B and an anchor, the list becomes X, M, B, A: A is left to
// its own turn because it was given too. The final order is M, X, B, A.
QList<QGraphicsObject*> deletion_list(const QList<QGraphicsObject*>& given)
{
    QList<QGraphicsObject*> listed;
    for (QGraphicsObject* item : given) {
        if (!item || flag_anchor(item) || listed.contains(item))
            continue;
        listed.append(item);
        if (!flag_map(item))
            continue;
        for (QGraphicsItem* child : item->childItems()) {
            auto* canvas = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject());
            if (canvas && !flag_anchor(canvas) && !listed.contains(canvas) && !given.contains(canvas))
                listed.append(canvas);
        }
    }
    // Maps first, then the rest, each group in its order.
    QList<QGraphicsObject*> ordered;
    for (QGraphicsObject* item : std::as_const(listed))
        if (flag_map(item))
            ordered.append(item);
    for (QGraphicsObject* item : std::as_const(listed))
        if (!flag_map(item))
            ordered.append(item);
    return ordered;
}

ItemRefs refs_of(const QList<CanvasObjectItem*>& items)
{
    ItemRefs out;
    for (CanvasObjectItem* item : items)
        out.append(item);
    return out;
}

} // namespace

// The loop gathers everything before the registry is asked, so one unsuitable item ends the call
// with no record requested and the selection untouched. The caller can then use the same items for
// a command.
bool request_deletion(const QList<QGraphicsObject*>& items, MatrixSlideObjects* registry,
                      SelectionManager* selection_manager, const QString& text)
{
    if (!registry || !registry->takes_removal_requests() || items.isEmpty())
        return false;
    QList<CanvasObjectItem*> canvas_items;
    QList<ObjectEdit> places;
    for (QGraphicsObject* item : deletion_list(items)) {
        CanvasObjectItem* canvas = as_canvas(item);
        if (!canvas || canvas->object_id().isEmpty() || canvas->placement_slide_id())
            return false;
        if (const auto* editable = dynamic_cast<const EditableItem*>(item); editable &&
            (editable->is_flag || editable->is_flag_timeline || editable->is_flag_legend || editable->is_reference))
            return false;
        canvas_items.append(canvas);
        // The id alone is enough to name the object; the fuller edit replaces this when the item
        // can supply one.
        ObjectEdit place;
        place.object_id = canvas->object_id();
        if (const std::optional<ObjectEdit> shown = Matrix::edit_of(*canvas))
            place = *shown;
        places.append(place);
    }
    // Collected before the request because the search climbs parent items, and the items may have
    // left their page afterwards.
    const item_command_steps::ItemRefs pages = pdf_parents(refs_of(canvas_items));
    if (!registry->request_removal(places, text.isEmpty() ? qh::tr("Item deleted") : text))
        return false;
    // Runs once the request has been accepted, so a refused deletion keeps its items in the
    // selection.
    if (selection_manager)
        selection_manager->unregister_items(canvas_items);
    sync_pdf_parents(pages);
    return true;
}

DeleteItemCommand::DeleteItemCommand(const QList<QGraphicsObject*>& items, QGraphicsScene* scene,
                                     SelectionManager* selection_manager, const QString& text)
    : QUndoCommand(text.isEmpty() ? qh::tr("Item deleted") : text),
      m_entries(ItemRemoval::entries_for(deletion_list(items))),
      m_scene(scene),
      m_selection(selection_manager)
{
}

DeleteItemCommand::~DeleteItemCommand()
{
    // A deleted item lives only in this command until it is put back; an
    // undone delete owns nothing (the next delete of the same item, pushed
    // before this one is discarded, holds it then).
    m_removal.release(m_entries);
}

// Items destroyed since the command was built are left out, so the result can be shorter than the
// recorded entries.
QList<QGraphicsObject*> DeleteItemCommand::items() const
{
    QList<QGraphicsObject*> out;
    for (const auto& entry : m_entries)
        if (entry.item)
            out.append(entry.item.data());
    return out;
}

void DeleteItemCommand::redo() { m_removal.remove_from_canvas(m_entries, m_selection); }

// Each item is reattached before it is revived, because the revival collects descendants from the
// item's current children. Maps come first in the entries, so a map is handled before the children
// listed with it.
void DeleteItemCommand::undo()
{
    MatrixSlideObjects* matrix = registry();
    for (const ItemRemoval::Entry& entry : std::as_const(m_entries)) {
        QGraphicsObject* item = entry.item.data();
        if (!item)
            continue;
        ItemRemoval::reattach(entry, m_scene.data(), true);
        m_removal.revive(item);
        CanvasObjectItem* canvas = as_canvas(item);
        if (!canvas)
            continue;
        // With a selection manager the selection goes through it; otherwise the registry is told
        // directly, which needs a non-empty id.
        if (m_selection)
            m_selection->select_item(canvas, false);
        else if (matrix && !canvas->object_id().isEmpty())
            matrix->select(canvas->object_id(), false);
    }
    m_removal.mark_returned();
    // Selecting is silent; the inspector and the ribbon learn of the
    // objects brought back here, as an undone add tells them.
    if (m_selection)
        m_selection->notify_selection();
    // The parents are back by now, so the pages can be found again and save the returned
    // annotations.
    sync_pdf_parents(pdf_parents(ItemRemoval::refs(m_entries)));
}
