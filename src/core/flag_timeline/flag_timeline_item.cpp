/*
 * Builds a timeline from a copied, stored or new state, saves that state back, moves its camera
 * over the date range and paints the axis, date scale and scroll strip. Content x is counted in
 * days from the range's start; the viewport turns it into local x from a scale (pixels per day)
 * and a pan (days). The camera methods first anchor the dropped annotations, then change scale or
 * pan, then end in camera_changed, which clamps, saves, lays out and emits. State::read and
 * section_record are the two ends of one record format, used for both the row's section and the
 * container's properties.
 */
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/runtime/app_context.h"

#include "core/flag_timeline/flag_item.h"
#include "core/canvas/ghost_paint.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/services/flag_groups/flag_group_service.h"

#include <QFont>
#include <QGraphicsSceneWheelEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

Logger& logger = get_logger(QStringLiteral("core.canvas.flag_timeline.flag_timeline_item"));

// These names are the record format itself: section_record writes them and State::read looks them
// up, so a changed name makes existing records read as if the value were absent.
const QString KEY_DATES = QStringLiteral("timeline_date_model");
const QString KEY_VIEWPORT = QStringLiteral("timeline_viewport");
const QString KEY_SWIMLANE = QStringLiteral("timeline_swimlane");
const QString KEY_VISIBLE = QStringLiteral("timeline_visible_groups");
const QString KEY_BACKGROUND = QStringLiteral("background_color");
const QString KEY_GRID = QStringLiteral("show_grid");
// Written by clipboard_kind alone; persist_state leaves it out, because the groups belong to the
// group service and not to one timeline.
const QString KEY_GROUPS = QStringLiteral("timeline_groups");

const QColor PEN_COLOUR(40, 40, 40);
const QColor STRIP_FILL(230, 232, 236);
const QColor THUMB_FILL(150, 160, 175);
const QColor TICK_COLOUR(168, 174, 184);
const QColor LABEL_COLOUR(90, 96, 105);
// Width reserved for one date label when the tick step is chosen: a 540 px dated area has room for
// floor(540 / 80) = 6 labels.
constexpr double LABEL_SLOT_PX = 80.0;
constexpr double BOUNDS_MARGIN = 12.0;

QString section_key() { return QString::fromLatin1(FlagTimelineItem::SECTION); }

QVariantMap section_of(const std::optional<QVariantMap>& metadata)
{
    return metadata ? metadata->value(section_key()).toMap() : QVariantMap();
}

std::optional<QSet<QString>> visible_from(const QVariant& value)
{
    // No value means no filter, so every group shows. A string is turned away explicitly so that
    // text is not taken for a list of ids.
    if (value.isNull() || !value.canConvert<QVariantList>() || value.typeId() == QMetaType::QString)
        return std::nullopt;
    // An empty list gives an empty set, which is not the same as no set: it hides every group,
    // while nullopt hides none.
    QSet<QString> ids;
    for (const QVariant& id : value.toList())
        ids.insert(id.toString());
    return ids;
}

} // namespace

// The record in typed form, between reading and take_state. The initial values here stand for
// whatever a record leaves out.
struct FlagTimelineItem::State
{
    TimelineDateModel dates = TimelineDateModel::default_model();
    std::optional<TimelineViewport> viewport;
    bool swimlane = false;
    std::optional<QSet<QString>> visible;
    QString background = QStringLiteral("#FFFFFF");
    bool grid = false;
    QVariantList legacy_groups;

    // None when the record holds no readable dates (or dates without a camera).
    static std::optional<State> read(const QVariantMap& record, double frame_width)
    {
        const std::optional<TimelineDateModel> dates = TimelineDateModel::from_dict(record.value(KEY_DATES).toMap());
        const QVariant camera = record.value(KEY_VIEWPORT);
        // Dates and camera are the only required parts; the other fields fall back to a default
        // when they are missing.
        if (!dates || camera.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        State s;
        s.dates = *dates;
        s.viewport = TimelineViewport::from_dict(camera.toMap(), frame_width);
        s.swimlane = record.value(KEY_SWIMLANE, false).toBool();
        s.visible = visible_from(record.value(KEY_VISIBLE));
        const QVariant background = record.value(KEY_BACKGROUND);
        // A value that is not a string, or an empty one, keeps the white default.
        if (background.typeId() == QMetaType::QString && !background.toString().isEmpty())
            s.background = background.toString();
        s.grid = record.value(KEY_GRID, false).toBool();
        s.legacy_groups = record.value(KEY_GROUPS).toList();
        return s;
    }
};

CanvasItemOptions FlagTimelineItem::timeline_options()
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = QString::fromLatin1(ELEMENT_NAME);
    return o;
}

bool FlagTimelineItem::stored_state_readable(const QVariantMap& metadata)
{
    const QVariantMap section = metadata.value(section_key()).toMap();
    // A section without dates counts as readable, since the constructor then starts from the
    // default range and there is nothing to lose.
    if (!section.contains(KEY_DATES))
        return true;
    // The width of 0 does not matter here: only whether read returns a state is used, and the
    // viewport built with it is thrown away.
    return State::read(section, 0).has_value();
}

FlagTimelineItem::FlagTimelineItem(FlagGroupService& groups, CanvasItemOptions options, std::optional<QRectF> frame,
                                   std::optional<TimelineDateModel> dates, QGraphicsItem* parent)
    : FlagTimeLineObjectItem(std::move(options), parent), m_group_service(&groups)
{
    // Qualified because this class has a method of the same name, which hides the inherited
    // member.
    EditableItem::is_flag_timeline = true;
    // Code that knows no flag timeline class recognises one by this.
    setProperty("is_flag_timeline", true);
    m_pen = QPen(PEN_COLOUR, 1);
    // Cosmetic, so the lines stay 1 px wide however far the view or the object is scaled.
    m_pen.setCosmetic(true);

    // Mixing a member with a temporary in the conditional yields a copy, and the const reference
    // keeps that copy alive to the end of the constructor.
    const QVariantMap& copied = container_as_is() ? container_as_is()->properties : QVariantMap();
    const std::optional<QVariantMap> row = row_metadata_while_built();
    // Width of the dated area only: a 600 wide frame leaves 600 - 60 = 540.
    const double frame_w = (frame ? frame->width() : DEFAULT_TL_W) - LEFT_MARGIN;
    std::optional<State> state;
    // Copied properties are tried before the row, and the branch taken fixes m_origin, which
    // on_attached uses to decide whether a frame still has to be applied. Unreadable dates do not
    // change the origin: a paste stays a paste and just gets the default range.
    if (copied.contains(KEY_DATES)) {
        state = State::read(copied, frame_w);
        if (!state)
            logger.warning(
                QStringLiteral("A pasted timeline's dates could not be read; it starts with the default range"));
        m_rect = frame.value_or(QRectF(0, 0, DEFAULT_TL_W, DEFAULT_TL_H));
        m_has_rect = true;
        m_origin = Origin::Copied;
    } else if (row && !row->isEmpty()) {
        state = State::read(section_of(row), DEFAULT_TL_W - LEFT_MARGIN);
        // The stored frame arrives with the stored transform.
        m_rect = QRectF(0, 0, DEFAULT_TL_W, DEFAULT_TL_H);
        m_has_rect = true;
        m_origin = Origin::Stored;
    } else {
        m_origin = Origin::New;
    }
    if (state) {
        take_state(*state);
    } else {
        m_dates = dates.value_or(TimelineDateModel::default_model());
        m_viewport = TimelineViewport(frame_w, DEFAULT_SCALE, 0.0, LEFT_MARGIN);
        fit_scale();
    }
    // Until this is set, apply_rect_change stops after the base class's part, so it neither
    // touches the camera nor saves a half-built state.
    m_has_viewport = true;
    // Children are cut off at shape(), that is at content_bounds(), and not at the wider
    // boundingRect().
    setFlag(ItemClipsChildrenToShape, true);
    setFlag(ItemIsFocusable, true);
}

// Cut here because QObject drops its connections only in its own destructor, after this class's
// members are gone; a group change in between would reach reconcile_groups on a half-destroyed
// item.
FlagTimelineItem::~FlagTimelineItem() { disconnect(m_groups_connection); }

void FlagTimelineItem::take_state(const State& state)
{
    m_dates = state.dates;
    // Used when the dates could be read but the camera map could not be turned into a viewport.
    m_viewport = state.viewport.value_or(TimelineViewport(DEFAULT_TL_W - LEFT_MARGIN, DEFAULT_SCALE, 0.0, LEFT_MARGIN));
    m_swimlane = state.swimlane;
    m_visible_groups = state.visible;
    m_background = state.background;
    m_show_grid = state.grid;
    m_legacy_groups = state.legacy_groups;
    // The dated area always starts after the year-label margin, whatever an
    // older or foreign record says; a scale out of bounds is brought in.
    const double scale = m_viewport.content_scale();
    // The finite test has to come before the clamp, as std::clamp hands NaN straight back. A
    // stored scale of 1000 becomes 400, NaN becomes 40. The pan is only made finite here;
    // clamp_pan bounds it later, once the frame is applied or the camera moves.
    m_viewport = TimelineViewport(m_viewport.frame_width(),
                                  std::isfinite(scale) ? std::clamp(scale, MIN_SCALE, MAX_SCALE) : DEFAULT_SCALE,
                                  std::isfinite(m_viewport.pan_offset()) ? m_viewport.pan_offset() : 0.0, LEFT_MARGIN);
}

void FlagTimelineItem::on_attached()
{
    FlagTimeLineObjectItem::on_attached();
    if (FlagGroupService* groups = m_group_service) {
        // Merged before the connection is made, so a change signalled by the merge does not come
        // back into reconcile_groups while the item is still being attached.
        if (!m_legacy_groups.isEmpty())
            groups->merge_from_list(m_legacy_groups);
        m_groups_connection = connect(groups, &FlagGroupService::changed, this, &FlagTimelineItem::reconcile_groups);
    }
    if (m_origin == Origin::New) {
        // The frame change writes the transform the new row's template lacks.
        apply_rect_change(QRectF(0, 0, DEFAULT_TL_W, DEFAULT_TL_H));
    } else if (m_origin == Origin::Copied) {
        // A copy, because apply_rect_change takes a reference and still reads it after the base
        // class has run; a reference to m_rect would follow whatever is written to that member
        // meanwhile.
        const QRectF copied = m_rect;
        m_has_rect = false;
        apply_rect_change(copied);
    }
    // Runs for all three origins, so values that take_state brought into bounds are also what gets
    // saved.
    persist_state();
}

QVariant FlagTimelineItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // A child is told before it is whole (built with this parent) or after
    // it is no longer a flag (deleted): the flags are counted once the turn
    // is over.
    if ((change == ItemChildAddedChange || change == ItemChildRemovedChange) && is_attached() && !m_flags_change_due) {
        // One pending call is enough for any number of children that come or go in the same turn;
        // the flag is cleared first thing in the callback, so later changes schedule a new one.
        m_flags_change_due = true;
        // With this as the context object, the call is dropped if the timeline is destroyed before
        // the turn ends.
        QTimer::singleShot(0, this, [this] {
            m_flags_change_due = false;
            QStringList ids;
            for (const FlagItem* flag : flags())
                ids.append(flag->object_id());
            // The ids are compared in date order. A child that is no flag, or a flag taken away
            // and put back within the turn, leaves the list equal and causes no layout and no
            // signal.
            if (is_being_deleted() || ids == m_listed_flags)
                return;
            m_listed_flags = ids;
            relayout_flags();
            update();
            emit flags_changed();
        });
    }
    return FlagTimeLineObjectItem::itemChange(change, value);
}

FlagGroupSet& FlagTimelineItem::flag_groups() const
{
    if (FlagGroupService* groups = m_group_service)
        return groups->groups();
    // Only once the window has taken its services down: no groups.
    static FlagGroupSet* const none = new FlagGroupSet;
    // Allocated once and never freed, so the returned reference stays valid during shutdown,
    // whatever the order of destruction.
    return *none;
}

// ---- state ------------------------------------------------------------------

QVariantMap FlagTimelineItem::section_record() const
{
    // Stays an invalid variant when there is no filter, which visible_from reads back as nullopt;
    // an empty filter is written as an empty list instead.
    QVariant visible;
    if (m_visible_groups) {
        QStringList ids(m_visible_groups->cbegin(), m_visible_groups->cend());
        // A QSet has no fixed order, so sorting makes equal filters give equal records.
        ids.sort();
        visible = ids;
    }
    return {{KEY_DATES, m_dates.to_dict()}, {KEY_VIEWPORT, m_viewport.to_dict()}, {KEY_SWIMLANE, m_swimlane},
            {KEY_VISIBLE, visible},         {KEY_BACKGROUND, m_background},       {KEY_GRID, m_show_grid}};
}

std::optional<CanvasObjectItem::ClipboardKind> FlagTimelineItem::clipboard_kind() const
{
    QVariantMap properties = section_record();
    properties.insert(KEY_GROUPS, flag_groups().to_list());
    return ClipboardKind{QString::fromLatin1(ELEMENT_NAME), properties};
}

std::map<MetadataSection, QVariantMap> FlagTimelineItem::outline_sections() const
{
    return {{MetadataSection::FlagTimeline, section_record()}};
}

void FlagTimelineItem::persist_state()
{
    // One record feeds both places, so container and row cannot drift apart. The container is
    // updated key by key, which leaves its other properties as they are.
    const QVariantMap record = section_record();
    if (CanvasObjectContainer* c = container_as_is())
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            c->properties.insert(it.key(), it.value());
    store_own_section(MetadataSection::FlagTimeline, record);
}

void FlagTimelineItem::set_background_color(const QString& color)
{
    m_background = color;
    // Saved before the signal goes out, so a slot that reads the container finds the new colour
    // there.
    persist_state();
    update();
    emit background_changed();
}

void FlagTimelineItem::set_grid_enabled(bool enabled)
{
    m_show_grid = enabled;
    persist_state();
    update();
    emit grid_changed();
}

bool FlagTimelineItem::is_group_visible(const QString& group_id) const
{
    return !m_visible_groups || m_visible_groups->contains(group_id);
}

void FlagTimelineItem::reconcile_groups(const QString& group_id)
{
    // The flags are reconciled before relayout_flags runs, so the layout works with the groups
    // that still exist.
    reconcile_flag_groups(group_id);
    if (m_visible_groups) {
        const QStringList ids = flag_groups().ids();
        const QSet<QString> current(ids.cbegin(), ids.cend());
        QSet<QString> kept = *m_visible_groups & current;
        // A filter that names every remaining group is dropped. With groups A, B, C and filter {A,
        // B}, removing C leaves {A, B} on both sides, so the filter resets and a group added later
        // is shown. If D is added while {A, B} still filters A, B, C, the filter stays and D is
        // hidden.
        if (kept == current)
            m_visible_groups.reset();
        else
            m_visible_groups = kept;
        persist_state();
    }
    relayout_flags();
    update();
    emit groups_changed();
}

// ---- geometry ---------------------------------------------------------------

double FlagTimelineItem::axis_y() const { return frame().bottom() - AXIS_INSET_BOTTOM; }

QRectF FlagTimelineItem::panner_strip() const
{
    const QRectF f = frame();
    return QRectF(f.left(), f.bottom() - timeline_panner::STRIP_HEIGHT, f.width(), timeline_panner::STRIP_HEIGHT);
}

std::optional<timeline_panner::Zone> FlagTimelineItem::panner_hit_zone(const QPointF& local) const
{
    const QRectF strip = panner_strip();
    return timeline_panner::hit_zone(local.x(), local.y(), strip.x(), strip.y(), strip.width(), m_viewport,
                                     m_dates.total_days());
}

void FlagTimelineItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    FlagTimeLineObjectItem::apply_rect_change(rect, originator);
    if (!m_has_viewport)
        return;
    // The scale is kept, so a new width changes how many days are in view: at 40 px a day, 540 px
    // show 13.5 days and 740 px show 18.5. The pan is clamped afterwards because its limit depends
    // on that span.
    m_viewport.set_frame_width(rect.width() - LEFT_MARGIN);
    m_viewport.clamp_pan(m_dates.total_days());
    // Replaying the stored frame writes nothing back.
    if (!is_loading_registry())
        persist_state();
    relayout_flags();
    update();
}

// ---- camera -----------------------------------------------------------------

void FlagTimelineItem::clamp_scale()
{
    m_viewport.set_content_scale(std::clamp(m_viewport.content_scale(), MIN_SCALE, MAX_SCALE));
}

void FlagTimelineItem::fit_scale()
{
    const int total = m_dates.total_days();
    // A range of 30 days in 540 px gives 18 px a day; a single day would give 540 and is held at
    // 400. A range of no days skips this, which avoids dividing by zero and keeps the scale.
    if (total > 0)
        m_viewport.set_content_scale(std::clamp(m_viewport.frame_width() / total, MIN_SCALE, MAX_SCALE));
    m_viewport.set_pan_offset(0.0);
    m_viewport.clamp_pan(total);
}

void FlagTimelineItem::camera_changed()
{
    // Clamped before saving and layout, so neither sees a pan outside the range. Callers may
    // therefore set any finite pan.
    m_viewport.clamp_pan(m_dates.total_days());
    persist_state();
    relayout_flags();
    update();
    emit pan_changed();
}

void FlagTimelineItem::apply_pan_offset(double days)
{
    // Has to run while the old camera still holds, because an annotation's position stands for a
    // date only under the camera it was laid out with. The layout that camera_changed starts then
    // puts it back on its date.
    anchor_annotations();
    if (std::isfinite(days))
        m_viewport.set_pan_offset(days);
    camera_changed();
}

// The distance is read as thumb travel along a bar as wide as the frame, not as a distance on the
// date scale.
void FlagTimelineItem::pan_by_pixels(double dx) { pan_by_bar_delta(dx, frame().width()); }

void FlagTimelineItem::pan_by_bar_delta(double dx, double bar_width)
{
    if (bar_width <= 0)
        return;
    apply_pan_offset(timeline_panner::pan_from_thumb_delta(dx, bar_width, m_viewport, m_dates.total_days()));
}

void FlagTimelineItem::pan_content_days(double days) { apply_pan_offset(m_viewport.pan_offset() + days); }

void FlagTimelineItem::zoom_content(double factor)
{
    anchor_annotations();
    if (std::isfinite(factor) && factor > 0) {
        // The pan is left alone, which keeps the date at the left edge; zooming out near the end
        // of the range can still shift it through clamp_pan.
        m_viewport.set_content_scale(m_viewport.content_scale() * factor);
        clamp_scale();
    }
    camera_changed();
}

void FlagTimelineItem::zoom_content_at(double factor, double local_x)
{
    anchor_annotations();
    if (std::isfinite(factor) && factor > 0 && std::isfinite(local_x)) {
        // Notes the date under the pointer before the scale changes. With margin 60, scale 40, pan
        // 2 and local x 330 that is 2 + 270 / 40 = 8.75; after a factor of 1.15 the scale is 46
        // and the pan becomes 8.75 - 270 / 46, about 2.88, so 8.75 is again at 330.
        const double under = m_viewport.local_to_content_x(local_x);
        m_viewport.set_content_scale(m_viewport.content_scale() * factor);
        clamp_scale();
        // Read back after clamping: with the requested scale instead, the dates would slide at the
        // zoom limits although the scale no longer changes.
        const double scale = m_viewport.content_scale();
        if (scale > 0)
            m_viewport.set_pan_offset(under - (local_x - m_viewport.left_margin()) / scale);
    }
    camera_changed();
}

void FlagTimelineItem::fit_range()
{
    anchor_annotations();
    fit_scale();
    camera_changed();
}

void FlagTimelineItem::set_visible_fraction(double fraction)
{
    const int total = m_dates.total_days();
    if (total <= 0 || !std::isfinite(fraction))
        return;
    const double f = std::clamp(fraction, 0.01, 1.0);
    const double span = m_viewport.visible_span_days() > 0 ? m_viewport.visible_span_days() : total;
    // Turns the wanted share into a zoom factor. With 100 days, 50 in view and a fraction of 0.25,
    // the factor is 50 / 25 = 2, which leaves 25 days in view.
    zoom_content(span / (f * total));
}

void FlagTimelineItem::set_visible_window(double start_x, double end_x)
{
    const int total = m_dates.total_days();
    if (total <= 0 || !std::isfinite(start_x) || !std::isfinite(end_x))
        return;
    const double start = std::clamp(start_x, 0.0, double(total));
    const double end = std::clamp(end_x, 0.0, double(total));
    // Catches reversed ends and windows wholly outside the range: for 30 days, 35 to 40 clamps to
    // 30 and 30. It also keeps the division below away from zero.
    if (end - start < 0.000001)
        return;
    anchor_annotations();
    // Days 5 to 15 in 540 px give 54 px a day. A one-day window is held at 400 px a day and so
    // shows 1.35 days from its start.
    m_viewport.set_content_scale(std::clamp(m_viewport.frame_width() / (end - start), MIN_SCALE, MAX_SCALE));
    m_viewport.set_pan_offset(start);
    camera_changed();
}

void FlagTimelineItem::jump_to_start() { apply_pan_offset(0.0); }

void FlagTimelineItem::jump_to_end() { apply_pan_offset(m_viewport.max_pan(m_dates.total_days())); }

std::pair<QDate, QDate> FlagTimelineItem::visible_window_dates() const
{
    const double pan = m_viewport.pan_offset();
    // The view can be wider than the range, as with a one-day range at the largest scale, so the
    // end is held at the last day.
    const double end = std::min(pan + m_viewport.visible_span_days(), double(m_dates.total_days()));
    return {m_dates.content_x_to_date(pan), m_dates.content_x_to_date(end)};
}

void FlagTimelineItem::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // Accepted in every case, so the wheel does not also reach items below or scroll the view.
    event->accept();
    const bool vertical = event->orientation() == Qt::Vertical;
    const int delta = vertical ? event->delta() : 0;
    if (event->modifiers() & Qt::ControlModifier) {
        zoom_content_at(delta > 0 ? ZOOM_FACTOR : 1.0 / ZOOM_FACTOR, event->pos().x());
        return;
    }
    // Turning the wheel up goes to earlier dates, by a fixed half day per event whatever the size
    // of the delta.
    if (delta > 0)
        pan_content_days(-WHEEL_PAN_DAYS);
    else if (delta < 0)
        pan_content_days(WHEEL_PAN_DAYS);
}

// ---- the editor ---------------------------------------------------------------

void FlagTimelineItem::set_focus_mode(bool enabled, bool skip_position_restore)
{
    FlagTimeLineObjectItem::set_focus_mode(enabled, skip_position_restore);
    m_edit_mode = enabled;
    const FlagRenderMode mode = enabled ? FlagRenderMode::Edit : FlagRenderMode::View;
    set_render_mode(mode);
    set_flags_render_mode(mode, !enabled);
    // Gives the timeline the keyboard so that its key handler is reached; this works only because
    // the constructor made the item focusable.
    if (enabled)
        setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
    update();
}

// ---- bounds and painting ------------------------------------------------------

QRectF FlagTimelineItem::boundingRect() const
{
    // Wider than shape() by 12 units on each side, so painting just outside the content is still
    // redrawn while hits and child clipping stop at the content itself.
    return FlagTimeLineObjectItem::boundingRect().united(
        content_bounds().adjusted(-BOUNDS_MARGIN, -BOUNDS_MARGIN, BOUNDS_MARGIN, BOUNDS_MARGIN));
}

QPainterPath FlagTimelineItem::shape() const
{
    QPainterPath path;
    path.addRect(content_bounds());
    return path;
}

void FlagTimelineItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF f = frame();
    painter->save();
    painter->setClipRect(f);
    painter->setPen(m_pen);
    painter->setBrush(Qt::NoBrush);
    // The outline is left out while editing, except when a ghost is being painted.
    if (!m_edit_mode || ghost_paint::active(scene()))
        painter->drawRect(f);
    const double axis = axis_y();
    painter->drawLine(QPointF(LEFT_MARGIN, axis), QPointF(f.right(), axis));

    QFont bold = painter->font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->drawText(QRectF(0, axis, LEFT_MARGIN, 20), Qt::AlignCenter, m_dates.year_label());

    paint_date_scale(painter);
    if (m_swimlane)
        paint_lanes(painter);

    const QRectF strip = panner_strip();
    // Set again because paint_date_scale leaves its own pen and font on the painter.
    painter->setPen(m_pen);
    painter->setBrush(STRIP_FILL);
    painter->drawRect(strip);
    const auto [thumb_l, thumb_r] = timeline_panner::thumb_x_range(strip.x(), strip.width(), m_viewport,
                                                                   m_dates.total_days());
    painter->setBrush(THUMB_FILL);
    painter->drawRect(QRectF(thumb_l, strip.y() + 3, thumb_r - thumb_l, timeline_panner::STRIP_HEIGHT - 6));

    paint_poles(painter);
    // Restored before the feedback is painted, so selection and hover marks are not cut off at the
    // frame.
    painter->restore();
    paint_selection_feedback(painter, f);
    paint_hover_feedback(painter, f);
}

void FlagTimelineItem::paint_date_scale(QPainter* painter) const
{
    const int total = m_dates.total_days();
    const double left = LEFT_MARGIN;
    const double right = frame().right();
    const double available = right - left;
    if (total <= 0 || available <= 0)
        return;
    const double visible = std::max(1.0, m_viewport.visible_span_days());
    const double labels = std::max(1.0, std::floor(available / LABEL_SLOT_PX));
    // Whole days between ticks, at least one. With room for 6 labels, 30 visible days give a step
    // of 5, and 13.5 days give 2.25, rounded to 2.
    const int step = static_cast<int>(std::max(1.0, std::nearbyint(visible / labels)));
    const double axis = axis_y();
    QFont small = painter->font();
    small.setBold(false);
    small.setPointSizeF(8);
    painter->setFont(small);
    const QLocale locale;
    // Ticks count from the range's start; the loop starts at the first one
    // that can be in view.
    const double first_visible = std::max(0.0, m_viewport.local_to_content_x(left - 1));
    // Starting on a multiple of the step keeps the same days labelled while panning. With a step
    // of 5 and 12.3 as the first visible day, the loop starts at 10, skips it as left of the
    // margin and draws 15 first.
    int d = static_cast<int>(std::floor(first_visible / step)) * step;
    for (; d <= total; d += step) {
        const double x = m_viewport.content_to_local_x(d);
        // x grows with d, so nothing after this tick can be in view either.
        if (x > right)
            break;
        if (x < left - 1)
            continue;
        painter->setPen(QPen(TICK_COLOUR, 0));
        // Truncated to whole units so the short tick does not shimmer between pixels as the pan
        // changes by fractions of a day.
        painter->drawLine(QPointF(std::trunc(x), std::trunc(axis)), QPointF(std::trunc(x), std::trunc(axis + 5)));
        const QDate day = m_dates.content_x_to_date(d);
        painter->setPen(QPen(LABEL_COLOUR, 0));
        painter->drawText(QRectF(x - 30, axis + 6, 60, 14), Qt::AlignHCenter | Qt::AlignTop,
                          locale.monthName(day.month(), QLocale::ShortFormat) + QLatin1Char(' ') +
                              QString::number(day.day()));
    }
}
