#include "core/selection/resize_handler.h"

#include "core/canvas/canvas_object_item.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/selection/selection_manager.h"
#include "core/diagnostics/logger.h"
#include "core/grid_system/grid_system.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/undo/editable_item.h"
#include "core/undo/undo_manager.h"

#include <QGuiApplication>

#include <cmath>

namespace {

Logger& logger = get_logger(QStringLiteral("core.selection.resize_handler"));

constexpr double MIN_SIDE = 1.0;

QList<QGraphicsObject*> as_objects(const QList<CanvasObjectItem*>& items)
{
    QList<QGraphicsObject*> out;
    for (CanvasObjectItem* item : items)
        out.append(item);
    return out;
}

} // namespace

ResizeHandler::ResizeHandler(MatrixSlideObjects* registry, SelectionManager* selection)
    : _registry(registry), _selection(selection)
{
}

std::optional<QPointF> ResizeHandler::handle_point(const QRectF& r, const QString& handle)
{
    if (handle == QLatin1String("top-left")) return r.topLeft();
    if (handle == QLatin1String("top-right")) return r.topRight();
    if (handle == QLatin1String("bottom-left")) return r.bottomLeft();
    if (handle == QLatin1String("bottom-right")) return r.bottomRight();
    if (handle == QLatin1String("top")) return QPointF(r.center().x(), r.top());
    if (handle == QLatin1String("bottom")) return QPointF(r.center().x(), r.bottom());
    if (handle == QLatin1String("left")) return QPointF(r.left(), r.center().y());
    if (handle == QLatin1String("right")) return QPointF(r.right(), r.center().y());
    return std::nullopt;
}

QRectF ResizeHandler::scene_rect_of(const CanvasObjectItem* item)
{
    const auto rect = item->item_rect();
    return rect ? item->mapRectToScene(*rect) : QRectF();
}

void ResizeHandler::place(CanvasObjectItem* item, const ResizeState& start, const QRectF& scene_rect)
{
    // The local rectangle keeps its origin; its size and the item's position
    // follow the scene rectangle (scale of the item and its parents divided out).
    const QTransform t = item->sceneTransform();
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    const QRectF local0 = start.geometry.toRectF();
    const QRectF local(local0.topLeft(), QSizeF(scene_rect.width() / (sx > 0 ? sx : 1), scene_rect.height() / (sy > 0 ? sy : 1)));
    item_command_steps::apply_geometry(item, local);
    const QPointF wanted_parent = item->parentItem() ? item->parentItem()->mapFromScene(scene_rect.topLeft())
                                                     : scene_rect.topLeft();
    const QPointF origin_offset = item->mapToParent(local.topLeft()) - item->pos();
    item->setPos(wanted_parent - origin_offset);
    item->update_handles();
}

bool ResizeHandler::start_resizing(CanvasObjectItem* item, const QString& handle, const QPointF& scene_pos,
                                   const QList<CanvasObjectItem*>& selected_items)
{
    if (!item || !item->item_rect())
        return false;
    if (ModeManager* modes = context().mode_manager.data();
        modes && modes->is_focus_active() && item->entity_type() != QLatin1String("ANNOTATION")) {
        logger.debug(QStringLiteral("resize refused in focus mode for %1").arg(item->object_id()));
        return false;
    }
    const QRectF start_rect = scene_rect_of(item);
    const auto point = handle_point(start_rect, handle);
    if (!point)
        return false;
    reset();
    item->_is_interacting = true;
    _is_resizing = true;
    _active_handle = handle;
    if (_registry)
        _registry->set_resizing(true);
    _target = Tracked{item, ResizeState::of(item), start_rect};
    for (CanvasObjectItem* other : selected_items) {
        if (!other || other == item || !other->item_rect())
            continue;
        other->_is_interacting = true;
        _others.append(Tracked{other, ResizeState::of(other), scene_rect_of(other)});
    }
    _offset = scene_pos - *point;
    _since_commit.invalidate();
    return true;
}

void ResizeHandler::do_resize(CanvasObjectItem* item, const QPointF& scene_pos, std::optional<bool> keep_aspect)
{
    if (!_is_resizing || !item || item != _target.item.data() || !_active_handle)
        return;
    QPointF p = scene_pos - _offset;
    if (grid_system::is_snap_enabled())
        p = grid_system::snap_point(p);
    const QRectF s = _target.start_scene_rect;
    double left = s.left(), top = s.top(), right = s.right(), bottom = s.bottom();
    const QString& h = *_active_handle;
    if (h.contains(QLatin1String("left"))) left = p.x();
    if (h.contains(QLatin1String("right"))) right = p.x();
    if (h.startsWith(QLatin1String("top"))) top = p.y();
    if (h.startsWith(QLatin1String("bottom"))) bottom = p.y();
    QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(); // flipping
    const bool aspect = keep_aspect.value_or(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    if (aspect && s.width() > 0 && s.height() > 0) {
        const double ratio = s.width() / s.height();
        if (r.width() / ratio >= r.height())
            r.setHeight(r.width() / ratio);
        else
            r.setWidth(r.height() * ratio);
        // Keep the edge opposite the dragged handle fixed.
        if (h.contains(QLatin1String("left")))
            r.moveRight(s.right() < p.x() ? r.right() : s.right());
        if (h.startsWith(QLatin1String("top")))
            r.moveBottom(s.bottom() < p.y() ? r.bottom() : s.bottom());
    }
    r.setWidth(std::max(r.width(), MIN_SIDE));
    r.setHeight(std::max(r.height(), MIN_SIDE));
    place(item, _target.start, r);
    grid_system::update_drag_feedback(p);

    const double fx = s.width() > 0 ? r.width() / s.width() : 1.0;
    const double fy = s.height() > 0 ? r.height() / s.height() : 1.0;
    QList<CanvasObjectItem*> moved{item};
    for (const Tracked& other : std::as_const(_others)) {
        if (!other.item)
            continue;
        const QRectF o = other.start_scene_rect;
        const QRectF scaled(r.left() + (o.left() - s.left()) * fx, r.top() + (o.top() - s.top()) * fy,
                            std::max(o.width() * fx, MIN_SIDE), std::max(o.height() * fy, MIN_SIDE));
        place(other.item.data(), other.start, scaled);
        moved.append(other.item.data());
    }
    if (!_since_commit.isValid() || _since_commit.elapsed() >= COMMIT_INTERVAL_MS) {
        commit(moved);
        _since_commit.start();
    }
}

void ResizeHandler::commit(const QList<CanvasObjectItem*>& items)
{
    item_command_steps::ItemRefs refs;
    for (CanvasObjectItem* item : items)
        refs.append(item);
    item_command_steps::recommit_transforms(refs);
}

void ResizeHandler::stop_resizing(CanvasObjectItem* item)
{
    if (!_is_resizing || !item || item != _target.item.data()) {
        reset();
        return;
    }
    QList<CanvasObjectItem*> items{item};
    QList<ResizeState> old_states{_target.start};
    QList<ResizeState> new_states{ResizeState::of(item)};
    for (const Tracked& other : std::as_const(_others)) {
        if (!other.item)
            continue;
        items.append(other.item.data());
        old_states.append(other.start);
        new_states.append(ResizeState::of(other.item.data()));
    }
    const bool changed = !(new_states.first() == old_states.first());
    for (CanvasObjectItem* each : std::as_const(items))
        each->_is_interacting = false;
    if (changed) {
        UndoManager* undo = context().undo_manager.data();
        if (!undo)
            undo = &UndoManager::get_instance();
        undo->push(new ResizeItemCommand(as_objects(items), old_states, new_states));
        if (StatusSnackbar* snackbar = context().status_snackbar.data())
            snackbar->log_event(item->element_name(), SnackbarEventType::SCALE);
    }
    if (_registry)
        _registry->set_resizing(false);
    commit(items);
    if (_registry) {
        _registry->end_batch_update(item->object_id());
        if (changed)
            if (const auto rect = item->item_rect())
                emit _registry->object_resized(item->object_id(), rect->width(), rect->height());
    }
    grid_system::stop_drag_feedback();
    reset();
}

void ResizeHandler::cancel()
{
    for (const Tracked& other : std::as_const(_others))
        if (other.item)
            other.item->_is_interacting = false;
    if (_target.item)
        _target.item->_is_interacting = false;
    if (_is_resizing && _registry)
        _registry->set_resizing(false);
    reset();
}

void ResizeHandler::reset()
{
    _is_resizing = false;
    _active_handle.reset();
    _target = Tracked{};
    _others.clear();
    _offset = {};
}
