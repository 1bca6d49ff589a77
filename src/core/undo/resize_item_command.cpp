/*
 * Captures an item's geometry and position as a state and sets items back to such states for undo
 * and redo. Both directions use one apply, which suspends the canvas item's own reactions while it
 * writes, then asks for places and syncs the PDF parents once for the group.
 */
#include "core/undo/resize_item_command.h"

#include "core/canvas/canvas_object_item.h"

#include <algorithm>

using namespace item_command_steps;

ResizeState ResizeState::of(const QGraphicsObject* item)
{
    // A null item gives an invalid geometry and the position (0, 0).
    if (!item)
        return {};
    return {geometry_of(item), item->pos()};
}

ResizeItemCommand::ResizeItemCommand(const QList<QGraphicsObject*>& items, const QList<ResizeState>& old_states,
                                     const QList<ResizeState>& new_states, const QString& text)
    : QUndoCommand(text), m_old(old_states), m_new(new_states)
{
    for (QGraphicsObject* item : items)
        m_items.append(item);
}

ResizeItemCommand::ResizeItemCommand(QGraphicsObject* item, const ResizeState& old_state, const ResizeState& new_state,
                                     const QString& text)
    : ResizeItemCommand(QList<QGraphicsObject*>{item}, {old_state}, {new_state}, text)
{
}

void ResizeItemCommand::apply(const QList<ResizeState>& states)
{
    const qsizetype n = std::min(m_items.size(), states.size());
    for (qsizetype i = 0; i < n; ++i) {
        QGraphicsObject* item = m_items[i].data();
        // An item deleted since the push is skipped without shifting the pairing of the others
        // with their states.
        if (!item)
            continue;
        // Interacting: the item neither records its position nor accepts
        // stored geometry while the state is applied.
        auto* canvas = as_canvas(item);
        // The flags are remembered and not just cleared afterwards, so an item that was already
        // interacting stays so.
        const bool interacting = canvas ? canvas->is_interacting() : false;
        if (canvas)
            canvas->set_interacting(true);
        const bool bypass = canvas ? canvas->bypass_focus_lock() : false;
        if (canvas)
            canvas->set_bypass_focus_lock(true);
        apply_geometry(item, states[i].geometry);
        item->setPos(states[i].position);
        if (canvas) {
            // The handles are updated once both geometry and position are final, and before the
            // two flags return to their earlier values.
            canvas->update_handles();
            canvas->set_bypass_focus_lock(bypass);
            canvas->set_last_interaction_time(now_seconds());
            canvas->set_interacting(interacting);
        }
    }
    ask_places(m_items.mid(0, n));
    sync_pdf_parents(pdf_parents(m_items));
}

void ResizeItemCommand::redo() { apply(m_new); }
void ResizeItemCommand::undo() { apply(m_old); }
