/*
 * Finds which edge, span end or part of a flag lies under a point, works out its box, pole and
 * painted area, and draws it in the look of its style. Hit tests, row geometry and card painting
 * share one row grid: rows 20 high, starting 6 below the box top, in the order render_lines()
 * gives, so a change to the grid has to reach them all. paint_item() is the entry for drawing: it
 * hands a card to paint_card() and the other styles to paint_label_style(), both using the pen
 * that update_pen() stored. boundingRect() has to enclose what these paint, pole and marker name
 * included.
 */
#include "core/flag_timeline/flag_item.h"

#include "core/canvas/ghost_paint.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// Hit tests and painting of a flag, all in item coordinates with the box at
// (0, 0).

namespace {

const QColor TEXT_COLOUR(20, 20, 20);
const QColor PLACEHOLDER_COLOUR(170, 170, 170);
const QColor DATE_COLOUR(110, 116, 126);
const QColor PART_OUTLINE(0, 120, 215);
// The fills from here to SHAPE_FILL apply only when the skeleton holds no readable colour of its
// own for that style.
const QColor MARKER_FILL(60, 110, 200);
const QColor BANNER_FILL(207, 226, 243);
const QColor BAR_FILL(93, 143, 214);
const QColor LANE_FILL(210, 224, 245);
const QColor SHAPE_FILL(230, 236, 245);
const QColor BAND_EDGE(93, 143, 214, 150);
const QColor BAND_NAME(40, 60, 100);
// Out of 255, so about 18% opaque: what lies behind a band shows through.
constexpr int BAND_ALPHA = 46;
const QString TEXT_PLACEHOLDER = QStringLiteral("(text)");

// A cosmetic pen keeps its width in device pixels whatever the view's zoom, so outlines neither
// thicken nor vanish when the canvas is scaled.
QPen cosmetic_pen(const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

// The corners are the midpoints of the rectangle's sides: a 160 x 90 box at the origin gives
// (80,0), (160,45), (80,90), (0,45). drawPolygon() joins the last point to the first.
QPolygonF diamond(const QRectF& r)
{
    return QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                      QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())});
}

QFont bold_font()
{
    QFont font;
    font.setBold(true);
    return font;
}

// A stored colour, or the fallback when it is absent or unreadable.
QColor colour_or(const std::optional<QString>& stored, const QColor& fallback)
{
    if (!stored)
        return fallback;
    const QColor c(*stored);
    return c.isValid() ? c : fallback;
}

} // namespace

QString to_string(FlagResizeEdge edge)
{
    switch (edge) {
    case FlagResizeEdge::Top:
        return QStringLiteral("top");
    case FlagResizeEdge::Bottom:
        return QStringLiteral("bottom");
    case FlagResizeEdge::Left:
        return QStringLiteral("left");
    case FlagResizeEdge::Right:
        return QStringLiteral("right");
    case FlagResizeEdge::TopLeft:
        return QStringLiteral("top-left");
    case FlagResizeEdge::TopRight:
        return QStringLiteral("top-right");
    case FlagResizeEdge::BottomLeft:
        return QStringLiteral("bottom-left");
    case FlagResizeEdge::BottomRight:
        return QStringLiteral("bottom-right");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

// ---- hit tests ---------------------------------------------------------------------

std::optional<FlagResizeEdge> FlagItem::resize_edge_at(const QPointF& p) const
{
    const QRectF r = bounding_rect();
    const double e = RESIZE_EDGE_PX;
    // The grab zone reaches 6 outside the box as well as 6 inside it. This test bounds both axes,
    // so the later ones can each compare a single coordinate.
    if (!r.adjusted(-e, -e, e, e).contains(p))
        return std::nullopt;
    // Only the edge away from the pole: the pole edge, and with it the
    // flag's date, stays put during a resize.
    const bool far_is_top = m_side == FlagSide::Above;
    const double far_y = far_is_top ? r.top() : r.bottom();
    const bool near_far = std::abs(p.y() - far_y) <= e;
    const bool near_left = std::abs(p.x() - r.left()) <= e;
    const bool near_right = std::abs(p.x() - r.right()) <= e;
    // Corners come before plain edges, because a corner point also satisfies the edge tests below.
    // For a 160 x 90 flag above the axis, (-3, 4) is near both top and left and gives TopLeft,
    // while (80, 4) gives Top.
    if (near_far && near_left)
        return far_is_top ? FlagResizeEdge::TopLeft : FlagResizeEdge::BottomLeft;
    if (near_far && near_right)
        return far_is_top ? FlagResizeEdge::TopRight : FlagResizeEdge::BottomRight;
    if (near_far)
        return far_is_top ? FlagResizeEdge::Top : FlagResizeEdge::Bottom;
    // The sides answer over their full height, down to the pole end: at (2, 88) of a flag above
    // the axis the result is Left, since the bottom edge is never a candidate.
    if (near_left)
        return FlagResizeEdge::Left;
    if (near_right)
        return FlagResizeEdge::Right;
    return std::nullopt;
}

// Only ranged styles have span ends. The zones are 8 to each side of an edge, so at the minimum
// span width of 20 they cover x up to 8 and from 12 on, and do not overlap.
std::optional<FlagSpanEdge> FlagItem::span_edge_at(const QPointF& p) const
{
    if (!is_ranged())
        return std::nullopt;
    const QRectF r = bounding_rect();
    const double e = SPAN_EDGE_PX;
    if (p.y() < r.top() - e || p.y() > r.bottom() + e)
        return std::nullopt;
    if (std::abs(p.x() - r.left()) <= e)
        return FlagSpanEdge::Start;
    if (std::abs(p.x() - r.right()) <= e)
        return FlagSpanEdge::End;
    return std::nullopt;
}

std::optional<FlagPartId> FlagItem::part_at(const QPointF& p) const
{
    const QRectF r = bounding_rect();
    if (!r.contains(p))
        return std::nullopt;
    if (style() != FlagStyle::Card)
        return FlagPartId::header();
    // Truncated towards zero, so the margin above the first row is row 0.
    const int index = int((p.y() - (r.top() + FIRST_ROW_OFFSET)) / LINE_HEIGHT);
    // The lines depend on the render mode, so the same point can name different parts in different
    // modes. With rows from 6 down, y = 30 gives (30 - 6) / 20 = 1.2, hence row 1. A point below
    // the last row is inside the card but on no part.
    const QList<FlagRenderLine> lines = m_skeleton.render_lines(render_mode());
    if (index < 0 || index >= lines.size())
        return std::nullopt;
    return lines[index].part;
}

// Row k starts at 6 + 20k: the second line of a card covers y 26 to 46 over the full box width.
// The result is none when the current mode leaves the part out, and for the other styles the
// rectangle has no painted row behind it, so paint_item() asks only for cards.
std::optional<QRectF> FlagItem::part_row_rect(const FlagPartId& part) const
{
    const QRectF r = bounding_rect();
    const QList<FlagRenderLine> lines = m_skeleton.render_lines(render_mode());
    for (int k = 0; k < lines.size(); ++k)
        if (lines[k].part == part)
            return QRectF(r.left(), r.top() + FIRST_ROW_OFFSET + k * LINE_HEIGHT, r.width(), LINE_HEIGHT);
    return std::nullopt;
}

std::optional<QRectF> FlagItem::part_text_rect(const FlagPartId& part) const
{
    const auto row = part_row_rect(part);
    if (!row)
        return std::nullopt;
    // Only the width is inset: a row 160 wide leaves 148 for text, starting at x 6, which matches
    // the rectangle paint_card() draws into.
    return row->adjusted(TEXT_INSET, 0, -TEXT_INSET, 0);
}

QFont FlagItem::part_font(const FlagPartId& part) const
{
    FlagTextFormat format;
    // Headers are bold unless their overrides say otherwise; the other parts start from the plain
    // defaults.
    format.bold = part.kind == FlagPartKind::Header;
    // The skeleton's overrides are read without creating any.
    if (part.kind == FlagPartKind::Header)
        format = m_skeleton.header_fmt.over(format);
    else if (part.is_body() && part.row >= 0 && part.row < m_skeleton.bodies.size() && m_skeleton.bodies[part.row].fmt)
        format = m_skeleton.bodies[part.row].fmt->over(format);
    QFont font;
    font.setBold(format.bold);
    font.setItalic(format.italic);
    // A font size of zero or less means no size was chosen. QFont rejects such point sizes, so the
    // application font's size stays.
    if (format.size > 0)
        font.setPointSize(format.size);
    return font;
}

// ---- geometry ----------------------------------------------------------------------

QRectF FlagItem::bounding_rect() const { return QRectF(QPointF(0, 0), m_rect.size()); }

// Qt repaints and culls by this rectangle, so anything painted beyond it leaves traces or gets cut
// off. It depends on box size, side, slot, free offset, style and header text; changing one of
// them calls for prepareGeometryChange() first.
QRectF FlagItem::boundingRect() const
{
    const QRectF box = bounding_rect();
    const double m = BOUNDING_MARGIN;
    QRectF area;
    if (const auto offset = free_offset()) {
        area = box.adjusted(-m, -m, m, m);
        // The offset runs from the pole foot to the body, so in item coordinates the foot is its
        // negative: an offset of (-80, -114) puts the foot at (80, 114), which takes the bottom of
        // a 160 x 90 flag from 102 to 114.
        const QPointF foot(-offset->x(), -offset->y());
        area.setLeft(std::min(area.left(), foot.x()));
        area.setRight(std::max(area.right(), foot.x()));
        area.setTop(std::min(area.top(), foot.y()));
        area.setBottom(std::max(area.bottom(), foot.y()));
    } else if (m_side == FlagSide::Below) {
        area = box.adjusted(-m, -(pole_length() + m), m, m);
    } else {
        // For a 160 x 90 flag in slot 1 the bottom is 90 + 16 + 12 = 118. Styles without a pole
        // get the same room.
        area = box.adjusted(-m, -m, m, pole_length() + m);
    }
    // The marker's name stands to the right of its diamond.
    if (style() == FlagStyle::Marker && !m_skeleton.header_text.isEmpty())
        area = area.united(QRectF(box.right() + 4, box.top() - 2, 150, box.height() + 4));
    return area;
}

bool FlagItem::has_pole() const
{
    const FlagStyle s = style();
    return s != FlagStyle::Band && s != FlagStyle::Lane && s != FlagStyle::Brace;
}

// The pole is vertical in both cases. A 160 x 90 flag above the axis in slot 2 (length 40) gives
// (80, 90) to (80, 130); below the axis the pole leaves the top edge and runs upwards. With a free
// offset, its x and foot come from the offset instead of the box centre and slot.
std::optional<QLineF> FlagItem::pole_line() const
{
    if (!has_pole())
        return std::nullopt;
    const QRectF r = bounding_rect();
    const bool below = m_side == FlagSide::Below;
    const double attach_y = below ? r.top() : r.bottom();
    if (const auto offset = free_offset())
        return QLineF(-offset->x(), attach_y, -offset->x(), -offset->y());
    const double foot_y = below ? attach_y - pole_length() : attach_y + pole_length();
    return QLineF(r.center().x(), attach_y, r.center().x(), foot_y);
}

void FlagItem::update_pen()
{
    QColor line(line_color());
    // A stored colour name that Qt cannot parse would give an invalid pen colour, so the default
    // line colour replaces it.
    if (!line.isValid())
        line = QColor(FLAG_DEFAULT_LINE_COLOR);
    m_pen = cosmetic_pen(line, 1.5);
    reseed_colour_channels();
}

QString FlagItem::resolve_date_tokens(const QString& text) const
{
    // Text without a brace can hold no token, which spares plain labels the date lookup on each
    // paint.
    if (!text.contains(QLatin1Char('{')))
        return text;
    const std::optional<QDateTime> moment = live_datetime();
    QString date, time, both;
    if (moment && moment->isValid()) {
        // A fixed locale keeps month names English on any system, as in "Mar 5, 2024"; the time is
        // in 24-hour form.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        date = english.toString(moment->date(), QStringLiteral("MMM d, yyyy"));
        time = moment->time().toString(QStringLiteral("HH:mm"));
        both = date + QStringLiteral("  ") + time;
    }
    QString out = text;
    // Without a valid moment the three strings are empty and the tokens simply vanish. The closing
    // brace keeps "{date}" from matching inside "{datetime}".
    out.replace(QStringLiteral("{datetime}"), both);
    out.replace(QStringLiteral("{date}"), date);
    out.replace(QStringLiteral("{time}"), time);
    return out;
}

// ---- painting ----------------------------------------------------------------------

QColor FlagItem::body_first_fill(const QColor& fallback) const
{
    // The fallbacks nest: an unreadable body colour gives way to the header's, and only then to
    // the style's own fill.
    return colour_or(m_skeleton.body_bg, colour_or(m_skeleton.header_bg, fallback));
}

QColor FlagItem::header_only_fill(const QColor& fallback) const { return colour_or(m_skeleton.header_bg, fallback); }

void FlagItem::paint_card(QPainter* painter)
{
    const QRectF r = bounding_rect();
    const QList<FlagRenderLine> lines = m_skeleton.render_lines(painted_render_mode());
    if (m_skeleton.body_bg)
        painter->fillRect(r, colour_or(m_skeleton.body_bg, Qt::transparent));
    // The band is 26 high, one row plus the margin above it, so no strip of body colour shows over
    // the header. It is left out when the mode's first line is not the header.
    if (m_skeleton.header_bg && !lines.isEmpty() && lines.first().role == FlagLineRole::Header)
        painter->fillRect(QRectF(r.left(), r.top(), r.width(), LINE_HEIGHT + FIRST_ROW_OFFSET),
                          colour_or(m_skeleton.header_bg, Qt::transparent));
    for (int k = 0; k < lines.size(); ++k) {
        const FlagRenderLine& line = lines[k];
        if (line.role != FlagLineRole::Body)
            continue;
        // k is the line's place on the card, while part.row is its index in the skeleton's rows;
        // the two differ as soon as a header or date line comes first.
        const FlagBodyRow& row = m_skeleton.bodies[line.part.row];
        if (row.bg)
            painter->fillRect(QRectF(r.left(), r.top() + FIRST_ROW_OFFSET + k * LINE_HEIGHT, r.width(), LINE_HEIGHT),
                              colour_or(row.bg, Qt::transparent));
    }
    // Fills come first, then the outline, then the words, so that no row background covers the
    // border or a text.
    painter->setPen(m_pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    for (int k = 0; k < lines.size(); ++k) {
        const FlagRenderLine& line = lines[k];
        // The part editor shows this part's words; its slot stays empty.
        if (m_editing_part && *m_editing_part == line.part && !ghost_paint::active(scene()))
            continue;
        const QRectF text_rect(r.left() + TEXT_INSET, r.top() + FIRST_ROW_OFFSET + k * LINE_HEIGHT,
                               r.width() - 2 * TEXT_INSET, LINE_HEIGHT);
        FlagTextAlign align = FlagTextAlign::Left;
        if (line.part.kind == FlagPartKind::Header)
            align = m_skeleton.header_fmt.align.value_or(FlagTextAlign::Left);
        else if (line.part.is_body() && m_skeleton.bodies[line.part.row].fmt)
            align = m_skeleton.bodies[line.part.row].fmt->align.value_or(FlagTextAlign::Left);
        painter->setFont(part_font(line.part));
        painter->setPen(line.placeholder                      ? PLACEHOLDER_COLOUR
                            : line.role == FlagLineRole::Date ? DATE_COLOUR
                                                              : TEXT_COLOUR);
        // Placeholders are drawn as they are; only real text has its date tokens resolved.
        painter->drawText(text_rect, int(qt_alignment(align) | Qt::AlignVCenter),
                          line.placeholder ? line.text : resolve_date_tokens(line.text));
    }
}

void FlagItem::paint_label_style(QPainter* painter)
{
    const QRectF r = bounding_rect();
    const QString name = resolve_date_tokens(m_skeleton.header_text);
    const auto label = [&](const QFont& font, const QColor& colour, const QRectF& where, Qt::Alignment align) {
        if (name.isEmpty())
            return;
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(where, int(align), name);
    };
    switch (style()) {
    case FlagStyle::Marker:
        painter->setPen(m_pen);
        painter->setBrush(header_only_fill(MARKER_FILL));
        painter->drawPolygon(diamond(r));
        label(QFont(), TEXT_COLOUR, QRectF(r.right() + 4, r.top() - 2, 150, r.height() + 4),
              Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case FlagStyle::Text:
        // The test is on the resolved name, so a header of just "{date}" also shows the
        // placeholder when there is no date to put in.
        if (name.isEmpty() && painted_render_mode() == FlagRenderMode::Edit) {
            painter->setFont(bold_font());
            painter->setPen(PLACEHOLDER_COLOUR);
            painter->drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter), TEXT_PLACEHOLDER);
        }
        label(bold_font(), TEXT_COLOUR, r, Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case FlagStyle::Banner:
        painter->setPen(m_pen);
        painter->setBrush(header_only_fill(BANNER_FILL));
        painter->drawRect(r);
        label(bold_font(), TEXT_COLOUR, r, Qt::AlignCenter);
        break;
    case FlagStyle::Bar:
        painter->setPen(m_pen);
        painter->setBrush(body_first_fill(BAR_FILL));
        painter->drawRoundedRect(r, 4, 4);
        label(bold_font(), TEXT_COLOUR, r.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case FlagStyle::Band: {
        QColor fill = body_first_fill(BAR_FILL);
        // Replaces whatever opacity the chosen colour had, so a solid stored colour still gives a
        // see-through band.
        fill.setAlpha(BAND_ALPHA);
        painter->fillRect(r, fill);
        painter->setPen(cosmetic_pen(BAND_EDGE, 1.0));
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->drawLine(r.topRight(), r.bottomRight());
        // The width is held at zero for bands narrower than 10, where the insets would make it
        // negative.
        label(bold_font(), BAND_NAME, QRectF(r.left() + 5, r.top() + 2, std::max(0.0, r.width() - 10), 18),
              Qt::AlignLeft | Qt::AlignTop);
        break;
    }
    case FlagStyle::Lane:
        painter->setPen(m_pen);
        painter->setBrush(body_first_fill(LANE_FILL));
        painter->drawRoundedRect(r, 3, 3);
        label(QFont(), TEXT_COLOUR, r.adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case FlagStyle::Brace: {
        const double cx = r.center().x();
        const double lip = r.bottom() - 4;
        // An open path: down the left side, along a lip 4 above the bottom with a small point at
        // the centre, and up the right side. In a 160 x 90 box the lip is at y 86 and the tip at
        // (80, 90). Painted without a brush, since a fill would close the path across the top.
        QPainterPath path(r.topLeft());
        path.lineTo(r.left(), lip);
        path.lineTo(cx - 3, lip);
        path.lineTo(cx, r.bottom());
        path.lineTo(cx + 3, lip);
        path.lineTo(r.right(), lip);
        path.lineTo(r.topRight());
        painter->setPen(m_pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        label(bold_font(), TEXT_COLOUR, QRectF(r.left(), r.top() - 2, r.width(), 15), Qt::AlignHCenter | Qt::AlignTop);
        break;
    }
    case FlagStyle::Shape:
        painter->setPen(m_pen);
        painter->setBrush(body_first_fill(SHAPE_FILL));
        painter->drawPolygon(diamond(r));
        label(QFont(), TEXT_COLOUR, r, Qt::AlignCenter);
        break;
    case FlagStyle::Card:
        break;
    }
}

void FlagItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF box = bounding_rect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // On a timeline the timeline draws every pole beneath every flag.
    if (is_reference())
        if (const auto pole = pole_line()) {
            // Drawn before the body, so the flag's own fill and outline lie over the pole's end.
            painter->setPen(m_pen);
            painter->drawLine(*pole);
        }
    if (style() == FlagStyle::Card)
        paint_card(painter);
    else
        paint_label_style(painter);
    if (m_selected_part && !ghost_paint::active(scene())) {
        // A card outlines the selected row, or nothing when the current mode hides that part; the
        // other styles show one label, so the whole box is outlined.
        const std::optional<QRectF> outline = style() == FlagStyle::Card ? part_row_rect(*m_selected_part) : box;
        if (outline) {
            painter->setPen(cosmetic_pen(PART_OUTLINE, 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(*outline);
        }
    }
    // The feedback is painted after the restore, so it starts from the caller's pen, brush and
    // render hints and lies over the flag.
    painter->restore();
    paint_selection_feedback(painter, box);
    paint_hover_feedback(painter, box);
}
