#include "core/canvas/canvas_object_item.h"

#include "core/canvas/identity/id_registry.h"
#include "core/canvas/slide_link.h"
#include "core/canvas/stored_metadata.h"
#include "core/canvas/transform_service.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/models/metadata_sections.h"
#include "core/canvas/object_registry.h"

#include <QGraphicsScene>

#include <utility>

// The registry-sync member group of CanvasObjectItem: applying stored rows
// and broadcasts, the registry connections, revival and the own geometry.

namespace {

Logger& logger = get_logger("core.canvas.canvas_object_item");

} // namespace

// ---- registry sync ---------------------------------------------------------

void CanvasObjectItem::sync_from_matrix(const QVariantMap& metadata)
{
    if (!m_attached) {
        if (const auto visible = stored_metadata::read_interaction(metadata).is_visible)
            setVisible(*visible);
        return;
    }
    apply_matrix_metadata(metadata, nullptr);
}

void CanvasObjectItem::draw_record(const QVariantMap& metadata)
{
    const bool was = std::exchange(m_drawing_record, true);
    sync_from_matrix(metadata);
    slide_link::follow_record(this, metadata);
    m_drawing_record = was;
}

bool CanvasObjectItem::is_registering_rebuilt() const
{
    return setting_up && registry() && registry()->is_hydrating() && finishes_rebuild_on_attach();
}

void CanvasObjectItem::settle_transform(const QVariantMap& metadata)
{
    if (!m_attached || !m_state_applied) {
        sync_from_matrix(metadata);
        return;
    }
    // Registration applied the rest; the builder's placement moved only the
    // item, so only the stored transform is applied again. A place that
    // registration left is owed whoever wrote last.
    const bool owed = std::exchange(m_place_left_to_settle, false);
    if (!owed && registry() && registry()->last_update_originator() == this)
        return;
    if (!stored_metadata::has_transform(metadata) || transform_service::should_skip_apply(*this))
        return;
    // Mostly the builder placed it where the transform would.
    const transform_service::StoredPlace place = stored_metadata::read_place(metadata);
    if (transform_service::places_as_stored(*this, place))
        return;
    const bool was_loading = m_is_loading_registry;
    m_is_loading_registry = true;
    try {
        transform_service::apply_transform_metadata(this, place, parentItem());
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("applying the stored place of %1 failed: %2")
                         .arg(object_id(), redact_text(QString::fromUtf8(e.what()))));
    }
    m_is_loading_registry = was_loading;
}

void CanvasObjectItem::apply_matrix_metadata(const QVariantMap& metadata, QObject* originator)
{
    if (!originator && registry())
        originator = registry()->last_update_originator();
    if (originator == this)
        return;

    const stored_metadata::Interaction interaction = stored_metadata::read_interaction(metadata);
    if (interaction.is_visible && *interaction.is_visible != isVisible()) {
        QGraphicsObject::setVisible(*interaction.is_visible);
        if (m_container)
            m_container->is_visible = *interaction.is_visible;
    }
    // A drawing still being made stays a draft whatever is broadcast of it
    // until its tool commits it (its stored row says so).
    const QString& mode = interaction.interaction_mode;
    if (m_is_draft && !metadata_sections::is_unfinished_draft(metadata) &&
        (mode == QLatin1String("Static") || mode == QLatin1String("Select")))
        set_is_draft(false);

    // A sync from the rows keeps back while the item is being touched; a
    // record the document hands over is drawn, its place left only to a
    // gesture under way. "Moving" is no such gesture: any place the item
    // took outside a sync marks it so (the builder's own placement of an
    // item rebuilt from its row did), and a nudge of it never clears it.
    const bool skip = transform_service::should_skip_apply(*this).has_value();
    if (skip && !m_drawing_record)
        return;
    const bool hold_place = m_drawing_record && transform_service::holds_record_place(*this);

    const bool was_loading = m_is_loading_registry;
    m_is_loading_registry = true;
    // A rebuilt item of a type that finishes itself takes the stored state
    // once: its place when the builder settles it, its pen and fill when it
    // attaches. Each of those was a second pass over thousands of items.
    const bool rebuilt = is_registering_rebuilt();
    try {
        if (stored_metadata::has_transform(metadata) && !hold_place) {
            if (rebuilt)
                m_place_left_to_settle = true;
            else if (transform_service::apply_transform_metadata(this, stored_metadata::read_place(metadata),
                                                                 parentItem()) &&
                     m_drawing_record)
                // Where its record says: the item has made no move of its own.
                m_is_moving = false;
        }
        const stored_metadata::Visuals visuals = stored_metadata::read_visuals(metadata);
        // Qt announces an opacity set as a change even when it is the same.
        if (visuals.opacity && *visuals.opacity != opacity())
            setOpacity(*visuals.opacity);
        bool pen_changed = false;
        if (visuals.pen_color) {
            set_custom_pen_color(*visuals.pen_color);
            pen_changed = true;
        }
        if (visuals.brush_color) {
            set_custom_brush_color(*visuals.brush_color);
            if (rebuilt)
                mark_container_stale();
            else
                set_brush(QBrush(*visuals.brush_color));
        }
        if (visuals.has_pen_width) {
            if (visuals.pen_width)
                m_custom_pen_width = *visuals.pen_width;
            pen_changed = true;
        }
        if (visuals.pen_style) {
            m_custom_pen_style = *visuals.pen_style;
            pen_changed = true;
        }
        if (pen_changed && !rebuilt)
            update_pen();
        if (item_line() && (visuals.start_head || visuals.end_head)) {
            prepareGeometryChange();
            m_start_head = visuals.start_head.value_or(m_start_head);
            m_end_head = visuals.end_head.value_or(m_end_head);
            update();
        }
        const stored_metadata::Identity identity = stored_metadata::read_identity(metadata);
        if (identity.bates_no) {
            if (!set_bates_text(*identity.bates_no) && m_container)
                m_container->properties.insert(QStringLiteral("bates_number"), *identity.bates_no);
        }
        if (identity.exhibit_no) {
            if (!set_exhibit_number(*identity.exhibit_no) && m_container)
                m_container->properties.insert(QStringLiteral("exhibit_number"), *identity.exhibit_no);
        }
        const QVariantMap geometry = stored_metadata::read_geometry(metadata);
        if (!geometry.isEmpty())
            apply_own_geometry(geometry);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("applying stored state to %1 failed: %2")
                         .arg(object_id(), redact_text(QString::fromUtf8(e.what()))));
    }
    m_is_loading_registry = was_loading;
    update();
}

void CanvasObjectItem::update_from_node(const ObjectNode& node)
{
    if (m_is_syncing_from_node)
        return;
    m_is_syncing_from_node = true;
    bool repaint = false;
    const QVariantMap metadata = node.metadata_map();
    if (!metadata.isEmpty())
        sync_from_matrix(metadata);

    const std::optional<QString> wanted = node.parent_id;
    const QString current = parent_item_id();
    const bool differs = wanted ? (*wanted != current) : !current.isEmpty();
    if (differs) {
        QGraphicsItem* new_parent = nullptr;
        if (wanted) {
            QGraphicsItem* first = nullptr;
            const QList<QObject*> candidates = registry() ? registry()->ids().find_all_by_id(*wanted)
                                                          : QList<QObject*>();
            for (QObject* candidate : candidates) {
                auto* item = qobject_cast<CanvasObjectItem*>(candidate);
                if (!item || item == this)
                    continue;
                if (!first)
                    first = item;
                if (item->scene() == scene()) {
                    new_parent = item;
                    break;
                }
            }
            if (!new_parent)
                new_parent = first;
        }
        if (new_parent != parentItem()) {
            setParentItem(new_parent);
            if (!metadata.isEmpty())
                sync_from_matrix(metadata);
            else
                setPos(node.x, node.y);
            repaint = true;
        }
    }
    update_handles_visibility();
    const double z = stacked_z(node.z_index);
    if (zValue() != z) {
        setZValue(z);
        repaint = true;
    }
    m_is_syncing_from_node = false;
    if (repaint)
        update();
}

void CanvasObjectItem::on_node_updated(const NodePtr& node)
{
    if (!node || m_is_deleting || object_id().isEmpty() || node->object_id != object_id() || m_is_interacting)
        return;
    try {
        update_from_node(*node);
    } catch (const std::exception& e) {
        m_is_syncing_from_node = false;
        logger.error(
            QStringLiteral("node update of %1 failed: %2").arg(object_id(), redact_text(QString::fromUtf8(e.what()))));
    }
}

void CanvasObjectItem::on_matrix_selection_changed(const QStringList& ids)
{
    if (m_is_deleting)
        return;
    update_handles_visibility(ids.contains(object_id()));
    update_pen();
    update();
}

void CanvasObjectItem::on_matrix_object_removed(const QString& id)
{
    if (id != object_id() || m_is_deleting || m_is_renaming)
        return;
    m_is_deleting = true;
    disconnect_signals();
    if (QGraphicsScene* s = scene())
        s->removeItem(this);
    setParentItem(nullptr);
}

void CanvasObjectItem::disconnect_signals()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_registry_connections))
        QObject::disconnect(connection);
    m_registry_connections.clear();
    if (registry() && !m_hub_id.isEmpty())
        registry()->unfollow(m_hub_id, this);
    m_hub_id.clear();
    if (m_attached) {
        disconnect(this, &CanvasObjectItem::position_changed, nullptr, nullptr);
        disconnect(this, &CanvasObjectItem::geometry_changed, nullptr, nullptr);
    }
}

void CanvasObjectItem::reconnect_matrix_signals()
{
    // The registry's broadcasts reach the item through its hub, by id.
    if (!registry() || !m_hub_id.isEmpty())
        return;
    m_hub_id = object_id();
    registry()->follow(m_hub_id, this);
}

bool CanvasObjectItem::restore_after_delete()
{
    if (!m_attached)
        return false;
    m_is_deleting = false;
    reconnect_matrix_signals();
    if (registry() && m_container) {
        registry()->index_live(object_id(), this);
        registry()->register_clone(object_id(), this);
        // An appearance on another slide came back with its placement's
        // row; the object's own row, which it shares with its home, was
        // never taken and is left as it is.
        if (!placement_slide_id())
            restore_domain_metadata();
    }
    return true;
}

void CanvasObjectItem::persist_state() { persist_geometry(); }

void CanvasObjectItem::restore_domain_metadata()
{
    try {
        persist_state();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("restoring the own state of %1 failed: %2")
                           .arg(object_id(), redact_text(QString::fromUtf8(e.what()))));
    }
    if (!m_container || !registry())
        return;
    // The new row's template knows colours and opacity only.
    registry()->store_entries(object_id(), MetadataSection::Visuals,
                              stored_metadata::stroke_patch(m_custom_pen_width, m_custom_pen_style), this);
    for (const MetadataSection section : {MetadataSection::Geo, MetadataSection::Link}) {
        const QVariantMap value = m_container->properties.value(metadata_sections::key(section)).toMap();
        if (!value.isEmpty())
            registry()->store_entries(object_id(), section, value, this);
    }
}

QVariantMap CanvasObjectItem::own_geometry() const
{
    if (!m_container)
        return {};
    QVariantMap geometry;
    if (!m_container->points.isEmpty()) {
        geometry.insert(QStringLiteral("points"), m_container->points);
        geometry.insert(QStringLiteral("is_closed"), m_container->is_closed);
    }
    if (const QVariant crop = m_container->properties.value(QStringLiteral("crop_rect")); crop.isValid())
        geometry.insert(QStringLiteral("crop_rect"), crop);
    return geometry;
}

void CanvasObjectItem::apply_own_geometry(const QVariantMap& geometry)
{
    if (!m_container)
        return;
    if (geometry.contains(QStringLiteral("points")))
        m_container->points = geometry.value(QStringLiteral("points")).toList();
    if (geometry.contains(QStringLiteral("is_closed")))
        m_container->is_closed = geometry.value(QStringLiteral("is_closed")).toBool();
    if (geometry.contains(QStringLiteral("crop_rect")))
        m_container->properties.insert(QStringLiteral("crop_rect"), geometry.value(QStringLiteral("crop_rect")));
}

bool CanvasObjectItem::persist_geometry()
{
    // An item rebuilt from its row writes nothing back: what it would write
    // came from that row.
    if (!registry() || !m_attached || m_is_loading_registry || registry()->is_hydrating())
        return false;
    const QVariantMap geometry = own_geometry();
    if (geometry.isEmpty())
        return false;
    return registry()->store_entries(object_id(), MetadataSection::Geometry, geometry, this);
}
