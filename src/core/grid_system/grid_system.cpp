#include "core/grid_system/grid_system.h"

#include "core/diagnostics/logger.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_utils.h"

#include <QGraphicsScene>
#include <QGraphicsView>

#include <algorithm>

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.grid_system.grid_system"));
    return l;
}
}

GridSystem& GridSystem::instance()
{
    static auto* g = new GridSystem;
    return *g;
}

void GridSystem::set_target_view(QGraphicsView* view)
{
    detach();
    m_view = view;
    attach();
}

void GridSystem::toggle() { set_on(!m_on); }

void GridSystem::set_on(bool on)
{
    if (on == m_on) {
        if (m_on && m_overlay && m_view)
            repaint();
        return;
    }
    m_on = on;
    m_snap = on;
    attach();
    log().info(on ? QStringLiteral("grid on") : QStringLiteral("grid off"));
}

void GridSystem::set_spacing(double spacing)
{
    m_spacing = grid_utils::validate_spacing(spacing);
    if (m_overlay) {
        m_overlay->spacing = static_cast<int>(m_spacing);
        m_overlay->update();
    }
    if (m_dynamic)
        m_dynamic->set_spacing(static_cast<int>(m_spacing));
    realign_managed_items();
}

void GridSystem::set_style(const QString& style)
{
    m_style = GridOverlay::normalized_style(style);
    if (m_overlay) {
        m_overlay->style = m_style;
        m_overlay->update();
    }
}

void GridSystem::set_major_step(int step)
{
    m_major_step = std::max(1, step);
    if (m_overlay) {
        m_overlay->major_step = m_major_step;
        m_overlay->update();
    }
}

void GridSystem::set_colors(const QColor& minor, const QColor& major)
{
    m_minor = minor;
    m_major = major;
    if (m_overlay) {
        m_overlay->color_minor = minor;
        m_overlay->color_major = major;
        m_overlay->update();
    }
}

void GridSystem::set_opacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    if (m_overlay)
        m_overlay->setOpacity(m_opacity);
}

void GridSystem::set_zvalue(double z)
{
    m_z = z;
    if (m_overlay)
        m_overlay->setZValue(z);
}

void GridSystem::set_follow_scene_rect(bool follow)
{
    m_follow_scene_rect = follow;
    if (m_overlay) {
        detach();
        if (m_on)
            attach();
    }
}

void GridSystem::set_snap_enabled(bool enabled) { m_snap = enabled; }

QPointF GridSystem::snap_point(const QPointF& point) const
{
    return m_snap ? grid_utils::snap_point(point, m_spacing) : point;
}

void GridSystem::manage_item(QGraphicsObject* item)
{
    if (!item)
        return;
    for (const auto& p : m_managed)
        if (p == item)
            return;
    m_managed.append(item);
    if (m_snap)
        snap_item(item);
}

void GridSystem::unmanage_item(QGraphicsObject* item)
{
    m_managed.removeIf([item](const QPointer<QGraphicsObject>& p) { return p.isNull() || p == item; });
}

void GridSystem::snap_item(QGraphicsObject* item) const
{
    if (item)
        item->setPos(grid_utils::snap_point(item->pos(), m_spacing));
}

void GridSystem::realign_managed_items()
{
    if (!m_snap)
        return;
    for (const auto& p : m_managed)
        if (p)
            snap_item(p);
}

std::pair<int, int> GridSystem::get_rows_cols() const
{
    if (!m_view || !m_view->scene())
        return {0, 0};
    return grid_utils::calculate_rows_cols(m_view->scene()->sceneRect(), m_spacing);
}

QRectF GridSystem::get_cell_at(const QPointF& point) const
{
    const int col = grid_utils::get_grid_pos(point.x(), m_spacing);
    const int row = grid_utils::get_grid_pos(point.y(), m_spacing);
    return grid_utils::get_cell_rect(row, col, m_spacing);
}

void GridSystem::start_drag_feedback(const QPointF& center, double radius)
{
    if (m_on && m_dynamic)
        m_dynamic->start_drag(center, radius);
}

void GridSystem::update_drag_feedback(const QPointF& center, double radius)
{
    if (m_on && m_dynamic)
        m_dynamic->set_center(center, radius);
}

void GridSystem::stop_drag_feedback()
{
    if (m_dynamic)
        m_dynamic->stop_drag();
}

void GridSystem::attach()
{
    if (!m_view || !m_view->scene())
        return;
    QGraphicsScene* scene = m_view->scene();
    const QRectF rect = scene->sceneRect();
    if (m_on && !m_overlay) {
        auto* overlay = new GridOverlay(rect, static_cast<int>(m_spacing), m_style, m_major_step, m_minor, m_major,
                                        m_opacity, m_z);
        scene->addItem(overlay);
        m_overlay = overlay;
        if (m_follow_scene_rect)
            connect(scene, &QGraphicsScene::sceneRectChanged, overlay, &GridOverlay::update_scene_rect);
    } else if (!m_on && m_overlay) {
        if (QGraphicsScene* s = m_overlay->scene())
            s->removeItem(m_overlay);
        delete m_overlay.data();
    }
    if (!m_dynamic) {
        auto* dynamic = new DynamicGridOverlay(rect, static_cast<int>(m_spacing));
        scene->addItem(dynamic);
        m_dynamic = dynamic;
        if (m_follow_scene_rect)
            connect(scene, &QGraphicsScene::sceneRectChanged, dynamic, &DynamicGridOverlay::update_scene_rect);
    }
    repaint();
}

void GridSystem::detach()
{
    // Items removed from their scene are ours to delete.
    if (m_overlay) {
        if (QGraphicsScene* s = m_overlay->scene())
            s->removeItem(m_overlay);
        delete m_overlay.data();
    }
    if (m_dynamic) {
        if (QGraphicsScene* s = m_dynamic->scene())
            s->removeItem(m_dynamic);
        delete m_dynamic.data();
    }
}

void GridSystem::repaint()
{
    if (m_overlay)
        m_overlay->update();
    if (m_dynamic)
        m_dynamic->update();
    if (m_view && m_view->viewport())
        m_view->viewport()->update();
}

namespace grid_system {
GridSystem& grid() { return GridSystem::instance(); }
void set_target_view(QGraphicsView* view) { grid().set_target_view(view); }
void toggle() { grid().toggle(); }
void set_on(bool on) { grid().set_on(on); }
bool is_on() { return grid().is_on(); }
void set_spacing(double spacing) { grid().set_spacing(spacing); }
void set_style(const QString& style) { grid().set_style(style); }
void set_major_step(int step) { grid().set_major_step(step); }
void set_colors(const QColor& minor, const QColor& major) { grid().set_colors(minor, major); }
void set_opacity(double opacity) { grid().set_opacity(opacity); }
void set_zvalue(double z) { grid().set_zvalue(z); }
void set_follow_scene_rect(bool follow) { grid().set_follow_scene_rect(follow); }
void set_snap_enabled(bool enabled) { grid().set_snap_enabled(enabled); }
bool is_snap_enabled() { return grid().is_snap_enabled(); }
QPointF snap_point(const QPointF& point) { return grid().snap_point(point); }
void manage_item(QGraphicsObject* item) { grid().manage_item(item); }
std::pair<int, int> get_rows_cols() { return grid().get_rows_cols(); }
void start_drag_feedback(const QPointF& center, double radius) { grid().start_drag_feedback(center, radius); }
void update_drag_feedback(const QPointF& center, double radius) { grid().update_drag_feedback(center, radius); }
void stop_drag_feedback() { grid().stop_drag_feedback(); }
} // namespace grid_system
