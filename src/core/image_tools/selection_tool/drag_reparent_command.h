#pragma once

#include "core/image_tools/selection_tool/drag_handler.h"

#include <QList>
#include <QPointer>
#include <QUndoCommand>

class CanvasObjectItem;

// The undo step of a drag that changed an object's parent (grouped into a
// page or moved off one): each step puts the object back under the parent
// it had at that moment, at its position there, and rewrites the stored
// parent and transform, so the case file always matches the scene.
class DragReparentCommand : public QUndoCommand
{
public:
    struct Entry
    {
        QPointer<CanvasObjectItem> item;
        DragHandler::Placement before;
        DragHandler::Placement after;
    };

    explicit DragReparentCommand(const QList<Entry>& entries, const QString& text = QStringLiteral("Item moved"));

    void redo() override;
    void undo() override;

    const QList<Entry>& entries() const { return m_entries; }

private:
    void apply(bool forward);

    QList<Entry> m_entries;
};
