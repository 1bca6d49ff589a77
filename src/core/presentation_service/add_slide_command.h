#pragma once

#include "core/presentation/slide_snapshot.h"

#include "core/presentation/slide_model.h"

#include <QPointer>
#include <QUndoCommand>

#include <functional>
#include <optional>

class PresentationManager;

// A slide the user added, as one step. The slide exists when it is pushed;
// undo deletes it with its rows (and, when it was on screen, shows the slide
// shown before it), redo writes its rows back and shows it again. Holds ids.
class AddSlideCommand : public QUndoCommand
{
public:
    // The slide on screen as the switching service has it; each may be empty.
    struct Screen
    {
        std::function<QString()> shown;
        std::function<void(const SlidePtr& slide)> show;
        std::function<void()> clear; // as deleting the last slide leaves it
    };

    AddSlideCommand(Screen screen, PresentationManager* manager, QString slide_id, QString shown_before);

    void redo() override;
    void undo() override;

    const QString& slide_id() const { return m_slide_id; }

private:
    Screen m_screen;
    QPointer<PresentationManager> m_manager;
    QString m_slide_id;
    QString m_shown_before;
    std::optional<SlideSnapshot> m_snapshot;
    bool m_applied = true;
};
