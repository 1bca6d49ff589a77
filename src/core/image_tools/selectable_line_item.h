#pragma once

#include "core/canvas/selectable_line_base_item.h"

// A straight line: the line base with plain ends.
class SelectableLineItem : public SelectableLineBaseItem
{
    Q_OBJECT

public:
    explicit SelectableLineItem(const QLineF& line, CanvasItemOptions options = line_options(),
                                QGraphicsItem* parent = nullptr);
};

// A line whose end carries a filled head unless its stored ends say
// otherwise. Always named "Arrow", whatever the caller passed, so it is
// stored and rebuilt as an arrow.
class SelectableArrowItem : public SelectableLineItem
{
    Q_OBJECT

public:
    explicit SelectableArrowItem(const QLineF& line, CanvasItemOptions options = arrow_options(),
                                 QGraphicsItem* parent = nullptr);
    static CanvasItemOptions arrow_options();
};
