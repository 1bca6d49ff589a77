/*
 * Draws a round patch of grid dots that follows a drag and fades away after it. start_drag() makes
 * the item active, set_center() moves the patch, and stop_drag() only starts the timer whose ticks
 * lower the opacity. The item stays active until the fade ends, because its bounds and painting
 * depend on that flag. Dots sit on the grid, not relative to the drag centre, so they stay still
 * while the patch moves over them.
 */
#include "core/grid_system/dynamic_grid_overlay.h"

#include "core/grid_system/grid_utils.h"
#include "core/runtime/overlay_mark.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

DynamicGridOverlay::DynamicGridOverlay(const QRectF& scene_rect, int spacing, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_spacing(std::max(5, spacing)), m_scene_rect(scene_rect)
{
    ui_overlay::mark(this);
    setZValue(1000);
    // The overlay lies high in the stack, so it takes neither buttons nor hover and leaves them to
    // the items below.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    m_fade_timer.setInterval(FADE_INTERVAL_MS);
    connect(&m_fade_timer, &QTimer::timeout, this, &DynamicGridOverlay::fade_tick);
}

QRectF DynamicGridOverlay::active_rect() const
{
    // The margin of 10 keeps dots at the rim inside the bounds: radius 600 gives a square of side
    // 1220.
    const double half = m_radius + 10;
    return {m_center.x() - half, m_center.y() - half, 2 * half, 2 * half};
}

QRectF DynamicGridOverlay::boundingRect() const { return m_active ? active_rect() : QRectF(); }

void DynamicGridOverlay::start_drag(const QPointF& center, double radius)
{
    // Must precede the changes below, since boundingRect() depends on centre, radius and m_active.
    prepareGeometryChange();
    m_center = center;
    m_radius = radius > 0 ? radius : DEFAULT_RADIUS;
    m_active = true;
    m_fade_opacity = 1.0;
    // A drag that begins during a fade stops it and starts at full opacity.
    m_fade_timer.stop();
    show();
    update();
}

void DynamicGridOverlay::set_center(const QPointF& center, double radius)
{
    prepareGeometryChange();
    // Kept from before the move so the dots left behind are repainted too.
    const QRectF old_rect = active_rect();
    m_center = center;
    // Without a positive radius the current one stays, whereas start_drag() falls back to
    // DEFAULT_RADIUS.
    if (radius > 0)
        m_radius = radius;
    if (m_active) {
        update(old_rect);
        update(active_rect());
    }
}

void DynamicGridOverlay::stop_drag()
{
    if (m_active)
        m_fade_timer.start();
}

void DynamicGridOverlay::set_spacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void DynamicGridOverlay::fade_tick()
{
    prepareGeometryChange();
    m_fade_opacity -= FADE_STEP;
    // Compare with a little slack: twenty steps of 0.05 do not sum to exactly 1.
    if (m_fade_opacity <= 1e-9) {
        m_fade_opacity = 0.0;
        m_active = false;
        m_fade_timer.stop();
    }
    // Uses active_rect(), as boundingRect() is already empty after the last step.
    update(active_rect());
}

void DynamicGridOverlay::update_scene_rect(const QRectF& rect)
{
    prepareGeometryChange();
    m_scene_rect = rect;
    update();
}

void DynamicGridOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (!m_active || m_fade_opacity <= 0 || m_spacing <= 0)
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
    const double first_col = grid_utils::get_pos_from_index(grid_utils::get_grid_pos(left, m_spacing), m_spacing);
    const double first_row = grid_utils::get_pos_from_index(grid_utils::get_grid_pos(top, m_spacing), m_spacing);
    const double r2 = m_radius * m_radius;

    for (double y = first_row; y <= bottom; y += m_spacing) {
        const double dy = y - m_center.y();
        // A row whose distance from the centre exceeds the radius has no dots to draw.
        if (dy * dy > r2)
            continue;
        for (double x = first_col; x <= right; x += m_spacing) {
            const double dx = x - m_center.x();
            const double d2 = dx * dx + dy * dy;
            if (d2 >= r2)
                continue;
            // Opacity falls linearly towards the rim. At full fade opacity and radius 600, a dot
            // 300 away gets 127.5, then 191 after the factor 1.5; within 200 of the centre the cap
            // of 255 applies.
            const double alpha = (1.0 - std::sqrt(d2) / m_radius) * m_fade_opacity * 255.0;
            if (alpha <= 10)
                continue;
            const int a = static_cast<int>(std::min(255.0, 1.5 * alpha));
            painter->setBrush(QColor(100, 100, 100, a));
            painter->drawEllipse(QPointF(x, y), 1.5, 1.5);
        }
    }
}
