#pragma once

#include "core/presentation/slide_snapshot.h"

#include <QPointer>
#include <QUndoCommand>

#include <optional>

class PresentationManager;
class PresentationService;

// A slide the user added, as one step. The slide exists when it is pushed;
// undo deletes it with its rows (and, when it was on screen, shows the slide
// shown before it), redo writes its rows back and shows it again. Holds ids.
class AddSlideCommand : public QUndoCommand
{
public:
    AddSlideCommand(PresentationService* service, PresentationManager* manager, QString slide_id, QString shown_before);

    void redo() override;
    void undo() override;

    const QString& slide_id() const { return m_slide_id; }

private:
    QPointer<PresentationService> m_service;
    QPointer<PresentationManager> m_manager;
    QString m_slide_id;
    QString m_shown_before;
    std::optional<SlideSnapshot> m_snapshot;
    bool m_applied = true;
};
