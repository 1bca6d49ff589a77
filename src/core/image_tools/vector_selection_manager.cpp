/*
 * Draws a filled outline as a canvas object and keeps the path, the base class's rectangle and the
 * stored `brush` section in step. A new path goes in through set_path, which writes nothing; a
 * rectangle change becomes a scaled path in apply_rect_change, passes through set_path, and is
 * then stored by persist_brush unless one of the hold-backs there applies. Painting lays down the
 * fill first and adds the outline, frame and handles only on a live view. m_use_black_default
 * separates a painted stroke from a translucent region and decides both the fill and the kind of
 * outline.
 */
#include "core/image_tools/vector_selection_manager.h"

#include "core/canvas/ghost_paint.h"
#include "core/runtime/app_context.h"

#include "core/engines/drawing/path_serialization.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

CanvasItemOptions VectorSelectionManager::stroke_options()
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = QStringLiteral("Vector Selection");
    return o;
}

VectorSelectionManager::VectorSelectionManager(const QPainterPath& path, CanvasItemOptions options,
                                               QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent), m_path(path)
{
    m_rect = m_path.boundingRect();
    m_has_rect = !m_path.isEmpty();
}

void VectorSelectionManager::on_attached()
{
    CanvasObjectItem::on_attached();
    init_container();
    // The eight resize handles: a resize scales the outline (apply_rect_change).
    create_handles();
    update_pen();
}

void VectorSelectionManager::set_path(const QPainterPath& path)
{
    // Has to run before m_path changes: boundingRect() is computed from m_path, and the scene
    // needs the old bounds to clear and re-index the item.
    prepareGeometryChange();
    m_path = path;
    m_rect = path.boundingRect();
    m_has_rect = !path.isEmpty();
    update_handles();
    update();
}

void VectorSelectionManager::set_use_black_default(bool on)
{
    m_use_black_default = on;
    update();
}

QRectF VectorSelectionManager::bounding_rect() const
{
    return m_path.isEmpty() ? QRectF(0, 0, 100, 100) : m_path.boundingRect();
}

QRectF VectorSelectionManager::boundingRect() const
{
    // One unit around for the cosmetic selection frame.
    return bounding_rect().adjusted(-1, -1, 1, 1);
}

QPainterPath VectorSelectionManager::shape() const
{
    if (m_path.isEmpty()) {
        QPainterPath box;
        box.addRect(bounding_rect());
        return box;
    }
    return m_path;
}

void VectorSelectionManager::apply_rect_change(const QRectF& rect, QObject* originator)
{
    // An empty or non-finite rectangle (a row's template, a broken row)
    // would collapse the outline; it is ignored.
    const QRectF now = m_path.boundingRect();
    // Written as !(width > 0) so that NaN is refused too, since each comparison with NaN is false.
    if (m_path.isEmpty() || !(rect.width() > 0) || !(rect.height() > 0) || !std::isfinite(rect.x()) ||
        !std::isfinite(rect.y()) || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return;
    // Stored fractions of a page come back with rounding; a rectangle that
    // differs by that much is the same outline.
    constexpr double EPS = 1e-3;
    // The tolerance grows with the outline: 0.5 units at a width of 500, and never less than
    // 0.001. The x offset is measured against the width, the y offset against the height.
    const double tol_w = EPS * std::max(1.0, now.width());
    const double tol_h = EPS * std::max(1.0, now.height());
    if (std::abs(rect.x() - now.x()) < tol_w && std::abs(rect.y() - now.y()) < tol_h &&
        std::abs(rect.width() - now.width()) < tol_w && std::abs(rect.height() - now.height()) < tol_h)
        return;
    // QTransform applies the last call first: the outline moves to the origin, is scaled, then
    // moves to the new corner. From x 10, width 100 to x 20, width 200, a point at x 60 goes to
    // 50, then 100, then 120.
    QTransform map;
    map.translate(rect.x(), rect.y());
    // A straight horizontal or vertical line has no extent on one axis; the factor 1.0 avoids
    // dividing by zero and only moves it there.
    map.scale(now.width() > 0 ? rect.width() / now.width() : 1.0,
              now.height() > 0 ? rect.height() / now.height() : 1.0);
    map.translate(-now.x(), -now.y());
    set_path(map.map(m_path));
    // The base class gets the bounds of the scaled path, not the requested rectangle, so a line of
    // zero height stays at zero height whatever was asked.
    CanvasObjectItem::apply_rect_change(m_path.boundingRect(), originator);
    // A resize asked of the case document writes the outline at its end.
    const MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    // Changes made while the registry is loading, or originated by this object, are not written
    // back either.
    const bool gesture = is_interacting() && m && m->takes_edit_requests();
    if (!m_is_loading_registry && originator != this && !gesture)
        persist_brush();
}

QColor VectorSelectionManager::fill_colour() const
{
    if (m_custom_brush_color && m_custom_brush_color->isValid()) {
        QColor c = *m_custom_brush_color;
        // A fully opaque colour on a region is drawn at alpha 128 so the content below shows
        // through. An alpha of 200 is kept, and a painted stroke keeps its colour as it is.
        if (c.alpha() == 255 && !m_use_black_default)
            c.setAlpha(128);
        return c;
    }
    return m_use_black_default ? QColor(0, 0, 0) : QColor(0, 120, 215, 30);
}

void VectorSelectionManager::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!fill_enabled || m_path.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill_colour());
    painter->drawPath(m_path);
    painter->restore();
}

void VectorSelectionManager::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    paint_item(painter, option, widget);
    // QGraphicsScene::render passes no widget, so rendered output gets the fill without outline,
    // frame or handles.
    if (!widget || ghost_paint::active(scene()))
        return;
    const bool selected = registry() && !object_id().isEmpty() && registry()->is_selected(object_id());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    if (m_use_black_default) {
        // A painted stroke never traces its own outline.
        if (selected) {
            QPen frame(SELECTION_BLUE, 1);
            frame.setCosmetic(true);
            painter->setPen(frame);
            painter->drawRect(bounding_rect());
        }
        painter->restore();
        if (selected)
            paint_handles(painter);
        return;
    }
    QPen outline;
    outline.setCosmetic(true);
    outline.setWidth(1);
    if (selected) {
        outline.setStyle(Qt::DashLine);
        // A custom pen colour wins in both states; the selection then shows only in the dashes and
        // the handles.
        outline.setColor(m_custom_pen_color.value_or(SELECTION_BLUE));
    } else if (m_custom_pen_color) {
        outline.setColor(*m_custom_pen_color);
    } else if (m_custom_brush_color) {
        outline.setColor(m_custom_brush_color->darker());
    } else {
        outline.setColor(QColor(0, 120, 215, 100));
    }
    painter->setPen(outline);
    painter->drawPath(m_path);
    painter->restore();
    if (selected)
        paint_handles(painter);
}

void VectorSelectionManager::update_pen() { update(); }

QVariantMap VectorSelectionManager::brush_section(const QPainterPath& path, bool use_black_default)
{
    return {{QStringLiteral("path_bin"), serialize_painter_path(path)},
            {QStringLiteral("use_black_default"), use_black_default}};
}

bool VectorSelectionManager::persist_brush()
{
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    // An empty path is refused as well, so a stored outline is never overwritten with nothing.
    if (!m || !is_attached() || object_id().isEmpty() || m_path.isEmpty() || m_is_loading_registry || m->is_hydrating())
        return false;
    // Asked of the case document as one write, no step: the outline of a
    // stroke before its add's step (a paste's, a painted one's).
    return m->request_own_sections(object_id(), {{MetadataSection::Brush, brush_section(m_path, m_use_black_default)}});
}

void VectorSelectionManager::persist_state()
{
    CanvasObjectItem::persist_state();
    // A revived row starts from the template: the outline goes back in.
    persist_brush();
}
