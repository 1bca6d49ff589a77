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
    _view = view;
    attach();
}

void GridSystem::toggle() { set_on(!_on); }

void GridSystem::set_on(bool on)
{
    if (on == _on) {
        if (_on && _overlay && _view)
            repaint();
        return;
    }
    _on = on;
    _snap = on;
    attach();
    log().info(on ? QStringLiteral("grid on") : QStringLiteral("grid off"));
}

void GridSystem::set_spacing(double spacing)
{
    _spacing = grid_utils::validate_spacing(spacing);
    if (_overlay) {
        _overlay->spacing = static_cast<int>(_spacing);
        _overlay->update();
    }
    if (_dynamic)
        _dynamic->set_spacing(static_cast<int>(_spacing));
    realign_managed_items();
}

void GridSystem::set_style(const QString& style)
{
    _style = GridOverlay::normalized_style(style);
    if (_overlay) {
        _overlay->style = _style;
        _overlay->update();
    }
}

void GridSystem::set_major_step(int step)
{
    _major_step = std::max(1, step);
    if (_overlay) {
        _overlay->major_step = _major_step;
        _overlay->update();
    }
}

void GridSystem::set_colors(const QColor& minor, const QColor& major)
{
    _minor = minor;
    _major = major;
    if (_overlay) {
        _overlay->color_minor = minor;
        _overlay->color_major = major;
        _overlay->update();
    }
}

void GridSystem::set_opacity(double opacity)
{
    _opacity = std::clamp(opacity, 0.0, 1.0);
    if (_overlay)
        _overlay->setOpacity(_opacity);
}

void GridSystem::set_zvalue(double z)
{
    _z = z;
    if (_overlay)
        _overlay->setZValue(z);
}

void GridSystem::set_follow_scene_rect(bool follow)
{
    _follow_scene_rect = follow;
    if (_overlay) {
        detach();
        if (_on)
            attach();
    }
}

void GridSystem::set_snap_enabled(bool enabled) { _snap = enabled; }

QPointF GridSystem::snap_point(const QPointF& point) const
{
    return _snap ? grid_utils::snap_point(point, _spacing) : point;
}

void GridSystem::manage_item(QGraphicsObject* item)
{
    if (!item)
        return;
    for (const auto& p : _managed)
        if (p == item)
            return;
    _managed.append(item);
    if (_snap)
        snap_item(item);
}

void GridSystem::unmanage_item(QGraphicsObject* item)
{
    _managed.removeIf([item](const QPointer<QGraphicsObject>& p) { return p.isNull() || p == item; });
}

void GridSystem::snap_item(QGraphicsObject* item) const
{
    if (item)
        item->setPos(grid_utils::snap_point(item->pos(), _spacing));
}

void GridSystem::realign_managed_items()
{
    if (!_snap)
        return;
    for (const auto& p : _managed)
        if (p)
            snap_item(p);
}

std::pair<int, int> GridSystem::get_rows_cols() const
{
    if (!_view || !_view->scene())
        return {0, 0};
    return grid_utils::calculate_rows_cols(_view->scene()->sceneRect(), _spacing);
}

QRectF GridSystem::get_cell_at(const QPointF& point) const
{
    const int col = grid_utils::get_grid_pos(point.x(), _spacing);
    const int row = grid_utils::get_grid_pos(point.y(), _spacing);
    return grid_utils::get_cell_rect(row, col, _spacing);
}

void GridSystem::start_drag_feedback(const QPointF& center, double radius)
{
    if (_on && _dynamic)
        _dynamic->start_drag(center, radius);
}

void GridSystem::update_drag_feedback(const QPointF& center, double radius)
{
    if (_on && _dynamic)
        _dynamic->set_center(center, radius);
}

void GridSystem::stop_drag_feedback()
{
    if (_dynamic)
        _dynamic->stop_drag();
}

void GridSystem::attach()
{
    if (!_view || !_view->scene())
        return;
    QGraphicsScene* scene = _view->scene();
    const QRectF rect = scene->sceneRect();
    if (_on && !_overlay) {
        auto* overlay = new GridOverlay(rect, static_cast<int>(_spacing), _style, _major_step, _minor, _major, _opacity,
                                        _z);
        scene->addItem(overlay);
        _overlay = overlay;
        if (_follow_scene_rect)
            connect(scene, &QGraphicsScene::sceneRectChanged, overlay, &GridOverlay::update_scene_rect);
    } else if (!_on && _overlay) {
        if (QGraphicsScene* s = _overlay->scene())
            s->removeItem(_overlay);
        delete _overlay.data();
    }
    if (!_dynamic) {
        auto* dynamic = new DynamicGridOverlay(rect, static_cast<int>(_spacing));
        scene->addItem(dynamic);
        _dynamic = dynamic;
        if (_follow_scene_rect)
            connect(scene, &QGraphicsScene::sceneRectChanged, dynamic, &DynamicGridOverlay::update_scene_rect);
    }
    repaint();
}

void GridSystem::detach()
{
    // Items removed from their scene are ours to delete.
    if (_overlay) {
        if (QGraphicsScene* s = _overlay->scene())
            s->removeItem(_overlay);
        delete _overlay.data();
    }
    if (_dynamic) {
        if (QGraphicsScene* s = _dynamic->scene())
            s->removeItem(_dynamic);
        delete _dynamic.data();
    }
}

void GridSystem::repaint()
{
    if (_overlay)
        _overlay->update();
    if (_dynamic)
        _dynamic->update();
    if (_view && _view->viewport())
        _view->viewport()->update();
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
