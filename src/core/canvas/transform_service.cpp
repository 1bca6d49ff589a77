#include "core/canvas/transform_service.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/engines/canvas/page_coords.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

Logger& logger = get_logger("core.canvas.transform_service");

bool present(const QVariantMap& data, const char* key)
{
    const auto it = data.constFind(QLatin1String(key));
    return it != data.cend() && it->isValid() && !it->isNull();
}

double num(const QVariantMap& data, const char* key, double fallback = 0.0)
{
    // One lookup: each builds the key's string, and rows are read by the thousand.
    const auto it = data.constFind(QLatin1String(key));
    if (it == data.cend() || !it->isValid() || it->isNull())
        return fallback;
    bool ok = false;
    const double v = it->toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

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

// Waits for the page's first usable geometry: its notification, or a short
// bounded series of retries. Whichever comes first applies the record once.
void wait_for_page(CanvasObjectItem* item, const QVariantMap& transform, CanvasObjectItem* page, int attempt)
{
    if (attempt >= transform_service::MAX_RETRIES) {
        logger.warning(
            QStringLiteral("stored geometry of %1 not applied: its page never got a size").arg(item->object_id()));
        return;
    }
    auto done = std::make_shared<bool>(false);
    QPointer<CanvasObjectItem> self(item);
    QPointer<CanvasObjectItem> host(page);
    auto run = [self, host, transform, done, attempt](bool from_notice) {
        if (*done)
            return;
        *done = true;
        if (!self || !host || self->parentItem() != host)
            return;
        const QRectF ref = host->norm_reference_rect();
        const QRectF pts = host->page_points_rect();
        const bool ready = !zero_side(ref) && (!present(transform, "pt_x") || !zero_side(pts));
        if (!ready) {
            if (!from_notice)
                wait_for_page(self, transform, host, attempt + 1);
            return;
        }
        const bool was_loading = self->is_loading_registry();
        self->set_loading_registry(true);
        transform_service::apply_transform_metadata(self, transform, host);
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

bool apply_transform_metadata(CanvasObjectItem* item, const QVariantMap& t, QGraphicsItem* parent_item)
{
    if (!item)
        return false;
    if (const auto reason = should_skip_apply(*item)) {
        logger.debug(QStringLiteral("[transform] skip %1: %2").arg(item->object_id(), *reason));
        return false;
    }
    auto* parent = parent_item ? qobject_cast<CanvasObjectItem*>(parent_item->toGraphicsObject()) : nullptr;
    const bool pdf_child = parent && parent->is_pdf_page();
    const bool is_line = item->item_line().has_value();
    bool handled = false;

    if (pdf_child && present(t, "pt_x") && present(t, "pt_y")) {
        const QRectF points = parent->page_points_rect();
        const QRectF reference = parent->norm_reference_rect();
        if (zero_side(points) || zero_side(reference)) {
            wait_for_page(item, t, parent, 0);
            return false;
        }
        item->setPos(clamped(item, page_coords::points_to_scene(reference, points, {num(t, "pt_x"), num(t, "pt_y")}),
                             reference));
        if (present(t, "pt_w") && present(t, "pt_h") && num(t, "pt_w") > 0 && num(t, "pt_h") > 0 && !is_line) {
            const QSizeF size = page_coords::size_points_to_scene(reference, points, {num(t, "pt_w"), num(t, "pt_h")});
            item->set_rect(QRectF(QPointF(num(t, "rect_x"), num(t, "rect_y")), size));
        }
        handled = true;
    }
    if (pdf_child && !handled && present(t, "rel_x") && present(t, "rel_y")) {
        const QRectF reference = parent->norm_reference_rect();
        if (zero_side(reference)) {
            wait_for_page(item, t, parent, 0);
            return false;
        }
        item->setPos(
            clamped(item, page_coords::pos_from_parent(num(t, "rel_x"), num(t, "rel_y"), reference), reference));
        if (present(t, "rel_w") && present(t, "rel_h") && num(t, "rel_w") > 0 && num(t, "rel_h") > 0 && !is_line) {
            // rel_rect_x/rel_rect_y hold the position fractions (the writers store
            // them equal to rel_x/rel_y); the rectangle keeps its own origin.
            const QRectF r = page_coords::denormalize_from_parent(0, 0, num(t, "rel_w"), num(t, "rel_h"), reference);
            item->set_rect(QRectF(QPointF(num(t, "rect_x"), num(t, "rect_y")), r.size()));
        }
        handled = true;
    }
    if (!handled && !parent_item && present(t, "scene_x") && present(t, "scene_y") &&
        within_limit(num(t, "scene_x"), num(t, "scene_y"))) {
        item->setPos(num(t, "scene_x"), num(t, "scene_y"));
        handled = true;
    }
    if (!handled && present(t, "x") && present(t, "y") && within_limit(num(t, "x"), num(t, "y"))) {
        item->setPos(num(t, "x"), num(t, "y"));
        handled = true;
    }
    if (!pdf_child && present(t, "width") && present(t, "height") && !is_line) {
        const double w = num(t, "width");
        const double h = num(t, "height");
        // A stored empty size (a row written before the item had a rectangle)
        // carries nothing worth applying.
        if (w > 0 && h > 0 && w <= CanvasObjectItem::COORD_SANITY_LIMIT && h <= CanvasObjectItem::COORD_SANITY_LIMIT &&
            within_limit(num(t, "rect_x"), num(t, "rect_y")))
            item->set_rect(QRectF(num(t, "rect_x"), num(t, "rect_y"), w, h));
    }
    if (present(t, "rotation"))
        item->setRotation(num(t, "rotation"));
    if (present(t, "scale") && num(t, "scale") > 0 && num(t, "scale") <= MAX_SCALE)
        item->setScale(num(t, "scale"));
    if (handled && is_line) {
        item->update_handles();
        item->update();
    }
    return handled;
}

bool places_as_stored(const CanvasObjectItem& item, const QVariantMap& t)
{
    if (item.parentItem() || item.item_line())
        return false;
    QPointF target;
    if (present(t, "scene_x") && present(t, "scene_y") && within_limit(num(t, "scene_x"), num(t, "scene_y")))
        target = {num(t, "scene_x"), num(t, "scene_y")};
    else if (present(t, "x") && present(t, "y") && within_limit(num(t, "x"), num(t, "y")))
        target = {num(t, "x"), num(t, "y")};
    else
        return false;
    if (item.pos() != target)
        return false;
    if (present(t, "width") && present(t, "height")) {
        const double w = num(t, "width");
        const double h = num(t, "height");
        if (w > 0 && h > 0 && w <= CanvasObjectItem::COORD_SANITY_LIMIT && h <= CanvasObjectItem::COORD_SANITY_LIMIT &&
            within_limit(num(t, "rect_x"), num(t, "rect_y"))) {
            const std::optional<QRectF> rect = item.item_rect();
            if (!rect || *rect != QRectF(num(t, "rect_x"), num(t, "rect_y"), w, h))
                return false;
        }
    }
    if (present(t, "rotation") && item.rotation() != num(t, "rotation"))
        return false;
    if (present(t, "scale") && num(t, "scale") > 0 && num(t, "scale") <= MAX_SCALE && item.scale() != num(t, "scale"))
        return false;
    return true;
}

} // namespace transform_service
