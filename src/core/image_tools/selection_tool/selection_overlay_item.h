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

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QString m_shape_type = QStringLiteral("rect");
    QRectF m_rect;
    QPainterPath m_path;
    bool m_fill_enabled = true;
    QPen m_dash_pen;
    QPen m_white_pen;
};
