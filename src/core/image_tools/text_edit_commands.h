#pragma once

#include <QString>
#include <QUndoCommand>

class MatrixSlideObjects;
class TextBoxItem;

// Sets a text box's whole document back and forth as HTML, which keeps
// per-run formats and highlighted ranges. The box is found by its object id
// each time, so an undo after the box was deleted does nothing.
class ChangeTextDocumentCommand : public QUndoCommand
{
public:
    ChangeTextDocumentCommand(const QString& object_id, QString html_before, QString html_after,
                              const QString& description = QStringLiteral("Change text"),
                              MatrixSlideObjects* registry = nullptr);

    void redo() override;
    void undo() override;

    // The live box of the id, or null.
    static TextBoxItem* find_box(const QString& object_id, MatrixSlideObjects* registry = nullptr);

private:
    void restore(const QString& html);

    QString m_object_id;
    QString m_before;
    QString m_after;
    MatrixSlideObjects* m_registry = nullptr;
};
