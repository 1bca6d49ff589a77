#pragma once

#include "core/image_tools/selectable_path_item.h"

// A regular polygon (a hexagon unless told otherwise) inscribed in its
// rectangle; the outline follows the rectangle.
class SelectablePolygonItem : public SelectablePathItem
{
    Q_OBJECT

public:
    explicit SelectablePolygonItem(const QRectF& rect, CanvasItemOptions options = {}, int sides = 6,
                                   QGraphicsItem* parent = nullptr);
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    int sides() const { return m_sides; }

    static QList<PathPoint> polygon_points(const QRectF& rect, int sides);

protected:
    void on_attached() override;

private:
    int m_sides;
};
