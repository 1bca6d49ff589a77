/*
 * Derives a triangle's outline from a rectangle at construction, on attach and at each rectangle
 * change.
 */
#include "core/image_tools/selectable_triangle_item.h"

#include "core/engines/drawing/shape_math.h"

namespace {

CanvasItemOptions named(CanvasItemOptions o)
{
    o.element_name = QStringLiteral("Triangle");
    return o;
}

} // namespace

SelectableTriangleItem::SelectableTriangleItem(const QRectF& rect, CanvasItemOptions options, QGraphicsItem* parent)
    : SelectablePathItem(ShapeMath::get_triangle_points(rect), named(std::move(options)), true, parent),
      given_rect(rect)
{
}

void SelectableTriangleItem::on_attached()
{
    SelectablePathItem::on_attached();
    m_brush = QBrush(row_had_fill() ? custom_brush_color().value_or(Qt::white) : QColor(255, 255, 255, 255));
    update_pen();
    // The box left by the base's attach wins. A box with a zero side, such as 0 by 40, would
    // flatten the triangle, so the constructor's rectangle is used then.
    const QRectF stored = bounding_rect();
    const bool was = m_is_loading_registry;
    // Put back to its earlier value afterwards, not to false, so a load already under way goes on
    // as one.
    m_is_loading_registry = true;
    set_points(ShapeMath::get_triangle_points(stored.width() > 0 && stored.height() > 0 ? stored : given_rect));
    m_is_loading_registry = was;
}

void SelectableTriangleItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    SelectablePathItem::apply_rect_change(rect, originator);
    set_points(ShapeMath::get_triangle_points(rect));
}
