#include "core/canvas/transform_service.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/engines/canvas/page_coords.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

Logger& logger = get_logger("core.canvas.transform_service");

bool within_limit(double x, double y)
{
    return std::abs(x) <= CanvasObjectItem::COORD_SANITY_LIMIT && std::abs(y) <= CanvasObjectItem::COORD_SANITY_LIMIT;
}

// No object is shown a thousand times its size; a larger stored scale is
// another program's mistake.
constexpr double MAX_SCALE = 1000.0;

bool zero_side(const QRectF& r) { return r.width() <= 0 || r.height() <= 0; }

QPointF clamped(CanvasObjectItem* item, const QPointF& pos, const QRectF& reference)
{
    const QPointF result = page_coords::clamp_to_page(pos, reference);
    if (result != pos)
        logger.info(QStringLiteral("[transform] clamped legacy anchor %1: (%2, %3) -> (%4, %5)")
                        .arg(item->object_id())
                        .arg(pos.x(), 0, 'f', 1)
                        .arg(pos.y(), 0, 'f', 1)
                        .arg(result.x(), 0, 'f', 1)
                        .arg(result.y(), 0, 'f', 1));
    return result;
}

// Puts a page child at its stored place. One already there was put there by
// its row or by the user (a drag may leave it hanging over the edge): the
// clamp is for old anchors far off the page, not for that place.
void place_on_page(CanvasObjectItem* item, const QPointF& pos, const QRectF& reference)
{
    const QPointF delta = item->pos() - pos;
    if (std::abs(delta.x()) < 0.01 && std::abs(delta.y()) < 0.01)
        return;
    // A record the case document hands over is drawn where it says: a
    // resize that scaled it with others may leave it far over the edge.
    item->setPos(item->is_drawing_record() ? pos : clamped(item, pos, reference));
}

// Waits for the page's first usable geometry: its notification, or a short
// bounded series of retries. Whichever comes first applies the record once.
void wait_for_page(CanvasObjectItem* item, const transform_service::StoredPlace& place, CanvasObjectItem* page,
                   int attempt)
{
    if (attempt >= transform_service::MAX_RETRIES) {
        logger.warning(
            QStringLiteral("stored geometry of %1 not applied: its page never got a size").arg(item->object_id()));
        return;
    }
    auto done = std::make_shared<bool>(false);
    QPointer<CanvasObjectItem> self(item);
    QPointer<CanvasObjectItem> host(page);
    auto run = [self, host, place, done, attempt](bool from_notice) {
        if (*done)
            return;
        *done = true;
        if (!self || !host || self->parentItem() != host)
            return;
        const QRectF ref = host->norm_reference_rect();
        const QRectF pts = host->page_points_rect();
        const bool ready = !zero_side(ref) && (!place.pt_x.present || !zero_side(pts));
        if (!ready) {
            if (!from_notice)
                wait_for_page(self, place, host, attempt + 1);
            return;
        }
        const bool was_loading = self->is_loading_registry();
        self->set_loading_registry(true);
        transform_service::apply_transform_metadata(self, place, host);
        if (self)
            self->set_loading_registry(was_loading);
    };
    QObject::connect(
        page, &CanvasObjectItem::page_geometry_ready, item, [run]() { run(true); }, Qt::SingleShotConnection);
    QTimer::singleShot(transform_service::RETRY_INTERVAL_MS, item, [run]() { run(false); });
}

} // namespace

namespace transform_service {

std::optional<QString> should_skip_apply(const CanvasObjectItem& item)
{
    if (item.is_interacting())
        return QStringLiteral("is_interacting");
    if (item.is_moving())
        return QStringLiteral("is_moving");
    if (item.is_draft())
        return QStringLiteral("draft");
    if (item.is_deleting())
        return QStringLiteral("deleting");
    if (item.last_interaction_time() > 0) {
        const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        if (now - item.last_interaction_time() < GRACE_WINDOW_S)
            return QStringLiteral("grace_window");
    }
    return std::nullopt;
}

std::optional<QString> holds_record_place(const CanvasObjectItem& item)
{
    if (item.is_interacting())
        return QStringLiteral("is_interacting");
    if (item.is_draft())
        return QStringLiteral("draft");
    if (item.is_deleting())
        return QStringLiteral("deleting");
    return std::nullopt;
}

bool apply_transform_metadata(CanvasObjectItem* item, const QVariantMap& t, QGraphicsItem* parent_item)
{
    return apply_transform_metadata(item, StoredPlace::from(t), parent_item);
}

bool apply_transform_metadata(CanvasObjectItem* item, const StoredPlace& t, QGraphicsItem* parent_item)
{
    if (!item)
        return false;
    // A record the case document hands over is the truth: a recent touch
    // (the click that picked the item, the drag it undoes) or a place the
    // item took itself does not keep it back.
    if (const auto reason = item->is_drawing_record() ? holds_record_place(*item) : should_skip_apply(*item)) {
        logger.debug(QStringLiteral("[transform] skip %1: %2").arg(item->object_id(), *reason));
        return false;
    }
    auto* parent = parent_item ? qobject_cast<CanvasObjectItem*>(parent_item->toGraphicsObject()) : nullptr;
    const bool pdf_child = parent && parent->is_pdf_page();
    const bool is_line = item->item_line().has_value();
    bool handled = false;

    if (pdf_child && t.pt_x.present && t.pt_y.present) {
        const QRectF points = parent->page_points_rect();
        const QRectF reference = parent->norm_reference_rect();
        if (zero_side(points) || zero_side(reference)) {
            wait_for_page(item, t, parent, 0);
            return false;
        }
        place_on_page(item, page_coords::points_to_scene(reference, points, {t.pt_x.value, t.pt_y.value}), reference);
        if (t.pt_w.positive() && t.pt_h.positive() && !is_line) {
            const QSizeF size = page_coords::size_points_to_scene(reference, points, {t.pt_w.value, t.pt_h.value});
            item->set_rect(QRectF(QPointF(t.rect_x.value, t.rect_y.value), size));
        }
        handled = true;
    }
    if (pdf_child && !handled && t.rel_x.present && t.rel_y.present) {
        const QRectF reference = parent->norm_reference_rect();
        if (zero_side(reference)) {
            wait_for_page(item, t, parent, 0);
            return false;
        }
        place_on_page(item, page_coords::pos_from_parent(t.rel_x.value, t.rel_y.value, reference), reference);
        if (t.rel_w.positive() && t.rel_h.positive() && !is_line) {
            // rel_rect_x/rel_rect_y hold the position fractions (the writers store
            // them equal to rel_x/rel_y); the rectangle keeps its own origin.
            const QRectF r = page_coords::denormalize_from_parent(0, 0, t.rel_w.value, t.rel_h.value, reference);
            item->set_rect(QRectF(QPointF(t.rect_x.value, t.rect_y.value), r.size()));
        }
        handled = true;
    }
    if (!handled && !parent_item) {
        if (const std::optional<QPointF> at = stage_position(t)) {
            item->setPos(*at);
            handled = true;
        }
    }
    if (!handled && t.x.present && t.y.present && within_limit(t.x.value, t.y.value)) {
        item->setPos(t.x.value, t.y.value);
        handled = true;
    }
    if (!pdf_child && t.width.present && t.height.present && !is_line) {
        const double w = t.width.value;
        const double h = t.height.value;
        // A stored empty size (a row written before the item had a rectangle)
        // carries nothing worth applying.
        if (w > 0 && h > 0 && w <= CanvasObjectItem::COORD_SANITY_LIMIT && h <= CanvasObjectItem::COORD_SANITY_LIMIT &&
            within_limit(t.rect_x.value, t.rect_y.value))
            item->set_rect(QRectF(t.rect_x.value, t.rect_y.value, w, h));
    }
    // An unchanged angle or scale is not set: each set still asks the item
    // and readies a change of its geometry (once per rebuilt object).
    if (t.rotation.present && item->rotation() != t.rotation.value)
        item->setRotation(t.rotation.value);
    if (t.scale.positive() && t.scale.value <= MAX_SCALE && item->scale() != t.scale.value)
        item->setScale(t.scale.value);
    if (handled && is_line) {
        item->update_handles();
        item->update();
    }
    return handled;
}

bool places_as_stored(const CanvasObjectItem& item, const QVariantMap& t)
{
    return places_as_stored(item, StoredPlace::from(t));
}

std::optional<QPointF> stage_position(const StoredPlace& t)
{
    if (t.scene_x.present && t.scene_y.present && within_limit(t.scene_x.value, t.scene_y.value))
        return QPointF(t.scene_x.value, t.scene_y.value);
    if (t.x.present && t.y.present && within_limit(t.x.value, t.y.value))
        return QPointF(t.x.value, t.y.value);
    return std::nullopt;
}

bool places_as_stored(const CanvasObjectItem& item, const StoredPlace& t)
{
    if (item.parentItem() || item.item_line())
        return false;
    const std::optional<QPointF> target = stage_position(t);
    if (!target || item.pos() != *target)
        return false;
    if (t.width.present && t.height.present) {
        const double w = t.width.value;
        const double h = t.height.value;
        if (w > 0 && h > 0 && w <= CanvasObjectItem::COORD_SANITY_LIMIT && h <= CanvasObjectItem::COORD_SANITY_LIMIT &&
            within_limit(t.rect_x.value, t.rect_y.value)) {
            const std::optional<QRectF> rect = item.item_rect();
            if (!rect || *rect != QRectF(t.rect_x.value, t.rect_y.value, w, h))
                return false;
        }
    }
    if (t.rotation.present && item.rotation() != t.rotation.value)
        return false;
    if (t.scale.positive() && t.scale.value <= MAX_SCALE && item.scale() != t.scale.value)
        return false;
    return true;
}

} // namespace transform_service
