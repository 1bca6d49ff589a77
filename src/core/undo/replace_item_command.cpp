/*
 * Joins a delete and an add into one undo step, with undo running the halves in the reverse order
 * of redo.
 */
#include "core/undo/replace_item_command.h"

#include "core/undo/add_item_command.h"
#include "core/undo/delete_item_command.h"

#include <utility>

ReplaceItemCommand::ReplaceItemCommand(std::unique_ptr<DeleteItemCommand> removal,
                                       std::unique_ptr<AddItemCommand> addition, const QString& text)
    : QUndoCommand(text), m_removal(std::move(removal)), m_addition(std::move(addition))
{
}

// Defined here because the unique_ptr members need both command types complete to delete them.
ReplaceItemCommand::~ReplaceItemCommand() = default;

void ReplaceItemCommand::redo()
{
    // The removal has already run when the command is pushed, so the first redo skips it; the
    // exchange clears the flag for later ones.
    if (!std::exchange(m_applied, false) && m_removal)
        m_removal->redo();
    if (m_addition)
        m_addition->redo();
}

void ReplaceItemCommand::undo()
{
    if (m_addition)
        m_addition->undo();
    if (m_removal)
        m_removal->undo();
}
