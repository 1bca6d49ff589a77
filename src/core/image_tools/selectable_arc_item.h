#pragma once

#include "core/canvas/canvas_object_item.h"

// The upper half of the ellipse inscribed in its rectangle, stroked, with an
// optional fill between the arc and its chord. Only the rectangle is
// stored; the angles are fixed.
class SelectableArcItem : public CanvasObjectItem
{
    Q_OBJECT

public:
    explicit SelectableArcItem(const QRectF& rect, CanvasItemOptions options = arc_options(),
                               QGraphicsItem* parent = nullptr);
    static CanvasItemOptions arc_options();

    static constexpr double START_ANGLE = 0;
    static constexpr double SPAN_ANGLE = 180;

    QRectF boundingRect() const override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    QRectF geometry_snapshot() const override { return rect(); }
    void update_pen() override;

    // The outline painted: the arc, closed along its chord by the fill.
    QPainterPath arc_path() const;

protected:
    void on_attached() override;

private:
    QRectF given_rect;
};
