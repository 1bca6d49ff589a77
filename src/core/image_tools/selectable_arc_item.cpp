/*
 * Paints half an ellipse inside the item's rectangle. The constructor only notes the given
 * rectangle and default colours; on attaching, a rectangle stored in the registry replaces the
 * given one, and fill and pen are brought up to date. Later rectangle changes pass through
 * apply_rect_change, which also has an enclosing PDF page sync itself to the registry.
 */
#include "core/image_tools/selectable_arc_item.h"
#include "core/runtime/app_context.h"

#include "core/canvas/stored_metadata.h"
#include "core/managers/matrix_slide_objects.h"

#include <QPainter>
#include <QPainterPath>

CanvasItemOptions SelectableArcItem::arc_options()
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = QStringLiteral("Arc");
    return o;
}

SelectableArcItem::SelectableArcItem(const QRectF& rect, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent), given_rect(rect)
{
    m_custom_pen_color = QColor(0, 0, 0);
    // Alpha 0 leaves the area under the arc unpainted until a custom fill is found.
    m_brush = QBrush(QColor(255, 255, 255, 0));
}

void SelectableArcItem::on_attached()
{
    CanvasObjectItem::on_attached();
    const std::optional<QVariantMap> stored = registry() ? registry()->get_metadata(object_id()) : std::nullopt;
    const QRectF r = stored ? stored_metadata::read_rect(*stored).value_or(given_rect) : given_rect;
    // The flag marks the change as a load, so applying the rectangle does not make the page sync.
    // The earlier value is put back instead of false, so a load already under way stays marked.
    const bool was = m_is_loading_registry;
    m_is_loading_registry = true;
    apply_rect_change(r, this);
    m_is_loading_registry = was;
    if (const std::optional<QColor> fill = custom_brush_color())
        m_brush = QBrush(*fill);
    update_pen();
}

QRectF SelectableArcItem::boundingRect() const
{
    // Until there is a rectangle, a 100 by 100 area stands in, so the bounds are not empty.
    const QRectF content = m_has_rect && !m_rect.isNull() ? m_rect : QRectF(0, 0, 100, 100);
    // The pen is cosmetic: its width is in screen pixels, not item units.
    const double grow = m_pen.isCosmetic() ? 2.0 : m_pen.widthF() / 2;
    // With a cosmetic pen, a rectangle (0, 0, 200, 100) gives bounds from (-2, -2) to (202, 102).
    return content.normalized().adjusted(-grow, -grow, grow, grow);
}

QPainterPath SelectableArcItem::arc_path() const
{
    const QRectF r = rect().normalized();
    QPainterPath path;
    // Without this move arcTo would first draw a line from the origin. For a rectangle (0, 0, 200,
    // 100) the arc starts at (200, 50), passes (100, 0) and ends at (0, 50).
    path.arcMoveTo(r, START_ANGLE);
    path.arcTo(r, START_ANGLE, SPAN_ANGLE);
    return path;
}

void SelectableArcItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(m_pen);
    painter->setBrush(m_brush);
    painter->drawPath(arc_path());
    painter->restore();
}

void SelectableArcItem::apply_rect_change(const QRectF& new_rect, QObject* originator)
{
    // The base class goes first, so the page syncs after the new rectangle is in place.
    CanvasObjectItem::apply_rect_change(new_rect, originator);
    if (!m_is_loading_registry && originator != this)
        if (CanvasObjectItem* page = parent_canvas_item(); page && page->is_pdf_page())
            page->sync_to_registry();
}

void SelectableArcItem::update_pen()
{
    // A custom width of zero or less counts as unset and gives 2.0.
    QPen pen(m_custom_pen_color.value_or(QColor(0, 0, 0)), m_custom_pen_width > 0 ? m_custom_pen_width : 2.0);
    pen.setCosmetic(true);
    m_pen = pen;
    update();
}
