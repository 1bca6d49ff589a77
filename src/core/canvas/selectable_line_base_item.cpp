/*
 * Keeps a straight line as two end points and draws it with optional heads and, when selected, a
 * square handle at each end. A stored row, the given line and geometry handed in from outside all
 * pass through set_line, which repaints and, outside loading and gestures, writes the points to
 * the object's row. apply_stored_line raises m_is_loading_registry around that call so a line just
 * read is not written back. update_pen builds m_pen from the custom colour, width and style; the
 * bounds, the head size and the frozen grey pen are all derived from it.
 */
#include "core/canvas/selectable_line_base_item.h"

#include "core/canvas/ghost_paint.h"
#include "core/canvas/object_registry.h"
#include "core/canvas/stored_metadata.h"
#include "core/canvas/transform_service.h"
#include "core/engines/canvas/line_heads.h"
#include "core/engines/canvas/paper_pen.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

CanvasItemOptions SelectableLineBaseItem::line_options()
{
    CanvasItemOptions o;
    o.element_name = QStringLiteral("Line");
    return o;
}

SelectableLineBaseItem::SelectableLineBaseItem(const QLineF& line, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent), given_line(line)
{
}

void SelectableLineBaseItem::on_attached()
{
    CanvasObjectItem::on_attached();
    // A copy of a stored object takes the stored line; a new one stores the
    // line it was given.
    const std::optional<QVariantMap> stored = registry() ? registry()->get_metadata(object_id()) : std::nullopt;
    // The given line is used both when there is no row and when the row holds no readable line.
    if (!stored || !apply_stored_line(*stored))
        set_line(given_line);
    if (stored) {
        const stored_metadata::Visuals visuals = stored_metadata::read_visuals(*stored);
        // A head the row does not mention keeps the item's present one; a row naming it, even with
        // an empty text, overrides it.
        m_start_head = visuals.start_head.value_or(m_start_head);
        m_end_head = visuals.end_head.value_or(m_end_head);
    }
    if (!m_custom_pen_color)
        m_custom_pen_color = QColor(0, 0, 0);
    update_pen();
}

void SelectableLineBaseItem::set_line(const QLineF& new_line)
{
    // An unchanged line neither repaints nor stores. Qt compares the points approximately, so
    // differences of rounding count as unchanged too.
    if (new_line == line())
        return;
    // Must come before the points change: the bounds are computed from them, and the scene has to
    // drop the old rectangle first.
    prepareGeometryChange();
    m_p1 = new_line.p1();
    m_p2 = new_line.p2();
    update();
    // During a load the row already has these values; during a gesture or on a draft only the item
    // moves, and nothing is stored from here.
    if (is_attached() && registry() && !m_is_loading_registry && !m_is_interacting && !is_draft()) {
        registry()->store_entries(object_id(), MetadataSection::Transform,
                                  stored_metadata::line_patch(QLineF(m_p1, m_p2)), this);
    }
}

QVariantMap SelectableLineBaseItem::own_geometry() const
{
    return {{QStringLiteral("line"), QVariantList{m_p1.x(), m_p1.y(), m_p2.x(), m_p2.y()}}};
}

void SelectableLineBaseItem::apply_own_geometry(const QVariantMap& geometry)
{
    // Four numbers in the order x1, y1, x2, y2, as own_geometry writes them; a list of any other
    // length leaves the line as it is.
    const QVariantList l = geometry.value(QStringLiteral("line")).toList();
    if (l.size() == 4)
        set_line(QLineF(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()));
}

void SelectableLineBaseItem::sync_from_matrix(const QVariantMap& metadata)
{
    CanvasObjectItem::sync_from_matrix(metadata);
    QObject* originator = registry() ? registry()->last_update_originator() : nullptr;
    // The item that made the write already shows it, so applying it again is skipped. The base
    // class has been synced by then in either case.
    if (!is_attached() || originator == this || transform_service::should_skip_apply(*this))
        return;
    apply_stored_line(metadata);
}

bool SelectableLineBaseItem::apply_stored_line(const QVariantMap& metadata)
{
    const std::optional<QLineF> stored = stored_metadata::read_line(metadata);
    if (!stored)
        return false;
    // The earlier value is put back, not plain false, so a load running around this one stays
    // marked as loading.
    const bool was = m_is_loading_registry;
    m_is_loading_registry = true;
    set_line(*stored);
    m_is_loading_registry = was;
    return true;
}

QRectF SelectableLineBaseItem::boundingRect() const
{
    // The margin gives even a level line some height: with a pen of 2 and no heads, a line from
    // (0,0) to (100,0) gets the rectangle from (-12,-12), 124 wide and 24 high.
    const double grow = m_pen.widthF() + 10 + (is_headed() ? line_heads::head_size(m_pen.widthF()) : 0.0);
    return bounding_rect().adjusted(-grow, -grow, grow, grow);
}

void SelectableLineBaseItem::update_pen()
{
    QPen pen(m_custom_pen_color.value_or(QColor(0, 0, 0)), m_custom_pen_width > 0 ? m_custom_pen_width : 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // A cosmetic pen keeps its width on screen whatever the zoom.
    pen.setCosmetic(true);
    if (m_custom_pen_style)
        pen.setStyle(*m_custom_pen_style);
    m_pen = pen;
    update();
}

QPen SelectableLineBaseItem::effective_pen() const
{
    if (!is_selection_frozen() || is_focused)
        return m_pen;
    // The width is rounded down, so a pen of 2.5 becomes a grey one of 2; the other traits are
    // copied to keep dashes and ends alike.
    QPen grey(FROZEN_GREY, std::floor(m_pen.widthF()));
    grey.setStyle(m_pen.style());
    grey.setCosmetic(m_pen.isCosmetic());
    grey.setCapStyle(m_pen.capStyle());
    grey.setJoinStyle(m_pen.joinStyle());
    return grey;
}

void SelectableLineBaseItem::update_handles_visibility(std::optional<bool>)
{
    // The forced argument has no effect: the base handles are always hidden, since paint draws the
    // end squares itself.
    if (handles_visible())
        hide_handles();
    update_pen();
    update();
}

void SelectableLineBaseItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPen pen = paper_pen::for_device(painter, effective_pen());
    painter->setPen(pen);
    // Measured from m_pen, as in boundingRect, so the heads keep their size when the pen is
    // swapped for the grey one.
    const double size = line_heads::head_size(m_pen.widthF());
    painter->drawLine(line_heads::stroked_line(line(), m_start_head, m_end_head, size));
    if (is_headed()) {
        const auto [start_dir, end_dir] = line_heads::head_dirs(m_p1, m_p2);
        line_heads::paint_head(painter, m_p1, start_dir, m_start_head, size, pen.color());
        line_heads::paint_head(painter, m_p2, end_dir, m_end_head, size, pen.color());
    }
    painter->restore();
}

void SelectableLineBaseItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    paint_item(painter, option, widget);
    // Without a widget the scene is being rendered somewhere other than a view, where selection
    // handles do not belong.
    const bool ghost = !widget || ghost_paint::active(scene());
    if (ghost || !registry() || !registry()->is_selected(object_id()))
        return;
    // Dividing by the scale holds the squares at a steady size on screen: at a scale of 2 the side
    // is 3 units.
    const double side = POINT_HANDLE_PX / handle_screen_scale();
    painter->save();
    QPen pen(QColor(0, 120, 215), 1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    for (const QPointF& p : {m_p1, m_p2}) {
        painter->setBrush(active_handle && *active_handle == (p == m_p1 ? ItemHandle::LineStart : ItemHandle::LineEnd)
                              ? QColor(0, 120, 215)
                              : QColor(255, 255, 255));
        painter->drawRect(QRectF(p.x() - side / 2, p.y() - side / 2, side, side));
    }
    painter->restore();
}
