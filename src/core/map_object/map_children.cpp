/*
 * Keeps a map's child items placed where their longitude and latitude fall in the current view,
 * and turns them into rows for listing, export and the connector line. The markers are not held in
 * a list of their own: markers() collects them from the child items and sorts them by order
 * number, and the other marker methods build on it. Adding, removing and reordering write those
 * numbers and then announce the change. itemChange reports children that come and go, and
 * on_child_added and on_child_removed act on that. Code that places a child does so while a
 * MapPlacement guard is in scope.
 */
#include "core/map_object/map_object_item.h"

#include "core/canvas/geo_anchors.h"
#include "core/map_object/map_marker_item.h"
#include "core/diagnostics/logger.h"
#include "core/engines/maps/marker_rows.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>

namespace {

Logger& logger = get_logger("core.canvas.map_object.map_children");

// Gives null for a null item, for one that is no QGraphicsObject and for one of another class, so
// callers test only the result.
CanvasObjectItem* object_of(QGraphicsItem* item)
{
    QGraphicsObject* object = item ? item->toGraphicsObject() : nullptr;
    return qobject_cast<CanvasObjectItem*>(object);
}

// The first test that matches decides, and a child that matches none of them counts as a shape.
// The child must not be null.
QString kind_of(CanvasObjectItem* child)
{
    if (qobject_cast<MapMarkerItem*>(child))
        return QStringLiteral("marker");
    if (child->is_video())
        return QStringLiteral("video");
    if (child->is_pdf_page() || child->inherits("SelectablePDFItem"))
        return QStringLiteral("pdf");
    if (child->inherits("SelectablePixmapItem") || child->is_image())
        return QStringLiteral("image");
    return QStringLiteral("shape");
}

// The element name without everything up to the first ": ".
QString label_of(CanvasObjectItem* child)
{
    const QString name = child->container_element_name();
    const int cut = name.indexOf(QLatin1String(": "));
    // "Image: Plan: north" has its first separator at 5, so the text from 7 on is kept: "Plan:
    // north". A name without one is returned whole.
    return cut < 0 ? name : name.mid(cut + 2);
}

QVariantMap row_with_anchor(QVariantMap row, const std::optional<maps::GeoAnchor>& anchor)
{
    // Both keys are written even without an anchor, then with invalid values, so a reader finds
    // the same keys in each row.
    row.insert(QStringLiteral("lon"), anchor ? QVariant(anchor->lon) : QVariant());
    row.insert(QStringLiteral("lat"), anchor ? QVariant(anchor->lat) : QVariant());
    return row;
}

} // namespace

int MapObjectItem::reproject_children()
{
    if (!m_has_viewport)
        return 0;
    // The guard lives until the method returns and so spans the whole loop.
    MapPlacement guard(*this);
    int placed = 0;
    for (QGraphicsItem* raw : childItems()) {
        CanvasObjectItem* child = object_of(raw);
        if (!child)
            continue;
        // The try stands inside the loop, so a child that throws is logged and skipped while its
        // siblings are still placed.
        try {
            if (geo_anchors::reproject(child, m_viewport, m_rect))
                ++placed;
        } catch (const std::exception& e) {
            logger.debug(
                QStringLiteral("child %1 not placed: %2").arg(child->object_id(), QString::fromUtf8(e.what())));
        }
    }
    return placed;
}

QList<MapMarkerItem*> MapObjectItem::markers() const
{
    // The two lists grow in step: entry i of rows describes entry i of found. That is what lets
    // the positions from ordered() index found below, so nothing may be added to one list alone.
    QList<maps::MarkerRow> rows;
    QList<MapMarkerItem*> found;
    for (QGraphicsItem* raw : childItems())
        if (auto* marker = qobject_cast<MapMarkerItem*>(raw->toGraphicsObject())) {
            found.append(marker);
            maps::MarkerRow row;
            row.order = marker->order();
            rows.append(row);
        }
    QList<MapMarkerItem*> sorted;
    for (const auto& [position, row] : maps::ordered(rows)) {
        (void)row;
        sorted.append(found.at(position));
    }
    return sorted;
}

MapMarkerItem* MapObjectItem::add_marker(double lon, double lat, const QString& label, const QString& color)
{
    // The next number follows the highest one in use, not the count. Orders 0, 1 and 5 give 6,
    // where the count would give 3 and sort the new pin before the last. The first marker gets 0.
    int highest = -1;
    bool any = false;
    for (MapMarkerItem* marker : markers()) {
        highest = std::max(highest, marker->order());
        any = true;
    }
    const int order = any ? highest + 1 : 0;
    CanvasItemOptions options = MapMarkerItem::marker_options();
    options.registry = registry();
    auto* marker = make_canvas_item<MapMarkerItem>(std::move(options), this, label, color, order);
    {
        // The block ends the guard before notify_markers_changed, so listeners do not run inside
        // it.
        MapPlacement guard(*this);
        // The anchor is written first because the reproject call after it is handed no
        // coordinates.
        geo_anchors::write_anchor(marker, maps::make_anchor(lon, lat, maps::AnchorKind::Screen, m_viewport.zoom()));
        geo_anchors::reproject(marker, m_viewport, m_rect);
    }
    notify_markers_changed();
    return marker;
}

int MapObjectItem::import_rows(QList<maps::MarkerRow> rows, bool replace)
{
    // Goes through the list that markers() returned, which does not shrink as pins leave the map.
    if (replace)
        for (MapMarkerItem* marker : markers())
            remove_marker(marker);
    // The file's orders only sort; the new pins are numbered after the rest.
    std::stable_sort(rows.begin(), rows.end(), [](const maps::MarkerRow& a, const maps::MarkerRow& b) {
        // A row without an order sorts as 0, and equal orders keep the file's sequence: orders 2,
        // none, 0 come out as none, 0, 2.
        return a.order.value_or(0) < b.order.value_or(0);
    });
    // One commit for the whole file, not a few syncs per pin. Should the
    // commit fail, the pins of that pass go and the rows are added again one
    // write at a time.
    QList<QPointer<MapMarkerItem>> added;
    // May run more than once, so it first removes what an earlier pass added. The QPointer entries
    // turn null for pins deleted in between, and those are skipped.
    const auto add_all = [&] {
        for (const QPointer<MapMarkerItem>& marker : std::as_const(added))
            if (marker)
                remove_marker(marker);
        added.clear();
        // A missing coordinate becomes 0. The pins are numbered by add_marker, so the sorted
        // sequence of the rows becomes their order on the map.
        for (const maps::MarkerRow& row : rows)
            added.append(add_marker(row.lon.value_or(0), row.lat.value_or(0), row.label, row.color));
    };
    if (MatrixSlideObjects* objects = MatrixSlideObjects::of(this))
        objects->save_in_one_commit(add_all);
    else
        add_all();
    return int(rows.size());
}

QString MapObjectItem::export_markers() const { return maps::markers_to_geojson(marker_rows()); }

bool MapObjectItem::remove_marker(MapMarkerItem* marker)
{
    // Compares pointers only, so a marker that belongs to another map is refused before anything
    // is read from it.
    if (!marker || !markers().contains(marker))
        return false;
    // While this is set, on_child_removed stays quiet about markers. Listeners then hear of the
    // removal once, from the end of this method, when the remaining orders are already closed up.
    m_removing_marker = true;
    try {
        MatrixSlideObjects* m = MatrixSlideObjects::of(marker);
        if (m && !marker->object_id().isEmpty()) {
            m->unregister_object(marker->object_id());
        } else {
            // Losing its parent leaves the item in the scene as a top-level item, so it has to be
            // taken out of the scene as well.
            marker->setParentItem(nullptr);
            if (QGraphicsScene* s = marker->scene())
                s->removeItem(marker);
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("marker not removed: %1").arg(QString::fromUtf8(e.what())));
    }
    m_removing_marker = false;
    // Closes the gap: with orders 0, 1, 2 and the middle one removed, the last becomes 1. The
    // marker itself is passed over in case it is still a child, as after a caught exception.
    int order = 0;
    for (MapMarkerItem* rest : markers())
        if (rest != marker)
            rest->set_order(order++);
    notify_markers_changed();
    return true;
}

void MapObjectItem::reorder_markers(const QList<MapMarkerItem*>& ordered_markers)
{
    // Compared in a pass of its own, before the second loop overwrites the numbers. A list already
    // in this order notifies nobody.
    bool differs = false;
    for (int i = 0; i < ordered_markers.size(); ++i)
        if (ordered_markers.at(i) && ordered_markers.at(i)->order() != i)
            differs = true;
    // A null entry is skipped but still uses up its position: A, null, B gives A the order 0 and B
    // the order 2.
    for (int i = 0; i < ordered_markers.size(); ++i)
        if (MapMarkerItem* marker = ordered_markers.at(i))
            marker->set_order(i);
    if (differs)
        notify_markers_changed();
}

QList<maps::MarkerRow> MapObjectItem::marker_rows() const
{
    QList<maps::MarkerRow> rows;
    for (MapMarkerItem* marker : markers()) {
        maps::MarkerRow row;
        row.object_id = marker->object_id();
        row.label = marker->label();
        row.color = marker->color();
        row.order = marker->order();
        for (const QString& tag : marker->tags())
            row.tags.append(tag);
        // A marker without an anchor still gets its row, with lon and lat left unset.
        if (const std::optional<maps::GeoAnchor> anchor = geo_anchors::read_anchor(marker)) {
            row.lon = anchor->lon;
            row.lat = anchor->lat;
        }
        rows.append(row);
    }
    return rows;
}

// Markers come first, in their order, and are listed even without an anchor. Other children follow
// in child item sequence, and only those that have one.
QList<QVariantMap> MapObjectItem::contents_rows() const
{
    QList<QVariantMap> rows;
    for (const maps::MarkerRow& marker : marker_rows())
        rows.append({{QStringLiteral("id"), marker.object_id},
                     {QStringLiteral("kind"), QStringLiteral("marker")},
                     {QStringLiteral("label"), marker.label},
                     {QStringLiteral("color"), marker.color},
                     {QStringLiteral("order"), marker.order ? QVariant(*marker.order) : QVariant()},
                     {QStringLiteral("tags"), marker.tags},
                     {QStringLiteral("lon"), marker.lon ? QVariant(*marker.lon) : QVariant()},
                     {QStringLiteral("lat"), marker.lat ? QVariant(*marker.lat) : QVariant()}});
    for (QGraphicsItem* raw : childItems()) {
        CanvasObjectItem* child = object_of(raw);
        if (!child || qobject_cast<MapMarkerItem*>(child))
            continue;
        const std::optional<maps::GeoAnchor> anchor = geo_anchors::read_anchor(child);
        if (!anchor)
            continue;
        // Color, order and tags have no value for these children, but the keys are filled so that
        // the rows match those of the markers.
        rows.append(row_with_anchor({{QStringLiteral("id"), child->object_id()},
                                     {QStringLiteral("kind"), kind_of(child)},
                                     {QStringLiteral("label"), label_of(child)},
                                     {QStringLiteral("color"), QString()},
                                     {QStringLiteral("order"), QVariant()},
                                     {QStringLiteral("tags"), QVariantList()}},
                                    anchor));
    }
    return rows;
}

// Markers count too, and the search ends at the first child with an anchor.
bool MapObjectItem::has_anchored_children() const
{
    for (QGraphicsItem* raw : childItems())
        if (CanvasObjectItem* child = object_of(raw); child && geo_anchors::read_anchor(child))
            return true;
    return false;
}

bool MapObjectItem::fit_to_children()
{
    // Without a box the viewport stays as it is and no view is committed.
    const std::optional<maps::GeoBox> box = geo_anchors::anchored_bbox(this);
    if (!box)
        return false;
    m_viewport.fit_bbox(*box);
    commit_view();
    return true;
}

QVariantMap MapObjectItem::anchor_child(QObject* child_object)
{
    auto* child = qobject_cast<CanvasObjectItem*>(child_object);
    if (!child)
        return {};
    // The anchor is read from where the child stands now, and the same one is then handed to
    // reproject. An object that is no CanvasObjectItem yields an empty record.
    const maps::GeoAnchor anchor = geo_anchors::anchor_from_pos(child, m_viewport, m_rect);
    {
        MapPlacement guard(*this);
        geo_anchors::reproject(child, m_viewport, m_rect, anchor);
    }
    if (!qobject_cast<MapMarkerItem*>(child))
        notify_contents_changed();
    return anchor.to_record();
}

void MapObjectItem::notify_markers_changed()
{
    // The connector line is drawn from the marker rows, so the map itself has to be repainted when
    // they change.
    update();
    emit markers_changed(this);
}

void MapObjectItem::notify_contents_changed() { emit contents_changed(this); }

SelectionManager* MapObjectItem::selection_manager_of() const
{
    if (!scene())
        return nullptr;
    // The first GlobalStageCanvas that has a manager wins; other views of the scene are passed
    // over.
    for (QGraphicsView* view : scene()->views())
        if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view))
            if (SelectionManager* manager = canvas->selection_manager())
                return manager;
    return nullptr;
}

void MapObjectItem::on_child_added(QGraphicsItem* raw)
{
    CanvasObjectItem* child = object_of(raw);
    if (!child || !m_has_viewport)
        return;
    try {
        {
            MapPlacement guard(*this);
            geo_anchors::reproject(child, m_viewport, m_rect);
        }
        // Markers are left out here because add_marker sends a signal of its own.
        if (!qobject_cast<MapMarkerItem*>(child) && geo_anchors::read_anchor(child))
            notify_contents_changed();
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("new child not placed: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Runs at once, unlike on_child_added, since the child may no longer exist one turn later.
void MapObjectItem::on_child_removed(QGraphicsItem* raw)
{
    QGraphicsObject* object = raw ? raw->toGraphicsObject() : nullptr;
    if (!object)
        return;
    if (qobject_cast<MapMarkerItem*>(object)) {
        if (!m_removing_marker)
            notify_markers_changed();
    } else if (qobject_cast<CanvasObjectItem*>(object)) {
        notify_contents_changed();
    }
}

QVariant MapObjectItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) {
        auto* raw = value.value<QGraphicsItem*>();
        // The child is not complete yet when it is added: placed one turn later.
        QPointer<MapObjectItem> self(this);
        QPointer<QGraphicsObject> child(raw ? raw->toGraphicsObject() : nullptr);
        if (change == ItemChildAddedChange)
            QMetaObject::invokeMethod(
                this,
                [self, child] {
                    // By the time this runs the map or the child may have been deleted, or the
                    // child given another parent. In each case nothing is placed.
                    if (self && child && child->parentItem() == self.data())
                        self->on_child_added(child.data());
                },
                Qt::QueuedConnection);
        else
            on_child_removed(raw);
    }
    return CanvasObjectItem::itemChange(change, value);
}

void MapObjectItem::paint_connector(QPainter* painter) const
{
    const QList<maps::LonLat> points = maps::connector_points(marker_rows());
    if (points.size() < 2)
        return;
    QPolygonF line;
    // lonlat_to_local counts from the corner of the frame, so the corner is added to get item
    // coordinates.
    for (const maps::LonLat& p : points)
        line.append(m_rect.topLeft() + m_viewport.lonlat_to_local(p.lon, p.lat));
    QPen pen(QColor(60, 60, 70, 200), 1.6, Qt::DotLine);
    // A cosmetic pen keeps its width on screen however far the view is zoomed.
    pen.setCosmetic(true);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(line);
    painter->restore();
}
