#pragma once

#include "core/undo/item_removal.h"

#include <QPointer>
#include <QUndoCommand>

class MatrixSlideObjects;
class QGraphicsScene;
class SelectionManager;

// Deletes the items as one request of the case document: their records
// (with what stands on them, as the items show them) leave, and the undo
// step holds those records, so undo and redo reach them wherever their
// slide is. False, with nothing done, when the document does not take the
// request (no document; a flag of a timeline; an object shown on other
// slides, which hands its home over as it leaves): the caller pushes a
// DeleteItemCommand then.
bool request_deletion(const QList<QGraphicsObject*>& items, MatrixSlideObjects* registry,
                      SelectionManager* selection_manager, const QString& text = {});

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
