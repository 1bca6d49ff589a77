#include "core/image_tools/selection_tool/selection_overlay_item.h"

#include "core/runtime/overlay_mark.h"

#include <QGraphicsScene>
#include <QPainter>

SelectionOverlayItem::SelectionOverlayItem()
{
    m_dash_pen = QPen(Qt::black, 1, Qt::DashLine);
    m_dash_pen.setCosmetic(true);
    m_white_pen = QPen(Qt::white, 1, Qt::SolidLine);
    m_white_pen.setCosmetic(true);
    setZValue(OVERLAY_Z);
    setFlag(ItemIsSelectable, false);
    setFlag(ItemIsMovable, false);
    setAcceptHoverEvents(false);
    setAcceptedMouseButtons(Qt::NoButton);
    ui_overlay::mark(this);
}

void SelectionOverlayItem::set_fill_enabled(bool on)
{
    m_fill_enabled = on;
    update();
}

void SelectionOverlayItem::set_rect(const QRectF& rect)
{
    prepareGeometryChange();
    m_shape_type = QStringLiteral("rect");
    m_rect = rect;
    update();
}

void SelectionOverlayItem::set_ellipse(const QRectF& rect)
{
    prepareGeometryChange();
    m_shape_type = QStringLiteral("ellipse");
    m_rect = rect;
    update();
}

void SelectionOverlayItem::set_lasso_path(const QPainterPath& path)
{
    prepareGeometryChange();
    m_shape_type = QStringLiteral("lasso");
    m_path = path;
    update();
}

QRectF SelectionOverlayItem::boundingRect() const
{
    const QRectF base = m_shape_type == QLatin1String("lasso") ? m_path.boundingRect() : m_rect;
    return base.adjusted(-2, -2, 2, 2);
}

void SelectionOverlayItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (scene() && scene()->property("is_thumbnail_render").toBool())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    if (m_shape_type == QLatin1String("lasso"))
        outline = m_path;
    else if (m_shape_type == QLatin1String("ellipse"))
        outline.addEllipse(m_rect);
    else
        outline.addRect(m_rect);
    if (m_fill_enabled)
        painter->fillPath(outline, QColor(0, 120, 215, 30));
    painter->setBrush(Qt::NoBrush);
    // White under black dashes: the outline shows on light and dark content.
    painter->setPen(m_white_pen);
    painter->drawPath(outline);
    painter->setPen(m_dash_pen);
    painter->drawPath(outline);
}
