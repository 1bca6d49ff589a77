/*
 * Carries out a flag timeline's date changes, the showing and hiding of groups, and its edits by
 * key and double-click. A flag's place is a content x counted in days, which the date model turns
 * into moments and back, so its meaning changes when the model is replaced. The setters change
 * flags without recording; the key and double-click handlers call them and pass the result to
 * flag_undo, with the state captured beforehand for a move. Keys come in through keyPressEvent,
 * Tab also through sceneEvent, and both lead to handle_key.
 */
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_part_editor.h"
#include "core/flag_timeline/flag_timeline_commands.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/diagnostics/logger.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/services/flag_groups/flag_group_service.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <exception>

// The timeline's calendar operations, its share of the case's groups and the
// editor's keys and double-click.

namespace {

Logger& logger = get_logger(QStringLiteral("core.canvas.flag_timeline.flag_timeline_editing"));

// A moment not marked UTC is rebuilt from its date and clock time with no conversion, so 14:30
// stays 14:30 whatever its zone. One marked UTC passes unchanged.
QDateTime as_naive(const QDateTime& moment)
{
    return moment.timeSpec() == Qt::UTC ? moment : TimelineDateModel::naive(moment.date(), moment.time());
}

SelectionManager* selection() { return context().selection_manager.data(); }

} // namespace

// ---- dates ----------------------------------------------------------------------

QDate FlagTimelineItem::flag_date(const FlagItem& flag) const { return m_dates.content_x_to_date(flag.content_x()); }

QDateTime FlagTimelineItem::flag_datetime(const FlagItem& flag) const
{
    return m_dates.content_x_to_datetime(flag.content_x());
}

std::optional<QDateTime> FlagTimelineItem::flag_end_datetime(const FlagItem& flag) const
{
    const std::optional<double> end = flag.end_content_x();
    if (!end)
        return std::nullopt;
    return m_dates.content_x_to_datetime(*end);
}

void FlagTimelineItem::set_flag_date(FlagItem* flag, const QDate& date)
{
    set_flag_datetime(flag, TimelineDateModel::naive(date));
}

// Moves one flag to a moment that may lie outside the present range. The moments of all flags are
// noted before refit_range can replace the date model, because the same content x would stand for
// another date afterwards; each flag is then placed again from its moment. Ignored for an invalid
// moment or a flag that is not a direct child of this timeline.
void FlagTimelineItem::set_flag_datetime(FlagItem* flag, const QDateTime& moment)
{
    if (!flag || !moment.isValid() || flag->parentItem() != this)
        return;
    const QDateTime target = as_naive(moment);
    struct Kept
    {
        FlagItem* flag;
        QDateTime start;
        std::optional<QDateTime> end;
    };
    QList<Kept> kept;
    QList<QDateTime> moments;
    for (FlagItem* f : flags()) {
        Kept k{f, flag_datetime(*f), flag_end_datetime(*f)};
        if (f == flag) {
            // A start past the end takes the end along.
            if (k.end && target > *k.end)
                k.end = target.addMSecs(k.start.msecsTo(*k.end));
            // The start is replaced only now, because the shifted end above is worked out from the
            // old one. A span from 3 to 5 May set to 10 May ends on 12 May; set to 4 May, it keeps
            // its end on 5 May.
            k.start = target;
        }
        moments.append(k.start);
        if (k.end)
            moments.append(*k.end);
        kept.append(k);
    }
    refit_range(moments);
    // Read after the refit, since the clamping below must use the length of the new range.
    const double total = m_dates.total_days();
    for (const Kept& k : std::as_const(kept)) {
        k.flag->set_content_x(std::clamp(m_dates.datetime_to_content_x(k.start), 0.0, total));
        if (k.end)
            k.flag->set_end_content_x(std::clamp(m_dates.datetime_to_content_x(*k.end), 0.0, total));
    }
    relayout_flags();
    flag->update();
    persist_state();
    update();
    emit flags_changed();
}

// Fits the date range around the moments, with room on both sides. The annotations are anchored
// first, while the old model is still in force, and this happens even when the range turns out not
// to change.
void FlagTimelineItem::refit_range(const QList<QDateTime>& moments)
{
    anchor_annotations();
    if (moments.isEmpty())
        return;
    QDate lo = moments.first().date();
    QDate hi = lo;
    for (const QDateTime& m : moments) {
        lo = std::min(lo, m.date());
        hi = std::max(hi, m.date());
    }
    QDate start;
    QDate end;
    // Moments on a single day give no span to take a margin from, so a fixed number of days is
    // laid on either side.
    if (lo == hi) {
        start = lo.addDays(-TimelineDateModel::DEFAULT_HALF_SPAN_DAYS);
        end = hi.addDays(TimelineDateModel::DEFAULT_HALF_SPAN_DAYS);
    } else {
        // A tenth of the span in whole days, but at least one. From 1 to 31 May is 30 days, so the
        // margin is 3 and the range runs from 28 April to 4 June, the end getting one day more.
        // For a span of 5 days the division gives 0 and the margin becomes 1.
        const qint64 margin = std::max<qint64>(1, lo.daysTo(hi) / 10);
        start = lo.addDays(-margin);
        end = hi.addDays(margin + 1);
    }
    // An edit inside the fitted range keeps the zoom and the pan.
    if (start == m_dates.start() && end == m_dates.end())
        return;
    m_dates = TimelineDateModel(start, end);
    fit_scale();
    emit pan_changed();
}

// A new end does not widen the range as a new start can. It is held inside the present range and
// then at or after the flag's start, so a moment before the start gives a span of no length. Flags
// that are not ranged are left alone.
void FlagTimelineItem::set_flag_end_datetime(FlagItem* flag, const QDateTime& moment)
{
    if (!flag || !moment.isValid() || !flag->is_ranged() || flag->parentItem() != this)
        return;
    const QDateTime at = m_dates.clamp_datetime(as_naive(moment));
    flag->set_end_content_x(std::max(m_dates.datetime_to_content_x(at), flag->content_x()));
    relayout_flags();
    flag->update();
    persist_state();
    emit flags_changed();
}

void FlagTimelineItem::set_date_range(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid())
        return;
    anchor_annotations();
    m_dates = TimelineDateModel(start, end);
    fit_scale();
    // Each flag keeps its content x, cut to the new length: where the total is 30, a flag at 40
    // goes to 30 and one at 10 stays at 10. Its date is then read from the new model, unlike in
    // set_flag_datetime, which holds on to the moments.
    const double total = m_dates.total_days();
    for (FlagItem* f : flags()) {
        f->set_content_x(std::clamp(f->content_x(), 0.0, total));
        if (const std::optional<double> e = f->end_content_x())
            f->set_end_content_x(std::clamp(*e, 0.0, total));
    }
    relayout_flags();
    persist_state();
    emit pan_changed();
    emit flags_changed();
    update();
}

QList<FlagListRow> FlagTimelineItem::flag_list() const
{
    QList<FlagListRow> rows;
    for (FlagItem* f : flags()) {
        const QDateTime at = flag_datetime(*f);
        rows.append({f, f->content_x(), at.date(), at, f->display_name(), f->is_anchor()});
    }
    return rows;
}

// ---- groups ---------------------------------------------------------------------

FlagGroup FlagTimelineItem::add_group(const QString& name, const std::optional<QString>& color)
{
    // Without a group service the result is a default FlagGroup, while the three calls below give
    // nullopt.
    return m_group_service ? m_group_service->add(name, color) : FlagGroup{};
}

std::optional<FlagGroup> FlagTimelineItem::rename_group(const QString& id, const QString& name)
{
    return m_group_service ? m_group_service->rename(id, name) : std::nullopt;
}

std::optional<FlagGroup> FlagTimelineItem::recolor_group(const QString& id, const QString& color)
{
    return m_group_service ? m_group_service->recolor(id, color) : std::nullopt;
}

std::optional<FlagGroup> FlagTimelineItem::remove_group(const QString& id)
{
    return m_group_service ? m_group_service->remove(id) : std::nullopt;
}

// With no stored set, every group counts as shown. Hiding B among A, B and C therefore starts from
// all three and stores A and C; showing B again completes the set, and it is dropped instead of
// stored. The state is persisted either way.
void FlagTimelineItem::set_group_visible(const QString& group_id, bool visible)
{
    const QStringList ids = flag_groups().ids();
    const QSet<QString> all(ids.cbegin(), ids.cend());
    // Hiding the first group keeps the others shown.
    QSet<QString> shown = m_visible_groups.value_or(all);
    if (visible)
        shown.insert(group_id);
    else
        shown.remove(group_id);
    if (shown.contains(all))
        m_visible_groups.reset();
    else
        m_visible_groups = shown;
    persist_state();
    relayout_flags();
    update();
    emit groups_changed();
}

// ---- editing ----------------------------------------------------------------------

FlagItem* FlagTimelineItem::selected_flag() const
{
    // With a selection manager its answer is final, even when it has no flag of this timeline;
    // Qt's own selection is asked only when there is no manager. The parent test leaves out
    // selected flags that belong elsewhere.
    if (SelectionManager* s = selection()) {
        for (CanvasObjectItem* item : s->get_selected_items()) {
            FlagItem* flag = as_flag_item(item);
            if (flag && flag->parentItem() == this && !flag->is_being_deleted())
                return flag;
        }
        return nullptr;
    }
    for (FlagItem* flag : flags())
        if (flag->isSelected())
            return flag;
    return nullptr;
}

// Tries the flag under the point, then the axis band, then the left margin. A part that cannot be
// edited gives way to the header, and when no editor opens, as on a reference flag, the click goes
// on to the later tests. The result is true on every path, so the double-click is used up even
// where nothing happens.
bool FlagTimelineItem::handle_editor_double_click(const QPointF& local)
{
    if (FlagItem* flag = flag_at(local)) {
        std::optional<FlagPartId> part = flag->part_at(flag->mapFromItem(this, local));
        if (!flag->is_editable_part(part))
            part = FlagPartId::header();
        if (begin_part_edit(flag, part))
            return true;
    }
    if (is_axis_band(local)) {
        flag_undo::record_flag_add(this, add_flag(content_x_at_local(local)));
        return true;
    }
    if (local.x() < LEFT_MARGIN)
        fit_range();
    return true;
}

FlagItem* FlagTimelineItem::cycle_flag(bool forward)
{
    QList<FlagItem*> shown;
    for (FlagItem* f : flags())
        if (is_flag_shown(*f))
            shown.append(f);
    if (shown.isEmpty())
        return nullptr;
    // The current flag is the first shown one, in date order, that is selected.
    SelectionManager* manager = selection();
    const QList<CanvasObjectItem*> selected = manager ? manager->get_selected_items() : QList<CanvasObjectItem*>();
    const auto is_selected = [&selected, manager](FlagItem* f) {
        return manager ? selected.contains(f) : f->isSelected();
    };
    const auto found = std::find_if(shown.cbegin(), shown.cend(), is_selected);
    const qsizetype at = found == shown.cend() ? -1 : found - shown.cbegin();
    FlagItem* chosen = nullptr;
    // Going back adds size - 1 instead of taking 1 away, which keeps the index from turning
    // negative. With four flags, back from 0 is (0 + 3) % 4 = 3, and forward from 3 is (3 + 1) % 4
    // = 0. With nothing selected, both directions start at the first flag.
    if (at < 0)
        chosen = shown.first();
    else
        chosen = shown[(at + (forward ? 1 : shown.size() - 1)) % shown.size()];
    // Without a selection manager the chosen flag is only returned, not selected.
    if (SelectionManager* s = selection()) {
        s->select_item(chosen, true);
        s->notify_selection();
    }
    return chosen;
}

// Changes the side without an undo step; flip_flag wraps it in one for the keys.
void FlagTimelineItem::set_flag_side(FlagItem* flag, FlagSide side)
{
    if (!flag)
        return;
    flag->set_side(side);
    relayout_flags();
    emit flags_changed();
}

// The state is captured before the change, since record_flag_move compares the two. A flag with an
// end moves as a whole span. The flag must not be null, which handle_key sees to. The result of
// the recording can be dropped, because flags_changed has already gone out.
void FlagTimelineItem::move_flag_by_days(FlagItem* flag, double days)
{
    const std::optional<FlagSnapshot> before = flag_undo::capture_flag_state(*flag);
    if (flag->is_ranged() && flag->end_content_x())
        move_flag_span_x(flag, flag->content_x() + days);
    else
        set_flag_content_x(flag, flag->content_x() + days);
    emit flags_changed();
    flag_undo::record_flag_move(this, flag, before);
}

// When the flag ends up in the state it had, the two snapshots are equal and no step is made.
void FlagTimelineItem::step_flag_slot(FlagItem* flag, int step)
{
    const std::optional<FlagSnapshot> before = flag_undo::capture_flag_state(*flag);
    set_flag_pole_position(flag, flag->pole_position() + step);
    flag_undo::record_flag_move(this, flag, before);
}

void FlagTimelineItem::flip_flag(FlagItem* flag, FlagSide side)
{
    const std::optional<FlagSnapshot> before = flag_undo::capture_flag_state(*flag);
    set_flag_side(flag, side);
    flag_undo::record_flag_move(this, flag, before);
}

// True means the key is used up; false passes it on to the base class. Up, Down, F2 and Enter
// return false without a selected flag, so they remain free for others.
bool FlagTimelineItem::handle_key(int key, Qt::KeyboardModifiers modifiers)
{
    // Typing belongs to the open part editor.
    if (active_editor())
        return false;
    FlagItem* flag = selected_flag();
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_M:
        flag_undo::record_flag_add(this, add_flag(suggest_new_content_x()));
        return true;
    case Qt::Key_Escape:
        if (SelectionManager* s = selection()) {
            s->clear_selection();
            s->notify_selection();
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const double sign = key == Qt::Key_Left ? -1.0 : 1.0;
        // Alt, or having no selected flag, turns the arrows into panning. Shift matters only when
        // a flag is moved, where it picks the coarse step.
        if (flag && !modifiers.testFlag(Qt::AltModifier))
            move_flag_by_days(flag, sign * (shift ? KEY_NUDGE_COARSE_DAYS : KEY_NUDGE_DAYS));
        else
            pan_content_days(sign * KEY_PAN_DAYS);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!flag)
            return false;
        const bool up = key == Qt::Key_Up;
        if (shift)
            flip_flag(flag, up ? FlagSide::Above : FlagSide::Below);
        else
            step_flag_slot(flag, up ? 1 : -1);
        return true;
    }
    case Qt::Key_Z:
        // Shift+Z alone: with Ctrl as well it is another shortcut's.
        if ((modifiers & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        fit_range();
        return true;
    // On many keyboards plus is typed with Shift on the equals key, so taking both lets zooming in
    // work without Shift.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoom_content(ZOOM_FACTOR);
        return true;
    case Qt::Key_Minus:
        zoom_content(1.0 / ZOOM_FACTOR);
        return true;
    case Qt::Key_Home:
        jump_to_start();
        return true;
    case Qt::Key_End:
        jump_to_end();
        return true;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Opens the part selected last, or the header when none is. If no editor opens, the null
        // pointer makes this false and the key goes on.
        return flag && begin_part_edit(flag, flag->selected_part().value_or(FlagPartId::header()));
    case Qt::Key_Tab:
        cycle_flag(!shift);
        return true;
    // Qt reports Shift+Tab as Key_Backtab, so this case goes backward without looking at Shift.
    case Qt::Key_Backtab:
        cycle_flag(false);
        return true;
    default:
        return false;
    }
}

void FlagTimelineItem::keyPressEvent(QKeyEvent* event)
{
    // Qt does not support exceptions leaving an event handler, so one is caught and logged here.
    // `handled` is then still false and the key goes to the base class.
    bool handled = false;
    try {
        handled = handle_key(event->key(), event->modifiers());
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("A timeline key was not handled: %1").arg(QString::fromUtf8(e.what())));
    }
    if (handled)
        event->accept();
    else
        FlagTimeLineObjectItem::keyPressEvent(event);
}

bool FlagTimelineItem::sceneEvent(QEvent* event)
{
    // Tab and Backtab are taken before the base class sees them; accepting the event and returning
    // true ends their way here. While a part editor is open handle_key returns false, and they go
    // on as usual.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            bool handled = false;
            try {
                handled = handle_key(key->key(), key->modifiers());
            } catch (const std::exception& e) {
                logger.warning(QStringLiteral("Tab was not handled: %1").arg(QString::fromUtf8(e.what())));
            }
            if (handled) {
                event->accept();
                return true;
            }
        }
    }
    return FlagTimeLineObjectItem::sceneEvent(event);
}
