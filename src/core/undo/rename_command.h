#pragma once

#include <QString>
#include <QUndoCommand>

// Renames an object: writes "user_name" of its identity section. The old
// name is read at construction, because the push runs redo at once. An empty
// name means "no rename" and is stored as the empty text.
class RenameCommand : public QUndoCommand
{
public:
    RenameCommand(const QString& object_id, const QString& new_name, const QString& text = QStringLiteral("Rename"));

    int id() const override { return -1; }
    void redo() override { write(m_new_name); }
    void undo() override { write(m_old_name); }

    QString old_name() const { return m_old_name; }
    QString new_name() const { return m_new_name; }

private:
    void write(const QString& name);

    QString m_object_id;
    QString m_new_name;
    QString m_old_name;
};
