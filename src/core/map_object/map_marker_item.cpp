/*
 * Keeps one pin's label, colour, order and tags, paints its teardrop and turns a move into a new
 * geo anchor. Values come in through the constructor, the container's properties on attach, or
 * restore_marker_meta. The setters change a field and then call persist_state, which mirrors the
 * whole record into the container and asks MatrixSlideObjects to store the section. itemChange
 * re-anchors the pin only for moves that the parent map did not make itself.
 */
#include "core/map_object/map_marker_item.h"
#include "core/runtime/app_context.h"

#include "core/canvas/geo_anchors.h"
#include "core/map_object/map_object_item.h"
#include "core/canvas/ghost_paint.h"
#include "core/diagnostics/logger.h"
#include "core/engines/maps/marker_rows.h"
#include "core/managers/matrix_slide_objects.h"

#include <QPainter>

#include <cmath>

namespace {

Logger& logger = get_logger("core.canvas.map_object.map_marker_item");

const QString KEY_LABEL = QStringLiteral("marker_label");
const QString KEY_COLOR = QStringLiteral("marker_color");
const QString KEY_ORDER = QStringLiteral("marker_order");
const QString KEY_TAGS = QStringLiteral("marker_tags");

// Cuts towards zero, so 2.9 gives 2; text that is no number, NaN and infinity give the fallback.
int whole(const QVariant& value, int fallback)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && std::isfinite(d) ? int(d) : fallback;
}

QStringList texts_of(const QVariant& value)
{
    QStringList out;
    if (!value.isValid() || value.isNull())
        return out;
    // A lone value counts as a list of one: "park" gives one tag, while a null value has already
    // returned no tags.
    const QVariantList list = value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList
        ? value.toList()
        : QVariantList{value};
    for (const QVariant& v : list)
        out.append(v.toString());
    return out;
}

} // namespace

CanvasItemOptions MapMarkerItem::marker_options(const QString& object_id)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = ELEMENT_NAME;
    o.object_id = object_id;
    return o;
}

MapMarkerItem::MapMarkerItem(CanvasItemOptions options, QGraphicsItem* parent, const QString& label,
                             const QString& color, int order)
    : CanvasObjectItem(std::move(options), parent), m_label(label), m_order(order)
{
    m_rect = PIN_RECT;
    m_has_rect = true;
    // The order picks the colour only here; a later set_order leaves the colour as it is.
    m_color = color.isEmpty() ? maps::color_for_index(order) : color;
    setAcceptHoverEvents(true);
}

void MapMarkerItem::on_attached()
{
    CanvasObjectItem::on_attached();
    prepareGeometryChange();
    m_rect = PIN_RECT;
    const CanvasObjectContainer* c = container_as_is();
    // The label key marks a container that carries a marker record. A missing colour or order
    // keeps the constructor's value, but missing tags empty the list, and an empty label found
    // here is kept rather than replaced by the default.
    if (c && c->properties.contains(KEY_LABEL)) {
        const QVariantMap& p = c->properties;
        m_label = p.value(KEY_LABEL).toString();
        if (p.contains(KEY_COLOR))
            m_color = p.value(KEY_COLOR).toString();
        if (p.contains(KEY_ORDER))
            m_order = whole(p.value(KEY_ORDER), m_order);
        m_tags = texts_of(p.value(KEY_TAGS));
    } else if (m_label.isEmpty()) {
        m_label = maps::default_label(m_order);
    }
    persist_state();
}

std::optional<CanvasObjectItem::ClipboardKind> MapMarkerItem::clipboard_kind() const
{
    return ClipboardKind{ELEMENT_NAME, marker_record()};
}

QVariantMap MapMarkerItem::marker_record() const
{
    return {{KEY_LABEL, m_label}, {KEY_COLOR, m_color}, {KEY_ORDER, m_order}, {KEY_TAGS, QVariant(m_tags)}};
}

void MapMarkerItem::persist_state()
{
    const QVariantMap record = marker_record();
    // The container is filled before the checks below, so a pin without an object id still carries
    // its record there.
    if (CanvasObjectContainer* c = container_as_is())
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            c->properties.insert(it.key(), it.value());
    // Asked of the case document, which writes the section when it differs.
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    if (!m || object_id().isEmpty() || is_drawing_record())
        return;
    if (!m->request_sections_stored(object_id(), {{MetadataSection::Marker, record}}, this))
        logger.debug(QStringLiteral("marker section of %1 not stored").arg(object_id()));
}

void MapMarkerItem::set_label(const QString& label)
{
    m_label = label;
    persist_state();
    update();
}

void MapMarkerItem::set_color(const QString& color)
{
    if (!color.isEmpty())
        m_color = color;
    persist_state();
    update();
}

void MapMarkerItem::set_order(int order)
{
    m_order = order;
    persist_state();
}

void MapMarkerItem::set_tags(const QVariantList& tags)
{
    m_tags.clear();
    for (const QVariant& tag : tags)
        m_tags.append(tag.toString());
    persist_state();
}

void MapMarkerItem::restore_marker_meta(const QVariantMap& meta)
{
    if (meta.isEmpty())
        return;
    if (meta.contains(KEY_LABEL))
        m_label = meta.value(KEY_LABEL).toString();
    if (meta.contains(KEY_COLOR))
        m_color = meta.value(KEY_COLOR).toString();
    if (meta.contains(KEY_ORDER))
        m_order = whole(meta.value(KEY_ORDER), m_order);
    m_tags = texts_of(meta.value(KEY_TAGS));
    persist_state();
    update();
}

void MapMarkerItem::apply_rect_change(const QRectF&, QObject*)
{
    prepareGeometryChange();
    // The requested rectangle is ignored; a pin keeps its 18 by 26 frame.
    m_rect = PIN_RECT;
    m_has_rect = true;
    update();
}

QPainterPath MapMarkerItem::shape() const
{
    QPainterPath path;
    path.addRect(PIN_RECT);
    return path;
}

QPainterPath MapMarkerItem::pin_path()
{
    QPainterPath circle;
    // The circle spans y -26 to -8. At y -12.5 it reaches about 7.8 to each side, so the tip's
    // base corners at 4.5 lie inside it and the union leaves no gap.
    circle.addEllipse(QRectF(-9, -26, 18, 18));
    QPainterPath tip;
    tip.moveTo(-4.5, -12.5);
    tip.lineTo(0, 0);
    tip.lineTo(4.5, -12.5);
    tip.closeSubpath();
    return circle.united(tip).simplified();
}

void MapMarkerItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = registry() && !object_id().isEmpty() ? registry()->is_selected(object_id()) : isSelected();
    if (selected && !ghost_paint::active(scene())) {
        // With half its pen the ring reaches 12 sideways and 29 up at scale 1, which uses up the
        // 3-unit margin of boundingRect; a wider ring needs a wider margin there.
        QPen ring(QColor(30, 120, 220), 2);
        ring.setCosmetic(true);
        painter->setPen(ring);
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(QRectF(-11, -28, 22, 22));
    }
    QPen outline(Qt::white, 1.5);
    outline.setCosmetic(true);
    painter->setPen(outline);
    painter->setBrush(QColor(m_color));
    painter->drawPath(pin_path());
    painter->restore();
}

MapObjectItem* MapMarkerItem::parent_map() const
{
    QGraphicsObject* parent = parentObject();
    return qobject_cast<MapObjectItem*>(parent);
}

QVariant MapMarkerItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Positions set before attach, during a registry load or by the map's own reprojection must
    // not rewrite the anchor: the map places pins from their anchors, and reading those positions
    // back would feed its result into its own input.
    if (change == ItemPositionHasChanged && is_attached() && !is_loading_registry()) {
        MapObjectItem* map = parent_map();
        if (map && !map->is_reprojecting()) {
            try {
                geo_anchors::anchor_from_pos(this, map->viewport(), map->bounding_rect());
                // Sent after the anchor is written, so listeners read the new one; if anchoring
                // throws, this is skipped and the move itself stands.
                map->notify_markers_changed();
            } catch (const std::exception& e) {
                logger.debug(
                    QStringLiteral("marker %1 kept its anchor: %2").arg(object_id(), QString::fromUtf8(e.what())));
            }
        }
    }
    return CanvasObjectItem::itemChange(change, value);
}
