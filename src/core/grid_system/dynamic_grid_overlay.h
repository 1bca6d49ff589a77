#pragma once

#include <QGraphicsObject>
#include <QTimer>

// A field of dots around a dragged object, densest at its centre, fading out
// over about 320 ms when the drag ends. Empty bounds while inactive, so it
// costs nothing between drags.
class DynamicGridOverlay : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double DEFAULT_RADIUS = 600.0;
    static constexpr int FADE_INTERVAL_MS = 16;
    static constexpr double FADE_STEP = 0.05;

    explicit DynamicGridOverlay(const QRectF& scene_rect, int spacing = 20, QGraphicsItem* parent = nullptr);

    void start_drag(const QPointF& center, double radius = -1);
    void set_center(const QPointF& center, double radius = -1);
    void stop_drag();
    void set_spacing(int spacing);

    bool is_active() const { return m_active; }
    double fade_opacity() const { return m_fade_opacity; }
    bool is_fading() const { return m_fade_timer.isActive(); }
    QPointF center() const { return m_center; }
    double radius() const { return m_radius; }
    int spacing() const { return m_spacing; }
    QRectF scene_rect() const { return m_scene_rect; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // One fade step; the timer calls it every 16 ms.
    void fade_tick();

public slots:
    void update_scene_rect(const QRectF& rect);

private:
    QRectF active_rect() const;

    int m_spacing;
    QPointF m_center;
    double m_radius = DEFAULT_RADIUS;
    bool m_active = false;
    double m_fade_opacity = 0.0;
    QTimer m_fade_timer;
    QRectF m_scene_rect;
};
