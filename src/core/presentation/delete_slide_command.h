#pragma once

#include "core/presentation/slide_snapshot.h"

#include <QPointer>
#include <QUndoCommand>

#include <optional>

class PresentationManager;

// Deletes one slide with its stored rows; undo writes the rows back and puts
// the slide back at its place. Holds the id, never a live item.
class DeleteSlideCommand : public QUndoCommand
{
public:
    DeleteSlideCommand(PresentationManager* manager, QString slide_id);

    void redo() override;
    void undo() override;

    const QString& slide_id() const { return m_slide_id; }

private:
    QPointer<PresentationManager> m_manager;
    QString m_slide_id;
    std::optional<SlideSnapshot> m_snapshot;
};
