#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>

#include <utility>

class QGraphicsObject;
#include <QGraphicsView>

class GridOverlay;
class DynamicGridOverlay;

// The canvas grid: whether it shows, how it looks, snapping, and the drag
// feedback dots. The window builds one and hands it to its canvas; what the
// canvas shows (items, tools, drags) finds it through the view (see
// grid_system::of). The overlays belong to a scene and are made again when
// that scene is gone.
class GridSystem : public QObject
{
    Q_OBJECT
public:
    explicit GridSystem(QObject* parent = nullptr);

    void set_target_view(QGraphicsView* view);
    QGraphicsView* target_view() const { return m_view; }
    void toggle();
    void set_on(bool on);
    bool is_on() const { return m_on; }
    void set_spacing(double spacing);
    double spacing() const { return m_spacing; }
    void set_style(const QString& style);
    QString style() const { return m_style; }
    void set_major_step(int step);
    int major_step() const { return m_major_step; }
    void set_colors(const QColor& minor, const QColor& major);
    void set_opacity(double opacity);
    double opacity() const { return m_opacity; }
    void set_zvalue(double z);
    void set_follow_scene_rect(bool follow);
    void set_snap_enabled(bool enabled);
    bool is_snap_enabled() const { return m_snap; }
    QPointF snap_point(const QPointF& point) const;

    void manage_item(QGraphicsObject* item);
    void unmanage_item(QGraphicsObject* item);
    void snap_item(QGraphicsObject* item) const;
    void realign_managed_items();
    std::pair<int, int> get_rows_cols() const;
    QRectF get_cell_at(const QPointF& point) const;

    void start_drag_feedback(const QPointF& center, double radius = -1);
    void update_drag_feedback(const QPointF& center, double radius = -1);
    void stop_drag_feedback();

    GridOverlay* overlay() const { return m_overlay; }
    DynamicGridOverlay* dynamic_overlay() const { return m_dynamic; }

private:
    void attach();
    void detach();
    void repaint();

    bool m_on = false;
    QPointer<QGraphicsView> m_view;
    QPointer<GridOverlay> m_overlay;
    QPointer<DynamicGridOverlay> m_dynamic;
    double m_spacing = 50.0;
    QString m_style = QStringLiteral("lines");
    int m_major_step = 5;
    QColor m_minor{200, 200, 200, 60};
    QColor m_major{255, 255, 255, 180};
    double m_opacity = 1.0;
    double m_z = 10.0;
    bool m_follow_scene_rect = false;
    bool m_snap = false;
    QList<QPointer<QGraphicsObject>> m_managed;
};

// How what a canvas shows reaches the canvas's grid.
namespace grid_system {
// Marks `view` as showing `grid` (null unmarks it).
void hand_to(QGraphicsView* view, GridSystem* grid);
// The grid handed to `view`, or to a view that shows `scene`; null when none was.
GridSystem* of(const QGraphicsView* view);
GridSystem* of(const QGraphicsScene* scene);
// Whether the grid of `scene` snaps, and `point` snapped to it (unchanged
// when it does not snap or there is none).
bool is_snap_enabled(const QGraphicsScene* scene);
QPointF snap_point(const QGraphicsScene* scene, const QPointF& point);
// The drag feedback dots of the grid of `scene`; nothing without one.
void start_drag_feedback(const QGraphicsScene* scene, const QPointF& center, double radius = -1);
void update_drag_feedback(const QGraphicsScene* scene, const QPointF& center, double radius = -1);
void stop_drag_feedback(const QGraphicsScene* scene);
} // namespace grid_system
