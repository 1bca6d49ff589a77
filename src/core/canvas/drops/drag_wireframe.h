#pragma once

#include <QGraphicsRectItem>

// The outline a drop preview draws where a dragged file will land, or over
// the object it would replace.
class DragWireframe : public QGraphicsRectItem
{
public:
    explicit DragWireframe(const QRectF& rect);

    // Over an object the drop would replace, the outline is brighter and
    // thicker.
    void set_replacement_mode(bool on);
    bool is_replacement() const { return m_replacement; }
    bool is_internal() const { return true; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    bool m_replacement = false;
};
