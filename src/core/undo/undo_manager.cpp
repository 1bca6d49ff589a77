#include "core/undo/undo_manager.h"

#include <QPointer>
#include <QUndoStack>

UndoManager& UndoManager::get_instance(QObject* parent)
{
    // The first caller's parent (the main window) owns it; if that owner goes
    // away a later call builds a fresh one rather than handing out a dead one.
    static QPointer<UndoManager> instance;
    if (!instance)
        instance = new UndoManager(parent);
    return *instance;
}

UndoManager::UndoManager(QObject* parent) : QObject(parent), _stack(new QUndoStack(this))
{
    connect(_stack, &QUndoStack::canUndoChanged, this, &UndoManager::can_undo_changed);
    connect(_stack, &QUndoStack::canRedoChanged, this, &UndoManager::can_redo_changed);
    connect(_stack, &QUndoStack::undoTextChanged, this, &UndoManager::undo_text_changed);
    connect(_stack, &QUndoStack::redoTextChanged, this, &UndoManager::redo_text_changed);
}

void UndoManager::push(QUndoCommand* command)
{
    if (!command)
        return;
    const QString text = command->text();
    _stack->push(command);
    emit command_pushed(text);
}

void UndoManager::undo()
{
    if (!_stack->canUndo())
        return;
    const QString text = _stack->undoText();
    _stack->undo();
    emit undone(text);
}

void UndoManager::redo()
{
    if (!_stack->canRedo())
        return;
    const QString text = _stack->redoText();
    _stack->redo();
    emit redone(text);
}

void UndoManager::clear() { _stack->clear(); }
