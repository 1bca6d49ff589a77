#pragma once

#include "core/focus/crop_geometry.h"

#include <QColor>
#include <QGraphicsObject>
#include <QList>

#include <array>
#include <optional>

// The dashed crop frame of focus mode with its eight handles. It sits in
// the scene itself, so its position is a scene position; its rectangle is in
// item coordinates. Only the outline and the handles take presses: the
// interior passes them on to the focused item and its annotations.
class FocusCropRectItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit FocusCropRectItem(QGraphicsItem* parent = nullptr);

    QRectF rect() const { return m_rect; }
    void set_rect(const QRectF& rect);
    void set_constraint_rect(const std::optional<QRectF>& scene_rect);
    void set_snap_bypass(bool on) { m_snap_bypass = on; }
    QRectF scene_rect() const;
    const std::array<QRectF, 8>& handle_rects() const { return m_handles; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void crop_changed(const QRectF& scene_rect);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    std::optional<QRectF> local_constraint() const;
    QPointF snapped(const QPointF& scene_point) const;
    void store(const QRectF& rect);

    QRectF m_rect{0, 0, 100, 100};
    std::optional<QRectF> m_constraint;
    bool m_snap_bypass = false;
    std::optional<focus_crop::CropHandle> m_drag_handle;
    std::optional<focus_crop::CropHandle> m_hover_handle;
    std::array<QRectF, 8> m_handles{};
    bool m_moving = false;
};

// The dimming of focus mode: claims a wide area and paints the visible part
// of the view outside the focused object's window. A double-click on it
// asks to leave focus.
class FocusOverlayItem : public QGraphicsObject
{
    Q_OBJECT

public:
    static inline const QColor DIM_COLOR{0, 0, 0, 200};

    explicit FocusOverlayItem(QGraphicsItem* parent = nullptr);
    void set_overlay_rect(const QRectF& rect);
    void set_focus_rect(const QRectF& rect);
    QRectF focus_rect() const { return m_focus; }

    QRectF boundingRect() const override { return m_overlay; }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void double_clicked();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QRectF m_overlay;
    QRectF m_focus;
};

// The search matches drawn over the focused page, the current one in orange.
class SearchHighlightItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit SearchHighlightItem(QGraphicsItem* parent = nullptr);
    void set_highlights(const QList<QRectF>& rects, int current = 0);
    Q_INVOKABLE void clear();
    QList<QRectF> rects() const { return m_rects; }
    int current_index() const { return m_current; }

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QList<QRectF> m_rects;
    int m_current = -1;
    QRectF m_bounds;
};
