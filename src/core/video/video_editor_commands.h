#pragma once

// The video editor's undoable edits. Each holds ids and whole states, never
// widgets, and writes through the service it finds in the context when it
// runs, so it stays correct after the window that made it has closed. A run
// that cannot write logs and moves on the stack as usual.

#include "core/engines/transcript/sync_index.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace video_editor_commands {

using Window = std::pair<qint64, qint64>;
// (start page, start line, end page, end line).
using Anchors = std::array<int, 4>;

class SnipCommand : public QUndoCommand
{
public:
    SnipCommand(const QString& source_id, const QList<qint64>& before, const QList<qint64>& after,
                bool applied = false);
    void redo() override;
    void undo() override;

private:
    void write(const QList<qint64>& cuts, const char* direction);
    QString source;
    QList<qint64> before_cuts, after_cuts;
    bool skip;
};

// A cut of the transcript layer: the spans it plays before and after.
class CutTranscriptCommand : public QUndoCommand
{
public:
    using Spans = QList<std::pair<qint64, qint64>>;
    CutTranscriptCommand(const QString& source_id, const Spans& before, const Spans& after, bool applied = false);
    void redo() override;
    void undo() override;

private:
    void write(const Spans& spans);
    QString source;
    Spans before_spans, after_spans;
    bool skip;
};

class TrimClipCommand : public QUndoCommand
{
public:
    TrimClipCommand(const QString& source_id, const QString& layer_id, const QString& clip_id, Window before,
                    Window after, const QString& label = {}, bool applied = false);
    void redo() override;
    void undo() override;

private:
    void write(Window window);
    QString source, layer, clip;
    Window before_window, after_window;
    bool skip;
};

class MoveDesignationCommand : public QUndoCommand
{
public:
    MoveDesignationCommand(const QString& designation_id, const QString& source_id, Window before, Window after,
                           std::optional<Anchors> anchors_before = std::nullopt,
                           std::optional<Anchors> anchors_after = std::nullopt, bool applied = false);
    void redo() override;
    void undo() override;

private:
    void write(Window span, const std::optional<Anchors>& anchors);
    QString designation, source;
    Window before_span, after_span;
    std::optional<Anchors> before_anchors, after_anchors;
    bool skip;
};

// What a designation plays and cites: its times, its page:line anchors and
// its fine trims.
struct DesignationState
{
    qint64 start_ms = 0;
    qint64 end_ms = 0;
    Anchors anchors{};
    qint64 start_trim_ms = 0;
    qint64 end_trim_ms = 0;
    bool operator==(const DesignationState&) const = default;
};

// A bracket trim of a designation: inside the cited lines it becomes a fine
// trim, so re-deriving the times from the lines keeps it; past them the
// citation is re-anchored on the line at the time. Undo restores both.
class TrimDesignationCommand : public QUndoCommand
{
public:
    TrimDesignationCommand(const QString& designation_id, const QString& source_id, const DesignationState& before,
                           const DesignationState& after, const QString& label, bool applied = false);
    void redo() override;
    void undo() override;

private:
    QString designation, source;
    DesignationState before_state, after_state;
    bool skip;
};

// The stored state of a designation, or none without the service or the row.
std::optional<DesignationState> designation_state(const QString& designation_id);
// `[` (head) or `]` (tail) at `at_ms`. None when the piece left would be
// shorter than `min_ms`, or a time past the cited lines has no line.
std::optional<DesignationState> bracket_trim(const DesignationState& before, qint64 at_ms, bool head,
                                             const qh::transcript::SyncIndex* index, qint64 min_ms = 100);
// Writes the state through the designation service; false when it refused.
bool write_designation_state(const QString& designation_id, const QString& source_id, const DesignationState& state);

// The editor's two designation edits, in its order: written through the
// designation service, then pushed as an applied command. A write the
// service refuses (a designation that is gone, no case) pushes nothing and
// answers false, so no history entry describes a change that did not
// happen.
bool move_designation(const QString& designation_id, const QString& source_id, Window before, Window after,
                      std::optional<Anchors> anchors_before = std::nullopt,
                      std::optional<Anchors> anchors_after = std::nullopt);
// `[` or `]` at `at_ms` on the designation; the label names the command
// ("Trim clip head" or "Trim clip tail").
bool trim_designation(const QString& designation_id, const QString& source_id, qint64 at_ms, bool head,
                      const qh::transcript::SyncIndex* index, const QString& label);

class SplitClipCommand : public QUndoCommand
{
public:
    SplitClipCommand(const QString& source_id, const QString& layer_id, const QString& head_id, const QString& tail_id,
                     Window before, qint64 at_ms = 0);
    void redo() override;
    void undo() override;

private:
    QString source, layer, head, tail;
    Window before_window;
    qint64 at;
    bool skip = true; // pushed after the split was made
};

class MovePageBoundaryCommand : public QUndoCommand
{
public:
    MovePageBoundaryCommand(const QString& source_id, int page, qint64 before_ms, qint64 after_ms, bool applied = true);
    void redo() override;
    void undo() override;

private:
    void write(qint64 ms);
    QString source;
    int page_no;
    qint64 before_start, after_start;
    bool skip;
};

class ReorderLayersCommand : public QUndoCommand
{
public:
    ReorderLayersCommand(const QString& source_id, const QStringList& before, const QStringList& after,
                         bool applied = false);
    void redo() override;
    void undo() override;

private:
    void write(const QStringList& order);
    QString source;
    QStringList before_order, after_order;
    bool skip;
};

class LayerVisibilityCommand : public QUndoCommand
{
public:
    LayerVisibilityCommand(const QString& source_id, const QString& layer_id, bool before, bool after,
                           bool applied = false);
    void redo() override;
    void undo() override;

private:
    void write(bool visible);
    QString source, layer;
    bool before_visible, after_visible;
    bool skip;
};

// The edits of one gesture (a cut across several layers) as one undo step.
// The parts are already applied when the group is pushed.
class GroupCommand : public QUndoCommand
{
public:
    GroupCommand(const QString& label, std::vector<std::unique_ptr<QUndoCommand>> parts);
    void redo() override;
    void undo() override;

private:
    std::vector<std::unique_ptr<QUndoCommand>> pieces;
};

class RenameLayerCommand : public QUndoCommand
{
public:
    RenameLayerCommand(const QString& source_id, const QString& layer_id, const QString& before, const QString& after,
                       bool applied = false);
    void redo() override;
    void undo() override;

private:
    void write(const QString& name);
    QString source, layer;
    QString before_name, after_name;
    bool skip;
};

} // namespace video_editor_commands
