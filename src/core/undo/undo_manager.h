#pragma once

#include <QObject>

class QUndoCommand;
class QUndoStack;

// The one undo history of the application. Every undoable edit is pushed and
// stepped through here, so the notices and the menu state follow every step.
class UndoManager : public QObject
{
    Q_OBJECT
public:
    explicit UndoManager(QObject* parent = nullptr);

    // Created on the first call with `parent`; later calls ignore it.
    static UndoManager& get_instance(QObject* parent = nullptr);

    QUndoStack* stack() const { return m_stack; }

    // Takes ownership of the command; its redo runs at once.
    void push(QUndoCommand* command);
    void undo();
    void redo();
    void clear();

signals:
    void can_undo_changed(bool can_undo);
    void can_redo_changed(bool can_redo);
    void undo_text_changed(const QString& text);
    void redo_text_changed(const QString& text);
    void command_pushed(const QString& text);
    void undone(const QString& text);
    void redone(const QString& text);

private:
    QUndoStack* m_stack;
};
