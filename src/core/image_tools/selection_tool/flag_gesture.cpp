/*
 * Turns a press, the moves after it and the release into one edit of a flag or its timeline. begin
 * chooses the kind of gesture and stores where the item was grabbed, move applies that offset to
 * each new pointer position, and end records the change for undo or stores the place of a copy
 * that stands alone. The kind is set only when begin returns true; without it move and end change
 * no flag. The state for undo is taken in begin, ahead of the first change. flag_double_click
 * stands apart and shares nothing with a gesture.
 */
#include "core/image_tools/selection_tool/flag_gesture.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_legend_item.h"
#include "core/flag_timeline/flag_timeline_focus_controller.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"

#include <cmath>
#include <utility>

// A false return leaves no gesture running, though the pressed flag's selected part may already
// have changed by then.
bool FlagGesture::begin(CanvasObjectItem* hit, const QPointF& scene_point, Qt::KeyboardModifiers modifiers,
                        MatrixSlideObjects* registry, SelectionManager* selection)
{
    m_kind.reset();
    if (auto* timeline = dynamic_cast<FlagTimelineItem*>(hit)) {
        const QPointF local = timeline->mapFromScene(scene_point);
        // A handle of the selected timeline lies over the strip's ends: it
        // resizes the frame.
        if (timeline->handles_visible() && timeline->get_handle_at(local))
            return false;
        // The track pans like the thumb: a press there does not jump.
        if (!timeline->panner_hit_zone(local))
            return false;
        m_timeline = timeline;
        m_flag = nullptr;
        m_last_x = local.x();
        m_kind = Kind::Pan;
        return true;
    }
    auto* flag = dynamic_cast<FlagItem*>(hit);
    auto* timeline = flag ? dynamic_cast<FlagTimelineItem*>(flag->parentItem()) : nullptr;
    // The row pressed is the part the flag page and the inspector then
    // edit, on a timeline or alone. Before the state is taken: the panels
    // that follow the part read its format, which gives a row its override
    // set.
    if (flag)
        flag->set_selected_part(flag->part_at(flag->mapFromScene(scene_point)));
    // Reads flag without a check, so it may be called only once a flag is known to be hit, as both
    // calls below ensure.
    const auto select_flag = [&] {
        if (registry) {
            registry->select(flag->object_id(), true);
            if (selection)
                selection->sync_from_matrix(registry->get_selection(), flag);
        }
    };
    if (!timeline) {
        // A copy alone on a slide is moved as a box, but an edge away from
        // its pole resizes it.
        const std::optional<FlagResizeEdge> edge = flag && flag->is_reference()
            ? flag->resize_edge_at(flag->mapFromScene(scene_point))
            : std::nullopt;
        // An edge is found only on a flag, so past this point flag is not null.
        if (!edge)
            return false;
        select_flag();
        m_timeline = nullptr;
        m_flag = flag;
        m_edge = *edge;
        m_kind = Kind::Resize;
        return true;
    }
    select_flag();
    m_timeline = timeline;
    m_flag = flag;
    const QPointF local = timeline->mapFromScene(scene_point);
    const QPointF in_flag = flag->mapFromScene(scene_point);
    m_before = flag_undo::capture_flag_state(*flag);
    // The pointer's distance from the flag's date in content coordinates. Pressed at 130 on a flag
    // at 120 it is 10, so a pointer at 150 later asks for 140 and the flag does not jump to the
    // pointer.
    m_grab_days = timeline->viewport().local_to_content_x(local.x()) - flag->content_x();
    const double foot = flag->side() == FlagSide::Below ? timeline->axis_y() + flag->manual_pole_length()
                                                        : timeline->axis_y() - flag->manual_pole_length();
    // With the axis at 100 and a manual pole of 40, a flag above has its foot at 60. A press at 50
    // stores -10, and a pointer at 30 then passes 40 to set_flag_placement.
    m_grab_dy = local.y() - foot;
    m_grab_in_box = in_flag;
    // Tested first, so Shift starts a free move even when the press is on an edge that would
    // otherwise change a span or a size.
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        m_kind = Kind::Free;
    } else if (flag->is_ranged() && flag->end_content_x()) {
        const std::optional<FlagSpanEdge> edge = flag->span_edge_at(in_flag);
        m_kind = !edge ? Kind::Span : *edge == FlagSpanEdge::Start ? Kind::SpanStart : Kind::SpanEnd;
        // The offset taken above is from the start of the span. For a span from 100 to 160 pressed
        // at 162 it was 62, and the end would jump; measured from the end it is 2.
        if (m_kind == Kind::SpanEnd)
            m_grab_days = timeline->viewport().local_to_content_x(local.x()) - *flag->end_content_x();
    } else if (const std::optional<FlagResizeEdge> edge = flag->resize_edge_at(in_flag)) {
        m_edge = *edge;
        m_kind = Kind::Resize;
    } else {
        m_kind = Kind::Date;
    }
    return true;
}

namespace {

// Matched by the edge's name: one that holds a side as well as top or bottom passes both this test
// and upright, and so changes width and height together.
bool sideways(FlagResizeEdge edge)
{
    const QString name = to_string(edge);
    return name.contains(QLatin1String("left")) || name.contains(QLatin1String("right"));
}

bool upright(FlagResizeEdge edge)
{
    const QString name = to_string(edge);
    return name.contains(QLatin1String("top")) || name.contains(QLatin1String("bottom"));
}

} // namespace

void FlagGesture::resize_on_timeline(FlagTimelineItem& timeline, FlagItem& flag, const QPointF& local)
{
    // Symmetric about the flag's date; the pole edge stays on the pole's end.
    const double centre = timeline.content_to_local_x(flag.content_x());
    const QSizeF now = flag.bounding_rect().size();
    // Twice the distance to the centre line: with the date at 200, a pointer at 260 or at 140
    // gives 120. An edge that is not sideways keeps the present width.
    const double width = sideways(m_edge) ? 2 * std::abs(local.x() - centre) : now.width();
    double height = now.height();
    if (upright(m_edge))
        height = flag.side() == FlagSide::Below ? local.y() - (timeline.axis_y() + flag.pole_length())
                                                : timeline.axis_y() - flag.pole_length() - local.y();
    flag.set_custom_size(width, height);
    timeline.relayout_flags();
}

void FlagGesture::resize_standalone(FlagItem& flag, const QPointF& scene_point)
{
    const QRectF before = flag.bounding_rect();
    const QPointF local = flag.mapFromScene(scene_point);
    const bool below = flag.side() == FlagSide::Below;
    const auto foot_of = [below](const QRectF& r) { return QPointF(r.center().x(), below ? r.top() : r.bottom()); };
    // Held in the parent's coordinates and taken before the resize, because the new box can put
    // its foot elsewhere. If the foot goes from 300 to 320, the position is moved back by 20.
    const QPointF foot = flag.mapToParent(foot_of(before));
    const double width = sideways(m_edge) ? 2 * std::abs(local.x() - before.center().x()) : before.width();
    const double height = upright(m_edge) ? (below ? local.y() - before.top() : before.bottom() - local.y())
                                          : before.height();
    flag.set_custom_size(width, height);
    // The box grows away from its pole: the foot stays where it stood.
    flag.setPos(flag.pos() + foot - flag.mapToParent(foot_of(flag.bounding_rect())));
}

void FlagGesture::move(const QPointF& scene_point, Qt::KeyboardModifiers modifiers)
{
    FlagTimelineItem* timeline = m_timeline.data();
    // Comes before the guard below, which returns when there is no timeline and would drop the
    // resize of a copy standing alone.
    if (m_kind == Kind::Resize && !timeline && m_flag) {
        resize_standalone(*m_flag, scene_point);
        return;
    }
    if (!m_kind || !timeline)
        return;
    const QPointF local = timeline->mapFromScene(scene_point);
    if (*m_kind == Kind::Pan) {
        timeline->pan_by_pixels(local.x() - m_last_x);
        // Panning works in steps, unlike the other kinds: x going from 100 to 130 to 145 pans by
        // 30 and then by 15. Without this update the second step would be 45.
        m_last_x = local.x();
        return;
    }
    FlagItem* flag = m_flag.data();
    if (!flag)
        return;
    if (*m_kind == Kind::Resize) {
        resize_on_timeline(*timeline, *flag, local);
        return;
    }
    // Read at each move, so pressing or releasing Alt changes the snapping in the middle of a
    // drag.
    const bool no_snap = modifiers.testFlag(Qt::AltModifier);
    // The grab offset comes off before snapping, so the flag's date or span end is what snaps, not
    // the pointer.
    const double at = timeline->viewport().local_to_content_x(local.x()) - m_grab_days;
    const double snapped = timeline->snap_drag_content_x(at, flag, no_snap);
    switch (*m_kind) {
    case Kind::Date:
        flag->clear_free_offset();
        timeline->set_flag_content_x(flag, snapped);
        timeline->set_flag_placement(flag, local.y() - m_grab_dy);
        break;
    case Kind::SpanStart:
        timeline->set_flag_span_start_x(flag, snapped);
        break;
    case Kind::SpanEnd:
        timeline->set_flag_span_end_x(flag, snapped);
        break;
    case Kind::Span:
        timeline->move_flag_span_x(flag, snapped);
        break;
    case Kind::Free: {
        // The box follows the pointer; its foot stays on the flag's date.
        const QPointF box = local - m_grab_in_box;
        const QPointF foot(timeline->content_to_local_x(flag->content_x()), timeline->axis_y());
        // Stored relative to the point on the axis at the flag's date: a pointer at (210, 50) that
        // grabbed the box at (30, 10) puts it at (180, 40), and with the foot at (200, 100) the
        // offset is (-20, -60).
        flag->set_free_offset(box.x() - foot.x(), box.y() - foot.y());
        timeline->relayout_flags();
        break;
    }
    // Both have returned before the switch is reached.
    case Kind::Pan:
    case Kind::Resize:
        break;
    }
}

void FlagGesture::end()
{
    // Taken and cleared in one step, before anything is recorded or emitted, so a second call
    // finds no gesture to finish.
    const std::optional<Kind> kind = std::exchange(m_kind, std::nullopt);
    FlagTimelineItem* timeline = m_timeline.data();
    FlagItem* flag = m_flag.data();
    m_timeline = nullptr;
    m_flag = nullptr;
    // A copy alone on the slide moved to keep its foot: its place is stored
    // once, at the release (its size already is).
    if (kind == Kind::Resize && !timeline) {
        if (flag)
            flag->store_place();
        return;
    }
    // A pan ends without an undo record; begin captured no earlier state for it.
    if (!kind || *kind == Kind::Pan || !timeline)
        return;
    // When no move is recorded, the timeline's listeners are still told that the gesture may have
    // changed its flags.
    if (!flag_undo::record_flag_move(timeline, flag, m_before))
        emit timeline->flags_changed();
    m_before.reset();
}

// A result of true with a null item means the double click was used up here. False hands back the
// item the caller is to go on with, which may be the timeline around the one that was hit.
FlagDoubleClick flag_double_click(CanvasObjectItem* hit, const QPointF& scene_point)
{
    if (!hit || !is_flag_timeline_object(hit))
        return {false, hit};
    if (auto* flag = dynamic_cast<FlagItem*>(hit); flag && flag->is_reference()) {
        if (const std::optional<QString> origin = flag->origin_timeline_id()) {
            reveal_timeline(*origin);
            return {true, nullptr};
        }
        return {false, hit};
    }
    FlagTimelineItem* timeline = nullptr;
    // The walk starts at the hit item itself, so a timeline finds itself and a flag or legend
    // finds the timeline it sits in, at whatever depth.
    for (QGraphicsItem* at = hit; at && !timeline; at = at->parentItem())
        timeline = dynamic_cast<FlagTimelineItem*>(at);
    // A legend beside its timeline opens that timeline, switching slides
    // when it stands elsewhere; alone it has nothing to open.
    if (auto* legend = dynamic_cast<FlagLegendItem*>(hit); legend && !timeline) {
        if (const std::optional<QString> source = legend->source_timeline_id(); source && !source->isEmpty())
            reveal_timeline(*source);
        return {true, nullptr};
    }
    if (!timeline)
        return {false, hit};
    // Only a hit on the timeline itself can add a flag. One on a flag that lies over the axis band
    // skips this and falls through to the timeline below.
    if (timeline == hit) {
        const QPointF local = timeline->mapFromScene(scene_point);
        if (timeline->is_axis_band(local)) {
            flag_undo::record_flag_add(timeline, timeline->add_flag(timeline->content_x_at_local(local)));
            return {true, nullptr};
        }
    }
    return {false, timeline};
}
