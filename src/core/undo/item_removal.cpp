/*
 * Takes items off the canvas together with their registry entries and stored rows, and brings both
 * back. Removal first copies the rows and placements of an item and its descendants, then
 * unregisters them and detaches the item from scene and parent. Coming back runs the other way:
 * reattach the item, then revive it, which requests the rows and registers the item and its
 * descendants. Between the two the helper owns the detached items, and release deletes them if
 * they were not put back.
 */
#include "core/undo/item_removal.h"

#include "core/selection/selection_manager.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/object_row_store.h"
#include "core/undo/editable_item.h"

#include <QGraphicsScene>

#include <exception>
#include <utility>

using namespace item_command_steps;

namespace {

Logger& logger = get_logger(QStringLiteral("core.undo.item_removal"));

// Canvas descendants, children before their parents (deepest first).
void collect_descendants(QGraphicsItem* item, QList<CanvasObjectItem*>& out)
{
    // The walk also goes through children that are not canvas items or have no id; they are just
    // not listed. For A holding B holding C, a call on A gives C, B and leaves A out.
    for (QGraphicsItem* child : item->childItems()) {
        collect_descendants(child, out);
        if (auto* canvas = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject()))
            if (!canvas->object_id().isEmpty())
                out.append(canvas);
    }
}

} // namespace

ItemRemoval::Entries ItemRemoval::entries_for(const QList<QGraphicsObject*>& items)
{
    Entries entries;
    for (QGraphicsObject* item : items) {
        if (!item)
            continue;
        Entry entry;
        entry.item = item;
        // had_parent is kept apart from the pointer because a destroyed parent and no parent at
        // all both read as null later. A parent that is not a QGraphicsObject also leaves the
        // pointer null.
        if (QGraphicsItem* parent = item->parentItem()) {
            entry.had_parent = true;
            entry.parent = parent->toGraphicsObject();
        }
        entries.append(entry);
    }
    return entries;
}

item_command_steps::ItemRefs ItemRemoval::refs(const Entries& entries)
{
    ItemRefs out;
    for (const Entry& entry : entries)
        out.append(entry.item);
    return out;
}

// Copies are keyed by object id. When the store has no such row, nothing is inserted, so a copy
// taken earlier survives. This matters for a map's child, met first as a descendant and then again
// as its own entry.
void ItemRemoval::snapshot(const QString& object_id)
{
    MatrixSlideObjects* objects = registry();
    ObjectRowStore* rows = objects ? objects->ids().store() : nullptr;
    if (!rows)
        return;
    if (const auto row = rows->get_object(object_id)) {
        m_rows.insert(object_id, *row);
        m_placements.insert(object_id, rows->get_placements_for_object(object_id));
    }
}

void ItemRemoval::remove(const Entries& entries)
{
    MatrixSlideObjects* matrix = registry();
    // A redo runs this again on the same entries, so the descendants of the previous round are
    // dropped. The ownership mark is set up front, so the items detached below are covered even if
    // a later step only logs a failure.
    m_descendants.clear();
    m_holds = true;
    for (const Entry& entry : entries) {
        QGraphicsObject* item = entry.item.data();
        if (!item)
            continue;
        if (CanvasObjectItem* canvas = as_canvas(item); canvas && !canvas->object_id().isEmpty() && matrix) {
            QList<CanvasObjectItem*> descendants;
            collect_descendants(canvas, descendants);
            // All the rows are copied before the first unregister call below, because that call
            // removes the stored row. The parent is noted here too, while the child is still
            // attached.
            for (CanvasObjectItem* child : std::as_const(descendants)) {
                snapshot(child->object_id());
                Entry record;
                record.item = child;
                record.parent = child->parentItem() ? child->parentItem()->toGraphicsObject() : nullptr;
                record.had_parent = true;
                m_descendants.append(record);
            }
            snapshot(canvas->object_id());
            try {
                // Follows the collected order, so children leave the registry before their parents
                // and the item itself goes last.
                for (CanvasObjectItem* child : std::as_const(descendants))
                    matrix->unregister_object(child->object_id(), child);
                if (!matrix->unregister_object(canvas->object_id(), canvas))
                    logger.warning(
                        QStringLiteral("the stored row of %1 could not be removed").arg(canvas->object_id()));
            } catch (const std::exception& e) {
                logger.warning(QStringLiteral("could not unregister %1: %2")
                                   .arg(canvas->object_id(), redact_text(QString::fromUtf8(e.what()))));
            }
        }
        // QGraphicsScene::removeItem passes ownership to the caller, which is why the removal has
        // to delete the item later if it stays detached.
        if (QGraphicsScene* scene = item->scene())
            scene->removeItem(item);
        // A child keeps its parent when it is taken off a scene-less parent.
        if (item->parentItem())
            item->setParentItem(nullptr);
    }
}

// Does nothing for an item already under its recorded parent. Otherwise the item returns to that
// parent if it is alive, or to the given scene as a top-level item.
void ItemRemoval::reattach(const Entry& entry, QGraphicsScene* scene, bool mark_reparenting)
{
    QGraphicsObject* item = entry.item.data();
    if (!item)
        return;
    if (entry.had_parent && entry.parent) {
        if (item->parentItem() == entry.parent.data())
            return;
        CanvasObjectItem* canvas = as_canvas(item);
        // The flag covers just the parent change, and its earlier value is put back so that an
        // enclosing reparenting is not cut short.
        const bool previous = canvas ? canvas->is_reparenting() : false;
        if (canvas && mark_reparenting)
            canvas->set_reparenting(true);
        if (item->scene() && item->scene() != entry.parent->scene())
            item->scene()->removeItem(item);
        item->setParentItem(entry.parent.data());
        if (canvas)
            canvas->set_reparenting(previous);
        return;
    }
    // Without its parent (or with one that has gone) the item lands on the scene.
    if (item->parentItem())
        item->setParentItem(nullptr);
    // With a null scene the item is left where it is, without a parent.
    if (scene && item->scene() != scene) {
        if (item->scene())
            item->scene()->removeItem(item);
        scene->addItem(item);
    }
}

void ItemRemoval::restore_rows(const QString& object_id)
{
    MatrixSlideObjects* matrix = registry();
    if (!matrix)
        return;
    // Comes before the row lookup, so a handover is undone even for an object with no copied row.
    if (matrix->placement_handover(object_id))
        matrix->undo_placement_handover(object_id);
    const auto row = m_rows.constFind(object_id);
    if (row == m_rows.constEnd())
        return;
    // The case document writes them back; this only remembers what was read.
    if (!matrix->request_removed_rows(object_id, *row, m_placements.value(object_id)))
        logger.error(QStringLiteral("could not restore the stored row of %1").arg(object_id));
}

// The registry must list this very item under its id; another item registered with the same id
// does not count.
bool ItemRemoval::is_registered(QGraphicsObject* item)
{
    CanvasObjectItem* canvas = as_canvas(item);
    MatrixSlideObjects* matrix = registry();
    if (!canvas || !matrix)
        return false;
    const CloneList* clones = matrix->get_controller(canvas->object_id());
    return clones && clones->contains(canvas);
}

void ItemRemoval::revive(QGraphicsObject* item)
{
    CanvasObjectItem* canvas = as_canvas(item);
    MatrixSlideObjects* matrix = registry();
    if (!canvas || canvas->object_id().isEmpty() || !matrix)
        return;
    // Descendants that detached themselves go back under their parents first,
    // parents before children.
    for (auto it = m_descendants.crbegin(); it != m_descendants.crend(); ++it)
        if (it->item && it->parent && it->item->parentItem() != it->parent.data())
            reattach(*it, nullptr, true);
    // Collected after the reattachment, so descendants that were just put back are included.
    QList<CanvasObjectItem*> descendants;
    collect_descendants(canvas, descendants);
    try {
        // The rows are requested before any registration, so the stored objects are asked for by
        // the time the items register.
        restore_rows(canvas->object_id());
        for (CanvasObjectItem* child : std::as_const(descendants))
            restore_rows(child->object_id());
        // A registering item revives itself; a detached one is registered here.
        if (!canvas->restore_after_delete())
            matrix->register_clone(canvas->object_id(), canvas);
        // Parents before children, so a child's parent id resolves.
        for (auto it = descendants.crbegin(); it != descendants.crend(); ++it)
            matrix->register_clone((*it)->object_id(), *it);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not revive %1: %2")
                           .arg(canvas->object_id(), redact_text(QString::fromUtf8(e.what()))));
    }
}

// An item with a scene or a parent belongs to that owner and is left alone. Deleting an item also
// deletes its children, whose weak pointers then read null and are skipped.
void ItemRemoval::release_detached(const Entries& entries)
{
    for (const Entry& entry : entries) {
        QGraphicsObject* item = entry.item.data();
        if (item && !item->scene() && !item->parentItem())
            delete item;
    }
}

// The exchange clears the mark as it reads it, so a second call, or one with nothing held, deletes
// nothing.
void ItemRemoval::release(const Entries& entries)
{
    if (!std::exchange(m_holds, false))
        return;
    release_detached(entries);
    release_detached(m_descendants);
}

void ItemRemoval::remove_from_canvas(const Entries& entries, SelectionManager* selection)
{
    using namespace item_command_steps;
    // The pages must be found while the items still have parents, and saved at the end, once the
    // items are no longer among their children.
    const ItemRefs pages = pdf_parents(refs(entries));
    remove(entries);
    if (selection) {
        // The items are detached but still alive here, since the removal holds them, so their
        // pointers can be passed on. Items that are not canvas items are left out.
        QList<CanvasObjectItem*> items;
        for (const auto& e : entries)
            if (CanvasObjectItem* canvas = as_canvas(e.item.data()))
                items.append(canvas);
        selection->unregister_items(items);
    }
    sync_pdf_parents(pages);
}
