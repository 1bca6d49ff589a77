#pragma once

#include <QGraphicsObject>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

// The outline of a selection gesture while it runs: a temporary scene item,
// never a canvas object, skipped by renders and hit tests.
class SelectionOverlayItem : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr double OVERLAY_Z = 1000000.0;

    SelectionOverlayItem();

    QString shape_type() const { return m_shape_type; }
    QRectF rect() const { return m_rect; }
    bool fill_enabled() const { return m_fill_enabled; }
    void set_fill_enabled(bool on);

    void set_rect(const QRectF& rect);
    void set_ellipse(const QRectF& rect);
    void set_lasso_path(const QPainterPath& path);
    // A brush track with its outline (by `brush_outline`); a selection
    // draws the outline dashed, a painting the track in black.
    void set_paintbrush_path(const QPainterPath& path, double size, const QString& type, bool is_selection);

    // The swept outline of a brush track: square caps for "flat" (bevel
    // joins) and "calligraphy" (miter joins), round otherwise.
    static QPainterPath brush_outline(const QPainterPath& track, double size, const QString& type);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QString m_shape_type = QStringLiteral("rect");
    QRectF m_rect;
    QPainterPath m_path;
    QPainterPath m_stroke_path;
    double m_brush_size = 1.0;
    QString m_brush_type = QStringLiteral("hard_round");
    bool m_fill_enabled = true;
    QPen m_dash_pen;
    QPen m_white_pen;
};
