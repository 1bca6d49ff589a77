#pragma once

#include "core/undo/item_command_steps.h"

#include <QPointF>
#include <QUndoCommand>

// Moves items between two sets of positions (parent coordinates). Each step
// re-commits the stored transforms, so a reopened case shows the last step.
class MoveItemCommand : public QUndoCommand
{
public:
    MoveItemCommand(const QList<QGraphicsObject*>& items, const QList<QPointF>& old_positions,
                    const QList<QPointF>& new_positions, const QString& text = QStringLiteral("Item moved"));

    void redo() override;
    void undo() override;

    // Takes the items' current positions as the new ones (a snap on release
    // moved them after the push).
    void recapture_new_positions();

private:
    void apply(const QList<QPointF>& positions);

    item_command_steps::ItemRefs m_items;
    QList<QPointF> m_old;
    QList<QPointF> m_new;
};
