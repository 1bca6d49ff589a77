/*
 * Computes the outline from the rectangle and the side count, at construction and again at each
 * rectangle change, so the corners are derived values and are not kept from one rectangle to the
 * next.
 */
#include "core/image_tools/selectable_polygon_item.h"

#include "core/engines/drawing/shape_math.h"

#include <QtMath>

#include <cmath>

namespace {

CanvasItemOptions named(CanvasItemOptions o)
{
    o.element_name = QStringLiteral("Polygon");
    return o;
}

} // namespace

QList<PathPoint> SelectablePolygonItem::polygon_points(const QRectF& rect, int sides)
{
    if (sides == 6)
        return ShapeMath::get_hexagon_points(rect);
    QList<PathPoint> out;
    // Fewer than three sides draw as a triangle, while m_sides keeps the number that was given.
    const int n = std::max(3, sides);
    const QPointF c = rect.center();
    for (int i = 0; i < n; ++i) {
        // The quarter turn back puts the first corner at the top centre, as y grows downwards: 4
        // sides over a 100 by 60 rectangle at the origin give (50, 0), (100, 30), (50, 60), (0,
        // 30).
        const double a = 2 * M_PI * i / n - M_PI / 2;
        out.append(PathPoint(QPointF(c.x() + rect.width() / 2 * std::cos(a), c.y() + rect.height() / 2 * std::sin(a))));
    }
    return out;
}

SelectablePolygonItem::SelectablePolygonItem(const QRectF& rect, CanvasItemOptions options, int sides,
                                             QGraphicsItem* parent)
    : SelectablePathItem(polygon_points(rect, sides), named(std::move(options)), true, parent), m_sides(sides)
{
}

void SelectablePolygonItem::on_attached()
{
    SelectablePathItem::on_attached();
    m_brush = QBrush(row_had_fill() ? custom_brush_color().value_or(Qt::white) : QColor(255, 255, 255, 255));
    update_pen();
}

void SelectablePolygonItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    SelectablePathItem::apply_rect_change(rect, originator);
    set_points(polygon_points(rect, m_sides));
}
