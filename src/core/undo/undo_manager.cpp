/*
 * Wraps a QUndoStack, passes its change signals on and adds a notice after each push, undo and
 * redo that names the command concerned.
 */
#include "core/undo/undo_manager.h"

#include <QUndoStack>

UndoManager::UndoManager(QObject* parent) : QObject(parent), m_stack(new QUndoStack(this))
{
    connect(m_stack, &QUndoStack::canUndoChanged, this, &UndoManager::can_undo_changed);
    connect(m_stack, &QUndoStack::canRedoChanged, this, &UndoManager::can_redo_changed);
    connect(m_stack, &QUndoStack::undoTextChanged, this, &UndoManager::undo_text_changed);
    connect(m_stack, &QUndoStack::redoTextChanged, this, &UndoManager::redo_text_changed);
}

void UndoManager::push(QUndoCommand* command)
{
    if (!command)
        return;
    // The text is copied first because the stack may delete the command during the push, for
    // instance after merging it.
    const QString text = command->text();
    m_stack->push(command);
    emit command_pushed(text);
}

void UndoManager::undo()
{
    if (!m_stack->canUndo())
        return;
    // Read before the step: with A and B pushed, undoing B leaves A as the stack's undo text.
    const QString text = m_stack->undoText();
    m_stack->undo();
    emit undone(text);
}

void UndoManager::redo()
{
    if (!m_stack->canRedo())
        return;
    const QString text = m_stack->redoText();
    m_stack->redo();
    emit redone(text);
}

void UndoManager::clear() { m_stack->clear(); }
