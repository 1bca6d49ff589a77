/*
 * Gives an item a new rectangle, lets it scale its contents to match, writes the transform to the
 * registry and announces the change. The members already hold the new rectangle when
 * on_rect_scaled and the coordinate engine run. Reparenting is left wholly to the engine.
 */
#include "core/canvas/canvas_object_item.h"

#include "core/canvas/coordinate_engine.h"
#include "core/canvas/object_registry.h"
#include "core/canvas/stored_metadata.h"

#include <cmath>

// The geometry member group of CanvasObjectItem that stores page-child
// coordinates: kept apart so the item's core does not depend on the
// coordinate engine, which works on items.

void CanvasObjectItem::apply_rect_change(const QRectF& new_rect, QObject* originator)
{
    const QRectF old_rect = m_has_rect ? m_rect : QRectF();
    prepareGeometryChange();
    m_rect = new_rect;
    m_has_rect = true;

    // Going from 100x50 to 200x50 gives sx = 2 and sy = 1. A first rectangle has no old size to
    // divide by, and one applied while stored state loads must not scale the contents again.
    if (old_rect.width() > 0 && old_rect.height() > 0 && !m_is_loading_registry) {
        const double sx = new_rect.width() / old_rect.width();
        const double sy = new_rect.height() / old_rect.height();
        if (std::abs(sx - 1) > 0.0001 || std::abs(sy - 1) > 0.0001)
            on_rect_scaled(sx, sy);
    }

    // The loading flag keeps a rectangle that came from the registry from being written back to
    // it.
    if (m_attached && registry() && !m_is_interacting && !m_is_draft && !m_is_loading_registry && originator != this &&
        old_rect != new_rect) {
        QVariantMap data{
            {QStringLiteral("rect_x"), new_rect.x()},
            {QStringLiteral("rect_y"), new_rect.y()},
            {QStringLiteral("width"), new_rect.width()},
            {QStringLiteral("height"), new_rect.height()},
        };
        CanvasObjectItem* parent = parent_canvas_item();
        const QVariantMap rel = CoordinateEngine::compute_rel_transform_for_pdf_child(*this, parent);
        const QVariantMap pt = CoordinateEngine::compute_pt_transform_for_pdf_child(*this, parent);
        if (parent && parent->is_pdf_page()) {
            for (auto it = rel.cbegin(); it != rel.cend(); ++it)
                data.insert(it.key(), it.value());
            for (auto it = pt.cbegin(); it != pt.cend(); ++it)
                data.insert(it.key(), it.value());
        } else {
            for (const char* key : {"rel_rect_x", "rel_rect_y", "rel_w", "rel_h"})
                data.insert(QLatin1String(key), QVariant());
        }
        // Passing this as originator lets apply_matrix_metadata recognise the item's own write and
        // return early.
        if (registry()->store_entries(object_id(), MetadataSection::Transform, data, this))
            registry()->notify_resized(object_id(), new_rect.width(), new_rect.height());
    }
    // Emitted even when nothing was stored, as during an interaction or a load.
    if (!m_is_deleting)
        emit geometry_changed(this);
    update();
}

void CanvasObjectItem::set_parent_stable(QGraphicsItem* new_parent)
{
    CoordinateEngine::reparent_stable(*this, new_parent);
}
