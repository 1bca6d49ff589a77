/*
 * Edits what a flag shows: its texts, colours, formats, group and body rows, held in one skeleton.
 * Setters write the skeleton first, then persist and repaint; those that can alter the rows also
 * refit the card, and adding or removing a row lays the timeline out again. The canvas's generic
 * pen and brush setters are translated into skeleton colours here, and reseed_colour_channels
 * carries the skeleton's colours back into those channels. The selected part decides whether a
 * fill means that part or the whole body, so selecting another part reseeds the channels.
 */
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/engines/flag_timeline/flag_groups.h"

// Parts, texts and colours of a flag. Every change of the skeleton persists
// the flag's section and repaints; none pushes an undo step (callers wrap
// them).

namespace {

// An empty string means "unset" throughout the setters, so passing one clears the stored colour.
// set_group_id uses the same rule for ids.
std::optional<QString> colour_or_none(const QString& color)
{
    return color.isEmpty() ? std::nullopt : std::optional<QString>(color);
}

// Guards the indexing into bodies: a part id can outlast its row, and header, footer and date ids
// fail here too.
bool row_in_range(const FlagSkeleton& s, const FlagPartId& part)
{
    return part.is_body() && part.row >= 0 && part.row < s.bodies.size();
}

} // namespace

void FlagItem::changed_skeleton()
{
    persist_skeleton();
    update();
}

// ---- the whole flag ------------------------------------------------------------

void FlagItem::set_display_name(const QString& name)
{
    m_skeleton.header_text = name;
    changed_skeleton();
}

void FlagItem::set_header_bg(const QString& color)
{
    m_skeleton.header_bg = colour_or_none(color);
    changed_skeleton();
}

void FlagItem::set_body_bg(const QString& color)
{
    m_skeleton.body_bg = colour_or_none(color);
    changed_skeleton();
}

QString FlagItem::line_color() const { return m_skeleton.line_color.value_or(FLAG_DEFAULT_LINE_COLOR); }

void FlagItem::set_line_color(const QString& color)
{
    // The skeleton takes the colour before update_pen runs, and the pen is rebuilt before the
    // repaint is asked for.
    m_skeleton.line_color = colour_or_none(color);
    persist_skeleton();
    update_pen();
    update();
}

std::optional<QString> FlagItem::effective_fill() const
{
    // A selected part with overrides answers for itself even when its colour is unset; there is no
    // fall back to the body background in that case.
    if (m_selected_part && m_selected_part->has_overrides())
        return part_color(*m_selected_part);
    return m_skeleton.body_bg;
}

void FlagItem::set_fill_color(const QString& color)
{
    // Must stay the same test as in effective_fill, or the colour shown for a selection and the
    // colour written would belong to different places.
    if (m_selected_part && m_selected_part->has_overrides())
        set_part_color(*m_selected_part, color);
    else
        set_body_bg(color);
}

// ---- the generic colour channels -------------------------------------------------

void FlagItem::reseed_colour_channels()
{
    // Assigns the channel fields directly. Going through the setters would write the colours back
    // into the skeleton and persist the flag on a mere change of selection.
    QColor line(line_color());
    if (!line.isValid())
        line = QColor(FLAG_DEFAULT_LINE_COLOR);
    line.setAlpha(255);
    m_custom_pen_color = line;
    QColor fill;
    if (const auto f = effective_fill())
        fill = QColor(*f);
    // An unset or unparsable fill becomes fully transparent, which fill_from_colour turns back
    // into "unset".
    if (!fill.isValid())
        fill = QColor(0, 0, 0, 0);
    m_custom_brush_color = fill;
    m_brush = QBrush(fill);
}

void FlagItem::fill_from_colour(const QColor& color)
{
    if (!color.isValid())
        return;
    // Colours are stored as #rrggbb, so only an alpha of exactly 0 carries meaning: it clears the
    // fill. Red at alpha 128 is stored as #ff0000.
    set_fill_color(color.alpha() == 0 ? QString() : color.name(QColor::HexRgb));
}

void FlagItem::set_brush(const QBrush& brush)
{
    // The style has to be looked at first: a default QBrush has no style but still reports opaque
    // black, which would otherwise be stored as a black fill.
    if (accepts_colour_edits())
        fill_from_colour(brush.style() == Qt::NoBrush ? QColor(0, 0, 0, 0) : brush.color());
    CanvasObjectItem::set_brush(brush);
}

void FlagItem::set_custom_pen_color(const std::optional<QColor>& color)
{
    // With no colour, an invalid one, or while colour edits are not accepted, only the channel
    // field changes and the skeleton stays as it is.
    if (!color || !accepts_colour_edits() || !color->isValid()) {
        m_custom_pen_color = color;
        return;
    }
    set_line_color(color->name(QColor::HexRgb));
}

void FlagItem::set_custom_brush_color(const std::optional<QColor>& color)
{
    if (!color || !accepts_colour_edits() || !color->isValid()) {
        m_custom_brush_color = color;
        return;
    }
    fill_from_colour(*color);
}

// ---- groups ----------------------------------------------------------------------

std::optional<QString> FlagItem::group_color() const
{
    // Gives nothing in three cases: the flag has no group, no timeline is found among its parents,
    // or the timeline has no group with that id.
    if (!m_skeleton.group_id)
        return std::nullopt;
    const FlagTimelineItem* line = owning_timeline();
    const FlagGroup* group = line ? line->flag_groups().by_id(*m_skeleton.group_id) : nullptr;
    if (!group)
        return std::nullopt;
    return group->color;
}

void FlagItem::set_group_id(const QString& group_id)
{
    // Stored before group_color() is called, since that looks up the id now in the skeleton. An
    // empty id takes the flag out of its group.
    m_skeleton.group_id = colour_or_none(group_id);
    // Shown at once; leaving a group keeps the last colour.
    if (const auto color = group_color())
        m_skeleton.header_bg = *color;
    changed_skeleton();
}

// ---- body rows ---------------------------------------------------------------------

std::optional<FlagPartId> FlagItem::add_body(const QString& text)
{
    if (!supports_bodies())
        return std::nullopt;
    m_skeleton.add_body(text);
    refit_card();
    persist_skeleton();
    // The taller card stays on its date.
    relayout_timeline();
    update();
    // Names the row just added: going from two rows to three returns row 2.
    return FlagPartId::body(body_count() - 1);
}

bool FlagItem::remove_body(const FlagPartId& part)
{
    // The condition does the removal itself; false means that nothing was removed and nothing
    // needs saving.
    if (!part.is_body() || !m_skeleton.remove_body(part.row))
        return false;
    // Goes through set_selected_part so that the colour channels stop showing the removed row and
    // listeners hear of it.
    if (m_selected_part && *m_selected_part == part)
        set_selected_part(std::nullopt);
    refit_card();
    persist_skeleton();
    relayout_timeline();
    update();
    return true;
}

// ---- parts -------------------------------------------------------------------------

void FlagItem::set_selected_part(const std::optional<FlagPartId>& part)
{
    // Selecting the same part again stops here, so part_selected is emitted for real changes only.
    if (part == m_selected_part)
        return;
    // Set before the reseed, because effective_fill reads the selection.
    m_selected_part = part;
    reseed_colour_channels();
    update();
    emit part_selected(this);
}

// An empty result can mean an unset colour or a part that has none to give: the footer, the date
// or a row out of range.
std::optional<QString> FlagItem::part_color(const FlagPartId& part) const
{
    if (part.kind == FlagPartKind::Header)
        return m_skeleton.header_bg;
    if (row_in_range(m_skeleton, part))
        return m_skeleton.bodies[part.row].bg;
    return std::nullopt;
}

void FlagItem::set_part_color(const FlagPartId& part, const QString& color)
{
    if (part.kind == FlagPartKind::Header)
        m_skeleton.header_bg = colour_or_none(color);
    else if (row_in_range(m_skeleton, part))
        m_skeleton.bodies[part.row].bg = colour_or_none(color);
    else
        return;
    changed_skeleton();
}

QString FlagItem::part_text(const FlagPartId& part) const
{
    switch (part.kind) {
    case FlagPartKind::Header:
        return m_skeleton.header_text;
    case FlagPartKind::Footer:
        return m_skeleton.footer_text;
    case FlagPartKind::Body:
        return row_in_range(m_skeleton, part) ? m_skeleton.bodies[part.row].text : QString();
    case FlagPartKind::Date:
        break;
    }
    return {};
}

bool FlagItem::set_part_text(const FlagPartId& part, const QString& text)
{
    // The date row follows the flag's place on the axis; it is never typed.
    if (part.kind == FlagPartKind::Date || (part.is_body() && !row_in_range(m_skeleton, part)))
        return false;
    // False covers unchanged text as well as a refused part, and neither refits nor persists.
    if (text == part_text(part))
        return false;
    if (part.kind == FlagPartKind::Header)
        m_skeleton.header_text = text;
    else if (part.kind == FlagPartKind::Footer)
        m_skeleton.footer_text = text;
    else
        m_skeleton.bodies[part.row].text = text;
    // A footer that gains or loses its words adds or drops a card row.
    refit_card();
    changed_skeleton();
    return true;
}

FlagTextFormat FlagItem::part_format(const FlagPartId& part)
{
    FlagTextFormat role;
    // The header starts bold and the other parts plain; the part's own overrides are then laid
    // over that.
    role.bold = part.kind == FlagPartKind::Header;
    if (const FlagFormatOverrides* overrides = m_skeleton.part_fmt(part))
        return overrides->over(role);
    return role;
}

void FlagItem::set_part_format(const FlagPartId& part, const FlagFormatOverrides& changes)
{
    // Merges field by field: what is unset in changes keeps its stored value, so a change of size
    // leaves bold and alignment alone. It follows that an override cannot be cleared by leaving it
    // out.
    FlagFormatOverrides* overrides = m_skeleton.part_fmt(part);
    if (!overrides)
        return;
    if (changes.bold)
        overrides->bold = changes.bold;
    if (changes.italic)
        overrides->italic = changes.italic;
    if (changes.size)
        overrides->size = changes.size;
    if (changes.align)
        overrides->align = changes.align;
    changed_skeleton();
}

void FlagItem::set_editing_part(const std::optional<FlagPartId>& part)
{
    // Editing is a state of the view, so it repaints without persisting.
    if (part == m_editing_part)
        return;
    m_editing_part = part;
    update();
}
