/*
 * Holds a map's frame, camera, address and name, keeps them stored, and paints tiles, captions and
 * controls. Pans, zooms and set_view end in commit_view, which stores the section, places the
 * anchored children again, repaints and then signals. Stored records come in through on_attached,
 * restore_map_meta and sync_from_matrix; the last one only draws what it is given and asks for no
 * write. m_has_viewport stays false until a camera has been settled, and until then a frame change
 * neither stores nor reprojects. The editor's fill changes the frame directly, so that the flooded
 * size does not become the authored one.
 */
#include "core/map_object/map_object_item.h"
#include "core/runtime/app_context.h"

#include "core/map_object/map_tile_layer.h"
#include "core/canvas/ghost_paint.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

Logger& logger = get_logger("core.canvas.map_object.map_object_item");

const QString KEY_VIEWPORT = QStringLiteral("map_viewport");
const QString KEY_OLD_VIEWPORT = QStringLiteral("viewport");
const QString KEY_ADDRESS = QStringLiteral("address");
const QString KEY_NAME = QStringLiteral("name");
const QString KEY_ATTRIBUTION = QStringLiteral("attribution");

const QRectF DEFAULT_RECT(0, 0, MapObjectItem::DEFAULT_MAP_W, MapObjectItem::DEFAULT_MAP_H);

// The camera record of a stored or pasted section: `map_viewport`, else the
// older `viewport`; none when neither holds a record.
std::optional<QVariantMap> camera_record(const QVariantMap& section)
{
    for (const QString& key : {KEY_VIEWPORT, KEY_OLD_VIEWPORT}) {
        // A value that is not a map converts to an empty one, so it counts as absent and the older
        // key gets its turn.
        const QVariantMap record = section.value(key).toMap();
        if (!record.isEmpty())
            return record;
    }
    return std::nullopt;
}

QString four_places(double value) { return QString::number(value, 'f', 4); }

} // namespace

CanvasItemOptions MapObjectItem::map_options(const QString& object_id)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = ELEMENT_NAME;
    o.object_id = object_id;
    return o;
}

MapObjectItem::MapObjectItem(std::optional<QRectF> rect, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent), m_given_rect(rect)
{
    is_map = true;
    m_rect = rect.value_or(DEFAULT_RECT);
    m_has_rect = true;
    // A provisional camera, so that the viewport has a frame before attach; on_attached replaces
    // it with the stored one or sets the defaults again.
    m_viewport = maps::MapViewport(DEFAULT_LON, DEFAULT_LAT, DEFAULT_MAP_ZOOM, m_rect.width(), m_rect.height());
    setAcceptHoverEvents(true);
    // Children are clipped to shape(), which is the bare frame, so a pin panned past the edge
    // disappears there.
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    m_pen = QPen(QColor(40, 40, 40), 1);
    m_pen.setCosmetic(true);
}

MapObjectItem::~MapObjectItem() { disconnect(m_tile_ready_link); }

void MapObjectItem::on_attached()
{
    CanvasObjectItem::on_attached();
    // A paste carries its camera in the container; a stored map in its row.
    std::optional<QVariantMap> record;
    // The stored row is read only when the container has no map_viewport. An older viewport key in
    // the container alone does not count here.
    if (CanvasObjectContainer* c = container_as_is(); c && c->properties.contains(KEY_VIEWPORT))
        record = c->properties;
    else if (MatrixSlideObjects* m = MatrixSlideObjects::of(this); m && !object_id().isEmpty())
        if (const std::optional<QVariantMap> stored = m->get_metadata(object_id()))
            record = stored->value(SECTION).toMap();
    const std::optional<QVariantMap> camera = record ? camera_record(*record) : std::nullopt;
    if (camera) {
        // The frame must be final before the camera is built, because from_dict takes its size.
        // Calling the base method directly passes by this class's override, which could store the
        // section with a camera not yet read.
        if (m_given_rect && *m_given_rect != m_rect)
            CanvasObjectItem::apply_rect_change(*m_given_rect);
        m_viewport = maps::MapViewport::from_dict(*camera, m_rect.width(), m_rect.height());
        m_address = record->value(KEY_ADDRESS).toString();
        m_name = record->value(KEY_NAME).toString().trimmed();
    } else {
        // With no camera record the map starts from the given or the default frame and the default
        // centre and zoom; address and name stay as they are.
        CanvasObjectItem::apply_rect_change(m_given_rect.value_or(DEFAULT_RECT));
        m_viewport = maps::MapViewport(DEFAULT_LON, DEFAULT_LAT, DEFAULT_MAP_ZOOM, m_rect.width(), m_rect.height());
    }
    // From here on a resize through apply_rect_change also updates the camera, stores it and moves
    // the children.
    m_has_viewport = true;
    persist_state();
    create_handles();
    update_handles();
}

void MapObjectItem::set_tile_services(const MapTileServices& services)
{
    // On the first call the link is empty and this does nothing; on later calls it stops repaints
    // caused by the previous services.
    disconnect(m_tile_ready_link);
    m_tile_services = services;
    map_tiles::ensure_packs_mounted(services);
    QPointer<MapObjectItem> self(this);
    m_tile_ready_link = map_tiles::on_tile_ready(services, this, [self] {
        if (self)
            self->update();
    });
    update();
}

QVariantMap MapObjectItem::section_record() const
{
    return {{KEY_VIEWPORT, m_viewport.to_dict()},
            {KEY_ADDRESS, m_address},
            {KEY_NAME, m_name},
            {KEY_ATTRIBUTION, ATTRIBUTION}};
}

void MapObjectItem::persist_state()
{
    // The record is whole, so a change of one field writes the others along with it.
    const QVariantMap record = section_record();
    if (CanvasObjectContainer* c = container_as_is())
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            c->properties.insert(it.key(), it.value());
    // Asked of the case document, which writes the section when it differs
    // (a pan or a zoom is no undo step); a map drawing its record keeps it.
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    if (!m || object_id().isEmpty() || is_drawing_record())
        return;
    if (!m->request_sections_stored(object_id(), {{MetadataSection::Map, record}}, this))
        logger.debug(QStringLiteral("map section of %1 not stored").arg(object_id()));
}

void MapObjectItem::commit_view()
{
    // The signal comes last, so its listeners find the section requested and the children already
    // at their new places.
    persist_state();
    reproject_children();
    update();
    emit view_changed(this);
}

void MapObjectItem::set_name(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed == m_name)
        return;
    // Taken before m_name changes, because it serves as the old state of the request when the
    // stored row has no map section yet.
    const QVariantMap before = section_record();
    m_name = trimmed;
    // A name the user gives is one request of the case document and one
    // undo step; the map draws the record it hands back.
    ObjectRegistry* objects = registry();
    const std::optional<QVariantMap> stored = objects && !object_id().isEmpty() ? objects->get_metadata(object_id())
                                                                                : std::nullopt;
    const QVariantMap was = stored ? metadata_sections::read(*stored, MetadataSection::Map) : QVariantMap();
    // Without a stored row, or when the request is refused, the name is saved by the plain write
    // of persist_state. When the request is accepted, only the container's copy is left to update.
    // The signal goes out in both cases.
    if (!stored ||
        !objects->request_section(
            {object_id(), MetadataSection::Map, was.isEmpty() ? before : was, section_record(), qh::tr("Rename map")}))
        persist_state();
    else if (CanvasObjectContainer* c = container_as_is())
        c->properties.insert(KEY_NAME, m_name);
    emit name_changed(m_name);
}

void MapObjectItem::restore_map_meta(const QVariantMap& meta)
{
    if (meta.isEmpty())
        return;
    take_map_section(meta);
    m_has_viewport = true;
    persist_state();
    reproject_children();
    update();
}

// Keys that are absent keep their current values, so a section with only a name leaves the camera
// and address alone. The result compares whole records before and after, and a record equal to the
// current state gives false.
bool MapObjectItem::take_map_section(const QVariantMap& meta)
{
    const QVariantMap was = section_record();
    // The camera is fitted to the frame as it is now, not to a size taken from the section.
    if (const std::optional<QVariantMap> camera = camera_record(meta))
        m_viewport = maps::MapViewport::from_dict(*camera, m_rect.width(), m_rect.height());
    if (meta.contains(KEY_ADDRESS))
        m_address = meta.value(KEY_ADDRESS).toString();
    if (meta.contains(KEY_NAME))
        m_name = meta.value(KEY_NAME).toString().trimmed();
    return section_record() != was;
}

void MapObjectItem::sync_from_matrix(const QVariantMap& metadata)
{
    CanvasObjectItem::sync_from_matrix(metadata);
    // A record the case document hands back (a rename's undo) is drawn;
    // the map stores nothing of it.
    if (!is_drawing_record() || !m_has_viewport || !metadata.contains(SECTION))
        return;
    // Kept aside because take_map_section overwrites m_name, and name_changed must go out only for
    // a real change.
    const QString name = m_name;
    if (!take_map_section(metadata.value(SECTION).toMap()))
        return;
    // The container is filled by hand here, since persist_state is the path that asks for a write.
    if (CanvasObjectContainer* c = container_as_is()) {
        const QVariantMap record = section_record();
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            c->properties.insert(it.key(), it.value());
    }
    reproject_children();
    update();
    emit view_changed(this);
    if (m_name != name)
        emit name_changed(m_name);
}

void MapObjectItem::settle_after_build(const QVariantMap& metadata)
{
    // restore_map_meta's write is this map's own last one, which the base
    // would take for an echo and skip: the stored frame is applied as is.
    apply_matrix_metadata(metadata, registry() ? registry()->lifetime() : nullptr);
}

void MapObjectItem::set_view(double lon, double lat, std::optional<int> zoom, std::optional<QString> address)
{
    m_viewport.set_center(lon, lat);
    if (zoom) {
        // The level is held within what the frame allows: with limits of 2 and 19, a request for
        // 25 gives 19.
        const int z = std::clamp(*zoom, m_viewport.effective_min_zoom(), m_viewport.max_zoom());
        // The viewport is rebuilt with the requested centre and level together; its own zoom
        // limits are passed on so that they survive the rebuild.
        m_viewport = maps::MapViewport(lon, lat, z, m_viewport.frame_w(), m_viewport.frame_h(), m_viewport.min_zoom(),
                                       m_viewport.max_zoom());
    }
    // Runs after the zoom is settled, so the centre is checked at the final level.
    m_viewport.clamp_center();
    // Leaving the address out keeps the old one, while an empty string clears it and with it the
    // footer.
    if (address)
        m_address = *address;
    commit_view();
}

int MapObjectItem::set_zoom(int zoom)
{
    const int before = m_viewport.zoom();
    m_viewport.zoom_to(zoom);
    // A request that leaves the level unchanged stores nothing and emits nothing; the return value
    // is the level reached, not the one asked for.
    if (m_viewport.zoom() != before)
        commit_view();
    return m_viewport.zoom();
}

int MapObjectItem::set_zoom_level(int zoom) { return set_zoom(zoom); }

int MapObjectItem::zoom_in() { return set_zoom(m_viewport.zoom() + 1); }

int MapObjectItem::zoom_out() { return set_zoom(m_viewport.zoom() - 1); }

void MapObjectItem::pan_by_pixels(double dx, double dy)
{
    m_viewport.pan_by_pixels(dx, dy);
    commit_view();
}

int MapObjectItem::zoom_at(double local_x, double local_y, int steps)
{
    // The viewport counts from the frame's top left corner, not from the item's origin: with the
    // frame's left edge at -100, a local x of 20 becomes 120.
    m_viewport.zoom_to(m_viewport.zoom() + steps, local_x - m_rect.left(), local_y - m_rect.top());
    commit_view();
    return m_viewport.zoom();
}

std::optional<maps::MapQuery> MapObjectItem::search(const QString& text)
{
    const std::optional<maps::MapQuery> query = maps::parse_query(text);
    // The query is latitude first, set_view longitude first. Latitude 59.91 and longitude 10.75
    // centre the map there at the present zoom and make the address "59.9100, 10.7500".
    if (query && query->kind == maps::MapQuery::Kind::Coords)
        set_view(query->lon, query->lat, std::nullopt,
                 QStringLiteral("%1, %2").arg(four_places(query->lat), four_places(query->lon)));
    return query;
}

QRectF MapObjectItem::bounding_rect() const { return m_rect; }

QRectF MapObjectItem::boundingRect() const
{
    // The margin is for drawing only: a 640 by 460 frame reports 664 by 484, while shape() keeps
    // hits and child clipping to the frame itself.
    return m_rect.adjusted(-DRAW_MARGIN, -DRAW_MARGIN, DRAW_MARGIN, DRAW_MARGIN);
}

QPainterPath MapObjectItem::shape() const
{
    QPainterPath path;
    path.addRect(m_rect);
    return path;
}

void MapObjectItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    // NaN passes the comparisons with zero, so the finite checks are needed to keep it out of the
    // frame and the camera.
    if (rect.width() <= 0 || rect.height() <= 0 || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return;
    CanvasObjectItem::apply_rect_change(rect, originator);
    if (!m_has_viewport)
        return;
    // The size is read back from m_rect, the frame in force after the base call, rather than from
    // the argument.
    m_viewport.set_frame_size(m_rect.width(), m_rect.height());
    persist_state();
    reproject_children();
    update();
}

// The caller's second argument is ignored and true is passed on in its place.
void MapObjectItem::set_focus_mode(bool enabled, bool) { CanvasObjectItem::set_focus_mode(enabled, true); }

void MapObjectItem::enter_fill(double width, double height)
{
    if (width <= 0 || height <= 0)
        return;
    // Only the first call saves the frame. A second one, as when the editor is resized, must not
    // take the flooded frame for the authored one.
    if (!m_fill_saved_rect) {
        m_fill_saved_rect = m_rect;
        m_fill_saved_view = SavedView{m_viewport.center_lon(), m_viewport.center_lat(), m_viewport.zoom()};
    }
    const QPointF centre = m_rect.center();
    prepareGeometryChange();
    // Set directly, because apply_rect_change would store the section. A 640 by 460 frame at the
    // origin has its centre at (320, 230), so a fill of 1200 by 800 starts at (-280, -170).
    m_rect = QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
    m_viewport.set_frame_size(width, height);
    reproject_children();
    update();
}

void MapObjectItem::exit_fill()
{
    if (!m_fill_saved_rect)
        return;
    prepareGeometryChange();
    m_rect = *m_fill_saved_rect;
    // Clearing this ends the fill: is_filling turns false and item_rect reports m_rect again.
    m_fill_saved_rect.reset();
    m_fill_saved_view.reset();
    // Pans and zooms made in the editor were stored as they happened; the
    // authored frame keeps the editor's view, and the section is brought in
    // line should the smaller frame have clamped it.
    m_viewport.set_frame_size(m_rect.width(), m_rect.height());
    // The container's copy is the camera as last written, so comparing with it shows whether the
    // smaller frame has changed anything.
    const QVariantMap stored = container_as_is() ? container_as_is()->properties.value(KEY_VIEWPORT).toMap()
                                                 : QVariantMap();
    if (stored != m_viewport.to_dict())
        persist_state();
    reproject_children();
    update();
}

bool MapObjectItem::is_selected_here() const
{
    // The shared selection counts when the map has an id there; Qt's own flag serves only as the
    // fallback.
    if (MatrixSlideObjects* m = MatrixSlideObjects::of(this); m && !object_id().isEmpty())
        return m->is_selected(object_id());
    return isSelected();
}

QString MapObjectItem::no_data_hint() const
{
    // Zooming out is offered only where the map can zoom out.
    return can_zoom_out() ? qh::tr("No map data for this area — install a map pack or zoom out")
                          : qh::tr("No map data for this area — install a map pack");
}

void MapObjectItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = m_rect;
    const TileSources sources = map_tiles::sources_from(m_tile_services);
    // The count decides below whether the hint is shown; one drawn tile is enough to leave it out.
    m_last_tiles_drawn = map_tiles::paint_tiles(*painter, r, m_viewport, sources);

    painter->save();
    // Intersecting keeps a narrower clip already set on the painter, where replacing it would let
    // the map draw outside it.
    painter->setClipRect(r, Qt::IntersectClip);
    if (m_last_tiles_drawn == 0) {
        QFont font = painter->font();
        font.setPointSize(10);
        painter->setFont(font);
        painter->setPen(QColor(120, 120, 130));
        painter->drawText(r, int(Qt::AlignCenter | Qt::TextWordWrap), no_data_hint());
    }
    // Drawing order is stacking order: the connector lies under the footer, the attribution and
    // the controls.
    paint_connector(painter);
    if (!m_address.isEmpty()) {
        const QRectF band(r.left(), r.bottom() - FOOTER_H, r.width(), FOOTER_H);
        painter->fillRect(band, QColor(0, 0, 0, 120));
        QFont font = painter->font();
        font.setPointSize(9);
        painter->setFont(font);
        painter->setPen(QColor(240, 240, 240));
        painter->drawText(band.adjusted(6, 0, -6, 0), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                          m_address);
    }
    {
        // Both a missing callback and an empty list lead to the default attribution, so the box is
        // never without text.
        const QStringList texts = sources.attributions ? sources.attributions() : QStringList();
        const QString text = texts.isEmpty() ? ATTRIBUTION : texts.join(QStringLiteral(" · "));
        QFont font = painter->font();
        font.setPointSize(8);
        painter->setFont(font);
        const QFontMetricsF metrics(font);
        // The 8 extra units leave 4 on each side of the centred text: a text 150 wide gets a box
        // of 158. It stands in the bottom right corner, over the end of the address band.
        const double w = metrics.horizontalAdvance(text) + 8;
        const double h = metrics.height() + 2;
        const QRectF box(r.right() - w, r.bottom() - h, w, h);
        painter->fillRect(box, QColor(255, 255, 255, 180));
        painter->setPen(QColor(60, 60, 60));
        painter->drawText(box, int(Qt::AlignCenter | Qt::TextSingleLine), text);
    }
    paint_controls(painter);
    painter->setPen(m_pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    painter->restore();
    // Drawn after restore, so the frame's clip no longer cuts off the outer half of the line.
    paint_hover_feedback(painter, r);
}

void MapObjectItem::paint_hover_feedback(QPainter* painter, const QRectF& rect) const
{
    // A selected map shows no hover frame, and neither does a ghost, which should not carry the
    // pointer's state.
    if (!m_hovered || is_selected_here() || ghost_paint::active(scene()))
        return;
    painter->save();
    QPen pen(HOVER_COLOR, 1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    painter->restore();
}

void MapObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    // Set on each move, as this class has no hover-enter handler of its own.
    m_hovered = true;
    // Hidden controls do not count as hovered, even with the pointer over the place where they
    // would be.
    const bool over = controls_visible() && control_geometry().bounds.contains(event->pos());
    if (over != m_controls_hovered) {
        m_controls_hovered = over;
        update();
    }
    CanvasObjectItem::hoverMoveEvent(event);
    update();
}

void MapObjectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = false;
    // Cleared along with the hover flag, since no further move event will arrive to correct it
    // once the pointer has left.
    m_controls_hovered = false;
    CanvasObjectItem::hoverLeaveEvent(event);
    update();
}
