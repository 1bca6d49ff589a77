#include "core/image_tools/selection_tool/selection_overlay_item.h"

#include "core/runtime/overlay_mark.h"

#include <QGraphicsScene>
#include <QPainter>

SelectionOverlayItem::SelectionOverlayItem()
{
    _dash_pen = QPen(Qt::black, 1, Qt::DashLine);
    _dash_pen.setCosmetic(true);
    _white_pen = QPen(Qt::white, 1, Qt::SolidLine);
    _white_pen.setCosmetic(true);
    setZValue(OVERLAY_Z);
    setFlag(ItemIsSelectable, false);
    setFlag(ItemIsMovable, false);
    setAcceptHoverEvents(false);
    setAcceptedMouseButtons(Qt::NoButton);
    ui_overlay::mark(this);
}

void SelectionOverlayItem::set_fill_enabled(bool on)
{
    _fill_enabled = on;
    update();
}

void SelectionOverlayItem::set_rect(const QRectF& rect)
{
    prepareGeometryChange();
    _shape_type = QStringLiteral("rect");
    _rect = rect;
    update();
}

void SelectionOverlayItem::set_ellipse(const QRectF& rect)
{
    prepareGeometryChange();
    _shape_type = QStringLiteral("ellipse");
    _rect = rect;
    update();
}

void SelectionOverlayItem::set_lasso_path(const QPainterPath& path)
{
    prepareGeometryChange();
    _shape_type = QStringLiteral("lasso");
    _path = path;
    update();
}

QRectF SelectionOverlayItem::boundingRect() const
{
    const QRectF base = _shape_type == QLatin1String("lasso") ? _path.boundingRect() : _rect;
    return base.adjusted(-2, -2, 2, 2);
}

void SelectionOverlayItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (scene() && scene()->property("is_thumbnail_render").toBool())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    if (_shape_type == QLatin1String("lasso"))
        outline = _path;
    else if (_shape_type == QLatin1String("ellipse"))
        outline.addEllipse(_rect);
    else
        outline.addRect(_rect);
    if (_fill_enabled)
        painter->fillPath(outline, QColor(0, 120, 215, 30));
    painter->setBrush(Qt::NoBrush);
    // White under black dashes: the outline shows on light and dark content.
    painter->setPen(_white_pen);
    painter->drawPath(outline);
    painter->setPen(_dash_pen);
    painter->drawPath(outline);
}
