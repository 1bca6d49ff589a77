/*
 * Keeps the grid settings and puts them on screen as two scene items, one for the visible grid and
 * one for drag feedback. Setters store their value first and then pass it to an overlay if one
 * exists, so a grid that is off still remembers its look. attach() and detach() build and delete
 * the overlays, and a change of view goes through both. The free functions at the end reach the
 * grid from a scene through a marker object on the view, and without a grid they do nothing or
 * return the point unchanged.
 */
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

GridSystem::GridSystem(QObject* parent) : QObject(parent) {}

void GridSystem::set_target_view(QGraphicsView* view)
{
    detach();
    m_view = view;
    attach();
}

void GridSystem::toggle() { set_on(!m_on); }

void GridSystem::set_on(bool on)
{
    // Asking for the state it already has leaves the snap flag alone, so snapping switched off
    // separately stays off.
    if (on == m_on) {
        if (m_on && m_overlay && m_view)
            repaint();
        return;
    }
    m_on = on;
    // A real change of state overrides an earlier set_snap_enabled(). Managed items are not moved
    // here.
    m_snap = on;
    attach();
    log().info(on ? QStringLiteral("grid on") : QStringLiteral("grid off"));
}

void GridSystem::set_spacing(double spacing)
{
    // The value is at least 1 from here on, so the cast to int below cannot give an overlay a
    // spacing of 0.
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
        // The link to sceneRectChanged is made only where attach() creates an overlay and ends
        // when the overlay is deleted, so the overlays are rebuilt to apply the new flag.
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

// Null and already managed items are ignored. The list holds QPointers and owns nothing, so an
// item may be deleted while it is still managed.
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
    // Entries whose item has been deleted are swept out in the same pass.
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
    // Unlike start and update, this does not ask whether the grid is on, so a drag begun before it
    // was switched off can still be ended.
    if (m_dynamic)
        m_dynamic->stop_drag();
}

// Brings the scene in line with m_on and can be called repeatedly: it builds only what is absent.
// The drag overlay is made even while the grid is off. Without a view or scene nothing happens,
// and m_on waits for a later call.
void GridSystem::attach()
{
    if (!m_view || !m_view->scene())
        return;
    QGraphicsScene* scene = m_view->scene();
    const QRectF rect = scene->sceneRect();
    if (m_on && !m_overlay) {
        auto* overlay = new GridOverlay(rect, static_cast<int>(m_spacing), m_style, m_major_step, m_minor, m_major,
                                        m_opacity, m_z);
        // The scene owns the overlay from here. If the scene deletes it, the QPointer turns null
        // and the next attach() builds another.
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
        // The overlay is asked for its own scene, since the view may show a different one by now.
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

namespace {

// What a view carries of its grid: forgotten once the grid is gone, gone
// with the view.
class GridMark : public QObject
{
public:
    GridMark(QGraphicsView* view, GridSystem* grid) : QObject(view), grid(grid) { setObjectName(NAME); }
    static constexpr const char* NAME = "qh_grid_mark";
    QPointer<GridSystem> grid;
};

// Looks at direct children only. The name is a cheap first test and the cast confirms the type;
// GridMark has no Q_OBJECT, which qobject_cast would need.
GridMark* mark_of(const QGraphicsView* view)
{
    for (QObject* child : view->children())
        if (child->objectName() == QLatin1String(GridMark::NAME))
            if (auto* mark = dynamic_cast<GridMark*>(child))
                return mark;
    return nullptr;
}

} // namespace

void hand_to(QGraphicsView* view, GridSystem* grid)
{
    if (!view)
        return;
    // An existing mark is reused, so handing over a second grid replaces the first instead of
    // adding another mark.
    if (GridMark* mark = mark_of(view))
        mark->grid = grid;
    else if (grid)
        new GridMark(view, grid);
}

GridSystem* of(const QGraphicsView* view)
{
    const GridMark* mark = view ? mark_of(view) : nullptr;
    return mark ? mark->grid.data() : nullptr;
}

GridSystem* of(const QGraphicsScene* scene)
{
    if (!scene)
        return nullptr;
    // With several views on one scene, the first that still has a living grid decides.
    for (const QGraphicsView* view : scene->views())
        if (GridSystem* grid = of(view))
            return grid;
    return nullptr;
}

bool is_snap_enabled(const QGraphicsScene* scene)
{
    const GridSystem* grid = of(scene);
    return grid && grid->is_snap_enabled();
}

QPointF snap_point(const QGraphicsScene* scene, const QPointF& point)
{
    const GridSystem* grid = of(scene);
    return grid ? grid->snap_point(point) : point;
}

void start_drag_feedback(const QGraphicsScene* scene, const QPointF& center, double radius)
{
    if (GridSystem* grid = of(scene))
        grid->start_drag_feedback(center, radius);
}

void update_drag_feedback(const QGraphicsScene* scene, const QPointF& center, double radius)
{
    if (GridSystem* grid = of(scene))
        grid->update_drag_feedback(center, radius);
}

void stop_drag_feedback(const QGraphicsScene* scene)
{
    if (GridSystem* grid = of(scene))
        grid->stop_drag_feedback();
}

} // namespace grid_system
