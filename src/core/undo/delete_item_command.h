#pragma once

#include "core/undo/item_removal.h"

#include <QPointer>
#include <QUndoCommand>

class QGraphicsScene;
class SelectionManager;

// Deletes items with their stored rows; undo puts them back under their
// parents with their rows and selects them. Anchor flags are never deleted;
// a map takes its object children with it.
// Its undo entry reads "Item deleted", in the user's language, unless given a text.
class DeleteItemCommand : public QUndoCommand
{
public:
    DeleteItemCommand(const QList<QGraphicsObject*>& items, QGraphicsScene* scene,
                      SelectionManager* selection_manager = nullptr, const QString& text = {});
    ~DeleteItemCommand() override;

    void redo() override;
    void undo() override;

    // The items in the order they are deleted.
    QList<QGraphicsObject*> items() const;

private:
    ItemRemoval::Entries m_entries;
    QPointer<QGraphicsScene> m_scene;
    QPointer<SelectionManager> m_selection;
    ItemRemoval m_removal;
};
