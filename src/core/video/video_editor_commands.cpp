/*
 * Puts the video editor's edits on the undo stack as commands that replay stored values through
 * the video or designation service. An edit is usually written first and its command pushed
 * afterwards with a skip flag set. The redo that a push triggers then only clears the flag, and
 * later undo and redo calls do the writing. Writes run inside a shared wrapper that logs standard
 * exceptions, so a failed write does not break the stack's walk. Designation edits also have free
 * functions here that compute the new state, store it, and push a command only when the store
 * accepted it.
 */
#include "core/video/video_editor_commands.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/designation/designation_service.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_service.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace video_editor_commands {

namespace {

// Bound during static initialisation, so get_logger must be usable before main starts.
Logger& logger = get_logger("core.undo.video_editor_commands");

// Takes its argument by value, so the caller's list keeps its own order while the command stores a
// sorted copy.
QList<qint64> ascending(QList<qint64> cuts)
{
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// Lets callers pass the two ends in either order: (900, 400) becomes (400, 900). The commands that
// store windows rely on first <= second when they write them.
Window ordered(Window w) { return {std::min(w.first, w.second), std::max(w.first, w.second)}; }

// Runs one write, logging what it raised; the entry stays where the stack
// put it.
template <class Write>
void guarded(const char* message, Write&& write)
{
    // The message must contain %1, which receives the exception text after redaction. Only
    // exceptions derived from std::exception stop here; any other type passes through to the undo
    // stack.
    try {
        write();
    } catch (const std::exception& e) {
        logger.debug(QString::fromLatin1(message).arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

// Reads the flag and clears it in one step, so it suppresses one redo at most. With applied =
// true, the redo run by the push writes nothing, undo writes the before state, and the next redo
// writes the after state. With applied = false, the first redo already writes.
bool take_skip(bool& skip)
{
    const bool was = skip;
    skip = false;
    return was;
}

// A missing key or a value that is not a number reads as 0, because QVariant::toLongLong falls
// back to 0. The caller cannot tell that from a stored zero.
qint64 number(const QVariantMap& row, const char* key) { return row.value(QLatin1String(key)).toLongLong(); }

} // namespace

SnipCommand::SnipCommand(const QString& source_id, const QList<qint64>& before, const QList<qint64>& after,
                         bool applied)
    : source(source_id), before_cuts(ascending(before)), after_cuts(ascending(after)), skip(applied)
{
    setText(qh::tr("Snip"));
}

void SnipCommand::write(const QList<qint64>& cuts, const char*)
{
    VideoService* service = context().video_service;
    if (!service)
        return;
    // Hands over the complete list of cuts rather than a difference, so undo and redo are the same
    // call with a different list.
    guarded("snip undo/redo could not write: %1", [&] { service->set_snips(source, cuts); });
}

void SnipCommand::redo()
{
    if (!take_skip(skip))
        write(after_cuts, "redo");
}

void SnipCommand::undo() { write(before_cuts, "undo"); }

CutTranscriptCommand::CutTranscriptCommand(const QString& source_id, const Spans& before, const Spans& after,
                                           bool applied)
    : source(source_id), before_spans(before), after_spans(after), skip(applied)
{
    setText(qh::tr("Cut from the transcript layer"));
}

void CutTranscriptCommand::write(const Spans& spans)
{
    VideoService* service = context().video_service;
    if (!service)
        return;
    guarded("transcript cut undo/redo could not write: %1", [&] {
        // This setter reports refusal by returning false. Throwing turns that into the same logged
        // path as a real exception, and the throw must stay inside the guarded lambda to be
        // caught.
        if (!service->set_play_spans(source, spans))
            throw std::runtime_error("not stored");
    });
}

void CutTranscriptCommand::redo()
{
    if (!take_skip(skip))
        write(after_spans);
}

void CutTranscriptCommand::undo() { write(before_spans); }

// Both windows are ordered here, so a trim dragged past its other end is stored as a forward
// range.
TrimClipCommand::TrimClipCommand(const QString& source_id, const QString& layer_id, const QString& clip_id,
                                 Window before, Window after, const QString& label, bool applied)
    : source(source_id),
      layer(layer_id),
      clip(clip_id),
      before_window(ordered(before)),
      after_window(ordered(after)),
      skip(applied)
{
    // The label lets a caller name the specific trim in the undo menu; an empty one falls back to
    // the general text.
    setText(label.isEmpty() ? qh::tr("Trim clip") : label);
}

void TrimClipCommand::write(Window window)
{
    VideoService* service = context().video_service;
    if (!service)
        return;
    guarded("trim undo/redo could not write: %1",
            [&] { service->set_layer_clip_range(source, layer, clip, window.first, window.second); });
}

void TrimClipCommand::redo()
{
    if (!take_skip(skip))
        write(after_window);
}

void TrimClipCommand::undo() { write(before_window); }

MoveDesignationCommand::MoveDesignationCommand(const QString& designation_id, const QString& source_id, Window before,
                                               Window after, std::optional<Anchors> anchors_before,
                                               std::optional<Anchors> anchors_after, bool applied)
    : designation(designation_id),
      source(source_id),
      before_span(ordered(before)),
      after_span(ordered(after)),
      before_anchors(anchors_before),
      after_anchors(anchors_after),
      skip(applied)
{
    setText(qh::tr("Move designation"));
}

// Times and anchors go in one call so that the citation changes together with the span. When the
// command was built without anchors, the empty optional is passed on as it is.
void MoveDesignationCommand::write(Window span, const std::optional<Anchors>& anchors)
{
    DesignationService* service = context().designation_service;
    if (!service)
        return;
    guarded("designation move undo/redo could not write: %1", [&] {
        // Two kinds of failure are kept apart: a false answer is logged here, while an exception
        // is logged by the wrapper.
        if (!service->move(designation, span.first, span.second, anchors, source))
            logger.debug(QStringLiteral("designation move undo/redo refused by the service"));
    });
}

void MoveDesignationCommand::redo()
{
    if (!take_skip(skip))
        write(after_span, after_anchors);
}

void MoveDesignationCommand::undo() { write(before_span, before_anchors); }

std::optional<DesignationState> designation_state(const QString& designation_id)
{
    DesignationService* service = context().designation_service;
    if (!service)
        return std::nullopt;
    const std::optional<QVariantMap> row = service->get_designation(designation_id);
    if (!row)
        return std::nullopt;
    DesignationState s;
    s.start_ms = number(*row, "start_ms");
    s.end_ms = number(*row, "end_ms");
    // The order is start page, start line, end page, end line, which bracket_trim and
    // write_designation_state index by position. The int casts are needed because brace
    // initialisation rejects narrowing from qint64.
    s.anchors = {int(number(*row, "start_page")), int(number(*row, "start_line")), int(number(*row, "end_page")),
                 int(number(*row, "end_line"))};
    s.start_trim_ms = number(*row, "start_trim_ms");
    s.end_trim_ms = number(*row, "end_trim_ms");
    return s;
}

// Works on a copy and touches no service, so a caller can drop the result without undoing
// anything. Trims are distances inward from the cited start and end: a span of 1000 to 5000 with
// trims 200 and 300 plays from 1200 to 4700.
std::optional<DesignationState> bracket_trim(const DesignationState& before, qint64 at_ms, bool head,
                                             const qh::transcript::SyncIndex* index, qint64 min_ms)
{
    DesignationState after = before;
    const qint64 played_start = before.start_ms + before.start_trim_ms;
    const qint64 played_end = before.end_ms - before.end_trim_ms;
    if (head) {
        // Measured against the played end, not the cited end. A head placed beyond the played end
        // gives a negative length and is refused by the same test.
        if (played_end - at_ms < min_ms)
            return std::nullopt;
        if (at_ms >= before.start_ms) {
            // With a cited start of 1000, a head at 1500 gives a trim of 500. The new trim
            // replaces the old one rather than adding to it, and times and anchors stay unchanged.
            after.start_trim_ms = at_ms - before.start_ms; // inside the cited lines
            return after;
        }
    } else {
        if (at_ms - played_start < min_ms)
            return std::nullopt;
        if (at_ms <= before.end_ms) {
            // With a cited end of 5000, a tail at 4000 gives a trim of 1000, counted back from the
            // end.
            after.end_trim_ms = before.end_ms - at_ms;
            return after;
        }
    }
    // Past the cited lines: cite the line spoken at the time.
    if (!index)
        return std::nullopt;
    const std::optional<qh::transcript::LineKey> line = index->line_at(at_ms);
    if (!line)
        return std::nullopt;
    // Only the pair on the moved side is replaced, so the other end keeps citing the line it had.
    Anchors a = before.anchors;
    if (head) {
        a[0] = line->page;
        a[1] = line->line;
    } else {
        a[2] = line->page;
        a[3] = line->line;
    }
    // Both times are derived again from the four anchors, so the end that was not moved can also
    // differ from its stored value.
    const auto span = index->designation_ms(a[0], a[1], a[2], a[3]);
    if (!span)
        return std::nullopt;
    after.anchors = a;
    after.start_ms = span->first;
    after.end_ms = span->second;
    if (head) {
        // If the newly cited line starts at 700 and the head is at 800, the trim is 100 and
        // playback still starts at 800. A line that starts after the requested time would give a
        // negative trim, so it is held at 0.
        after.start_trim_ms = std::max<qint64>(0, at_ms - span->first);
        // The length is tested again because the end may have changed with the derived span, while
        // the old end trim still applies to it. The earlier test used the stored end.
        if (after.end_ms - after.end_trim_ms - at_ms < min_ms)
            return std::nullopt;
    } else {
        // Mirror of the head case: a tail at 6200 on a line ending at 6500 gives a trim of 300.
        after.end_trim_ms = std::max<qint64>(0, span->second - at_ms);
        if (at_ms - (after.start_ms + after.start_trim_ms) < min_ms)
            return std::nullopt;
    }
    return after;
}

bool write_designation_state(const QString& designation_id, const QString& source_id, const DesignationState& state)
{
    DesignationService* service = context().designation_service;
    if (!service)
        return false;
    const DesignationService::LineSpan lines{state.anchors[0], state.anchors[1], state.anchors[2], state.anchors[3]};
    // The span goes first because the trims are offsets from its ends. If the move is refused, the
    // trims are left untouched.
    if (!service->move(designation_id, state.start_ms, state.end_ms, lines, source_id))
        return false;
    const DesignationService::Span trims = service->set_trim(designation_id, state.start_trim_ms, state.end_trim_ms);
    // set_trim answers with a pair of trims, and any difference from the requested pair counts as
    // failure. By then the move has already been stored, so false does not mean that nothing
    // changed.
    return trims.first == state.start_trim_ms && trims.second == state.end_trim_ms;
}

TrimDesignationCommand::TrimDesignationCommand(const QString& designation_id, const QString& source_id,
                                               const DesignationState& before, const DesignationState& after,
                                               const QString& label, bool applied)
    : designation(designation_id), source(source_id), before_state(before), after_state(after), skip(applied)
{
    setText(label);
}

// Writes the whole state, not just the trim, because a bracket past the cited lines also changed
// the times and the anchors.
void TrimDesignationCommand::redo()
{
    if (take_skip(skip))
        return;
    guarded("designation trim undo/redo could not write: %1", [&] {
        if (!write_designation_state(designation, source, after_state))
            logger.debug(QStringLiteral("designation trim redo refused by the service"));
    });
}

void TrimDesignationCommand::undo()
{
    guarded("designation trim undo/redo could not write: %1", [&] {
        if (!write_designation_state(designation, source, before_state))
            logger.debug(QStringLiteral("designation trim undo refused by the service"));
    });
}

namespace {

// Takes ownership of a raw command whose edit is already stored. Without an undo manager the
// command is deleted, and the edit stands with no history entry.
void push_applied(QUndoCommand* command)
{
    if (UndoManager* undo = context().undo_manager)
        undo->push(command);
    else
        delete command;
}

} // namespace

// Stores first and records second. Refusals and exceptions both return false before a command is
// created.
bool move_designation(const QString& designation_id, const QString& source_id, Window before, Window after,
                      std::optional<Anchors> anchors_before, std::optional<Anchors> anchors_after)
{
    DesignationService* service = context().designation_service;
    if (!service)
        return false;
    // Ordered before the write so that the service and the command receive the same span. The
    // before window is ordered by the command's constructor.
    after = ordered(after);
    try {
        if (!service->move(designation_id, after.first, after.second, anchors_after, source_id))
            return false;
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("designation move not stored: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    // The final true marks the edit as applied; without it the push would write the same move a
    // second time.
    push_applied(
        new MoveDesignationCommand(designation_id, source_id, before, after, anchors_before, anchors_after, true));
    return true;
}

bool trim_designation(const QString& designation_id, const QString& source_id, qint64 at_ms, bool head,
                      const qh::transcript::SyncIndex* index, const QString& label)
{
    // The before state is read from the store at the moment of the edit, so undo returns to what
    // was stored rather than to what a widget last showed.
    const std::optional<DesignationState> before = designation_state(designation_id);
    if (!before)
        return false;
    // Uses the default minimum length of 100 ms, so a bracket that would leave 99 ms is refused
    // and one that leaves 100 ms passes.
    const std::optional<DesignationState> after = bracket_trim(*before, at_ms, head, index);
    // An unchanged state, such as a head bracket placed exactly on the current played start,
    // writes nothing and adds no empty undo step.
    if (!after || *after == *before)
        return false;
    try {
        if (!write_designation_state(designation_id, source_id, *after)) {
            // Part of it may have landed: put the stored state back.
            write_designation_state(designation_id, source_id, *before);
            return false;
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("designation trim not stored: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    push_applied(new TrimDesignationCommand(designation_id, source_id, *before, *after, label, true));
    return true;
}

// Has no applied parameter: the skip flag starts as true in the class, so the split must have been
// made before the push.
SplitClipCommand::SplitClipCommand(const QString& source_id, const QString& layer_id, const QString& head_id,
                                   const QString& tail_id, Window before, qint64 at_ms)
    : source(source_id), layer(layer_id), head(head_id), tail(tail_id), before_window(ordered(before)), at(at_ms)
{
    setText(qh::tr("Cut clip"));
}

void SplitClipCommand::redo()
{
    if (take_skip(skip))
        return;
    VideoService* service = context().video_service;
    if (!service)
        return;
    // Passes the recorded head and tail ids again, so later commands on the stack that name the
    // tail clip still refer to the same id after a redo.
    guarded("split redo could not write: %1", [&] { service->split_layer_clip(source, layer, head, tail, at); });
}

void SplitClipCommand::undo()
{
    VideoService* service = context().video_service;
    if (!service)
        return;
    // Passes both ids and the window from before the split, so the merge is given the original
    // range instead of having to work it out from the two pieces.
    guarded("split undo could not write: %1",
            [&] { service->merge_layer_clip(source, layer, head, tail, before_window.first, before_window.second); });
}

// Takes sole ownership of the parts, which are not registered as Qt child commands; the loops
// below run them instead. No part may be null, since both loops dereference without a check.
GroupCommand::GroupCommand(const QString& label, std::vector<std::unique_ptr<QUndoCommand>> parts)
    : pieces(std::move(parts))
{
    setText(label);
}

// The push also runs this loop, and each part then uses up its own skip flag. Parts must therefore
// be built as applied, or they would write again at the push.
void GroupCommand::redo()
{
    for (auto& piece : pieces)
        piece->redo();
}

void GroupCommand::undo()
{
    // Reverse order, so a part that built on an earlier one is undone first. For a trim followed
    // by a split, the merge runs before the old trim window returns.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        (*it)->undo();
}

// Here applied defaults to true in the class declaration, unlike the other commands that take the
// flag. A caller that wants the push to do the write must pass false.
MovePageBoundaryCommand::MovePageBoundaryCommand(const QString& source_id, int page, qint64 before_ms, qint64 after_ms,
                                                 bool applied)
    : source(source_id), page_no(page), before_start(before_ms), after_start(after_ms), skip(applied)
{
    setText(qh::tr("Move page boundary"));
}

void MovePageBoundaryCommand::write(qint64 ms)
{
    VideoService* service = context().video_service;
    if (!service)
        return;
    guarded("page boundary undo/redo could not write: %1", [&] { service->move_page_boundary(source, page_no, ms); });
}

void MovePageBoundaryCommand::redo()
{
    if (!take_skip(skip))
        write(after_start);
}

void MovePageBoundaryCommand::undo() { write(before_start); }

ReorderLayersCommand::ReorderLayersCommand(const QString& source_id, const QStringList& before,
                                           const QStringList& after, bool applied)
    : source(source_id), before_order(before), after_order(after), skip(applied)
{
    setText(qh::tr("Reorder layers"));
}

void ReorderLayersCommand::write(const QStringList& order)
{
    VideoService* service = context().video_service;
    if (!service)
        return;
    // Sends the full list of layer ids, so the result does not depend on which single layer was
    // dragged.
    guarded("layer reorder undo/redo could not write: %1", [&] { service->set_layer_order(source, order); });
}

void ReorderLayersCommand::redo()
{
    if (!take_skip(skip))
        write(after_order);
}

void ReorderLayersCommand::undo() { write(before_order); }

LayerVisibilityCommand::LayerVisibilityCommand(const QString& source_id, const QString& layer_id, bool before,
                                               bool after, bool applied)
    : source(source_id), layer(layer_id), before_visible(before), after_visible(after), skip(applied)
{
    // The text follows the new visibility and is fixed at construction, so it describes the
    // original action even while that action is being undone.
    setText(after ? qh::tr("Show layer") : qh::tr("Hide layer"));
}

void LayerVisibilityCommand::write(bool visible)
{
    VideoService* service = context().video_service;
    if (!service)
        return;
    guarded("layer visibility undo/redo could not write: %1",
            [&] { service->set_layer_visible(source, layer, visible); });
}

void LayerVisibilityCommand::redo()
{
    if (!take_skip(skip))
        write(after_visible);
}

void LayerVisibilityCommand::undo() { write(before_visible); }

RenameLayerCommand::RenameLayerCommand(const QString& source_id, const QString& layer_id, const QString& before,
                                       const QString& after, bool applied)
    : source(source_id),
      layer(layer_id),
      before_name(before.isNull() ? QString(QLatin1String("")) : before),
      after_name(after.isNull() ? QString(QLatin1String("")) : after),
      skip(applied)
{
    setText(qh::tr("Rename layer"));
}

void RenameLayerCommand::write(const QString& name)
{
    VideoService* service = context().video_service;
    if (!service)
        return;
    guarded("layer rename undo/redo could not write: %1", [&] { service->set_layer_name(source, layer, name); });
}

void RenameLayerCommand::redo()
{
    if (!take_skip(skip))
        write(after_name);
}

void RenameLayerCommand::undo() { write(before_name); }

} // namespace video_editor_commands
