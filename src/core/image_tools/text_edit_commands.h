#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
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

// Box-level style changes ("font_family", "font_size", "bold", "italic",
// "underline", "strikeout", "alignment", "color") over one or more boxes.
// Undo puts back each box's own document as it was before, so per-run
// formats and highlights return; a box without one gets its old properties.
class ChangeTextPropertiesCommand : public QUndoCommand
{
public:
    // `old_properties`: one map per box, or a single map for all.
    ChangeTextPropertiesCommand(const QStringList& object_ids, const QList<QVariantMap>& old_properties,
                                QVariantMap new_properties,
                                const QString& description = QStringLiteral("Change text properties"),
                                MatrixSlideObjects* registry = nullptr);

    void redo() override;
    void undo() override;

    static void apply_properties(TextBoxItem& box, const QVariantMap& properties);

private:
    QStringList m_object_ids;
    QList<QVariantMap> m_old;
    QVariantMap m_new;
    QStringList m_html_before;
    MatrixSlideObjects* m_registry = nullptr;
};

// Plain text in, plain text out; undo restores the document captured first.
class ChangeTextContentCommand : public QUndoCommand
{
public:
    ChangeTextContentCommand(const QString& object_id, QString old_text, QString new_text,
                             const QString& description = QStringLiteral("Change text content"),
                             MatrixSlideObjects* registry = nullptr);

    void redo() override;
    void undo() override;

private:
    QString m_object_id;
    QString m_old_text;
    QString m_new_text;
    QString m_html_before;
    MatrixSlideObjects* m_registry = nullptr;
};
