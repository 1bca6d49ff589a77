#pragma once

#include "core/image_tools/selectable_rect_item.h"

#include <optional>

// The translucent marker dragged over a passage: no outline, a tinting fill
// with rounded corners, always stacked above ordinary objects.
class SelectableHighlightItem : public SelectableRectItem
{
    Q_OBJECT

public:
    static constexpr double HIGHLIGHT_Z_VALUE = 1000.0;
    static inline const QColor DEFAULT_FILL{255, 255, 0};

    explicit SelectableHighlightItem(const QRectF& rect, CanvasItemOptions options = highlight_options(),
                                     QGraphicsItem* parent = nullptr);
    static CanvasItemOptions highlight_options();

    // Stacking requests are ignored: the drag boost while dragged, else 1000.
    void set_drag_boost(std::optional<double> boost);
    void update_pen() override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void init_defaults() override;
    void init_from_saved() override;
    void sync_highlighter_properties() override { update_pen(); }
    void on_attached() override;

private:
    std::optional<double> m_drag_boost;
};
