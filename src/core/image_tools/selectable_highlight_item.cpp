#include "core/image_tools/selectable_highlight_item.h"

#include "core/engines/drawing/blend_support.h"

#include <QPainter>

CanvasItemOptions SelectableHighlightItem::highlight_options()
{
    CanvasItemOptions o;
    o.element_name = QStringLiteral("Highlight Box");
    return o;
}

SelectableHighlightItem::SelectableHighlightItem(const QRectF& rect, CanvasItemOptions options, QGraphicsItem* parent)
    : SelectableRectItem(rect, std::move(options), parent)
{
    // The rectangle's hooks ran as its own; redo them as a highlight.
    const bool was = _is_loading_registry;
    _is_loading_registry = true;
    if (_had_saved_fill)
        _init_from_saved();
    else
        _init_defaults();
    _is_loading_registry = was;
    update_pen();
    QGraphicsObject::setZValue(HIGHLIGHT_Z_VALUE);
}

void SelectableHighlightItem::_init_defaults()
{
    _brush = QBrush(DEFAULT_FILL);
    _custom_brush_color = DEFAULT_FILL;
    _custom_pen_color = QColor(0, 0, 0, 0);
}

void SelectableHighlightItem::_init_from_saved() { _brush = QBrush(custom_brush_color().value_or(DEFAULT_FILL)); }

QVariant SelectableHighlightItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemZValueChange)
        return _drag_boost.value_or(HIGHLIGHT_Z_VALUE);
    return SelectableRectItem::itemChange(change, value);
}

void SelectableHighlightItem::set_drag_boost(std::optional<double> boost)
{
    _drag_boost = boost;
    setZValue(zValue());
}

void SelectableHighlightItem::update_pen()
{
    prepareGeometryChange();
    _pen = QPen(Qt::NoPen);
    update();
}

void SelectableHighlightItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    QColor colour = begin_highlight(painter, _brush.color());
    if (is_selection_frozen() && !is_focused)
        colour.setAlpha(std::min(colour.alpha(), 100));
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    const QList<PathPoint>& outline = points();
    if (outline.size() == 4 && !outline.first().has_handles())
        painter->drawRoundedRect(bounding_rect(), 2.0, 2.0);
    else
        painter->drawPath(path());
    painter->restore();
}
