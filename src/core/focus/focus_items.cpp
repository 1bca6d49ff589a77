/*
 * Draws and handles the three items that focus mode lays over a scene: an adjustable frame, a
 * dimming layer with a window cut in it, and boxes for search matches. New frame sizes go through
 * store(), while moves go through Qt's position change in itemChange(); both report the frame in
 * scene coordinates with crop_changed. The dimming takes its window from set_focus_rect(), so
 * whoever owns the two has to connect them. Frame and dimming paint nothing while ghost_paint is
 * active for their scene.
 */
#include "core/focus/focus_items.h"

#include "core/canvas/ghost_paint.h"
#include "core/canvas/viewport/live_view.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPathStroker>

using focus_crop::CropHandle;

namespace {

const QColor FRAME_BLUE(0, 120, 215);
const QColor HANDLE_GREY(50, 50, 50);

bool thumbnail_render(const QGraphicsItem* item)
{
    const QGraphicsScene* scene = item->scene();
    return ghost_paint::active(scene);
}

bool is_corner(CropHandle h)
{
    return h == CropHandle::TopLeft || h == CropHandle::TopRight || h == CropHandle::BottomLeft ||
        h == CropHandle::BottomRight;
}

// No handle gives the plain arrow. Opposite corners share a diagonal: top-left and bottom-right
// resize along the same line, as do the other two.
Qt::CursorShape cursor_for(std::optional<CropHandle> h)
{
    if (!h)
        return Qt::ArrowCursor;
    switch (*h) {
    case CropHandle::Top:
    case CropHandle::Bottom:
        return Qt::SizeVerCursor;
    case CropHandle::Left:
    case CropHandle::Right:
        return Qt::SizeHorCursor;
    case CropHandle::TopLeft:
    case CropHandle::BottomRight:
        return Qt::SizeFDiagCursor;
    case CropHandle::TopRight:
    case CropHandle::BottomLeft:
        return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

// Calls come in pairs: a left press on the frame freezes, the left release unfreezes. Without a
// selection manager both do nothing.
void freeze_selection(bool on)
{
    if (SelectionManager* selection = context().selection_manager) {
        if (on)
            selection->freeze_selection();
        else
            selection->unfreeze_selection();
    }
}

} // namespace

// ---- crop frame -------------------------------------------------------------------

FocusCropRectItem::FocusCropRectItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setProperty("is_focus_tool", true);
    setProperty("is_focus_crop_rect", true);
    setZValue(10000);
    setAcceptHoverEvents(true);
    setFlag(ItemIsMovable, true);
    // Without this flag Qt does not send position changes to itemChange(), and moves would be
    // neither snapped, clamped nor reported.
    setFlag(ItemSendsGeometryChanges, true);
    m_handles = focus_crop::handle_rects(m_rect);
}

// The constraint is kept in scene coordinates, m_rect in item coordinates. Subtracting the
// position converts one to the other as long as the frame has no parent, rotation or scale. With
// the frame at (120, 80), a constraint at (100, 50) becomes one at (-20, -30) of the same size.
std::optional<QRectF> FocusCropRectItem::local_constraint() const
{
    if (!m_constraint)
        return std::nullopt;
    return m_constraint->translated(-pos());
}

void FocusCropRectItem::store(const QRectF& rect)
{
    // Must come before m_rect changes, because boundingRect() is computed from it and the scene
    // has to drop the old area first.
    prepareGeometryChange();
    m_rect = rect;
    // The handles are derived from m_rect and replaced with it; painting, hit tests and shape()
    // read the cached copy.
    m_handles = focus_crop::handle_rects(m_rect);
    update();
    emit crop_changed(scene_rect());
}

// The rectangle is in item coordinates and leaves the position alone; placing the frame also takes
// a setPos(). Asking for the rectangle already held emits nothing.
void FocusCropRectItem::set_rect(const QRectF& rect)
{
    if (rect == m_rect)
        return;
    store(focus_crop::constrain_set_rect(rect, local_constraint()));
}

// Stores the limit without touching the present frame. It takes effect at the next set_rect(),
// handle drag or move.
void FocusCropRectItem::set_constraint_rect(const std::optional<QRectF>& scene_rect) { m_constraint = scene_rect; }

QRectF FocusCropRectItem::scene_rect() const { return mapToScene(m_rect).boundingRect(); }

QRectF FocusCropRectItem::boundingRect() const
{
    const double g = focus_crop::CORNER_SIZE / 2;
    return m_rect.adjusted(-g, -g, g, g);
}

QPainterPath FocusCropRectItem::shape() const
{
    QPainterPath outline;
    outline.addRect(m_rect);
    for (const QRectF& h : m_handles)
        outline.addRect(h);
    // The stroke reaches 8 units to either side of each line. Away from the handles, a press 7
    // units inside the edge takes hold of the frame, and one 20 units inside falls through to the
    // item below.
    QPainterPathStroker stroker;
    stroker.setWidth(16);
    return stroker.createStroke(outline);
}

void FocusCropRectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (thumbnail_render(this))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen dashed(FRAME_BLUE, 2, Qt::DashLine);
    // A cosmetic pen keeps its width of 2 pixels at any zoom.
    dashed.setCosmetic(true);
    painter->setPen(dashed);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_rect);
    painter->setPen(QPen(Qt::white, 1));
    for (std::size_t i = 0; i < m_handles.size(); ++i) {
        // The array index doubles as the CropHandle value, so the enum has to keep the order in
        // which handle_rects() fills the array.
        const auto h = static_cast<CropHandle>(i);
        const bool lit = (m_hover_handle && *m_hover_handle == h) || (m_drag_handle && *m_drag_handle == h);
        painter->setBrush(lit ? FRAME_BLUE : HANDLE_GREY);
        if (is_corner(h))
            painter->drawRect(m_handles[i]);
        else
            painter->drawRoundedRect(m_handles[i], 2, 2);
    }
    painter->restore();
}

QPointF FocusCropRectItem::snapped(const QPointF& scene_point) const
{
    if (!m_snap_bypass && grid_system::is_snap_enabled(scene()))
        return grid_system::snap_point(scene(), scene_point);
    return scene_point;
}

void FocusCropRectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsObject::mousePressEvent(event);
        return;
    }
    m_drag_handle = focus_crop::handle_at(m_handles, event->pos());
    freeze_selection(true);
    // A press on a handle stops here, so Qt's own item move does not start alongside the resize. A
    // press on the outline goes on to the base class, which moves the item.
    if (m_drag_handle) {
        event->accept();
        update();
        return;
    }
    m_moving = true;
    QGraphicsObject::mousePressEvent(event);
}

void FocusCropRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_drag_handle) {
        QGraphicsObject::mouseMoveEvent(event);
        return;
    }
    // Snapping happens in scene coordinates, where the grid lies, before the point is mapped into
    // the item. A handle drag changes m_rect and leaves the position as it is.
    const QPointF p = mapFromScene(snapped(event->scenePos()));
    store(focus_crop::drag_handle(m_rect, *m_drag_handle, p, local_constraint()));
    event->accept();
}

void FocusCropRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const bool was_moving = m_moving;
        m_drag_handle.reset();
        m_moving = false;
        freeze_selection(false);
        update();
        // After a move, the final place is reported once more. A handle drag needs no such report,
        // since each of its steps went through store().
        if (was_moving)
            emit crop_changed(scene_rect());
    }
    QGraphicsObject::mouseReleaseEvent(event);
}

void FocusCropRectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    const auto under = focus_crop::handle_at(m_handles, event->pos());
    // Repaints and changes the cursor just when the pointer passes to another handle or off one,
    // not on each hover event.
    if (under != m_hover_handle) {
        m_hover_handle = under;
        setCursor(cursor_for(under));
        update();
    }
    QGraphicsObject::hoverMoveEvent(event);
}

void FocusCropRectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_hover_handle.reset();
    setCursor(Qt::ArrowCursor);
    update();
    QGraphicsObject::hoverLeaveEvent(event);
}

QVariant FocusCropRectItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // The returned value replaces the position Qt was about to set. Snapping comes first and
    // clamping second, so the constraint wins over the grid. This also applies to setPos() from
    // code, so a caller wanting an exact place has to bypass snapping and lift the constraint
    // first.
    if (change == ItemPositionChange && scene()) {
        QPointF at = value.toPointF();
        if (!m_snap_bypass && grid_system::is_snap_enabled(scene()))
            at = grid_system::snap_point(scene(), at);
        return focus_crop::clamp_move(m_rect, at, m_constraint);
    }
    // The position is already the new one here, so scene_rect() is current. Outside a mouse move
    // m_moving is false, and a setPos() from code is not reported.
    if (change == ItemPositionHasChanged && m_moving)
        emit crop_changed(scene_rect());
    return QGraphicsObject::itemChange(change, value);
}

// ---- dimming --------------------------------------------------------------------

FocusOverlayItem::FocusOverlayItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setProperty("is_focus_tool", true);
    setProperty("is_focus_overlay", true);
    // One below the frame, so that the frame and its handles are drawn over the dimming and get
    // presses first.
    setZValue(9999);
    setAcceptHoverEvents(false);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
}

void FocusOverlayItem::set_overlay_rect(const QRectF& rect)
{
    if (rect == m_overlay)
        return;
    prepareGeometryChange();
    m_overlay = rect;
    update();
}

void FocusOverlayItem::set_focus_rect(const QRectF& rect)
{
    if (rect == m_focus)
        return;
    // The window has no part in boundingRect(), so a repaint is enough, without
    // prepareGeometryChange().
    m_focus = rect;
    update();
}

// Leaves the window out, so that presses inside it reach the focused item. The window is given in
// scene coordinates and used as item coordinates, which holds while this item stays unmoved at the
// scene's origin.
QPainterPath FocusOverlayItem::shape() const
{
    QPainterPath path;
    if (m_overlay.isEmpty())
        return path;
    path.addRect(m_overlay);
    QPainterPath window;
    window.addRect(m_focus);
    return path.subtracted(window);
}

void FocusOverlayItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (thumbnail_render(this) || (m_overlay.isEmpty() && m_focus.isEmpty()))
        return;
    QRectF area = m_overlay;
    if (QGraphicsView* view = live_view_rules::live_view(scene()))
        area = view->mapToScene(view->viewport()->rect()).boundingRect().adjusted(-2, -2, 2, 2);
    // Four bands around the window: a path subtraction costs far more per
    // repaint than plain rectangles.
    const QRectF cut = m_focus.intersected(area);
    // With the window outside the visible area, or empty, the whole area is dimmed.
    if (cut.isEmpty()) {
        painter->fillRect(area, DIM_COLOR);
        return;
    }
    // The bands must not overlap, since the translucent colour would show darker there. For an
    // area of 100 x 80 and a cut at (20, 10) of 40 x 30, the top band is 100 x 10, the bottom 100
    // x 40, the left 20 x 30 and the right 40 x 30.
    painter->fillRect(QRectF(area.left(), area.top(), area.width(), cut.top() - area.top()), DIM_COLOR);
    painter->fillRect(QRectF(area.left(), cut.bottom(), area.width(), area.bottom() - cut.bottom()), DIM_COLOR);
    painter->fillRect(QRectF(area.left(), cut.top(), cut.left() - area.left(), cut.height()), DIM_COLOR);
    painter->fillRect(QRectF(cut.right(), cut.top(), area.right() - cut.right(), cut.height()), DIM_COLOR);
}

void FocusOverlayItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepting the left press keeps it from the dimmed objects below. Other buttons go to the
    // base class, which ignores them for an item neither movable nor selectable, so they travel
    // on.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QGraphicsObject::mousePressEvent(event);
}

void FocusOverlayItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit double_clicked();
        return;
    }
    QGraphicsObject::mouseDoubleClickEvent(event);
}

// ---- search matches ---------------------------------------------------------------

SearchHighlightItem::SearchHighlightItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setProperty("is_focus_tool", true);
    setZValue(10000);
    setFlag(ItemIsSelectable, false);
    setFlag(ItemIsMovable, false);
    // The boxes lie over the page, and presses must pass through them to it.
    setAcceptedMouseButtons(Qt::NoButton);
}

// Rectangles are in this item's coordinates; `current` is an index into them. An index that
// matches none, such as -1, leaves all boxes yellow.
void SearchHighlightItem::set_highlights(const QList<QRectF>& rects, int current)
{
    prepareGeometryChange();
    m_rects = rects;
    m_current = rects.isEmpty() ? -1 : current;
    QRectF bounds;
    for (const QRectF& r : rects)
        bounds = bounds.united(r);
    // The margin of 5 leaves room for the outline, which is drawn half outside each box.
    m_bounds = rects.isEmpty() ? QRectF() : bounds.adjusted(-5, -5, 5, 5);
    update();
}

void SearchHighlightItem::clear() { set_highlights({}, -1); }

void SearchHighlightItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_rects.isEmpty())
        return;
    painter->save();
    painter->setPen(QPen(QColor(200, 200, 0), 1));
    for (int i = 0; i < m_rects.size(); ++i) {
        painter->setBrush(i == m_current ? QColor(255, 165, 0, 160) : QColor(255, 255, 0, 100));
        painter->drawRect(m_rects[i]);
    }
    painter->restore();
}
