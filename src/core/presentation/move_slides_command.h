#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUndoCommand>

class PresentationManager;
class SlideListModel;

// A new order of the slides (and their decks), as a drag on the timeline
// left it, as one step. Already applied when pushed; undo brings the deck,
// the stored order and the timeline back to the order before, redo to the
// order after. Slides deleted since are skipped.
class MoveSlidesCommand : public QUndoCommand
{
public:
    using Manifest = QList<QPair<QString, QString>>; // (slide id, deck id)

    MoveSlidesCommand(PresentationManager* manager, SlideListModel* list, Manifest before, Manifest after);

    void redo() override;
    void undo() override;

private:
    void apply(const Manifest& manifest);

    QPointer<PresentationManager> m_manager;
    QPointer<SlideListModel> m_list;
    Manifest m_before;
    Manifest m_after;
    bool m_applied = true;
};
