/*
 * Keeps a flag's state in step between its members, its container's properties and its stored
 * section. The constructor takes the state from a pasted container, a stored row or the spec, and
 * on_attached() does the first write where one is due. Setters change a member and end in
 * persist_skeleton(), while sync_from_matrix() takes a changed record in without writing the
 * section back. The box and the position travel separately: changes to them queue one
 * store_place() for the next turn of the event loop.
 */
#include "core/flag_timeline/flag_item.h"
#include "core/runtime/app_context.h"

#include "core/flag_timeline/flag_move_cursor.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/managers/matrix.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

// Placement, size and storage of a flag.

namespace {

const QString KEY_SKELETON = QStringLiteral("flag_skeleton");
const QString KEY_CONTENT_X = QStringLiteral("flag_content_x");
const QString KEY_END_CONTENT_X = QStringLiteral("flag_end_content_x");
const QString KEY_ANCHOR = QStringLiteral("flag_is_anchor");
const QString KEY_POLE = QStringLiteral("flag_pole_position");
const QString KEY_SIDE = QStringLiteral("flag_side");
const QString KEY_ORIGIN = QStringLiteral("flag_origin_timeline_id");

// None for missing, non-numeric, infinite or NaN values, so each caller picks its own fallback.
std::optional<double> finite_or_none(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

int clamp_slot(int slot) { return std::clamp(slot, 1, FlagItem::POLE_SLOTS); }

} // namespace

QSizeF FlagItem::style_size(FlagStyle style)
{
    switch (style) {
    case FlagStyle::Card:
        return {DEFAULT_FLAG_W, DEFAULT_FLAG_H};
    case FlagStyle::Marker:
        return {18, 18};
    case FlagStyle::Text:
        return {130, 24};
    case FlagStyle::Banner:
        return {180, 26};
    case FlagStyle::Shape:
        return {46, 46};
    case FlagStyle::Bar:
        return {120, 26};
    case FlagStyle::Band:
        return {120, 60};
    case FlagStyle::Lane:
        return {120, 14};
    case FlagStyle::Brace:
        return {120, 22};
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {DEFAULT_FLAG_W, DEFAULT_FLAG_H};
}

// Slot 1 gives POLE_MIN itself and each further slot adds one POLE_STEP; a slot out of range is
// clamped first.
double FlagItem::pole_length_for(int slot) { return POLE_MIN + (clamp_slot(slot) - 1) * POLE_STEP; }

CanvasItemOptions FlagItem::flag_options(const QString& object_id)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = ELEMENT_NAME;
    o.object_id = object_id;
    return o;
}

// Builds the whole state but stores no section: m_write_on_attach leaves that to on_attached().
// The skeleton has to be settled before the box, the stacking flag and the mirrored properties,
// which all derive from it.
FlagItem::FlagItem(FlagSpec spec, CanvasItemOptions options, QGraphicsItem* parent)
    : FlagTimeLineObjectItem(std::move(options), parent)
{
    m_rect = QRectF(0, 0, DEFAULT_FLAG_W, DEFAULT_FLAG_H);

    // A paste brings its state in the container; a stored flag in its row.
    QVariantMap record;
    bool pasted = false;
    // The container wins over the row, but only if it carries a skeleton; a container without one
    // falls through to the stored metadata.
    if (const CanvasObjectContainer* c = container_as_is(); c && c->properties.contains(KEY_SKELETON)) {
        record = c->properties;
        pasted = true;
    } else if (const auto stored = row_metadata_while_built()) {
        record = metadata_sections::read(*stored, MetadataSection::Flag);
    }

    if (record.contains(KEY_SKELETON)) {
        m_is_new = false;
        m_skeleton = FlagSkeleton::from_dict(record.value(KEY_SKELETON).toMap());
        // A field missing from the record falls back on its own, here to the spec, so a partial
        // record still restores the rest.
        m_content_x = finite_or_none(record.value(KEY_CONTENT_X)).value_or(spec.content_x);
        m_anchor = record.contains(KEY_ANCHOR) ? record.value(KEY_ANCHOR).toBool() : spec.anchor;
        m_pole_position = record.contains(KEY_POLE) ? record.value(KEY_POLE).toInt() : 1;
        m_side = flag_side_from_string(record.value(KEY_SIDE).toString());
        m_end_content_x = finite_or_none(record.value(KEY_END_CONTENT_X));
        // flag_section() writes a missing origin as an invalid QVariant, which fails the type test
        // and stays none.
        if (const QVariant origin = record.value(KEY_ORIGIN); origin.typeId() == QMetaType::QString)
            m_origin_timeline_id = origin.toString();
        // A pasted flag has no stored section yet: without one it would come
        // back as a default flag after a reopen.
        m_write_on_attach = pasted;
    } else {
        // No section, or a damaged one: a new default flag.
        m_skeleton = spec.skeleton.value_or(FlagSkeleton::default_skeleton());
        m_content_x = std::isfinite(spec.content_x) ? spec.content_x : 0.0;
        m_anchor = spec.anchor;
        // A ranged style needs an end to span to, and the spec's start is the only position known
        // here.
        if (is_ranged())
            m_end_content_x = m_content_x + DEFAULT_SPAN_DAYS;
        m_write_on_attach = true;
    }
    m_rect = QRectF(QPointF(0, 0), skeleton_size());
    // A copy of the flag carries its container's properties: a restored
    // flag's state is there before anything changes it.
    mirror_properties();
    // A new flag's box is recorded by its first rectangle change.
    m_has_rect = !m_is_new;
    // The timeline draws its axis and flags over a band.
    setFlag(ItemStacksBehindParent, style() == FlagStyle::Band);
    setCursor(make_move_cursor());
    // Code that knows no flag class (the ribbon, the colour picker)
    // recognises one by this.
    setProperty("is_flag", true);
    update_pen();
}

void FlagItem::on_attached()
{
    FlagTimeLineObjectItem::on_attached();
    // Calls the base version by name: on an attached flag this class's own override would turn the
    // default box into a custom size and save it in the skeleton.
    if (m_is_new)
        CanvasObjectItem::apply_rect_change(QRectF(QPointF(0, 0), skeleton_size()), nullptr);
    if (m_write_on_attach)
        persist_skeleton();
    update_pen();
}

// The static_cast relies on is_flag() alone; other items give null.
FlagItem* as_flag_item(QGraphicsItem* item) { return is_flag(item) ? static_cast<FlagItem*>(item) : nullptr; }

// ---- placement ---------------------------------------------------------------

void FlagItem::set_content_x(double content_x)
{
    // A non-finite position is dropped before it can reach the member or the stored section.
    if (!std::isfinite(content_x))
        return;
    m_content_x = content_x;
    persist_skeleton();
}

void FlagItem::set_end_content_x(std::optional<double> end_content_x)
{
    // None is accepted and clears the end; only a present but non-finite value is refused.
    if (end_content_x && !std::isfinite(*end_content_x))
        return;
    m_end_content_x = end_content_x;
    persist_skeleton();
}

void FlagItem::set_pole_position(int slot)
{
    const int clamped = clamp_slot(slot);
    // Qt needs this call before the bounds change, or the scene keeps looking for the item in its
    // old area.
    if (clamped != m_pole_position)
        prepareGeometryChange();
    m_pole_position = clamped;
    // A newly set slot discards the temporary one from set_effective_slot().
    m_effective_slot.reset();
    persist_skeleton();
}

// Overrides the slot for display only: m_pole_position stays as it is and nothing is stored. The
// comparison uses the slot in force, which may already be an override.
void FlagItem::set_effective_slot(int slot)
{
    const int clamped = clamp_slot(slot);
    if (clamped != effective_slot())
        prepareGeometryChange();
    m_effective_slot = clamped;
}

void FlagItem::set_side(FlagSide side)
{
    if (side != m_side)
        prepareGeometryChange();
    m_side = side;
    persist_skeleton();
}

std::optional<QPointF> FlagItem::free_offset() const
{
    // Both halves are needed; a skeleton with just one counts as having no free offset.
    if (m_skeleton.free_dx && m_skeleton.free_dy)
        return QPointF(*m_skeleton.free_dx, *m_skeleton.free_dy);
    return std::nullopt;
}

QPointF FlagItem::clamp_free_offset(double dx, double dy) const
{
    // The foot sits at (-dx, -dy): between the box's sides, and at or beyond
    // the edge the pole meets.
    const QRectF b = bounding_rect();
    // For a box from (0, 0) to (120, 40), dx stays within -120 to 0. Below then needs dy of at
    // least 0, the other side dy of at most -40.
    dx = std::clamp(dx, -b.right(), -b.left());
    if (m_side == FlagSide::Below)
        dy = std::max(dy, -b.top());
    else
        dy = std::min(dy, -b.bottom());
    return {dx, dy};
}

void FlagItem::set_free_offset(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    // Clamped against the present box and side before the skeleton changes, so the stored offset
    // is the one shown.
    const QPointF offset = clamp_free_offset(dx, dy);
    prepareGeometryChange();
    m_skeleton.free_dx = offset.x();
    m_skeleton.free_dy = offset.y();
    persist_skeleton();
    update();
}

void FlagItem::clear_free_offset()
{
    // Returns only when both halves are unset, so a lone half is cleared and stored too.
    if (!m_skeleton.free_dx && !m_skeleton.free_dy)
        return;
    prepareGeometryChange();
    m_skeleton.free_dx.reset();
    m_skeleton.free_dy.reset();
    persist_skeleton();
    update();
}

void FlagItem::set_origin_timeline_id(const QString& id)
{
    // An empty id is kept as none, so the section never holds an empty origin from here.
    m_origin_timeline_id = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    persist_skeleton();
}

// ---- size ----------------------------------------------------------------------

QSizeF FlagItem::skeleton_size() const
{
    // A custom size counts only when complete, and then overrides both the style's size and the
    // card's fit.
    if (m_skeleton.custom_w && m_skeleton.custom_h)
        return {*m_skeleton.custom_w, *m_skeleton.custom_h};
    QSizeF size = style_size(style());
    if (style() == FlagStyle::Card) {
        // Sized for the editor's rows whatever the mode, so opening the
        // editor never changes the box.
        const double fit = double(m_skeleton.render_lines(FlagRenderMode::Edit).size()) * LINE_HEIGHT + 12.0;
        // The style's height is the minimum; a card grows past it when its rows need more.
        size.setHeight(std::max(size.height(), fit));
    }
    return size;
}

void FlagItem::set_box(const QSizeF& size)
{
    // The box is the skeleton's: a stored size is never read back into
    // it, but the row keeps it as shown.
    const QSizeF was = m_rect.size();
    // The base version is called directly, since the override ignores changes while a stored
    // transform is replayed.
    CanvasObjectItem::apply_rect_change(QRectF(QPointF(0, 0), size), this);
    if (was != size)
        schedule_store_place();
}

// Gathers the moves and resizes of one event loop turn into a single write. Nothing is queued
// before the flag is attached or while the registry is being loaded, so replayed values are not
// written back.
void FlagItem::schedule_store_place()
{
    if (!is_attached() || m_is_loading_registry || m_place_unstored)
        return;
    m_place_unstored = true;
    // Passing this as context makes Qt drop the call if the flag is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // The mark is cleared before storing, so a change made during store_place() can queue
        // another write.
        if (std::exchange(m_place_unstored, false))
            store_place();
    });
}

QVariant FlagItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged && !is_being_deleted())
        schedule_store_place();
    return FlagTimeLineObjectItem::itemChange(change, value);
}

bool FlagItem::store_place()
{
    // Checked again here because the queued call runs later, when the flag may be detached or on
    // its way out. False means nothing was stored.
    MatrixSlideObjects* registry = MatrixSlideObjects::of(this);
    if (!registry || !is_attached() || object_id().isEmpty() || is_being_deleted())
        return false;
    const std::optional<ObjectEdit> edit = Matrix::edit_of(*this);
    return edit && registry->request_places({*edit});
}

// Sets the box from the span without touching the skeleton, so the width does not become a custom
// size. Without a height the present one is kept.
void FlagItem::set_span_width(double width, std::optional<double> height)
{
    if (!std::isfinite(width) || (height && !std::isfinite(*height)))
        return;
    const double w = std::max(width, MIN_SPAN_PX);
    const double h = height ? std::max(*height, MIN_FLAG_H) : m_rect.height();
    // Differences of up to half a pixel are ignored, so repeated layouts with rounding noise cause
    // no resize and no write.
    if (std::abs(w - m_rect.width()) > 0.5 || std::abs(h - m_rect.height()) > 0.5)
        set_box(QSizeF(w, h));
}

void FlagItem::set_custom_size(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    const double w = std::max(width, MIN_FLAG_W);
    const double h = std::max(height, MIN_FLAG_H);
    prepareGeometryChange();
    // The skeleton gets the size before the box does, so skeleton_size() already agrees when the
    // box changes.
    m_skeleton.custom_w = w;
    m_skeleton.custom_h = h;
    set_box(QSizeF(w, h));
    persist_skeleton();
    update();
}

void FlagItem::refit_card()
{
    // A complete custom size is the user's choice and is not refitted; other styles do not depend
    // on their rows.
    if (style() != FlagStyle::Card || (m_skeleton.custom_w && m_skeleton.custom_h))
        return;
    const QSizeF fit = skeleton_size();
    if (fit != m_rect.size())
        set_box(fit);
}

void FlagItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    // Replaying a stored transform: the skeleton holds the size (its custom
    // size, the style's, a card's fit to its rows; a span's width comes from
    // the timeline's layout).
    if (m_is_loading_registry)
        return;
    // The flag's own changes, and those made before attachment, go straight to the base. Others
    // reach it through set_custom_size() and set_box(), which calls the base itself, so this does
    // not recurse.
    if (originator == this || !is_attached()) {
        CanvasObjectItem::apply_rect_change(rect, originator);
        return;
    }
    // A generic resize of the object becomes the flag's own size.
    set_custom_size(rect.width(), rect.height());
}

// ---- storage -------------------------------------------------------------------

void FlagItem::sync_from_matrix(const QVariantMap& metadata)
{
    FlagTimeLineObjectItem::sync_from_matrix(metadata);
    if (!is_drawing_record())
        return;
    const bool taken = take_section(metadata_sections::read(metadata, MetadataSection::Flag));
    // On a timeline the place is the layout's, whatever a record says.
    if (FlagTimelineItem* line = owning_timeline()) {
        // The layout runs even when the section brought nothing new, because the base class may
        // have applied a place. The signal follows it, and only for a real change.
        line->relayout_flags();
        if (taken)
            emit line->flags_changed();
    }
    update();
}

// Takes a stored section over the present state and returns whether anything differed. All fields
// are read into locals and compared first, so a section equal to the present state causes no
// redraw and no signal. It does not persist, which keeps a received record from being written
// back.
bool FlagItem::take_section(const QVariantMap& record)
{
    if (!record.contains(KEY_SKELETON))
        return false;
    const FlagSkeleton skeleton = FlagSkeleton::from_dict(record.value(KEY_SKELETON).toMap());
    // A missing position or anchor keeps the present value, whereas a missing end or origin
    // becomes none and a missing pole becomes slot 1.
    const double content_x = finite_or_none(record.value(KEY_CONTENT_X)).value_or(m_content_x);
    const std::optional<double> end = finite_or_none(record.value(KEY_END_CONTENT_X));
    const bool anchor = record.contains(KEY_ANCHOR) ? record.value(KEY_ANCHOR).toBool() : m_anchor;
    const int pole = record.contains(KEY_POLE) ? clamp_slot(record.value(KEY_POLE).toInt()) : 1;
    const FlagSide side = flag_side_from_string(record.value(KEY_SIDE).toString());
    std::optional<QString> origin;
    if (const QVariant stored = record.value(KEY_ORIGIN); stored.typeId() == QMetaType::QString)
        origin = stored.toString();
    if (skeleton == m_skeleton && content_x == m_content_x && end == m_end_content_x && anchor == m_anchor &&
        pole == m_pole_position && side == m_side && origin == m_origin_timeline_id)
        return false;
    prepareGeometryChange();
    m_skeleton = skeleton;
    m_content_x = content_x;
    m_end_content_x = end;
    m_anchor = anchor;
    m_pole_position = pole;
    m_effective_slot.reset();
    m_side = side;
    m_origin_timeline_id = origin;
    setFlag(ItemStacksBehindParent, style() == FlagStyle::Band);
    mirror_properties();
    // A ranged flag keeps its box here: skeleton_size() would replace the width its span was
    // given.
    if (!is_ranged())
        set_box(skeleton_size());
    update_pen();
    return true;
}

// The one form of the state used for both the container and the row. All keys are present even
// without a value, so inserting it overwrites an older end or origin.
QVariantMap FlagItem::flag_section() const
{
    return {
        {KEY_SKELETON, m_skeleton.to_dict()},
        {KEY_CONTENT_X, m_content_x},
        {KEY_END_CONTENT_X, m_end_content_x ? QVariant(*m_end_content_x) : QVariant()},
        {KEY_ANCHOR, m_anchor},
        {KEY_POLE, m_pole_position},
        {KEY_SIDE, to_string(m_side)},
        {KEY_ORIGIN, m_origin_timeline_id ? QVariant(*m_origin_timeline_id) : QVariant()},
    };
}

void FlagItem::mirror_properties()
{
    const QVariantMap section = flag_section();
    // Inserts key by key, so the container's other properties survive; without a container there
    // is nothing to mirror.
    if (CanvasObjectContainer* c = container_as_is())
        for (auto it = section.cbegin(); it != section.cend(); ++it)
            c->properties.insert(it.key(), it.value());
}

void FlagItem::persist_skeleton()
{
    // The container is updated along with the row, so a copy taken afterwards carries the same
    // state as the stored section.
    mirror_properties();
    store_own_section(MetadataSection::Flag, flag_section());
    reseed_colour_channels();
}

void FlagItem::persist_state()
{
    // The base class stores its part first, then the flag's section is written through the same
    // path the setters use.
    FlagTimeLineObjectItem::persist_state();
    persist_skeleton();
}
