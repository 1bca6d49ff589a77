#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QVariant>
#include <QWidget>

// A hue ring around a saturation and value triangle. The triangle does not
// turn with the hue: its hue corner always points up.
class ColorPalletWheel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RING_WIDTH = 20;

    // Where the parts lie for a widget size.
    struct Geometry
    {
        QPointF centre;
        double outer = 0;
        double inner = 0;
        double triangle = 0;
        QPointF hue_corner;
        QPointF black_corner;
        QPointF white_corner;
    };
    static Geometry geometry_for(const QSizeF& size);

    explicit ColorPalletWheel(QWidget* parent = nullptr);

    // The wheel's own enabled flag: disabled, it paints grey and ignores the mouse.
    void set_enabled(bool enabled);
    // A colour or colour text; emits nothing.
    void set_color(const QVariant& color);
    QColor color() const;

    double hue() const { return hue_fraction; }
    double saturation() const { return saturation_fraction; }
    double value() const { return value_fraction; }

    // The drag under way, counted from 1 for each press; 0 while none is.
    // Colours from one drag are one edit.
    int drag() const { return m_pressed ? m_drags : 0; }

signals:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void handle_pointer(const QPointF& at);

    double hue_fraction = 0.0;
    double saturation_fraction = 1.0;
    double value_fraction = 1.0;
    double alpha_fraction = 1.0;
    bool hue_drag = false;
    bool triangle_drag = false;
    bool wheel_enabled = true;
    bool m_pressed = false;
    int m_drags = 0;
    QImage ring_cache;
};
