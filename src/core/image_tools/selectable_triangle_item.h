/*
 * Ties a triangular path to a rectangle and remembers the one it was constructed with, for an
 * attach that leaves the box without a size.
 */
#pragma once

#include "core/image_tools/selectable_path_item.h"

// A triangle whose outline always follows its rectangle.
class SelectableTriangleItem : public SelectablePathItem
{
    Q_OBJECT

public:
    explicit SelectableTriangleItem(const QRectF& rect, CanvasItemOptions options = {},
                                    QGraphicsItem* parent = nullptr);
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;

protected:
    void on_attached() override;

private:
    QRectF given_rect;
};
