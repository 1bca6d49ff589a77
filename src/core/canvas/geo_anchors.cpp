/*
 * Ties children of a map to longitude and latitude, so that they can be placed again whenever the
 * view changes. A child's position becomes an anchor through the viewport, the anchor is written
 * to the container's properties and the registry, and reprojecting turns it back into a position
 * and scale. Reading tries the properties first, so writing and clearing must touch both places or
 * a stale record would come back.
 */
#include "core/canvas/geo_anchors.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/object_registry.h"

#include <QScopeGuard>

#include <algorithm>

namespace geo_anchors {

namespace {

const QString& geo_key()
{
    static const QString key = QString::fromLatin1(maps::GEO_META_KEY);
    return key;
}

bool is_marker(const CanvasObjectItem* item) { return item->property("is_marker").toBool(); }

} // namespace

maps::AnchorKind default_anchor_kind(const CanvasObjectItem* item)
{
    if (item && (is_marker(item) || item->is_text()))
        return maps::AnchorKind::Screen;
    return maps::AnchorKind::Ground;
}

std::optional<maps::GeoAnchor> read_anchor(const CanvasObjectItem* child)
{
    if (!child)
        return std::nullopt;
    // A record that is missing or does not parse falls through to the registry instead of ending
    // the search.
    if (const CanvasObjectContainer* c = child->container_as_is())
        if (auto anchor = maps::parse_anchor(c->properties.value(geo_key())))
            return anchor;
    ObjectRegistry* registry = child->registry();
    const QString id = child->object_id();
    if (!registry || id.isEmpty())
        return std::nullopt;
    const std::optional<QVariantMap> stored = registry->get_metadata(id);
    if (!stored)
        return std::nullopt;
    return maps::parse_anchor(stored->value(geo_key()));
}

maps::GeoAnchor write_anchor(CanvasObjectItem* child, const maps::GeoAnchor& anchor)
{
    if (!child)
        return anchor;
    const QVariantMap record = anchor.to_record();
    if (CanvasObjectContainer* c = child->container_as_is())
        c->properties.insert(geo_key(), record);
    // Without a registry or an object id there is no row to store under, so the anchor then lives
    // in the properties alone.
    if (ObjectRegistry* registry = child->registry(); registry && !child->object_id().isEmpty())
        registry->store_entries(child->object_id(), MetadataSection::Geo, record, child);
    return anchor;
}

void clear_anchor(CanvasObjectItem* child)
{
    if (!child)
        return;
    if (CanvasObjectContainer* c = child->container_as_is())
        c->properties.remove(geo_key());
    if (ObjectRegistry* registry = child->registry(); registry && !child->object_id().isEmpty())
        registry->store_entries(child->object_id(), MetadataSection::Geo, QVariant(), child);
}

void restore_anchor(CanvasObjectItem* child, const QVariant& stored_section)
{
    const std::optional<maps::GeoAnchor> anchor = maps::parse_anchor(stored_section);
    if (!child || !anchor)
        return;
    const QVariantMap record = anchor->to_record();
    // Only a record that changed when parsed and written out again goes back to the registry. An
    // unchanged one is just mirrored below, so restoring it causes no store.
    if (stored_section.toMap() != record) {
        write_anchor(child, *anchor);
        return;
    }
    if (CanvasObjectContainer* c = child->container_as_is())
        c->properties.insert(geo_key(), record);
}

// The child must not be null, since its position is read at once.
maps::GeoAnchor anchor_from_pos(CanvasObjectItem* child, const maps::MapViewport& viewport, const QRectF& frame)
{
    const QPointF p = child->pos();
    // The viewport counts from the frame's top-left corner: with the frame's left at -200, a child
    // at x = -150 is 50 across.
    const maps::LonLat at = viewport.local_to_lonlat(p.x() - frame.left(), p.y() - frame.top());
    const std::optional<maps::GeoAnchor> current = read_anchor(child);
    const maps::AnchorKind kind = current ? current->kind : default_anchor_kind(child);
    const int z0 = current ? current->z0 : viewport.zoom();
    // This must run before the write below, though it depends only on the earlier read: a child
    // that is already anchored keeps whatever outline it has.
    if (!current && kind == maps::AnchorKind::Ground)
        make_stroke_cosmetic(child);
    return write_anchor(child, maps::make_anchor(maps::wrap_lon(at.lon), at.lat, kind, z0));
}

bool make_stroke_cosmetic(CanvasObjectItem* child)
{
    if (!child)
        return false;
    QPen pen = child->pen();
    if (pen.style() == Qt::NoPen)
        return false;
    // An outline that is already cosmetic counts as success without setting the pen again.
    if (pen.isCosmetic())
        return true;
    pen.setCosmetic(true);
    child->set_pen(pen);
    return true;
}

bool reproject(CanvasObjectItem* child, const maps::MapViewport& viewport, const QRectF& frame,
               const std::optional<maps::GeoAnchor>& anchor)
{
    if (!child)
        return false;
    const std::optional<maps::GeoAnchor> used = anchor ? anchor : read_anchor(child);
    if (!used)
        return false;
    const QPointF local = viewport.lonlat_to_local(used->lon, used->lat);
    const double scale = maps::scale_for(used->kind, viewport.zoom(), used->z0);
    {
        // The focus lock is bypassed only while position and scale are set. The guard puts back
        // the value found, not plain false, so a caller that already had the bypass on keeps it,
        // even if a setter throws.
        const bool before = child->bypass_focus_lock();
        child->set_bypass_focus_lock(true);
        const auto restore = qScopeGuard([child, before] { child->set_bypass_focus_lock(before); });
        child->setPos(frame.left() + local.x(), frame.top() + local.y());
        child->setScale(scale);
    }
    if (used->kind == maps::AnchorKind::Ground) {
        const QRectF r = child->bounding_rect();
        // The longer side decides, so a long thin shape stays visible: 40 by 10 at scale 0.1
        // measures 4, and that is compared with the minimum. A later zoom that makes it large
        // enough shows it again through the same test.
        const bool shown = std::max(r.width(), r.height()) * scale >= maps::MIN_VISIBLE_PX;
        // The plain visibility: the cull is never stored and never undone.
        if (child->isVisible() != shown)
            child->QGraphicsItem::setVisible(shown);
    }
    return true;
}

std::optional<maps::GeoBox> anchored_bbox(const QGraphicsItem* map)
{
    if (!map)
        return std::nullopt;
    QList<maps::LonLat> points;
    // Direct children only: anchors on items nested deeper are not counted.
    for (QGraphicsItem* raw : map->childItems()) {
        const auto* child = dynamic_cast<const CanvasObjectItem*>(raw);
        if (!child)
            continue;
        if (const std::optional<maps::GeoAnchor> anchor = read_anchor(child))
            points.append({anchor->lon, anchor->lat});
    }
    return maps::bbox_of(points);
}

} // namespace geo_anchors
