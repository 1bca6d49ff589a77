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
// feedback dots. One process-wide instance; the overlays belong to a scene
// and are made again when that scene is gone.
class GridSystem : public QObject
{
    Q_OBJECT
public:
    static GridSystem& instance();

    void set_target_view(QGraphicsView* view);
    QGraphicsView* target_view() const { return _view; }
    void toggle();
    void set_on(bool on);
    bool is_on() const { return _on; }
    void set_spacing(double spacing);
    double spacing() const { return _spacing; }
    void set_style(const QString& style);
    QString style() const { return _style; }
    void set_major_step(int step);
    int major_step() const { return _major_step; }
    void set_colors(const QColor& minor, const QColor& major);
    void set_opacity(double opacity);
    double opacity() const { return _opacity; }
    void set_zvalue(double z);
    void set_follow_scene_rect(bool follow);
    void set_snap_enabled(bool enabled);
    bool is_snap_enabled() const { return _snap; }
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

    GridOverlay* overlay() const { return _overlay; }
    DynamicGridOverlay* dynamic_overlay() const { return _dynamic; }

private:
    GridSystem() = default;
    void attach();
    void detach();
    void repaint();

    bool _on = false;
    QPointer<QGraphicsView> _view;
    QPointer<GridOverlay> _overlay;
    QPointer<DynamicGridOverlay> _dynamic;
    double _spacing = 50.0;
    QString _style = QStringLiteral("lines");
    int _major_step = 5;
    QColor _minor{200, 200, 200, 60};
    QColor _major{255, 255, 255, 180};
    double _opacity = 1.0;
    double _z = 10.0;
    bool _follow_scene_rect = false;
    bool _snap = false;
    QList<QPointer<QGraphicsObject>> _managed;
};

// Process-wide shorthands used by tools and drags.
namespace grid_system {
GridSystem& grid();
void set_target_view(QGraphicsView* view);
void toggle();
void set_on(bool on);
bool is_on();
void set_spacing(double spacing);
void set_style(const QString& style);
void set_major_step(int step);
void set_colors(const QColor& minor, const QColor& major);
void set_opacity(double opacity);
void set_zvalue(double z);
void set_follow_scene_rect(bool follow);
void set_snap_enabled(bool enabled);
bool is_snap_enabled();
QPointF snap_point(const QPointF& point);
void manage_item(QGraphicsObject* item);
std::pair<int, int> get_rows_cols();
void start_drag_feedback(const QPointF& center, double radius = -1);
void update_drag_feedback(const QPointF& center, double radius = -1);
void stop_drag_feedback();
} // namespace grid_system
