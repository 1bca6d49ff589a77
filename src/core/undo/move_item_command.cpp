/*
 * Both directions of a move share one apply, which pairs items with positions by index, sets each
 * pair, then asks for places and syncs the PDF parents once after the loop.
 */
#include "core/undo/move_item_command.h"

#include <algorithm>

using namespace item_command_steps;

MoveItemCommand::MoveItemCommand(const QList<QGraphicsObject*>& items, const QList<QPointF>& old_positions,
                                 const QList<QPointF>& new_positions, const QString& text)
    : QUndoCommand(text), m_old(old_positions), m_new(new_positions)
{
    for (QGraphicsObject* item : items)
        m_items.append(item);
}

void MoveItemCommand::apply(const QList<QPointF>& positions)
{
    // Unequal lists are cut to the shorter: with three items and two positions, only the first two
    // move.
    const qsizetype n = std::min(m_items.size(), positions.size());
    for (qsizetype i = 0; i < n; ++i)
        set_position_unlocked(m_items[i].data(), positions[i]);
    ask_places(m_items.mid(0, n));
    sync_pdf_parents(pdf_parents(m_items));
}

void MoveItemCommand::redo() { apply(m_new); }
void MoveItemCommand::undo() { apply(m_old); }

void MoveItemCommand::recapture_new_positions()
{
    m_new.clear();
    // A deleted item still adds a point, so the indexes of both lists keep matching.
    for (const ItemRef& item : std::as_const(m_items))
        m_new.append(item ? item->pos() : QPointF());
}
