/*
 * Replays a drag in either direction from the placements stored before and after it. Each item is
 * put under its parent first and positioned second, because the position is expressed in that
 * parent's coordinates. Transforms are committed once the whole group has moved, and the pages are
 * synchronised last, those that now hold the items as well as those they left.
 */
#include "core/image_tools/selection_tool/drag_reparent_command.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/hierarchy.h"
#include "core/diagnostics/logger.h"
#include "core/undo/item_command_steps.h"

namespace {

Logger& logger = get_logger("core.image_tools.selection_tool.drag_reparent_command");

} // namespace

DragReparentCommand::DragReparentCommand(const QList<Entry>& entries, const QString& text)
    : QUndoCommand(text), m_entries(entries)
{
}

void DragReparentCommand::redo() { apply(true); }

void DragReparentCommand::undo() { apply(false); }

void DragReparentCommand::apply(bool forward)
{
    item_command_steps::ItemRefs moved;
    item_command_steps::ItemRefs left_pages;
    for (const Entry& entry : std::as_const(m_entries)) {
        CanvasObjectItem* item = entry.item.data();
        const DragHandler::Placement& target = forward ? entry.after : entry.before;
        if (!item || !item->scene())
            continue;
        QGraphicsObject* parent = target.parent.data();
        // A null parent means the stage only when had_parent is false. Otherwise the parent no
        // longer exists, and a position in its coordinates has no meaning.
        if (target.had_parent && !parent) {
            logger.debug(QStringLiteral("parent of %1 is gone; step skipped").arg(item->object_id()));
            continue;
        }
        moved.append(item);
        if (item->parentItem() != parent) {
            // Collected before the move, since afterwards the item's parents no longer lead to the
            // page it left.
            left_pages.append(item_command_steps::pdf_parents({item}));
            CanvasObjectItem* current = item->parent_canvas_item();
            if (!parent && current && current->is_pdf_page())
                hierarchy::eject_from_pdf(item);
            else
                hierarchy::reparent_item(item, parent, nullptr, true);
        }
        item_command_steps::set_position_unlocked(item, target.pos);
    }
    const item_command_steps::ItemRefs pages = item_command_steps::pdf_parents(moved);
    item_command_steps::recommit_transforms(moved);
    item_command_steps::sync_pdf_parents(pages);
    item_command_steps::sync_pdf_parents(left_pages);
}
