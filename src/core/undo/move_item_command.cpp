#include "core/undo/move_item_command.h"

#include <algorithm>

using namespace item_command_steps;

MoveItemCommand::MoveItemCommand(const QList<QGraphicsObject*>& items, const QList<QPointF>& old_positions,
                                 const QList<QPointF>& new_positions, const QString& text)
    : QUndoCommand(text), _old(old_positions), _new(new_positions)
{
    for (QGraphicsObject* item : items)
        _items.append(item);
}

void MoveItemCommand::apply(const QList<QPointF>& positions)
{
    const qsizetype n = std::min(_items.size(), positions.size());
    for (qsizetype i = 0; i < n; ++i)
        set_position_unlocked(_items[i].data(), positions[i]);
    recommit_transforms(_items.mid(0, n));
    sync_pdf_parents(pdf_parents(_items));
}

void MoveItemCommand::redo() { apply(_new); }
void MoveItemCommand::undo() { apply(_old); }

void MoveItemCommand::recapture_new_positions()
{
    _new.clear();
    for (const ItemRef& item : std::as_const(_items))
        _new.append(item ? item->pos() : QPointF());
}
