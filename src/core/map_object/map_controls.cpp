/*
 * Draws the zoom and pan controls on the map and turns presses, drags and the wheel into camera
 * moves. Painting and hit tests both take their rectangles from control_geometry, so a button is
 * hit where it is drawn. A press goes to begin_pointer_gesture, which places a marker, works a
 * control or starts a drag. The flags it sets for a slider drag or a pan decide whether the
 * following moves and the release are handled here, until end_pointer_gesture clears them. Events
 * the map does not claim go on to CanvasObjectItem.
 */
#include "core/map_object/map_object_item.h"

#include "core/canvas/ghost_paint.h"
#include "core/map_object/map_marker_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double CTRL_BTN = 28.0;
constexpr double CTRL_GAP = 3.0;
constexpr double CTRL_MARGIN = 12.0;
// Added to the bottom margin alone: the zoom column ends 12 + 18 = 30 units above the lower edge
// of the frame.
constexpr double ATTR_CLEAR = 18.0;
constexpr double SLIDER_H = 64.0;
constexpr double THUMB_H = 12.0;
constexpr double CTRL_OPACITY_IDLE = 0.55;
constexpr double CTRL_OPACITY_HOVER = 1.0;
constexpr double PAN_STEP_FRACTION = 0.25;

void paint_ctrl_btn(QPainter* painter, const QRectF& r, const QString& glyph, bool enabled)
{
    painter->setPen(QPen(QColor(120, 120, 130, 200), 1));
    painter->setBrush(QColor(255, 255, 255, enabled ? 235 : 150));
    painter->drawRoundedRect(r, 4, 4);
    painter->setPen(enabled ? QColor(40, 40, 45) : QColor(160, 160, 165));
    painter->drawText(r, int(Qt::AlignCenter), glyph);
}

} // namespace

// Builds the zoom column upwards from the lower right corner, then centres the cross of pan
// buttons on its height and sets it to the left. In a 400 by 300 frame at the origin the column
// starts at x 360; minus has its top at 242, the slider at 175 and plus at 144.
MapObjectItem::ControlRects MapObjectItem::control_geometry() const
{
    const QRectF& r = m_rect;
    const double s = CTRL_BTN;
    const double g = CTRL_GAP;
    ControlRects c;
    const double zx = r.right() - CTRL_MARGIN - s;
    const double b = r.bottom() - CTRL_MARGIN - ATTR_CLEAR;
    c.minus = QRectF(zx, b - s, s, s);
    c.slider = QRectF(zx, c.minus.top() - g - SLIDER_H, s, SLIDER_H);
    c.plus = QRectF(zx, c.slider.top() - g - s, s, s);
    // In that frame cy is (144 + 270) / 2 = 207, the pan columns start at 264, 295 and 326, and
    // the rows at 162, 193 and 224.
    const double cy = (c.plus.top() + c.minus.bottom()) / 2;
    const double c2 = zx - 2 * g - s;
    const double c1 = c2 - g - s;
    const double c0 = c1 - g - s;
    const double top = cy - 1.5 * s - g;
    const double middle = cy - 0.5 * s;
    const double bottom = cy + 0.5 * s + g;
    c.up = QRectF(c1, top, s, s);
    c.left = QRectF(c0, middle, s, s);
    c.right = QRectF(c2, middle, s, s);
    c.down = QRectF(c1, bottom, s, s);
    // The panel behind the controls reaches 9 units past them on each side, here from 255, 135 to
    // 397, 279. Its rim belongs to no button.
    c.bounds = (c.plus | c.slider | c.minus | c.up | c.left | c.right | c.down).adjusted(-9, -9, 9, 9);
    return c;
}

QRectF MapObjectItem::zoom_slider_rect() const { return control_geometry().slider; }

// Gates the button and slider hits as well as the painting, so controls that are not drawn cannot
// be pressed. The first three tests each hide them outright; after that, being selected, hovered
// or focused is enough.
bool MapObjectItem::controls_visible() const
{
    if (ghost_paint::active(scene()))
        return false;
    if (m_fill_saved_rect)
        return false;
    if (m_rect.width() < MIN_MAP_W || m_rect.height() < MIN_MAP_H)
        return false;
    return is_selected_here() || m_hovered || is_focused;
}

QRectF MapObjectItem::slider_thumb_rect() const
{
    const QRectF slider = zoom_slider_rect();
    const int lo = m_viewport.min_zoom();
    const int hi = m_viewport.max_zoom();
    // The lowest zoom puts the thumb at the bottom and the highest at the top. With zooms 2 to 18
    // and a current zoom of 10, f is 0.5 and the thumb's top lies 12 + 0.5 * 52 = 38 above the
    // slider's bottom. A range of a single zoom gives 0 instead of a division by zero.
    double f = hi > lo ? double(m_viewport.zoom() - lo) / (hi - lo) : 0.0;
    f = std::clamp(f, 0.0, 1.0);
    const double top = slider.bottom() - THUMB_H - f * (slider.height() - THUMB_H);
    return QRectF(slider.left() + 1, top, slider.width() - 2, THUMB_H);
}

void MapObjectItem::zoom_from_slider_y(double y)
{
    const QRectF slider = zoom_slider_rect();
    // The inset of 6 is half of THUMB_H, so the pointer is matched to the middle of the thumb. If
    // THUMB_H changes, this has to change with it, or the thumb drifts from the pointer.
    const double inner_top = slider.top() + 6;
    const double inner_bottom = slider.bottom() - 6;
    const double clamped = std::clamp(y, inner_top, inner_bottom);
    // The reverse of slider_thumb_rect: 13 units above inner_bottom is 13 / 52 = 0.25, which in a
    // range of 2 to 18 gives zoom 6. Positions beyond either end were clamped to that end.
    const double f = (inner_bottom - clamped) / std::max(1.0, inner_bottom - inner_top);
    const int lo = m_viewport.min_zoom();
    const int hi = m_viewport.max_zoom();
    set_zoom(int(std::nearbyint(lo + f * (hi - lo))));
}

void MapObjectItem::paint_controls(QPainter* painter) const
{
    if (!controls_visible())
        return;
    const ControlRects c = control_geometry();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // This replaces the painter's opacity and holds for the panel, the buttons and the slider
    // alike, until restore() brings the former one back.
    painter->setOpacity(m_controls_hovered ? CTRL_OPACITY_HOVER : CTRL_OPACITY_IDLE);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(22, 26, 32, 140));
    painter->drawRoundedRect(c.bounds, 11, 11);

    QFont font = painter->font();
    font.setBold(true);
    font.setPointSize(15);
    painter->setFont(font);
    paint_ctrl_btn(painter, c.plus, QStringLiteral("+"), can_zoom_in());
    paint_ctrl_btn(painter, c.minus, QStringLiteral("\u2212"), can_zoom_out());

    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 255, 255, 235));
    painter->drawRoundedRect(c.slider, 5, 5);
    const QRectF track(c.slider.center().x() - 3, c.slider.top() + 4, 6, c.slider.height() - 8);
    painter->setBrush(QColor(200, 200, 208));
    painter->drawRoundedRect(track, 3, 3);
    painter->setPen(QPen(QColor(120, 120, 130), 1));
    painter->setBrush(QColor(60, 120, 220));
    painter->drawRoundedRect(slider_thumb_rect(), 3, 3);

    // The painter holds its own copy of the font, so the new size counts only once it is set
    // again.
    font.setPointSize(13);
    painter->setFont(font);
    paint_ctrl_btn(painter, c.up, QStringLiteral("↑"), true);
    paint_ctrl_btn(painter, c.left, QStringLiteral("←"), true);
    paint_ctrl_btn(painter, c.right, QStringLiteral("→"), true);
    paint_ctrl_btn(painter, c.down, QStringLiteral("↓"), true);
    painter->restore();
}

// Reports the button even when the zoom is at its limit; the caller checks that.
std::optional<QString> MapObjectItem::zoom_button_at(const QPointF& p) const
{
    if (!controls_visible())
        return std::nullopt;
    const ControlRects c = control_geometry();
    if (c.plus.contains(p))
        return QStringLiteral("in");
    if (c.minus.contains(p))
        return QStringLiteral("out");
    return std::nullopt;
}

std::optional<QString> MapObjectItem::pan_button_at(const QPointF& p) const
{
    if (!controls_visible())
        return std::nullopt;
    const ControlRects c = control_geometry();
    const std::pair<const QRectF*, const char*> order[] = {
        {&c.up, "up"}, {&c.left, "left"}, {&c.right, "right"}, {&c.down, "down"}};
    for (const auto& [rect, direction] : order)
        if (rect->contains(p))
            return QString::fromLatin1(direction);
    return std::nullopt;
}

// Moves the camera as a drag the other way would: "left" shifts the picture to the right and so
// shows more of what lies to the left. In a frame 800 wide one step is 200. An unknown word moves
// nothing and returns false.
bool MapObjectItem::pan_step(const QString& direction)
{
    const double dx = m_viewport.frame_w() * PAN_STEP_FRACTION;
    const double dy = m_viewport.frame_h() * PAN_STEP_FRACTION;
    if (direction == QLatin1String("left"))
        pan_by_pixels(dx, 0);
    else if (direction == QLatin1String("right"))
        pan_by_pixels(-dx, 0);
    else if (direction == QLatin1String("up"))
        pan_by_pixels(0, dy);
    else if (direction == QLatin1String("down"))
        pan_by_pixels(0, -dy);
    else
        return false;
    return true;
}

void MapObjectItem::select_added_marker(MapMarkerItem* marker)
{
    // The new pin is the selection, as every placed object is; the map it
    // stands on is not (a map selected in its editor would store the flood).
    MatrixSlideObjects* matrix = MatrixSlideObjects::of(this);
    SelectionManager* selection = selection_manager_of();
    if (!selection) {
        if (matrix)
            matrix->select(marker->object_id(), true);
        return;
    }
    // The selection and its notice fall between the two batch calls. Both hang on the same test,
    // so a batch that was begun is also ended.
    if (matrix)
        matrix->begin_batch_update();
    selection->select_item(marker, true);
    selection->notify_selection();
    if (matrix)
        matrix->end_batch_update(marker->object_id());
}

// A plain left drag pans only in focus. Elsewhere it is left to the base class, and panning takes
// Shift or the middle button on a selected map.
bool MapObjectItem::pan_button_for(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) const
{
    if (button == Qt::LeftButton && is_focused)
        return true;
    if (button == Qt::LeftButton && modifiers.testFlag(Qt::ShiftModifier) && is_selected_here())
        return true;
    return button == Qt::MiddleButton && is_selected_here();
}

std::optional<MapObjectItem::Gesture> MapObjectItem::begin_pointer_gesture(const QPointF& p, Qt::MouseButton button,
                                                                           Qt::KeyboardModifiers modifiers)
{
    if (button == Qt::LeftButton) {
        // Tested before the controls, so with a marker armed a press on a button places the pin
        // there. Disarming comes before the pin is made: one arming gives one pin.
        if (m_marker_armed) {
            const maps::LonLat at = m_viewport.local_to_lonlat(p.x() - m_rect.left(), p.y() - m_rect.top());
            m_marker_armed = false;
            MapMarkerItem* marker = add_marker(at.lon, at.lat);
            // The pin's step holds its record, with where it stands: undone,
            // its row and its item leave through the case document.
            if (ObjectRegistry* objects = registry(); objects && marker && !marker->object_id().isEmpty()) {
                QList<ObjectEdit> edits;
                if (std::optional<ObjectEdit> edit = Matrix::edit_of(*marker))
                    edits.append(std::move(*edit));
                // The pin becomes the selection only if the registry takes the request. Without a
                // registry or an id it stays on the map unselected.
                if (objects->request_added({marker->object_id()}, edits, qh::tr("Add marker")))
                    select_added_marker(marker);
            }
            return Gesture::Tap;
        }
        // The controls come before the pan test, because in focus a left press anywhere would
        // start a pan.
        if (controls_visible()) {
            if (const std::optional<QString> zoom = zoom_button_at(p)) {
                // At its limit a button does nothing but still returns Tap, so the press does not
                // turn into a pan underneath it.
                if (*zoom == QLatin1String("in") && can_zoom_in())
                    zoom_in();
                else if (*zoom == QLatin1String("out") && can_zoom_out())
                    zoom_out();
                return Gesture::Tap;
            }
            if (const std::optional<QString> direction = pan_button_at(p)) {
                pan_step(*direction);
                return Gesture::Tap;
            }
            if (zoom_slider_rect().contains(p)) {
                // The press alone already sets the zoom to the spot under the pointer; the moves
                // then carry on from there.
                m_slider_dragging = true;
                zoom_from_slider_y(p.y());
                return Gesture::Slider;
            }
        }
    }
    if (pan_button_for(button, modifiers)) {
        m_panning = true;
        m_last_pan_point = p;
        return Gesture::Pan;
    }
    return std::nullopt;
}

void MapObjectItem::drag_pointer_gesture(const QPointF& p)
{
    if (m_slider_dragging) {
        zoom_from_slider_y(p.y());
        return;
    }
    if (m_panning && m_last_pan_point) {
        // Each move pans by the distance since the last one, so the stored point has to advance
        // every time or earlier distances would be added again.
        const QPointF delta = p - *m_last_pan_point;
        pan_by_pixels(delta.x(), delta.y());
        m_last_pan_point = p;
    }
}

void MapObjectItem::end_pointer_gesture()
{
    m_slider_dragging = false;
    m_panning = false;
    m_last_pan_point.reset();
}

void MapObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepting the press makes Qt send the moves and the release to this item. A Tap sets neither
    // drag flag, so what follows it goes to the base class.
    if (begin_pointer_gesture(event->pos(), event->button(), event->modifiers())) {
        event->accept();
        return;
    }
    CanvasObjectItem::mousePressEvent(event);
}

void MapObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_slider_dragging || m_panning) {
        drag_pointer_gesture(event->pos());
        event->accept();
        return;
    }
    CanvasObjectItem::mouseMoveEvent(event);
}

void MapObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_slider_dragging || m_panning) {
        end_pointer_gesture();
        event->accept();
        return;
    }
    CanvasObjectItem::mouseReleaseEvent(event);
}

void MapObjectItem::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (is_selected_here() || is_focused) {
        // Only the sign of the turn counts: one event is one zoom step, at the pointer.
        zoom_at(event->pos().x(), event->pos().y(), event->delta() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    CanvasObjectItem::wheelEvent(event);
}
