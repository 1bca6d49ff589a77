/*
 * Converts positions and sizes between page-local units, page points and fractions of a parent
 * rectangle. The scene and point conversions are inverses that scale each axis on its own, and the
 * size versions reuse the position versions. Only the sides of the rectangles enter the
 * arithmetic, never their left or top, so positions must already be relative to the rectangle's
 * corner.
 */
#include "core/engines/canvas/page_coords.h"

#include <algorithm>

namespace page_coords {

namespace {
bool usable(const QRectF& r) { return r.width() > 0 && r.height() > 0; }
} // namespace

QRectF page_points_rect(const QRectF& crop_px, double dpi)
{
    if (crop_px.width() <= 0 || crop_px.height() <= 0)
        return QRectF(0, 0, 0, 0);
    // A crop of 1700 x 2200 px at 200 dpi scales by 0.36 to 612 x 792 points.
    const double scale = LOGICAL_DPI / (dpi > 0 ? dpi : LOGICAL_DPI);
    return QRectF(0, 0, crop_px.width() * scale, crop_px.height() * scale);
}

QPointF scene_to_points(const QRectF& reference, const QRectF& points, const QPointF& local)
{
    if (!usable(reference) || !usable(points))
        return local;
    return {local.x() / reference.width() * points.width(), local.y() / reference.height() * points.height()};
}

QPointF points_to_scene(const QRectF& reference, const QRectF& points, const QPointF& pt)
{
    if (!usable(reference) || !usable(points))
        return pt;
    return {pt.x() / points.width() * reference.width(), pt.y() / points.height() * reference.height()};
}

QSizeF size_scene_to_points(const QRectF& reference, const QRectF& points, const QSizeF& size)
{
    const QPointF p = scene_to_points(reference, points, QPointF(size.width(), size.height()));
    return {p.x(), p.y()};
}

QSizeF size_points_to_scene(const QRectF& reference, const QRectF& points, const QSizeF& size)
{
    const QPointF p = points_to_scene(reference, points, QPointF(size.width(), size.height()));
    return {p.x(), p.y()};
}

QVariantMap normalize_to_parent(double x, double y, double w, double h, const QRectF& parent)
{
    const double pw = parent.width();
    const double ph = parent.height();
    // An x of 50 in a parent 200 wide gives 0.25, which denormalize_from_parent multiplies back to
    // 50.
    return {
        {QStringLiteral("rel_x"), x / pw},      {QStringLiteral("rel_y"), y / ph},
        {QStringLiteral("rel_rect_x"), x / pw}, {QStringLiteral("rel_rect_y"), y / ph},
        {QStringLiteral("rel_w"), w / pw},      {QStringLiteral("rel_h"), h / ph},
    };
}

QRectF denormalize_from_parent(double rel_rect_x, double rel_rect_y, double rel_w, double rel_h, const QRectF& parent)
{
    return {rel_rect_x * parent.width(), rel_rect_y * parent.height(), rel_w * parent.width(), rel_h * parent.height()};
}

QPointF pos_from_parent(double rel_x, double rel_y, const QRectF& parent)
{
    return {rel_x * parent.width(), rel_y * parent.height()};
}

QPointF clamp_to_page(const QPointF& pos, const QRectF& reference, double margin)
{
    // A reference 600 wide with margin 8 keeps x within -8 to 608. std::clamp needs ordered
    // bounds, so a side plus twice the margin must not be negative.
    return {std::clamp(pos.x(), -margin, reference.width() + margin),
            std::clamp(pos.y(), -margin, reference.height() + margin)};
}

} // namespace page_coords
