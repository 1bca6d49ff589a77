#pragma once

#include "core/engines/flag_model/flag_part.h"

#include <QPointer>
#include <QString>
#include <QUndoCommand>
#include <QVariantMap>

#include <optional>

class FlagItem;
class FlagLegendItem;
class FlagTimelineItem;
class MatrixSlideObjects;
class QGraphicsObject;

// Undo of the flag edits the user makes on a timeline. The model operations
// of the timeline and the flag record nothing; the gesture, key or button
// that made a change records it here once it is made. History is kept only
// while the timeline is shown in an editable view; otherwise the change
// stands without it. Commands hold ids and find the live items again, so a
// flag removed and rebuilt by another step (same id, a new item) is found.

// What a flag's placement and content are, compared field by field.
struct FlagSnapshot
{
    QString object_id;
    QVariantMap skeleton;
    double content_x = 0.0;
    std::optional<double> end_content_x;
    int pole_position = 1;
    FlagSide side = FlagSide::Above;
    bool is_anchor = false;
    // The whole `flag` section as stored then.
    QVariantMap section;

    friend bool operator==(const FlagSnapshot&, const FlagSnapshot&) = default;
};

namespace flag_undo {

FlagSnapshot capture_flag_state(const FlagItem& flag);

// The flag is already made and placed; returns it. With a case document
// the step holds the flag's record (undone and redone through the
// document); without one the step holds its snapshot.
FlagItem* record_flag_add(FlagTimelineItem* timeline, FlagItem* flag);
// Removes the flag as one step; false for none and for the anchor flag.
bool record_flag_remove(FlagTimelineItem* timeline, FlagItem* flag);
// The flag is already in its new place; false when nothing changed (the
// caller then refreshes its views itself). With a case document the step
// holds the flag's section before and after, undone and redone through the
// document; without one it holds the snapshots.
bool record_flag_move(FlagTimelineItem* timeline, FlagItem* flag, const std::optional<FlagSnapshot>& before);
// One step for a whole in-place edit; false for no flag or the same text.
bool record_flag_part_text(FlagItem* flag, const FlagPartId& part, const QString& before, const QString& after);
// The legend is already made, placed and stored; its add is asked of the
// case document as one step of its record. False when no step was made (a
// scene not edited, no document).
bool record_legend_add(FlagLegendItem* legend);
// A reference copy already placed on the canvas, stored and selected, as
// one add step of its record; false when no step was made.
bool record_standalone_flag_add(FlagItem* flag);

// Pushed when the timeline's scene is shown in an editable view and there
// is an undo manager; otherwise run once without history. Takes ownership.
QUndoCommand* push_flag_command(FlagTimelineItem* timeline, QUndoCommand* command);
// A flag made again from its snapshot, with the same id.
FlagItem* rebuild_flag(FlagTimelineItem* timeline, const FlagSnapshot& snapshot);

} // namespace flag_undo

// A live timeline found again by its id.
class TimelineRef
{
public:
    explicit TimelineRef(FlagTimelineItem* timeline);
    FlagTimelineItem* get() const;
    FlagItem* flag(const QString& object_id) const;

private:
    QString m_id;
    QPointer<MatrixSlideObjects> m_matrix;
    QPointer<QObject> m_last;
};

class AddFlagCommand : public QUndoCommand
{
public:
    AddFlagCommand(FlagTimelineItem* timeline, FlagItem* flag);
    void redo() override;
    void undo() override;

private:
    TimelineRef m_timeline;
    FlagSnapshot m_snapshot;
    bool m_placed = true;
};

class RemoveFlagCommand : public QUndoCommand
{
public:
    RemoveFlagCommand(FlagTimelineItem* timeline, FlagItem* flag);
    void redo() override;
    void undo() override;

private:
    TimelineRef m_timeline;
    FlagSnapshot m_snapshot;
};

class MoveFlagCommand : public QUndoCommand
{
public:
    MoveFlagCommand(FlagTimelineItem* timeline, FlagSnapshot before, FlagSnapshot after);
    void redo() override;
    void undo() override;

private:
    void apply(const FlagSnapshot& state);

    TimelineRef m_timeline;
    FlagSnapshot m_before;
    FlagSnapshot m_after;
};

class SetFlagPartTextCommand : public QUndoCommand
{
public:
    SetFlagPartTextCommand(FlagItem* flag, const FlagPartId& part, QString before, QString after);
    void redo() override;
    void undo() override;

private:
    void apply(const QString& text);

    QString m_flag_id;
    QPointer<FlagItem> m_last;
    QPointer<MatrixSlideObjects> m_matrix;
    FlagPartId m_part;
    QString m_before;
    QString m_after;
};
