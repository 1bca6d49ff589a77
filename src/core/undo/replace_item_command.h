#pragma once

#include <QUndoCommand>

#include <memory>

class AddItemCommand;
class DeleteItemCommand;

// One object put in the place of another, as one step. Both halves have
// run when it is pushed (its first redo only selects the new object); undo
// takes the new object off with its rows and puts the old one back with
// its rows and children, redo swaps them again.
class ReplaceItemCommand : public QUndoCommand
{
public:
    ReplaceItemCommand(std::unique_ptr<DeleteItemCommand> removal, std::unique_ptr<AddItemCommand> addition,
                       const QString& text);
    ~ReplaceItemCommand() override;

    void redo() override;
    void undo() override;

private:
    std::unique_ptr<DeleteItemCommand> m_removal;
    std::unique_ptr<AddItemCommand> m_addition;
    bool m_applied = true;
};
