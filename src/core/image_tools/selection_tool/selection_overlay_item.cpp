/*
 * Draws the temporary outline of a running selection or painting gesture. Each shape setter
 * records which shape is current along with its geometry, and `boundingRect` and `paint` choose
 * what to measure and draw by that shape type. The item takes no mouse input and marks itself as
 * an overlay, which is how the hit tests know to pass over it.
 */
#include "core/image_tools/selection_tool/selection_overlay_item.h"

#include "core/canvas/ghost_paint.h"
#include "core/runtime/overlay_mark.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPathStroker>

SelectionOverlayItem::SelectionOverlayItem()
{
    m_dash_pen = QPen(Qt::black, 1, Qt::DashLine);
    // A cosmetic pen stays one pixel wide on screen at any zoom.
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
    // Must come before the type or the geometry changes, since the scene still files the item
    // under its old bounds; the other shape setters keep the same order.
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

// Square caps reach half the width past the ends: a "flat" track from (0, 0) to (10, 0) with size
// 4 covers x from -2 to 12 and y from -2 to 2. An unknown type gets the round brush.
QPainterPath SelectionOverlayItem::brush_outline(const QPainterPath& track, double size, const QString& type)
{
    QPainterPathStroker stroker;
    stroker.setWidth(size);
    if (type == QLatin1String("flat")) {
        stroker.setCapStyle(Qt::SquareCap);
        stroker.setJoinStyle(Qt::BevelJoin);
    } else if (type == QLatin1String("calligraphy")) {
        stroker.setCapStyle(Qt::SquareCap);
        stroker.setJoinStyle(Qt::MiterJoin);
    } else {
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
    }
    return stroker.createStroke(track);
}

void SelectionOverlayItem::set_paintbrush_path(const QPainterPath& path, double size, const QString& type,
                                               bool is_selection)
{
    prepareGeometryChange();
    m_shape_type = is_selection ? QStringLiteral("paintbrush_select") : QStringLiteral("paintbrush");
    m_path = path;
    m_brush_size = size;
    m_brush_type = type;
    // Built here once for each change of the track, so that `boundingRect` and the dashed drawing
    // can reuse it at every repaint.
    m_stroke_path = brush_outline(path, size, type);
    update();
}

QRectF SelectionOverlayItem::boundingRect() const
{
    QRectF base = m_rect;
    if (m_shape_type == QLatin1String("lasso"))
        base = m_path.boundingRect();
    else if (m_shape_type.startsWith(QLatin1String("paintbrush")))
        base = m_stroke_path.boundingRect();
    // The margin also gives an empty rectangle a size: 0 by 0 at the start of a marquee becomes 4
    // by 4.
    return base.adjusted(-2, -2, 2, 2);
}

void SelectionOverlayItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (ghost_paint::active(scene()))
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_shape_type == QLatin1String("paintbrush_select")) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(m_dash_pen);
        painter->drawPath(m_stroke_path);
        return;
    }
    if (m_shape_type == QLatin1String("paintbrush")) {
        // Caps and joins must match those of `brush_outline`, or the painted preview would differ
        // from the outline that is stored as its bounds. This pen is not cosmetic, so its width
        // grows with the zoom.
        const bool square = m_brush_type == QLatin1String("flat") || m_brush_type == QLatin1String("calligraphy");
        QPen pen(Qt::black, m_brush_size, Qt::SolidLine, square ? Qt::SquareCap : Qt::RoundCap,
                 m_brush_type == QLatin1String("flat")              ? Qt::BevelJoin
                     : m_brush_type == QLatin1String("calligraphy") ? Qt::MiterJoin
                                                                    : Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(m_path);
        return;
    }
    QPainterPath outline;
    if (m_shape_type == QLatin1String("lasso"))
        outline = m_path;
    else if (m_shape_type == QLatin1String("ellipse"))
        outline.addEllipse(m_rect);
    else
        outline.addRect(m_rect);
    // The tint goes down first, so that it does not cover the two outline strokes.
    if (m_fill_enabled)
        painter->fillPath(outline, QColor(0, 120, 215, 30));
    painter->setBrush(Qt::NoBrush);
    // White under black dashes: the outline shows on light and dark content.
    painter->setPen(m_white_pen);
    painter->drawPath(outline);
    painter->setPen(m_dash_pen);
    painter->drawPath(outline);
}
