/*
 * Keeps a timeline's flags as child items and places them along an axis measured in days. A flag
 * holds its place as a content x, a side and a slot; m_viewport turns the content x into a local x
 * each time a layout runs. Most edits change those values and then call relayout_flags(), which
 * hides flags of hidden groups and either stacks the rest on both sides of the axis or hands them
 * to layout_swimlanes(). Both routes end in layout_annotations(), which moves the other dropped
 * objects to their stored content x. m_reflowing marks those moves so that they are not taken for
 * the user's.
 */
#include "core/flag_timeline/flag_timeline_item.h"

#include "core/flag_timeline/flag_item.h"
#include "core/engines/flag_model/flag_types.h"
#include "core/engines/flag_timeline/flag_groups.h"
#include "core/engines/flag_timeline/flag_layout.h"
#include "core/engines/flag_timeline/flag_swimlane_layout.h"
#include "core/managers/matrix.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"

#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

// The flags of a timeline: adding and removing them, their placement,
// stacking and swimlanes, the date-locked moves and snapping, and the
// annotations dropped onto the timeline.

namespace {

const QString ANNOTATION_ANCHOR = QStringLiteral("timeline_content_x");
const QColor LANE_SEPARATOR(214, 218, 224);
const QColor SWATCH_OUTLINE(120, 120, 120);
const QColor LANE_LABEL(90, 96, 105);

// Moves made by the timeline itself pass the editor's lock on other objects.
void place(QGraphicsItem* item, const QPointF& at)
{
    // An item that is not a CanvasObjectItem is just moved. The bypass goes back to its earlier
    // value, not to false, so a caller that had already raised it still has it raised afterwards.
    auto* object = dynamic_cast<CanvasObjectItem*>(item);
    const bool was = object && object->bypass_focus_lock();
    if (object)
        object->set_bypass_focus_lock(true);
    item->setPos(at);
    if (object)
        object->set_bypass_focus_lock(was);
}

bool is_band(const FlagItem& flag) { return flag.style() == FlagStyle::Band; }

} // namespace

// ---- the flag list -------------------------------------------------------------

QList<FlagItem*> FlagTimelineItem::flags() const
{
    // No separate list is kept: the child items are the list, so a flag that loses its parent
    // drops out at once. The sort is stable, so flags with the same content x keep their child
    // order and the layout does not swap them between calls.
    QList<FlagItem*> found;
    for (QGraphicsItem* child : childItems())
        if (FlagItem* flag = as_flag_item(child))
            found.append(flag);
    std::stable_sort(found.begin(), found.end(),
                     [](const FlagItem* a, const FlagItem* b) { return a->content_x() < b->content_x(); });
    return found;
}

bool FlagTimelineItem::is_flag_shown(const FlagItem& flag) const
{
    // A flag without a group has nothing that could hide it; group visibility matters only once a
    // group is set.
    const std::optional<QString> group = flag.group_id();
    return !group || is_group_visible(*group);
}

FlagItem* FlagTimelineItem::add_flag(double content_x, std::optional<FlagSkeleton> skeleton)
{
    const double total = m_dates.total_days();
    // A position that is not finite becomes day 0, because clamp cannot bring a NaN into range. A
    // span end that the skeleton places past the last day is cut back further down, but never to
    // before the flag's own start.
    const double x = std::clamp(std::isfinite(content_x) ? content_x : 0.0, 0.0, total);
    CanvasItemOptions o = FlagItem::flag_options();
    o.registry = registry();
    auto* flag = make_canvas_item<FlagItem>(FlagSpec{std::move(skeleton), x, false}, std::move(o), this);
    flag->set_render_mode(render_mode());
    if (const std::optional<double> end = flag->end_content_x(); end && *end > total)
        flag->set_end_content_x(std::max(x, total));
    relayout_flags();
    emit flags_changed();
    return flag;
}

FlagItem* FlagTimelineItem::add_flag_of_type(const QString& type_name, double content_x)
{
    return add_flag(content_x, FlagTypeRegistry::shared().get_flag_type(type_name).default_skeleton());
}

double FlagTimelineItem::suggest_new_content_x() const
{
    const double total = m_dates.total_days();
    const double span = m_viewport.visible_span_days() > 0 ? m_viewport.visible_span_days() : total;
    const double centre = m_viewport.pan_offset() + span / 2.0;
    const QList<FlagItem*> all = flags();
    // Spreads new flags around the middle of the visible span so that they do not all land on one
    // spot. The count of flags other than the anchor, modulo 5, gives offsets of -0.24, -0.12, 0,
    // 0.12 and 0.24 of the span. With a span of 100 days and no pan, the first flag gets day 26,
    // the third 50, the fifth 74, and the sixth 26 again.
    const auto others = std::count_if(all.cbegin(), all.cend(), [](const FlagItem* f) { return !f->is_anchor(); });
    const double fraction = (static_cast<double>(others % 5) - 2.0) / 5.0;
    return std::clamp(centre + fraction * span * 0.6, 0.0, total);
}

FlagItem* FlagTimelineItem::create_anchor_flag()
{
    const double total = m_dates.total_days();
    // If the default moment falls outside the timeline's dates, the anchor goes to the middle of
    // the range. Unlike add_flag(), this places just the new flag: the others are not restacked
    // and flags_changed is not emitted.
    double x = m_dates.datetime_to_content_x(TimelineDateModel::default_anchor_moment());
    if (x < 0 || x > total)
        x = total / 2.0;
    CanvasItemOptions o = FlagItem::flag_options();
    o.registry = registry();
    auto* flag = make_canvas_item<FlagItem>(FlagSpec{std::nullopt, std::clamp(x, 0.0, total), true}, std::move(o),
                                            this);
    flag->set_render_mode(render_mode());
    position_flag(flag);
    return flag;
}

bool FlagTimelineItem::remove_flag(FlagItem* flag)
{
    if (!flag || flag->is_anchor())
        return false;
    // The id is read while the flag is still in place. Taking the flag out of the scene also ends
    // its tie to this parent, so flags() no longer returns it, while deleteLater() keeps the
    // object alive until control is back in the event loop, for callers further up the stack that
    // still hold the pointer.
    const QString id = flag->object_id();
    if (QGraphicsScene* s = flag->scene())
        s->removeItem(flag);
    else
        flag->setParentItem(nullptr);
    if (MatrixSlideObjects* m = MatrixSlideObjects::of(flag); m && !id.isEmpty())
        m->unregister_object(id, flag);
    flag->deleteLater();
    prepareGeometryChange();
    emit flags_changed();
    return true;
}

// ---- placement --------------------------------------------------------------------

FlagTimelineItem::Placement FlagTimelineItem::placement_at_local_y(double local_y) const
{
    // Local y grows downwards, so a positive offset is below the axis and an offset of exactly 0
    // counts as above. The distance beyond AXIS_BAND is rounded to whole pole steps: AXIS_BAND
    // plus two steps gives slot 3, as far as POLE_SLOTS allows, and a point inside the band gives
    // slot 1.
    const double offset = local_y - axis_y();
    Placement p;
    p.side = offset > 0 ? FlagSide::Below : FlagSide::Above;
    const double steps = std::nearbyint((std::abs(offset) - AXIS_BAND) / FlagItem::POLE_STEP);
    // The steps are limited to ±100 before the cast, since converting a double that does not fit
    // into an int is undefined. The outer clamp then sets the real range.
    p.slot = std::clamp(1 + static_cast<int>(std::isfinite(steps) ? std::clamp(steps, -100.0, 100.0) : 0.0), 1,
                        FlagItem::POLE_SLOTS);
    return p;
}

void FlagTimelineItem::set_flag_placement(FlagItem* flag, double local_y)
{
    if (!flag)
        return;
    const Placement p = placement_at_local_y(local_y);
    flag->set_side(p.side);
    flag->set_pole_position(p.slot);
    relayout_flags();
}

void FlagTimelineItem::set_flag_pole_position(FlagItem* flag, int slot)
{
    if (!flag)
        return;
    flag->set_pole_position(slot);
    relayout_flags();
}

void FlagTimelineItem::position_flag(FlagItem* flag)
{
    if (!flag)
        return;
    // Four cases, tried in this order: a band fills the height from the frame's top to the axis;
    // another ranged flag starts at its x and stands off the axis by its pole; a flag with a free
    // offset keeps that offset from its point on the axis; any other flag is centred on its x. The
    // free offset is therefore not used for a ranged flag with an end.
    const double x = m_viewport.content_to_local_x(flag->content_x());
    const double axis = axis_y();
    const QRectF f = frame();
    const std::optional<double> end = flag->end_content_x();
    if (flag->is_ranged() && end) {
        const double x1 = m_viewport.content_to_local_x(*end);
        if (is_band(*flag)) {
            flag->set_span_width(x1 - x, axis - f.top());
            place(flag, QPointF(x, f.top()));
            return;
        }
        flag->set_span_width(x1 - x);
        // The height is read only after the new width is set, because a change of width may change
        // the height. Above the axis it is subtracted as well as the pole, since the position is
        // the item's top left corner: axis 200, pole 40 and height 30 give a y of 130, and 240
        // below.
        const double h = flag->bounding_rect().height();
        place(flag,
              flag->side() == FlagSide::Below ? QPointF(x, axis + flag->pole_length())
                                              : QPointF(x, axis - flag->pole_length() - h));
        return;
    }
    if (const std::optional<QPointF> offset = flag->free_offset()) {
        place(flag, QPointF(x + offset->x(), axis + offset->y()));
        return;
    }
    const QRectF box = flag->bounding_rect();
    place(flag,
          flag->side() == FlagSide::Below ? QPointF(x - box.width() / 2, axis + flag->pole_length())
                                          : QPointF(x - box.width() / 2, axis - flag->pole_length() - box.height()));
}

void FlagTimelineItem::relayout_flags()
{
    const QList<FlagItem*> all = flags();
    QList<FlagItem*> shown;
    for (FlagItem* flag : all) {
        const bool visible = is_flag_shown(*flag);
        if (flag->isVisible() != visible)
            flag->set_visible(visible);
        if (visible)
            shown.append(flag);
    }
    // Qt needs this call before the geometry changes, so it comes ahead of every move that
    // follows. Visibility is settled first, so hidden flags take up no slot and no lane.
    prepareGeometryChange();
    if (m_swimlane) {
        layout_swimlanes(shown);
        layout_annotations();
        return;
    }
    for (FlagItem* flag : std::as_const(shown))
        if (is_band(*flag))
            position_flag(flag);
    // Each side is stacked by itself, so a flag above never pushes one below. Bands are placed
    // beforehand and stay out of the stacks. Spans, floors and stack grow together, one entry per
    // flag, and the results are matched back by index.
    for (const FlagSide side : {FlagSide::Above, FlagSide::Below}) {
        QList<FlagItem*> stack;
        std::vector<flag_layout::Span> spans;
        std::vector<double> floors;
        for (FlagItem* flag : std::as_const(shown)) {
            if (is_band(*flag) || flag->side() != side)
                continue;
            const double x = m_viewport.content_to_local_x(flag->content_x());
            const std::optional<double> end = flag->end_content_x();
            if (flag->is_ranged() && end)
                spans.emplace_back(x, m_viewport.content_to_local_x(*end));
            else
                spans.emplace_back(x - flag->bounding_rect().width() / 2, x + flag->bounding_rect().width() / 2);
            // resolve_slots() works with slots counted from 0 and flags count from 1, hence the -1
            // here and the +1 on the result: pole position 3 goes in as 2, and a result of 2 comes
            // back as effective slot 3. The chosen pole position itself is left unchanged.
            floors.push_back(std::max(0, flag->pole_position() - 1));
            stack.append(flag);
        }
        const std::vector<int> resolved = flag_layout::resolve_slots(spans, floors, STACK_GAP_PX);
        for (qsizetype i = 0; i < stack.size(); ++i) {
            stack[i]->set_effective_slot(resolved[static_cast<std::size_t>(i)] + 1);
            position_flag(stack[i]);
        }
    }
    layout_annotations();
}

void FlagTimelineItem::store_flag_places()
{
    MatrixSlideObjects* registry = MatrixSlideObjects::of(this);
    if (!registry)
        return;
    // The edits are gathered first and sent as one request, and none is sent when no flag yields
    // an edit.
    QList<ObjectEdit> edits;
    for (const FlagItem* flag : flags())
        if (const std::optional<ObjectEdit> edit = Matrix::edit_of(*flag))
            edits.append(*edit);
    if (!edits.isEmpty())
        registry->request_places(edits);
}

void FlagTimelineItem::layout_swimlanes(const QList<FlagItem*>& shown)
{
    const double top = frame().top() + LANE_INSET;
    const double bottom = axis_y() - LANE_INSET;
    // Bands get no lane, but they are still positioned in the loop below. In this mode the
    // vertical place comes from the lane alone, so side, pole slot and free offset have no effect
    // on a flag in a lane until swimlanes are turned off again.
    std::vector<flag_swimlane_layout::FlagGroupRef> refs;
    for (FlagItem* flag : shown)
        if (!is_band(*flag))
            refs.push_back({flag->object_id(), flag->group_id()});
    const flag_swimlane_layout::LanePlan plan = flag_swimlane_layout::assign_lanes(flag_groups().ids(), refs);
    // At least one lane is counted, so lane_center() is not asked to divide the height among none.
    // A flag missing from the plan falls back to lane 0.
    const int count = std::max(1, static_cast<int>(plan.lane_keys.size()));
    for (FlagItem* flag : shown) {
        if (is_band(*flag)) {
            position_flag(flag);
            continue;
        }
        const double cy = flag_swimlane_layout::lane_center(count, top, bottom,
                                                            plan.lane_of.value(flag->object_id(), 0));
        const double x = m_viewport.content_to_local_x(flag->content_x());
        const std::optional<double> end = flag->end_content_x();
        if (flag->is_ranged() && end) {
            flag->set_span_width(m_viewport.content_to_local_x(*end) - x);
            place(flag, QPointF(x, cy - flag->bounding_rect().height() / 2));
        } else {
            const QRectF box = flag->bounding_rect();
            place(flag, QPointF(x - box.width() / 2, cy - box.height() / 2));
        }
    }
}

void FlagTimelineItem::set_swimlane_mode(bool enabled)
{
    if (enabled == m_swimlane)
        return;
    // The new mode has to be set before the two calls after it, since relayout_flags() branches on
    // it. Setting the mode it already has returns earlier and stores nothing.
    m_swimlane = enabled;
    persist_state();
    relayout_flags();
    update();
}

// ---- moves and snapping -------------------------------------------------------------

void FlagTimelineItem::set_flag_content_x(FlagItem* flag, double content_x)
{
    if (!flag || !std::isfinite(content_x))
        return;
    // The cast is needed because std::clamp takes three arguments of one type. Non-finite input
    // was turned away above, as clamping would let a NaN through.
    flag->set_content_x(std::clamp(content_x, 0.0, double(m_dates.total_days())));
    relayout_flags();
    flag->update();
}

void FlagTimelineItem::set_flag_span_start_x(FlagItem* flag, double content_x)
{
    if (!flag || !std::isfinite(content_x))
        return;
    const double total = m_dates.total_days();
    // The start may reach the end but not pass it: with 100 days and an end at 40, a drag to 55
    // stops at 40. Without an end, the last day is the limit. set_flag_span_end_x() keeps the same
    // rule from the other side.
    const double end = flag->end_content_x().value_or(total);
    flag->set_content_x(std::min(std::clamp(content_x, 0.0, total), end));
    relayout_flags();
    flag->update();
}

void FlagTimelineItem::set_flag_span_end_x(FlagItem* flag, double content_x)
{
    if (!flag || !std::isfinite(content_x))
        return;
    flag->set_end_content_x(std::max(std::clamp(content_x, 0.0, double(m_dates.total_days())), flag->content_x()));
    relayout_flags();
    flag->update();
}

void FlagTimelineItem::move_flag_span_x(FlagItem* flag, double content_x)
{
    if (!flag || !std::isfinite(content_x))
        return;
    const std::optional<double> end = flag->end_content_x();
    if (!end) {
        set_flag_content_x(flag, content_x);
        return;
    }
    const double total = m_dates.total_days();
    // The length is measured before the start changes and is kept at the borders: on a 100-day
    // timeline, a span from 20 to 50 moved to 90 ends up at 70 to 100. The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow, when the span is longer
    // than the timeline.
    const double duration = *end - flag->content_x();
    const double start = std::clamp(content_x, 0.0, std::max(0.0, total - duration));
    flag->set_content_x(start);
    flag->set_end_content_x(start + duration);
    relayout_flags();
    flag->update();
}

double FlagTimelineItem::snap_drag_content_x(double content_x, const FlagItem* dragged, bool disabled) const
{
    if (disabled || !m_snapping)
        return content_x;
    const double scale = m_viewport.content_scale();
    // Dividing by the scale turns pixels into days, so the pull feels the same at any zoom: 6
    // pixels at 3 pixels a day would be 2 days. The nearest whole day is always a target; the
    // dragged flag is left out, or it would snap to the place it already has.
    const double tolerance = scale > 0 ? SNAP_TOL_PX / scale : 0.0;
    std::vector<double> targets{std::nearbyint(content_x)};
    for (const FlagItem* flag : flags()) {
        if (flag == dragged)
            continue;
        targets.push_back(flag->content_x());
        if (const std::optional<double> end = flag->end_content_x())
            targets.push_back(*end);
    }
    return flag_layout::snap_content_x(content_x, targets, tolerance);
}

// ---- hit tests ----------------------------------------------------------------------

FlagItem* FlagTimelineItem::flag_at(const QPointF& local) const
{
    const QList<FlagItem*> all = flags();
    // Walks from the right end of the order given by flags(), so where boxes overlap the flag with
    // the larger content x is found first.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        FlagItem* flag = *it;
        if (is_flag_shown(*flag) && flag->bounding_rect().contains(flag->mapFromItem(this, local)))
            return flag;
    }
    return nullptr;
}

bool FlagTimelineItem::is_axis_band(const QPointF& local) const
{
    return std::abs(local.y() - axis_y()) <= AXIS_BAND && local.x() >= LEFT_MARGIN && local.x() <= frame().right();
}

double FlagTimelineItem::content_x_at_local(const QPointF& local) const
{
    return std::clamp(m_viewport.local_to_content_x(local.x()), 0.0, double(m_dates.total_days()));
}

QRectF FlagTimelineItem::content_bounds() const
{
    const QRectF f = frame();
    QRectF bounds = f;
    for (const FlagItem* flag : flags()) {
        if (!is_flag_shown(*flag))
            continue;
        const double x = m_viewport.content_to_local_x(flag->content_x());
        // Flags whose point is scrolled out of the frame do not enlarge the bounds. The result is
        // never smaller than the frame, even without flags.
        if (x < f.left() || x > f.right())
            continue;
        bounds = bounds.united(flag->mapRectToItem(this, flag->boundingRect()));
    }
    return bounds;
}

// ---- groups and the editor ------------------------------------------------------------

void FlagTimelineItem::reconcile_flag_groups(const QString& group_id)
{
    const FlagGroupSet* groups = &flag_groups();
    for (FlagItem* flag : flags()) {
        const std::optional<QString> group = flag->group_id();
        if (!group)
            continue;
        // A flag that points to a group no longer in the set loses its group. Header colours are
        // touched only for the group named in the argument, and only if it has a colour; an empty
        // argument does the clean-up alone.
        const FlagGroup* known = groups->by_id(*group);
        if (!known)
            flag->set_group_id(QString());
        else if (!group_id.isEmpty() && *group == group_id && !known->color.isEmpty())
            flag->set_header_bg(known->color);
    }
}

void FlagTimelineItem::set_flags_render_mode(FlagRenderMode mode, bool leaving)
{
    for (FlagItem* flag : flags()) {
        flag->set_render_mode(mode);
        // On leaving, the selected part and the keyboard focus are dropped as well, so no flag
        // goes on taking keys after editing ends.
        if (leaving) {
            flag->set_selected_part(std::nullopt);
            flag->clearFocus();
        }
    }
}

// ---- annotations ------------------------------------------------------------------------

QList<CanvasObjectItem*> FlagTimelineItem::annotations() const
{
    QList<CanvasObjectItem*> found;
    for (QGraphicsItem* child : childItems()) {
        auto* object = dynamic_cast<CanvasObjectItem*>(child);
        // Everything that is a canvas object counts, except flags, backgrounds and objects whose
        // container is marked internal. An object without a container passes here, and
        // layout_annotations() skips it later.
        if (!object || as_flag_item(child) || object->is_background() ||
            (object->container_as_is() && object->container_as_is()->is_internal()))
            continue;
        found.append(object);
    }
    return found;
}

void FlagTimelineItem::hook_annotation(CanvasObjectItem* item)
{
    if (!item)
        return;
    const QString id = item->object_id();
    // Connects once per object. The table is looked up by id but compared by pointer, so a new
    // object that arrives under a known id is hooked afresh, while repeated calls from each layout
    // add no second connection.
    if (m_hooked.value(id).data() != item) {
        m_hooked.insert(id, item);
        // The guard turns null when the object is destroyed, and the parent check ignores an
        // object that has since been moved out of this timeline.
        QPointer<CanvasObjectItem> guard(item);
        connect(item, &CanvasObjectItem::position_changed, this, [this, guard](CanvasObjectItem*, double, double) {
            // A move the layout made is not the user's.
            if (m_reflowing || !guard || guard->parentItem() != this)
                return;
            if (CanvasObjectContainer* c = guard->container_as_is())
                c->properties.insert(ANNOTATION_ANCHOR, content_x_at_local(guard->pos()));
        });
    }
    CanvasObjectContainer* c = item->container_as_is();
    // Only a missing anchor is filled in from the current position. One that is already there
    // wins, so the object returns to its day rather than the day being rewritten from wherever the
    // object happens to be.
    if (c && !c->properties.contains(ANNOTATION_ANCHOR))
        c->properties.insert(ANNOTATION_ANCHOR, content_x_at_local(item->pos()));
}

void FlagTimelineItem::anchor_annotations()
{
    for (CanvasObjectItem* item : annotations())
        hook_annotation(item);
}

void FlagTimelineItem::layout_annotations()
{
    if (!m_has_viewport)
        return;
    // Without this mark, each move below would come back through position_changed and overwrite
    // the anchor. The earlier value is restored at the end, so a nested call does not clear the
    // mark for the outer one.
    const bool was = std::exchange(m_reflowing, true);
    for (CanvasObjectItem* item : annotations()) {
        hook_annotation(item);
        const CanvasObjectContainer* c = item->container_as_is();
        if (!c)
            continue;
        bool ok = false;
        const double anchor = c->properties.value(ANNOTATION_ANCHOR).toDouble(&ok);
        if (!ok)
            continue;
        const double x = m_viewport.content_to_local_x(anchor);
        if (std::abs(item->pos().x() - x) > 0.01)
            place(item, QPointF(x, item->pos().y()));
    }
    m_reflowing = was;
}

// ---- painting -----------------------------------------------------------------------------

void FlagTimelineItem::paint_lanes(QPainter* painter) const
{
    // Chooses flags by the same test as relayout_flags() and layout_swimlanes(), and uses the same
    // top and bottom. These must stay in step, or the separators and labels would no longer match
    // the lanes the flags sit in.
    std::vector<flag_swimlane_layout::FlagGroupRef> refs;
    for (const FlagItem* flag : flags())
        if (is_flag_shown(*flag) && !is_band(*flag))
            refs.push_back({flag->object_id(), flag->group_id()});
    const FlagGroupSet* groups = &flag_groups();
    const flag_swimlane_layout::LanePlan plan = flag_swimlane_layout::assign_lanes(groups->ids(), refs);
    if (plan.lane_keys.isEmpty())
        return;
    const auto bands = flag_swimlane_layout::lane_bands(static_cast<int>(plan.lane_keys.size()),
                                                        frame().top() + LANE_INSET, axis_y() - LANE_INSET);
    painter->save();
    QFont small = painter->font();
    small.setBold(false);
    small.setPointSizeF(8);
    painter->setFont(small);
    for (qsizetype i = 0; i < plan.lane_keys.size(); ++i) {
        const double lane_top = bands[static_cast<std::size_t>(i)].first;
        if (i > 0) {
            painter->setPen(QPen(LANE_SEPARATOR, 0));
            painter->drawLine(QPointF(LEFT_MARGIN, lane_top), QPointF(frame().right(), lane_top));
        }
        const QString& key = plan.lane_keys[i];
        QString label;
        if (key == flag_swimlane_layout::UNGROUPED) {
            label = qh::tr("Other");
        } else if (const FlagGroup* group = groups->by_id(key)) {
            label = group->name;
            // A swatch is drawn only for a colour that is set and that QColor can parse. It spans
            // x 4 to 14, which is why the label starts at 18; the brush is cleared afterwards so
            // that it does not carry over to the next lane.
            if (const QColor colour(group->color); !group->color.isEmpty() && colour.isValid()) {
                painter->setPen(QPen(SWATCH_OUTLINE, 0));
                painter->setBrush(colour);
                painter->drawRect(QRectF(4, lane_top + 4, 10, 10));
                painter->setBrush(Qt::NoBrush);
            }
        }
        painter->setPen(QPen(LANE_LABEL, 0));
        painter->drawText(QRectF(18, lane_top + 2, 40, 14), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    painter->restore();
}

void FlagTimelineItem::paint_poles(QPainter* painter) const
{
    for (const FlagItem* flag : flags()) {
        if (!is_flag_shown(*flag) || !flag->has_pole())
            continue;
        const std::optional<QLineF> pole = flag->pole_line();
        if (!pole)
            continue;
        painter->setPen(flag->pen());
        // The pole is given in the flag's own coordinates, but the painter works in the
        // timeline's, so both ends are mapped first.
        painter->drawLine(QLineF(flag->mapToItem(this, pole->p1()), flag->mapToItem(this, pole->p2())));
    }
}
