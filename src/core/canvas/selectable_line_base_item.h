#pragma once

#include "core/canvas/canvas_object_item.h"

// The base of straight line and arrow objects: two end points, optional
// arrow ends, and only end-point handles when selected (never the frame).
class SelectableLineBaseItem : public CanvasObjectItem
{
    Q_OBJECT

public:
    // Drawn for a frozen line that is not the focused one.
    static inline const QColor FROZEN_GREY{150, 150, 150, 150};
    static constexpr double POINT_HANDLE_PX = 6.0;

    explicit SelectableLineBaseItem(const QLineF& line, CanvasItemOptions options = line_options(),
                                    QGraphicsItem* parent = nullptr);
    static CanvasItemOptions line_options();

    QLineF line() const { return QLineF(m_p1, m_p2); }
    void set_line(const QLineF& line);
    void set_line(double x1, double y1, double x2, double y2) { set_line(QLineF(x1, y1, x2, y2)); }
    void setLine(const QLineF& line) { set_line(line); }
    ArrowHead start_head() const { return m_start_head; }
    ArrowHead end_head() const { return m_end_head; }
    bool is_headed() const { return m_start_head != ArrowHead::None || m_end_head != ArrowHead::None; }

    std::optional<QLineF> item_line() const override { return line(); }
    QRectF bounding_rect() const override { return QRectF(m_p1, m_p2).normalized(); }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void update_handles_visibility(std::optional<bool> forced = std::nullopt) override;
    void update_pen() override;
    void sync_from_matrix(const QVariantMap& metadata) override;
    QVariantMap own_geometry() const override;
    void apply_own_geometry(const QVariantMap& geometry) override;

    // The pen a paint uses now (the frozen grey when frozen and unfocused).
    QPen effective_pen() const;

protected:
    void on_attached() override;

private:
    bool apply_stored_line(const QVariantMap& metadata);

    QPointF m_p1;
    QPointF m_p2;
    QLineF given_line;
};
