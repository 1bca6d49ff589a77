#pragma once

#include "core/canvas/canvas_object_item.h"

#include <QPainter>

// A filled rectangle object: what most annotation classes reduce to.
class BoxItem : public CanvasObjectItem
{
    Q_OBJECT
public:
    explicit BoxItem(CanvasItemOptions options, const QRectF& rect = QRectF(0, 0, 60, 40),
                     QGraphicsItem* parent = nullptr)
        : CanvasObjectItem(std::move(options), parent), given_rect(rect)
    {
    }

    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(bounding_rect(), m_custom_brush_color.value_or(QColor(200, 200, 200)));
    }
    void update_pen() override { ++update_pen_calls; }
    int update_pen_calls = 0;

protected:
    void on_attached() override
    {
        CanvasObjectItem::on_attached();
        if (rect_is_new())
            set_rect(given_rect);
        init_container();
        create_handles();
    }

private:
    // A copy of a stored object takes its rectangle from the stored transform.
    bool rect_is_new() const { return !item_rect().has_value(); }
    QRectF given_rect;
};

// A PDF page: a 72-dpi reference rectangle and a points rectangle that is
// empty until the page is "rendered".
class PageItem : public CanvasObjectItem
{
    Q_OBJECT
public:
    PageItem(CanvasItemOptions options, const QRectF& reference, const QRectF& points)
        : CanvasObjectItem(std::move(options)), m_reference(reference), m_points(points)
    {
    }
    QRectF norm_reference_rect() const override { return m_reference; }
    QRectF page_points_rect() const override { return m_points; }
    bool sync_to_registry() override
    {
        ++saves;
        return true;
    }
    void render(const QRectF& reference, const QRectF& points)
    {
        m_reference = reference;
        m_points = points;
        set_rect(reference);
        notify_page_geometry_ready();
    }
    int saves = 0;

protected:
    void on_attached() override
    {
        CanvasObjectItem::on_attached();
        set_is_pdf_page(true);
        set_rect(m_reference);
        init_container();
    }

private:
    QRectF m_reference;
    QRectF m_points;
};
