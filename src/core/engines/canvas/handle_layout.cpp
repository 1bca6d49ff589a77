#include "core/engines/canvas/handle_layout.h"

#include <algorithm>

namespace handle_layout {

namespace {

QRectF centred_square(const QPointF& centre, double side)
{
    return QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
}

QRectF centred_rect(const QPointF& centre, double w, double h)
{
    return QRectF(centre.x() - w / 2.0, centre.y() - h / 2.0, w, h);
}

} // namespace

QMap<QString, QRectF> selection_handle_rects(const QRectF& rect, double zoom_scale, double handle_size)
{
    const double h = zoom_scale != 0.0 ? handle_size / zoom_scale : handle_size;
    const double cx = rect.center().x();
    const double cy = rect.center().y();
    return {
        {QStringLiteral("top-left"), centred_square(rect.topLeft(), h)},
        {QStringLiteral("top-right"), centred_square(rect.topRight(), h)},
        {QStringLiteral("bottom-left"), centred_square(rect.bottomLeft(), h)},
        {QStringLiteral("bottom-right"), centred_square(rect.bottomRight(), h)},
        {QStringLiteral("top"), centred_square(QPointF(cx, rect.top()), h)},
        {QStringLiteral("bottom"), centred_square(QPointF(cx, rect.bottom()), h)},
        {QStringLiteral("left"), centred_square(QPointF(rect.left(), cy), h)},
        {QStringLiteral("right"), centred_square(QPointF(rect.right(), cy), h)},
    };
}

QMap<QString, QRectF> crop_handle_rects(const QRectF& rect, double corner_size, double bar_length, double bar_thickness)
{
    const double horizontal = std::min(bar_length, 0.8 * rect.width());
    const double vertical = std::min(bar_length, 0.8 * rect.height());
    const double cx = rect.center().x();
    const double cy = rect.center().y();
    return {
        {QStringLiteral("top_left"), centred_square(rect.topLeft(), corner_size)},
        {QStringLiteral("top_right"), centred_square(rect.topRight(), corner_size)},
        {QStringLiteral("bottom_left"), centred_square(rect.bottomLeft(), corner_size)},
        {QStringLiteral("bottom_right"), centred_square(rect.bottomRight(), corner_size)},
        {QStringLiteral("top"), centred_rect(QPointF(cx, rect.top()), horizontal, bar_thickness)},
        {QStringLiteral("bottom"), centred_rect(QPointF(cx, rect.bottom()), horizontal, bar_thickness)},
        {QStringLiteral("left"), centred_rect(QPointF(rect.left(), cy), bar_thickness, vertical)},
        {QStringLiteral("right"), centred_rect(QPointF(rect.right(), cy), bar_thickness, vertical)},
    };
}

double zoom_handle_size(std::optional<double> item_screen_scale, std::optional<double> view_zoom, double base_size,
                        double smallest_size)
{
    if (item_screen_scale) {
        if (*item_screen_scale > 0.0)
            return std::max(smallest_size, base_size / *item_screen_scale);
        return base_size;
    }
    if (view_zoom && *view_zoom > 0.0)
        return std::max(smallest_size, base_size / *view_zoom);
    return base_size;
}

QRectF apply_handle_drag(const QRectF& rect, const QString& handle, const QPointF& point)
{
    QRectF r = rect;
    if (handle == QLatin1String("top_left"))
        r.setTopLeft(point);
    else if (handle == QLatin1String("top_right"))
        r.setTopRight(point);
    else if (handle == QLatin1String("bottom_left"))
        r.setBottomLeft(point);
    else if (handle == QLatin1String("bottom_right"))
        r.setBottomRight(point);
    else if (handle == QLatin1String("top"))
        r.setTop(point.y());
    else if (handle == QLatin1String("bottom"))
        r.setBottom(point.y());
    else if (handle == QLatin1String("left"))
        r.setLeft(point.x());
    else if (handle == QLatin1String("right"))
        r.setRight(point.x());
    return r.normalized();
}

} // namespace handle_layout
