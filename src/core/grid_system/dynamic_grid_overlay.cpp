#include "core/grid_system/dynamic_grid_overlay.h"

#include "core/grid_system/grid_utils.h"
#include "core/runtime/overlay_mark.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

DynamicGridOverlay::DynamicGridOverlay(const QRectF& scene_rect, int spacing, QGraphicsItem* parent)
    : QGraphicsObject(parent), _spacing(std::max(5, spacing)), _scene_rect(scene_rect)
{
    ui_overlay::mark(this);
    setZValue(1000);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    _fade_timer.setInterval(FADE_INTERVAL_MS);
    connect(&_fade_timer, &QTimer::timeout, this, &DynamicGridOverlay::fade_tick);
}

QRectF DynamicGridOverlay::active_rect() const
{
    const double half = _radius + 10;
    return {_center.x() - half, _center.y() - half, 2 * half, 2 * half};
}

QRectF DynamicGridOverlay::boundingRect() const { return _active ? active_rect() : QRectF(); }

void DynamicGridOverlay::start_drag(const QPointF& center, double radius)
{
    prepareGeometryChange();
    _center = center;
    _radius = radius > 0 ? radius : DEFAULT_RADIUS;
    _active = true;
    _fade_opacity = 1.0;
    _fade_timer.stop();
    show();
    update();
}

void DynamicGridOverlay::set_center(const QPointF& center, double radius)
{
    prepareGeometryChange();
    const QRectF old_rect = active_rect();
    _center = center;
    if (radius > 0)
        _radius = radius;
    if (_active) {
        update(old_rect);
        update(active_rect());
    }
}

void DynamicGridOverlay::stop_drag()
{
    if (_active)
        _fade_timer.start();
}

void DynamicGridOverlay::set_spacing(int spacing)
{
    _spacing = spacing;
    update();
}

void DynamicGridOverlay::fade_tick()
{
    prepareGeometryChange();
    _fade_opacity -= FADE_STEP;
    // Compare with a little slack: twenty steps of 0.05 do not sum to exactly 1.
    if (_fade_opacity <= 1e-9) {
        _fade_opacity = 0.0;
        _active = false;
        _fade_timer.stop();
    }
    update(active_rect());
}

void DynamicGridOverlay::update_scene_rect(const QRectF& rect)
{
    prepareGeometryChange();
    _scene_rect = rect;
    update();
}

void DynamicGridOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (!_active || _fade_opacity <= 0 || _spacing <= 0)
        return;
    const QRectF area = option->exposedRect.intersected(active_rect());
    if (area.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);

    const int left = static_cast<int>(area.left());
    const int right = static_cast<int>(area.right());
    const int top = static_cast<int>(area.top());
    const int bottom = static_cast<int>(area.bottom());
    const double first_col = grid_utils::get_pos_from_index(grid_utils::get_grid_pos(left, _spacing), _spacing);
    const double first_row = grid_utils::get_pos_from_index(grid_utils::get_grid_pos(top, _spacing), _spacing);
    const double r2 = _radius * _radius;

    for (double y = first_row; y <= bottom; y += _spacing) {
        const double dy = y - _center.y();
        if (dy * dy > r2)
            continue;
        for (double x = first_col; x <= right; x += _spacing) {
            const double dx = x - _center.x();
            const double d2 = dx * dx + dy * dy;
            if (d2 >= r2)
                continue;
            const double alpha = (1.0 - std::sqrt(d2) / _radius) * _fade_opacity * 255.0;
            if (alpha <= 10)
                continue;
            const int a = static_cast<int>(std::min(255.0, 1.5 * alpha));
            painter->setBrush(QColor(100, 100, 100, a));
            painter->drawEllipse(QPointF(x, y), 1.5, 1.5);
        }
    }
}
