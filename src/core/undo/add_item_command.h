#pragma once

#include "core/undo/item_removal.h"

#include <QPointer>
#include <QUndoCommand>

class QGraphicsScene;
class SelectionManager;

// Adds items to the canvas. Its first redo (run by the push that follows a
// drawing) finds the items in place and only selects them; undo takes them
// off and deletes their rows, redo puts them back with their rows.
class AddItemCommand : public QUndoCommand
{
public:
    AddItemCommand(const QList<QGraphicsObject*>& items, QGraphicsScene* scene,
                   SelectionManager* selection_manager = nullptr, const QString& text = QStringLiteral("Item added"));
    ~AddItemCommand() override;

    void redo() override;
    void undo() override;

private:
    void select_items();
    void connect_views(QGraphicsObject* item);

    ItemRemoval::Entries m_entries;
    QPointer<QGraphicsScene> m_scene;
    QPointer<SelectionManager> m_selection;
    ItemRemoval m_removal;
};
