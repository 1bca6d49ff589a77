#include "core/image_tools/selectable_rect_item.h"
#include "core/canvas/shared_paint.h"
#include "core/canvas/stored_metadata.h"

#include "core/engines/drawing/shape_math.h"
#include "core/engines/drawing/shape_subtypes.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"

using namespace shape_subtypes;

namespace {

// The stored rectangle of a rebuilt object wins over the creator's.
QRectF initial_rect(const std::optional<QVariantMap>& meta, const QRectF& given)
{
    if (!meta)
        return given;
    return stored_metadata::read_rect(*meta).value_or(given);
}

QRectF initial_rect(ObjectRegistry* matrix, const QString& id, const QRectF& given)
{
    if (!matrix || id.isEmpty())
        return given;
    return initial_rect(matrix->get_metadata(id), given);
}

// What the constructor reads: the row its builder handed over, if any.
QRectF initial_rect(const CanvasItemOptions& options, const QRectF& given)
{
    if (options.object_id.isEmpty())
        return given;
    if (options.row_metadata)
        return initial_rect(options.row_metadata, given);
    return initial_rect(options.registry, options.object_id, given);
}

// Exactly: QPointF's == forgives small differences.
bool same(const QPointF& a, const QPointF& b) { return a.x() == b.x() && a.y() == b.y(); }

// Whether `points` are the four plain corners get_rect_points makes of `rect`.
bool is_outline_of(const QList<PathPoint>& points, const QRectF& rect)
{
    if (points.size() != 4)
        return false;
    const QPointF corners[] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    for (int i = 0; i < 4; ++i) {
        const PathPoint& p = points[i];
        if (!same(p.anchor, corners[i]) || !same(p.handle_in, corners[i]) || !same(p.handle_out, corners[i]) ||
            p.is_smooth || p.is_move_to)
            return false;
    }
    return true;
}

} // namespace

CanvasItemOptions SelectableRectItem::rect_options(const QString& element_name)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = element_name;
    return o;
}

SelectableRectItem::SelectableRectItem(const QRectF& rect, CanvasItemOptions options, QGraphicsItem* parent)
    : SelectableRectItem(rect, initial_rect(options, rect), std::move(options), parent)
{
}

SelectableRectItem::SelectableRectItem(const QRectF& rect, const QRectF& initial, CanvasItemOptions options,
                                       QGraphicsItem* parent)
    : SelectablePathItem(ShapeMath::get_rect_points(initial), options, true, parent), given_rect(rect)
{
    // Built from the row its builder handed over: that row is the one it
    // registers with, so whether it rebuilds its outline is known now.
    if (options.row_metadata)
        m_rebuilds_outline = initial.width() > 0 && initial.height() > 0;
}

void SelectableRectItem::on_attached()
{
    // The base left the outline to the regeneration below when this held.
    const bool outline_left = outline_rebuilt_on_attach();
    SelectablePathItem::on_attached();
    // The colour hooks are the final type's: a highlight sets its own once.
    m_had_saved_fill = row_had_fill();
    const bool was = m_is_loading_registry;
    m_is_loading_registry = true;
    if (m_had_saved_fill)
        init_from_saved();
    else
        init_defaults();
    m_is_loading_registry = was;
    update_pen();
    // The outline follows the element name (a stored subtype included).
    // Naming the item writes nothing to its row: one read serves both.
    const std::optional<QVariantMap> meta = registry() && !object_id().isEmpty() ? registry()->get_metadata(object_id())
                                                                                 : std::nullopt;
    if (meta) {
        const QString stored = stored_metadata::read_geometry(*meta).value(QStringLiteral("element_name")).toString();
        if (!stored.isEmpty())
            set_element_name(stored);
    }
    // The stored rectangle, not the outline's box (a star is narrower than
    // its rectangle and would shrink at every reopen).
    const QRectF r = initial_rect(meta, given_rect);
    m_is_loading_registry = true;
    if (r.width() > 0 && r.height() > 0)
        regenerate(r);
    else if (outline_left)
        update_path();
    m_is_loading_registry = was;
    m_rebuilds_outline.reset();
    persist_outline();
}

// on_attached regenerates the outline over a usable rectangle.
bool SelectableRectItem::outline_rebuilt_on_attach() const
{
    // Asked a few times while one attach runs; its row does not change meanwhile.
    if (!m_rebuilds_outline) {
        const QRectF r = initial_rect(registry(), object_id(), given_rect);
        m_rebuilds_outline = r.width() > 0 && r.height() > 0;
    }
    return *m_rebuilds_outline;
}

void SelectableRectItem::settle_after_build(const QVariantMap& metadata)
{
    // A plain shape syncs as the base does; a type built on it may not.
    if (metaObject() == &SelectableRectItem::staticMetaObject)
        settle_transform(metadata);
    else
        SelectablePathItem::settle_after_build(metadata);
}

// A plain shape: on_attached makes its pen and fill from the stored colours
// and settle_after_build applies the stored place. A type built on it may
// do otherwise.
bool SelectableRectItem::finishes_rebuild_on_attach() const
{
    return metaObject() == &SelectableRectItem::staticMetaObject;
}

void SelectableRectItem::init_defaults()
{
    const QColor white(255, 255, 255, 255);
    m_brush = shared_brush(QBrush(white));
    m_custom_brush_color = white;
    if (!custom_pen_color())
        m_custom_pen_color = QColor(0, 0, 0);
}

void SelectableRectItem::init_from_saved()
{
    m_brush = shared_brush(QBrush(custom_brush_color().value_or(QColor(255, 255, 255))));
}

QList<PathPoint> SelectableRectItem::outline_for(const QString& element_name, const QRectF& rect)
{
    // Most shapes of a large slide: the catalogue's answer, without its search.
    if (element_name == QLatin1String("Rectangle"))
        return ShapeMath::get_rect_points(rect);
    const std::optional<QString> subtype = subtype_from_element_name(element_name);
    if (subtype && *subtype != QLatin1String("rect") && *subtype != QLatin1String("rounded_rect"))
        return points_for_subtype(*subtype, rect);
    if (element_name.contains(QLatin1String("Rounded")))
        return ShapeMath::get_rounded_rect_points(rect, 10.0);
    return ShapeMath::get_rect_points(rect);
}

void SelectableRectItem::regenerate(const QRectF& rect)
{
    const QString name = has_container() ? container_element_name() : QString();
    // A rebuilt rectangle was made over its stored rectangle: its outline is
    // already the one asked for, and is kept rather than made again.
    if (name != QLatin1String("Rectangle") || !is_outline_of(points(), rect)) {
        QList<PathPoint> outline = outline_for(name, rect);
        if (outline.isEmpty())
            outline = ShapeMath::get_rect_points(rect);
        replace_points(outline);
    }
    update_path();
    sync_highlighter_properties();
    update();
}

void SelectableRectItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    // The stored place applied while registering: the outline is regenerated
    // over the stored rectangle once attached, so only the rectangle is kept.
    if (is_setting_up() && m_is_loading_registry && outline_rebuilt_on_attach()) {
        CanvasObjectItem::apply_rect_change(rect, originator);
        return;
    }
    SelectablePathItem::apply_rect_change(rect, originator);
    regenerate(rect);
    if (!m_is_loading_registry && originator != this)
        sync_parent_pdf();
}

void SelectableRectItem::set_shape_element_name(const QString& element_name)
{
    if (element_name.isEmpty() || element_name == container_element_name())
        return;
    set_element_name(element_name);
    regenerate(bounding_rect());
}

QVariantMap SelectableRectItem::own_geometry() const
{
    QVariantMap geometry = SelectablePathItem::own_geometry();
    const QString name = container_element_name();
    if (!name.isEmpty())
        geometry.insert(QStringLiteral("element_name"), name);
    if (const std::optional<QString> subtype = subtype_from_element_name(name))
        geometry.insert(QStringLiteral("subtype"), *subtype);
    return geometry;
}

void SelectableRectItem::apply_own_geometry(const QVariantMap& geometry)
{
    SelectablePathItem::apply_own_geometry(geometry);
    const auto stored = geometry.constFind(QStringLiteral("element_name"));
    if (stored == geometry.cend())
        return;
    const QString name = stored->toString();
    if (!name.isEmpty() && name != container_element_name()) {
        const bool was = m_is_loading_registry;
        m_is_loading_registry = true;
        set_element_name(name);
        if (!is_setting_up() || !outline_rebuilt_on_attach())
            regenerate(bounding_rect());
        m_is_loading_registry = was;
    }
}
