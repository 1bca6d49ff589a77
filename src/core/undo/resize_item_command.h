#pragma once

#include "core/undo/item_command_steps.h"

#include <QPointF>
#include <QUndoCommand>
#include <QVariant>

// One item's geometry at one moment: its rectangle (QRectF) or line (QLineF)
// in its own coordinates, and its position.
struct ResizeState
{
    QVariant geometry;
    QPointF position;

    static ResizeState of(const QGraphicsObject* item);
    bool operator==(const ResizeState& other) const { return geometry == other.geometry && position == other.position; }
};

// Sets items back and forth between two geometry states. A resize the case
// document takes is its own step; this one serves a registry without a
// document and what the document is not asked for (an object shown on
// another slide, a child of another object).
class ResizeItemCommand : public QUndoCommand
{
public:
    ResizeItemCommand(const QList<QGraphicsObject*>& items, const QList<ResizeState>& old_states,
                      const QList<ResizeState>& new_states, const QString& text = QStringLiteral("Item resized"));
    ResizeItemCommand(QGraphicsObject* item, const ResizeState& old_state, const ResizeState& new_state,
                      const QString& text = QStringLiteral("Item resized"));

    void redo() override;
    void undo() override;

private:
    void apply(const QList<ResizeState>& states);

    item_command_steps::ItemRefs m_items;
    QList<ResizeState> m_old;
    QList<ResizeState> m_new;
};
