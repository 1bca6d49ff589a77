/*
 * Turns the rectangle item into a marker with a fill and no outline. The brush is set from the
 * default or the saved colour, paint_item blends it over the canvas, and itemChange decides the
 * stacking height whatever value is asked for.
 */
#include "core/image_tools/selectable_highlight_item.h"
#include "core/runtime/app_context.h"
#include "core/managers/matrix_slide_objects.h"

#include "core/engines/drawing/blend_support.h"

#include <QPainter>

CanvasItemOptions SelectableHighlightItem::highlight_options()
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = QStringLiteral("Highlight Box");
    return o;
}

SelectableHighlightItem::SelectableHighlightItem(const QRectF& rect, CanvasItemOptions options, QGraphicsItem* parent)
    : SelectableRectItem(rect, std::move(options), parent)
{
}

void SelectableHighlightItem::on_attached()
{
    SelectableRectItem::on_attached();
    QGraphicsObject::setZValue(HIGHLIGHT_Z_VALUE);
}

void SelectableHighlightItem::init_defaults()
{
    m_brush = QBrush(DEFAULT_FILL);
    m_custom_brush_color = DEFAULT_FILL;
    m_custom_pen_color = QColor(0, 0, 0, 0);
}

void SelectableHighlightItem::init_from_saved() { m_brush = QBrush(custom_brush_color().value_or(DEFAULT_FILL)); }

QVariant SelectableHighlightItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Qt uses the value returned here in place of the requested one, so setZValue(5) still ends at
    // 1000 when no boost is set.
    if (change == ItemZValueChange)
        return m_drag_boost.value_or(HIGHLIGHT_Z_VALUE);
    return SelectableRectItem::itemChange(change, value);
}

void SelectableHighlightItem::set_drag_boost(std::optional<double> boost)
{
    m_drag_boost = boost;
    // The argument does not matter: the call only makes Qt ask itemChange again, which now answers
    // with the new boost, or with 1000 once it is cleared.
    setZValue(zValue());
}

void SelectableHighlightItem::update_pen()
{
    prepareGeometryChange();
    m_pen = QPen(Qt::NoPen);
    update();
}

void SelectableHighlightItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    QColor colour = begin_highlight(painter, m_brush.color());
    // Caps the opacity and never raises it: alpha 255 becomes 100, while 60 stays 60.
    if (is_selection_frozen() && !is_focused)
        colour.setAlpha(std::min(colour.alpha(), 100));
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    const QList<PathPoint>& outline = points();
    // Four points with no handles on the first are taken as a plain box and drawn from the
    // bounding rectangle with corners of radius 2. Other outlines are drawn as their own path.
    if (outline.size() == 4 && !outline.first().has_handles())
        painter->drawRoundedRect(bounding_rect(), 2.0, 2.0);
    else
        painter->drawPath(path());
    painter->restore();
}
