/*
 * Turns changes to a timeline's flags into undo steps, by two routes. A record function first asks
 * the object registry for a step made of the stored record or the `flag` section. When that gives
 * no step, it builds a QUndoCommand and pushes it, or runs it once where no history is kept. The
 * commands hold ids and look up the live timeline and flag on each undo and redo, since either
 * item may have been replaced in between. Legends and standalone flags have the registry route
 * alone.
 */
#include "core/flag_timeline/flag_timeline_commands.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_legend_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/flag_timeline/flag_type_drag.h"
#include "core/managers/matrix.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/undo/undo_manager.h"

#include <QGraphicsScene>
#include <QGraphicsView>

namespace {

// A scene counts as edited when an interactive view shows it; parked slides
// shown only in read-only stage views do not.
bool is_live(const QGraphicsScene* scene)
{
    if (!scene)
        return false;
    for (const QGraphicsView* view : scene->views())
        if (view->isInteractive())
            return true;
    return false;
}

UndoManager* undo_manager() { return context().undo_manager.data(); }

// Objects already on the canvas and stored, asked of the case document as
// one add step of their records (undone, their rows and items leave
// wherever their slide is; redone, they are written and built again).
// False when the scene is not edited or the document refused.
bool request_placed_add(CanvasObjectItem* item, const QString& text)
{
    if (!item || item->object_id().isEmpty() || !is_live(item->scene()) || !undo_manager())
        return false;
    ObjectRegistry* registry = item->registry();
    if (!registry)
        return false;
    QList<ObjectEdit> edits;
    // When edit_of gives nothing, the request still goes out, with the id and an empty list of
    // edits.
    if (std::optional<ObjectEdit> edit = Matrix::edit_of(*item))
        edits.append(std::move(*edit));
    return registry->request_added({item->object_id()}, edits, text);
}

// A change of the flag's `flag` section already made and stored, asked of
// the case document as one step from `before` to `after`. False when the
// scene is not edited or nobody takes requests.
bool request_section_step(FlagItem* flag, const QVariantMap& before, const QVariantMap& after, const QString& text)
{
    if (!flag || flag->object_id().isEmpty() || !is_live(flag->scene()) || !undo_manager())
        return false;
    ObjectRegistry* registry = flag->registry();
    return registry && registry->request_section({flag->object_id(), MetadataSection::Flag, before, after, text});
}

// Gives the first clone of the id that has the wanted type and is not being deleted. Clones
// already gone are null in their QPointer, and dynamic_cast of null gives null, so they are passed
// over.
template <typename T>
T* live_of(MatrixSlideObjects* matrix, const QString& id)
{
    if (!matrix || id.isEmpty())
        return nullptr;
    if (const CloneList* clones = matrix->get_controller(id))
        for (const QPointer<CanvasObjectItem>& clone : *clones)
            if (auto* item = dynamic_cast<T*>(clone.data()); item && !item->is_being_deleted())
                return item;
    return nullptr;
}

// Climbs through all the ancestors, so a flag that sits deeper than a direct child still finds its
// timeline.
FlagTimelineItem* timeline_of(FlagItem* flag)
{
    for (QGraphicsItem* p = flag ? flag->parentItem() : nullptr; p; p = p->parentItem())
        if (auto* timeline = dynamic_cast<FlagTimelineItem*>(p))
            return timeline;
    return nullptr;
}

} // namespace

// ---- the timeline found again ----------------------------------------------------

TimelineRef::TimelineRef(FlagTimelineItem* timeline)
    : m_id(timeline ? timeline->object_id() : QString()), m_matrix(MatrixSlideObjects::of(timeline)), m_last(timeline)
{
}

// Tries the item it was made with first, but only while that is in a scene and not being deleted;
// after that the id is looked up among the matrix's clones. m_last is not replaced by what the
// lookup finds, so once the first item is gone each call looks again.
FlagTimelineItem* TimelineRef::get() const
{
    if (auto* last = qobject_cast<FlagTimelineItem*>(m_last.data()); last && !last->is_being_deleted() && last->scene())
        return last;
    return live_of<FlagTimelineItem>(m_matrix.data(), m_id);
}

FlagItem* TimelineRef::flag(const QString& object_id) const
{
    if (FlagTimelineItem* timeline = get())
        for (FlagItem* flag : timeline->flags())
            if (flag->object_id() == object_id)
                return flag;
    return nullptr;
}

// ---- recording ---------------------------------------------------------------------------

namespace flag_undo {

// Takes both the single placement fields, which the commands put back, and the whole section,
// which the registry route sends. One capture made before a gesture therefore serves either route.
FlagSnapshot capture_flag_state(const FlagItem& flag)
{
    FlagSnapshot s;
    s.object_id = flag.object_id();
    s.skeleton = flag.skeleton().to_dict();
    s.content_x = flag.content_x();
    s.end_content_x = flag.end_content_x();
    s.pole_position = flag.pole_position();
    s.side = flag.side();
    s.is_anchor = flag.is_anchor();
    s.section = flag.flag_section();
    return s;
}

// A null result means that no step was pushed: there was no command, or it was run once and
// deleted here. The caller must not touch its own pointer after that.
QUndoCommand* push_flag_command(FlagTimelineItem* timeline, QUndoCommand* command)
{
    if (!command)
        return nullptr;
    UndoManager* undo = undo_manager();
    if (timeline && is_live(timeline->scene()) && undo) {
        undo->push(command);
        return command;
    }
    // No history: the change stands on its own.
    command->redo();
    delete command;
    return nullptr;
}

FlagItem* record_flag_add(FlagTimelineItem* timeline, FlagItem* flag)
{
    if (!flag || !timeline)
        return flag;
    // Its record, with where the layout put it, is the step's.
    if (flag->store_place() && request_placed_add(flag, QStringLiteral("Add flag")))
        return flag;
    // Reached when the place was not stored or the request was refused. The flag already stands,
    // and the first redo of this command does nothing, so running it once without history leaves
    // the flag as it is.
    push_flag_command(timeline, new AddFlagCommand(timeline, flag));
    return flag;
}

bool record_flag_remove(FlagTimelineItem* timeline, FlagItem* flag)
{
    if (!timeline || !flag || flag->is_anchor())
        return false;
    // The flag's record is the step's: undone, the document writes it and
    // builds the flag on its timeline again.
    if (ObjectRegistry* registry = flag->registry(); registry && is_live(flag->scene()) && undo_manager() &&
        !flag->object_id().isEmpty() && registry->request_removed({flag->object_id()}, QStringLiteral("Remove flag")))
        return true;
    // Unlike an add or a move, which are made before they are recorded, the removal itself happens
    // in the first redo of this command.
    push_flag_command(timeline, new RemoveFlagCommand(timeline, flag));
    return true;
}

bool record_flag_move(FlagTimelineItem* timeline, FlagItem* flag, const std::optional<FlagSnapshot>& before)
{
    if (!timeline || !flag || !before)
        return false;
    // The new state is read only now, after the gesture. A drag that ends where it began compares
    // equal to `before` and makes no step.
    FlagSnapshot after = capture_flag_state(*flag);
    if (after == *before)
        return false;
    if (request_section_step(flag, before->section, after.section, QStringLiteral("Move flag")))
        return true;
    push_flag_command(timeline, new MoveFlagCommand(timeline, *before, std::move(after)));
    return true;
}

bool record_flag_part_text(FlagItem* flag, const FlagPartId& part, const QString& before, const QString& after)
{
    if (!flag || before == after)
        return false;
    // Typed in place: the words are stored once, then the step of the
    // section before and after is asked of the case document.
    const QVariantMap was = flag->flag_section();
    // The section is read before this call and again after it, because the step needs both sides.
    // When the call returns false, no request is made and the command below applies the words.
    if (flag->set_part_text(part, after)) {
        if (FlagTimelineItem* timeline = timeline_of(flag)) {
            timeline->relayout_flags();
            emit timeline->flags_changed();
        }
        if (request_section_step(flag, was, flag->flag_section(), QStringLiteral("Edit flag text")))
            return true;
    }
    // Without a document the step holds the words; its first run finds them
    // in place.
    auto* command = new SetFlagPartTextCommand(flag, part, before, after);
    FlagTimelineItem* timeline = timeline_of(flag);
    // Without a timeline above it, the flag gets its words by one run of the command and no undo
    // step, and the result is still true.
    if (!flag->parentItem() || !timeline) {
        command->redo();
        delete command;
        return true;
    }
    push_flag_command(timeline, command);
    return true;
}

bool record_legend_add(FlagLegendItem* legend) { return request_placed_add(legend, QStringLiteral("Add Legend")); }

bool record_standalone_flag_add(FlagItem* flag)
{
    // The flag is selected only once its step exists; on false it is left as the caller placed it.
    if (!request_placed_add(flag, QStringLiteral("Add flag")))
        return false;
    flag_type_drag::select_placed_flag(flag);
    return true;
}

// Skeleton, start and anchor mark go in at construction; render mode, end, slot and side follow,
// and the skeleton is persisted before the relayout that places the flag among the others. The
// snapshot's section is not used. Callers first make sure that no live flag has the id, since that
// is not checked here.
FlagItem* rebuild_flag(FlagTimelineItem* timeline, const FlagSnapshot& snapshot)
{
    if (!timeline)
        return nullptr;
    CanvasItemOptions o = FlagItem::flag_options(snapshot.object_id);
    o.registry = timeline->registry();
    auto* flag = make_canvas_item<FlagItem>(FlagSpec{FlagSkeleton::from_dict(snapshot.skeleton), snapshot.content_x,
                                                     snapshot.is_anchor},
                                            std::move(o), timeline);
    flag->set_render_mode(timeline->render_mode());
    if (snapshot.end_content_x)
        flag->set_end_content_x(snapshot.end_content_x);
    flag->set_pole_position(snapshot.pole_position);
    flag->set_side(snapshot.side);
    flag->persist_skeleton();
    timeline->relayout_flags();
    emit timeline->flags_changed();
    return flag;
}

} // namespace flag_undo

// ---- commands ------------------------------------------------------------------------------

AddFlagCommand::AddFlagCommand(FlagTimelineItem* timeline, FlagItem* flag)
    : QUndoCommand(QStringLiteral("Add flag")), m_timeline(timeline), m_snapshot(flag_undo::capture_flag_state(*flag))
{
}

// m_placed starts true and the first run swaps it to false, so only later runs, after an undo,
// build the flag. They too stop short when a flag with the id is already on the timeline.
void AddFlagCommand::redo()
{
    // The push finds the flag already there.
    if (std::exchange(m_placed, false))
        return;
    if (!m_timeline.flag(m_snapshot.object_id))
        flag_undo::rebuild_flag(m_timeline.get(), m_snapshot);
}

void AddFlagCommand::undo()
{
    if (FlagTimelineItem* timeline = m_timeline.get())
        timeline->remove_flag(m_timeline.flag(m_snapshot.object_id));
}

RemoveFlagCommand::RemoveFlagCommand(FlagTimelineItem* timeline, FlagItem* flag)
    : QUndoCommand(QStringLiteral("Remove flag")),
      m_timeline(timeline),
      m_snapshot(flag_undo::capture_flag_state(*flag))
{
}

// The snapshot was taken in the constructor, while the flag was still there, so undo has something
// to build from once this has run.
void RemoveFlagCommand::redo()
{
    if (FlagTimelineItem* timeline = m_timeline.get())
        timeline->remove_flag(m_timeline.flag(m_snapshot.object_id));
}

void RemoveFlagCommand::undo()
{
    // The id is tested so that a flag brought back by another step is not joined by a second one
    // with the same id.
    if (m_snapshot.is_anchor || m_timeline.flag(m_snapshot.object_id))
        return;
    flag_undo::rebuild_flag(m_timeline.get(), m_snapshot);
}

MoveFlagCommand::MoveFlagCommand(FlagTimelineItem* timeline, FlagSnapshot before, FlagSnapshot after)
    : QUndoCommand(QStringLiteral("Move flag")),
      m_timeline(timeline),
      m_before(std::move(before)),
      m_after(std::move(after))
{
}

// Puts back the placement alone. The snapshot's skeleton and section are left out, so words
// changed by other steps stay as they are. When the timeline or the flag is not found, the run
// ends without a change.
void MoveFlagCommand::apply(const FlagSnapshot& state)
{
    FlagTimelineItem* timeline = m_timeline.get();
    FlagItem* flag = m_timeline.flag(state.object_id);
    if (!timeline || !flag)
        return;
    flag->set_content_x(state.content_x);
    // A state without an end leaves the flag's end untouched.
    if (state.end_content_x)
        flag->set_end_content_x(state.end_content_x);
    flag->set_pole_position(state.pole_position);
    flag->set_side(state.side);
    timeline->relayout_flags();
    emit timeline->flags_changed();
}

void MoveFlagCommand::redo() { apply(m_after); }

void MoveFlagCommand::undo() { apply(m_before); }

// Keeps the flag's pointer for the quick way and its id with the matrix for the case where the
// item has been replaced.
SetFlagPartTextCommand::SetFlagPartTextCommand(FlagItem* flag, const FlagPartId& part, QString before, QString after)
    : QUndoCommand(QStringLiteral("Edit flag text")),
      m_flag_id(flag->object_id()),
      m_last(flag),
      m_matrix(MatrixSlideObjects::of(flag)),
      m_part(part),
      m_before(std::move(before)),
      m_after(std::move(after))
{
}

// Uses the last known item while it is in a scene and not being deleted, else finds a clone by id
// and remembers it for the next run. A first run after the words were set in place just sets the
// same words again.
void SetFlagPartTextCommand::apply(const QString& text)
{
    FlagItem* flag = m_last && !m_last->is_being_deleted() && m_last->scene() ? m_last.data()
                                                                              : live_of<FlagItem>(m_matrix, m_flag_id);
    if (!flag)
        return;
    m_last = flag;
    flag->set_part_text(m_part, text);
    // The words are set wherever the flag sits; the relayout and the signal need the timeline as
    // its direct parent.
    if (auto* timeline = dynamic_cast<FlagTimelineItem*>(flag->parentItem())) {
        timeline->relayout_flags();
        emit timeline->flags_changed();
    }
}

void SetFlagPartTextCommand::redo() { apply(m_after); }

void SetFlagPartTextCommand::undo() { apply(m_before); }
